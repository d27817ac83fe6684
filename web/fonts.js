// The page's faces: the panel font, GNU Unifont carried in the page, font files of the user's
// (chosen or dropped) and the computer's installed fonts where the browser lists them; their
// size, and a gallery of the text in every face. The state joins the fragment as
// font=NAME&size=N, each left out at its default (the panel font, 16 px).
(function () {
  'use strict';
  const kDefaultSize = 16;
  const select = document.getElementById('face');
  const size = document.getElementById('size');
  const fileInput = document.getElementById('fontfile');
  const localButton = document.getElementById('localfonts');
  const galleryButton = document.getElementById('showgallery');
  const gallery = document.getElementById('gallery');
  const fontNote = document.getElementById('fontnote');
  const fileGroup = document.getElementById('filefaces');
  const localGroup = document.getElementById('localfaces');

  // Every face by its value in the list: its name, its kind ('panel', 'carried', 'file',
  // 'local'), and how its bytes are read (once, then kept as a promise).
  const faces = new Map([
    ['', {name: '面板字体', kind: 'panel'}],
    ['Unifont', {name: 'Unifont', kind: 'carried', load: () => inflate(kUnifontGzip)}],
  ]);
  // The module's face numbers, as promises, by value, all at one size.
  let opened = new Map();
  let openedSize = 0;
  // Those of another size, closed once the picture is drawn in another.
  const stale = [];
  let chosen = 0;  // the face number of the picture
  let generation = 0;
  let localListed = false;

  async function inflate(base64) {
    const packed = await (await fetch('data:application/gzip;base64,' + base64)).blob();
    const stream = packed.stream().pipeThrough(new DecompressionStream('gzip'));
    return new Uint8Array(await new Response(stream).arrayBuffer());
  }

  function sizeOf() {
    const n = Number(size.value);
    return Number.isInteger(n) && n >= 6 && n <= 256 ? n : null;
  }

  // `postscript`: the face's name in a collection (an installed font's), or empty.
  function openInModule(bytes, name, postscript, px) {
    const at = Module['_malloc'](bytes.length || 1);
    HEAPU8.set(bytes, at);
    const [n, nl] = Module['charpicToModule'](name);
    const [p, pl] = Module['charpicToModule'](postscript);
    const face = Module['_charpic_face_open'](at, bytes.length, n, nl, p, pl, px);
    Module['_free'](at);
    Module['_free'](n);
    Module['_free'](p);
    if (!face) {
      const error = new Error(Module['charpicFromModule'](Module['_charpic_face_error'](),
                                                          Module['_charpic_face_error_length']()));
      error.status = Module['_charpic_face_error_status']();  // 2: not at this size
      throw error;
    }
    return face;
  }

  // The module's number of a face at `px` pixels (0: the panel font); every face open at
  // another size is closed first.
  function faceNumber(value, px) {
    const face = faces.get(value);
    if (!face || face.kind === 'panel') return Promise.resolve(0);
    if (px !== openedSize) {
      stale.push(...opened.values());
      opened = new Map();
      openedSize = px;
    }
    if (!opened.has(value)) {
      face.bytes = face.bytes || face.load();
      opened.set(value, face.bytes.then(bytes => {
        const id = openInModule(bytes, face.name, face.postscript || '', px);
        // The module keeps its own copy; an installed font's is read again when needed.
        if (face.kind === 'local') face.bytes = null;
        return id;
      }));
    }
    return opened.get(value);
  }

  // The size a face is drawn at when none is asked for: a bitmap face's first strike.
  async function strikeOf(face) {
    const bytes = await (face.bytes || (face.bytes = face.load()));
    const id = openInModule(bytes, face.name, face.postscript || '', 0);
    const strike = Module['_charpic_face_size'](id);
    Module['_charpic_face_close'](id);
    return strike;
  }

  function describe(value) {
    const face = faces.get(value);
    if (face.kind === 'file')
      return '“' + face.name + '”是本机的字体文件：链接里只记下它的名字，别人打开链接时要自己再选这个文件。';
    if (face.kind === 'local')
      return '“' + face.name + '”是这台电脑装的字体：链接里只记下它的名字，打开链接的电脑要也装有它。';
    return '';
  }

  // Draws the picture in the face the list and the size field say; `quietly`, as the fragment
  // says it, without writing the fragment again, `note` said then.
  async function choose(quietly, note) {
    const value = select.value;
    size.disabled = value === '';
    const px = sizeOf();
    if (value !== '' && px === null) {
      fontNote.textContent = '字号要是 6 到 256 之间的整数。';
      return;
    }
    const mine = ++generation;
    try {
      const face = await faceNumber(value, px);
      if (mine !== generation) return;
      chosen = face;
      Module['charpicFace'] = face;
      fontNote.textContent = note || describe(value);
      for (const n of stale.splice(0))
        n.then(id => {
          if (id !== chosen) Module['_charpic_face_close'](id);
          else stale.push(n);
        }, () => {});
    } catch (e) {
      if (mine !== generation) return;
      opened.delete(value);
      const face = faces.get(value);
      // A bitmap face is drawn at its own strike: the size field takes it.
      const strike = e.status === 2 ? await strikeOf(face).catch(() => 0) : 0;
      if (mine !== generation) return;
      if (strike && strike !== px) {
        size.value = strike;
        return choose(quietly, '“' + face.name + '”是点阵字体，没有 ' + px + ' 像素的字形：字号改成了它的 ' +
                                   strike + ' 像素。');
      }
      fontNote.textContent = '画不出“' + face.name + '”：' + e.message + '。';
    }
    if (quietly) Module['charpicUpdate']();
    else Module['charpicChanged']();
    performance.mark('charpic-face-shown');
    if (!gallery.hidden) drawGallery();
  }

  function addFace(group, value, face) {
    faces.set(value, face);
    opened.delete(value);
    let option = [...group.children].find(o => o.value === value);
    if (!option) {
      option = document.createElement('option');
      option.value = value;
      option.textContent = face.name;
      group.append(option);
    }
    group.hidden = false;
  }

  function addFile(file) {
    const value = 'file:' + file.name;
    addFace(fileGroup, value, {name: file.name, kind: 'file',
                               bytes: file.arrayBuffer().then(b => new Uint8Array(b))});
    select.value = value;
    choose();
  }

  async function listLocalFonts() {
    if (localListed) return true;
    if (!('queryLocalFonts' in window)) {
      fontNote.textContent = '这个浏览器不提供本机字体的列表（Local Font Access，Chromium 系的浏览器才有）：' +
                             '请用“字体文件”选一个字体文件。';
      return false;
    }
    try {
      const fonts = await window.queryLocalFonts();
      for (const f of fonts)
        addFace(localGroup, 'local:' + f.postscriptName,
                {name: f.fullName, kind: 'local', postscript: f.postscriptName,
                 load: () => f.blob().then(b => b.arrayBuffer()).then(b => new Uint8Array(b))});
      localListed = true;
      fontNote.textContent = '列出了这台电脑的 ' + fonts.length + ' 个字体，在“字体”里选。';
      return true;
    } catch (e) {
      fontNote.textContent = '浏览器没有让页面读本机字体（' + e.message + '）。';
      return false;
    }
  }

  // The text in every face the list has, a click choosing one.
  let galleryRun = 0;
  async function drawGallery() {
    const run = ++galleryRun;
    const px = sizeOf() || kDefaultSize;
    const figures = [];
    // (No destructuring in a loop's head: Emscripten's optimizer drops it.)
    for (const entry of faces) {
      const value = entry[0], face = entry[1];
      const figure = document.createElement('figure');
      figure.tabIndex = 0;
      figure.setAttribute('role', 'button');
      figure.dataset.face = value;
      const caption = document.createElement('figcaption');
      caption.textContent = face.name + (face.kind === 'panel' ? '' : '，' + px + ' px');
      const pre = document.createElement('pre');
      figure.append(caption, pre);
      figures.push([figure, pre, value]);
    }
    gallery.replaceChildren(...figures.map(f => f[0]));
    // One face after another, so that no more than one installed font's file is read at once.
    for (const shown of figures) {
      const figure = shown[0], pre = shown[1], value = shown[2];
      try {
        const face = await faceNumber(value, px);
        if (run !== galleryRun) return;
        const made = Module['charpicMake'](face);
        pre.textContent = made.text || made.note;
      } catch (e) {
        pre.textContent = e.message;
      }
      figure.classList.toggle('chosen', value === select.value);
      figure.setAttribute('aria-pressed', String(value === select.value));
    }
    if (run === galleryRun) performance.mark('charpic-gallery-shown');
  }
  function chooseFromGallery(event) {
    const figure = event.target.closest('figure');
    if (!figure) return;
    select.value = figure.dataset.face;
    choose();
  }

  // The fragment's font=…&size=… in their controls, but for those in `kept` (the user's own,
  // set while the module loaded): the face's value, undefined where the list lacks the name.
  function setFontState(state, kept) {
    const mine = el => !!kept && kept.has(el);
    const n = Number(state.size);
    if (!mine(size))
      size.value = 'size' in state && Number.isInteger(n) && n >= 6 && n <= 256 ? n : kDefaultSize;
    const name = state.font || '';
    const value = [...faces.keys()].find(v => v === '' ? name === '' : faces.get(v).name === name);
    if (!mine(select)) select.value = value === undefined ? '' : value;
    size.disabled = select.value === '';
    return mine(select) ? select.value : value;
  }
  // The same, and the picture drawn in the face: a name the list lacks (a file, or a font of
  // another computer) cannot be drawn from a link, and the note says so. True when the picture
  // is to be drawn in a face other than the panel font, which this draws once it is open.
  Module['charpicFontState'] = function (state, kept) {
    if (kept && kept.has(fileInput) && fileInput.files.length) {
      addFile(fileInput.files[0]);
      return true;
    }
    const value = setFontState(state, kept);
    choose(true, value === undefined
                     ? '链接里的字体“' + (state.font || '') + '”是别处的字体文件或本机字体，链接带不过来：' +
                           '请用“字体文件”或“本机字体”再选一次。现在用面板字体画。'
                     : '');
    return select.value !== '' && sizeOf() !== null;
  };
  // The controls as the address has them at once, so that what is written to it before the
  // module is ready keeps them.
  setFontState(Module['charpicFragmentState'](), Module['charpicUsersOwn']);
  Module['charpicFontFragment'] = function () {
    const face = faces.get(select.value);
    if (!face || face.kind === 'panel') return '';
    const px = sizeOf();
    return '&font=' + encodeURIComponent(face.name) +
           (px && px !== kDefaultSize ? '&size=' + px : '');
  };

  // A font file dropped on the page is the file field's, even while the module loads (the
  // browser would open it in the page's place).
  document.addEventListener('dragover', event => {
    if ([...event.dataTransfer.types].includes('Files')) event.preventDefault();
  });
  document.addEventListener('drop', event => {
    if (!event.dataTransfer.files.length) return;
    event.preventDefault();
    fileInput.files = event.dataTransfer.files;
    fileInput.dispatchEvent(new Event('change', {bubbles: true}));
  });

  Module['charpicFontsStart'] = function () {
    // Unifont inflated and opened at the size once the page is idle, so that choosing it
    // takes what a picture takes.
    (window.requestIdleCallback || setTimeout)(() => {
      faceNumber('Unifont', sizeOf() || kDefaultSize).catch(() => {});
    });
    select.addEventListener('change', () => { choose(); });
    size.addEventListener('change', () => { choose(); });
    fileInput.addEventListener('change', () => {
      if (fileInput.files.length) addFile(fileInput.files[0]);
    });
    localButton.addEventListener('click', async () => {
      if (await listLocalFonts()) select.focus();
    });
    galleryButton.addEventListener('click', () => {
      gallery.hidden = !gallery.hidden;
      galleryButton.setAttribute('aria-expanded', String(!gallery.hidden));
      if (!gallery.hidden) drawGallery();
    });
    gallery.addEventListener('click', chooseFromGallery);
    gallery.addEventListener('keydown', event => {
      if (event.key === 'Enter' || event.key === ' ') chooseFromGallery(event);
    });
  };
  // The gallery follows the text, D and the layout.
  Module['charpicRedrawn'] = function () {
    if (!gallery.hidden) drawGallery();
  };
})();

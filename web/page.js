// The page's controls: the picture follows every control as it changes, and the state lives in
// the URL's fragment (#text=…&display=…&layout=vertical&width=…&trim=1&blank=…&style=braille&
// align=center&ink=…&gradient=…&gradient-rows=1, percent-encoded
// UTF-8; a control at its start value beyond the first three is left out, and a key that is
// missing, or cannot be decoded, gives its control the start value; fonts.js adds the face and
// its size by the same rule).
(function () {
  'use strict';
  const $ = id => document.getElementById(id);
  const text = $('text');
  const chars = $('chars');
  const vertical = $('vertical');
  const horizontal = $('horizontal');
  const width = $('width');
  const trim = $('trim');
  const blank = $('blank');
  const style = $('style');
  const align = $('align');
  const ink = $('ink');
  const gradient = $('gradient');
  const gradientRows = $('gradient-rows');
  const pre = $('picture');
  const note = $('note');
  const status = $('status');
  const measure = $('measure').firstChild;
  const encoder = new TextEncoder();
  const decoder = new TextDecoder();
  let picture = '';
  let composing = false;
  let drawn = false;  // whether the module has drawn a picture
  let fragmentTimer = 0;
  // Beyond this many cells the <pre> shows the picture as plain text even where the font does
  // not line D and the blank up: laying out one inline block a cell takes the browser some 2 µs
  // each on every change (bench/web_bench.sh), and a picture near the size limit has millions.
  const kMostCells = 50000;
  const kMostColumns = 2147483647;
  // The select boxes' values, in the order charpic_make numbers them.
  const kStyles = ['pixels', 'half', 'quadrant', 'braille'];
  const kAligns = ['left', 'center', 'right'];

  // -w as the page has it: a whole number of columns from 0 on, 0 (and an empty box) no limit.
  function widthColumns(value) {
    const v = (value === undefined ? width.value : value).trim();
    return /^\d+$/.test(v) ? Math.min(Number(v), kMostColumns) : 0;
  }
  function widthRefused() {
    return width.validity.badInput || (width.value.trim() !== '' && !/^\d+$/.test(width.value.trim()));
  }

  // A control's value as it is now, or as the page's markup gives it: a box's or a list's
  // value, whether a box or a button is ticked.
  const ticked = el => el.type === 'checkbox' || el.type === 'radio';
  const now = el => (ticked(el) ? el.checked : el.value);
  const markup = el => (ticked(el) ? el.defaultChecked
      : el.options ? ([...el.options].find(o => o.defaultSelected) || el.options[0] || el).value
      : el.defaultValue);
  const bit = on => (on ? '1' : '0');
  const isBit = v => v === '0' || v === '1';

  // The state's keys, in the fragment's order, each of one control `el` (`read` makes its
  // value the fragment's). `always`: written even at the start value, as the fragment always
  // had them; `valid`: what the fragment may give (else the start value). A new control that
  // shapes the picture is a row here and a .field in #options.
  const fields = [
    {key: 'text', el: text, always: true, set: v => { text.value = v; }},
    {key: 'display', el: chars, always: true, set: v => { chars.value = v; }},
    {key: 'layout', el: vertical, always: true, read: on => (on ? 'vertical' : 'horizontal'),
     set: v => { (v === 'vertical' ? vertical : horizontal).checked = true; },
     valid: v => v === 'vertical' || v === 'horizontal'},
    {key: 'width', el: width, read: v => String(widthColumns(v)), set: v => { width.value = v; },
     valid: v => /^\d+$/.test(v)},
    {key: 'trim', el: trim, read: bit, set: v => { trim.checked = v === '1'; }, valid: isBit},
    {key: 'blank', el: blank, set: v => { blank.value = v; }},
    {key: 'style', el: style, set: v => { style.value = v; }, valid: v => kStyles.includes(v)},
    {key: 'align', el: align, set: v => { align.value = v; }, valid: v => kAligns.includes(v)},
    {key: 'ink', el: ink, set: v => { ink.value = v; }},
    {key: 'gradient', el: gradient, set: v => { gradient.value = v; }},
    {key: 'gradient-rows', el: gradientRows, read: bit, set: v => { gradientRows.checked = v === '1'; },
     valid: isBit},
  ];
  // The start values are the controls' values in the page's markup.
  for (const f of fields) {
    const read = f.read || (v => v);
    f.get = value => read((value || now)(f.el));
    f.start = f.get(markup);
  }

  // The bytes of a string in the module's memory, freed by the caller.
  function toModule(s) {
    const bytes = encoder.encode(s);
    const at = Module['_malloc'](bytes.length + 1);
    HEAPU8.set(bytes, at);
    return [at, bytes.length];
  }
  function fromModule(at, length) {
    return length ? decoder.decode(HEAPU8.subarray(at, at + length)) : '';
  }

  // Whether the <pre>'s font lines D and the blank up as plain text: both as wide, alone and
  // side by side in either order, and as high. Measured once for each pair, in the <pre>'s own
  // style.
  const linedUp = new Map();
  function linesUp(ink, white) {
    const key = ink + '\u0000' + white;
    if (!linedUp.has(key)) {
      const size = s => {
        measure.textContent = s;
        const r = measure.getBoundingClientRect();
        return [r.width, r.height];
      };
      const [a, ah] = size(ink.repeat(8));
      const [b, bh] = size(white.repeat(8));
      const [c, ch] = size((ink + white).repeat(4));
      const [d] = size((white + ink).repeat(4));
      const near = (x, y) => Math.abs(x - y) < 0.001;
      linedUp.set(key, a > 0 && near(a, b) && near(a, c) && near(a, d) && ah === bh && ah === ch);
      measure.textContent = '';
    }
    return linedUp.get(key);
  }

  // What the <pre> shows where the font does not line D up: a <span> a line, each followed by
  // a line break, and in each line a <span> a cell that holds D or its blank as text. A change
  // redraws only the cells that changed, so a key costs what it changes, not the whole picture.
  const shown = {lines: [], nodes: [], ink: null, blank: null, inkCell: null, blankCell: null};
  function cellNode(c) {
    return (c === '#' ? shown.inkCell : shown.blankCell).cloneNode(true);
  }
  function redrawLine(node, before, after) {
    if (before === after) return;
    let head = 0;
    while (head < before.length && head < after.length && before[head] === after[head]) ++head;
    let tail = 0;
    while (tail < before.length - head && tail < after.length - head &&
           before[before.length - 1 - tail] === after[after.length - 1 - tail]) ++tail;
    const range = document.createRange();
    range.setStart(node, head);
    range.setEnd(node, before.length - tail);
    range.deleteContents();
    const cells = document.createDocumentFragment();
    for (let i = head; i < after.length - tail; ++i) cells.append(cellNode(after[i]));
    node.insertBefore(cells, node.childNodes[head] || null);
  }
  function showCells(cells, ink, white) {
    if (ink !== shown.ink || white !== shown.blank || !shown.inkCell) {
      pre.textContent = '';
      Object.assign(shown, {lines: [], nodes: [], ink: ink, blank: white});
      shown.inkCell = document.createElement('span');
      shown.inkCell.textContent = ink;
      shown.blankCell = document.createElement('span');
      shown.blankCell.textContent = white;
    }
    const lines = cells ? cells.slice(0, -1).split('\n') : [];
    while (shown.nodes.length > lines.length) {
      const node = shown.nodes.pop();
      node.nextSibling.remove();
      node.remove();
      shown.lines.pop();
    }
    const added = document.createDocumentFragment();
    for (let y = 0; y < lines.length; ++y) {
      if (y === shown.nodes.length) {
        const node = document.createElement('span');
        added.append(node, '\n');
        shown.nodes.push(node);
        shown.lines.push('');
      }
      redrawLine(shown.nodes[y], shown.lines[y], lines[y]);
      shown.lines[y] = lines[y];
    }
    pre.append(added);
  }
  // The picture as the <pre>'s one text.
  function showText(value) {
    shown.inkCell = null;
    if (pre.childElementCount || pre.textContent !== value) pre.textContent = value;
  }

  // The picture's text alternative: what it shows, in words.
  function describe(made) {
    if (!made) {
      pre.setAttribute('aria-label', '没有字符图');
      return;
    }
    let lines = 0;
    for (let at = picture.indexOf('\n'); at >= 0; at = picture.indexOf('\n', at + 1)) ++lines;
    const t = text.value.length > 80 ? text.value.slice(0, 80) + '…' : text.value;
    pre.setAttribute('aria-label', '字符图：“' + t + '”，' +
                     (vertical.checked ? '纵向' : '横向') + '，' + lines + ' 行，' +
                     (style.value === 'pixels' ? '墨点是“' + chars.value + '”'
                                               : '格子是' + style.selectedOptions[0].textContent));
  }

  // Makes the picture of the controls' state in face `face` (0: the panel font; fonts.js opens
  // the others); false when none could be made.
  // `fragment`: its HTML as charpic-cli --format=html --fragment writes it, to paste.
  function make(face, fragment) {
    const [t, tl] = toModule(text.value);
    const [c, cl] = toModule(chars.value);
    const [b, bl] = blank.value === '' ? [0, -1] : toModule(blank.value);
    const [i, il] = toModule(ink.value);
    const [g, gl] = toModule(gradient.value);
    // The left of a width is where a picture stands anyway: as charpic-cli without --align.
    const look = [Math.max(kStyles.indexOf(style.value), 0), Math.max(kAligns.indexOf(align.value), 0),
                  gradientRows.checked ? 1 : 0, fragment ? 1 : 0];
    const l = Module['_malloc'](4 * look.length);
    new Int32Array(HEAPU8.buffer, l, look.length).set(look);
    const made = Module['_charpic_make'](t, tl, c, cl, vertical.checked ? 1 : 0, widthColumns(),
                                         trim.checked ? 1 : 0, b, bl, face, l, i, il, g, gl);
    for (const at of [t, c, b, i, g, l]) if (at) Module['_free'](at);
    return made;
  }
  function html() {
    return fromModule(Module['_charpic_html'](), Module['_charpic_html_length']());
  }
  function update() {
    pre.removeAttribute('aria-busy');
    // A cell of another shape draws its pixels itself: D and the blank are not used.
    chars.disabled = blank.disabled = style.value !== 'pixels';
    const made = make(Module['charpicFace'] || 0);
    if (!made) {
      picture = '';
      showText('');
      describe(false);
      note.textContent = '这个页面里的字形数据已损坏，画不出字符图。';
      return;
    }
    picture = fromModule(Module['_charpic_text'](), Module['_charpic_text_length']());
    const columns = Module['_charpic_columns']();
    const cells = Module['_charpic_cells_length']();
    let told = fromModule(Module['_charpic_note'](), Module['_charpic_note_length']());
    if (widthRefused())
      told = '宽度须是从 0 起的整数（0 为不限），现按不限宽度画。' + (told ? ' ' + told : '');
    // D and the blank as the module took them: a lone surrogate, which has no UTF-8, is U+FFFD
    // there.
    const inkText = decoder.decode(encoder.encode(chars.value));
    const white = blank.value === '' ? ' '.repeat(columns) : decoder.decode(encoder.encode(blank.value));
    const htmlCells = Module['_charpic_html_cells']();
    if (picture && !cells) {
      // Coloured cells, or cells of a shape, or a picture within a width: as HTML.
      if (htmlCells > kMostCells || !Module['_charpic_html_length']()) {
        showText(picture);
        told += (told ? ' ' : '') + '这幅图的格子太多，框里按纯文本显示，没有颜色；复制和下载的内容不变。';
      } else {
        showText('');
        pre.style.setProperty('--cell-width', columns + 'ch');
        pre.innerHTML = html();
      }
    } else if (!picture || linesUp(inkText, white)) {
      showText(picture);
    } else if (cells > kMostCells) {
      showText(picture);
      told += (told ? ' ' : '') + '这幅图有 ' + cells + ' 个格子，超过 ' + kMostCells +
              ' 个，框里按纯文本显示，各行在屏幕上可能不一样宽；复制和下载的内容不变。';
    } else {
      pre.style.setProperty('--cell-width', columns + 'ch');
      showCells(fromModule(Module['_charpic_cells'](), cells), inkText, white);
    }
    describe(picture !== '');
    note.textContent = told;
    // The shell's start picture may have been the first (see shell.html.in).
    if (!drawn && !performance.getEntriesByName('charpic-first-picture').length)
      performance.mark('charpic-first-picture');
    drawn = true;
    if (Module['charpicRedrawn']) Module['charpicRedrawn']();
  }
  // For fonts.js: the picture in another face, as text, and its note.
  Module['charpicMake'] = function (face) {
    if (!make(face)) return {text: '', note: '这个字体画不出字符图。'};
    return {text: fromModule(Module['_charpic_text'](), Module['_charpic_text_length']()),
            note: fromModule(Module['_charpic_note'](), Module['_charpic_note_length']())};
  };
  Module['charpicToModule'] = toModule;
  Module['charpicFromModule'] = fromModule;
  Module['charpicChanged'] = () => changed();
  // (Within a composition the picture waits for its end.)
  Module['charpicUpdate'] = () => { if (!composing) update(); };

  function fragmentState() {
    const state = Object.create(null);
    for (const part of location.hash.replace(/^#/, '').split('&')) {
      const eq = part.indexOf('=');
      if (eq < 0) continue;
      try {
        state[part.slice(0, eq)] = decodeURIComponent(part.slice(eq + 1));
      } catch (e) {
        // Not percent-encoded UTF-8: as if that part were not there.
      }
    }
    return state;
  }
  // The controls as the fragment says, but for those in `kept` (the user's own); the faces'
  // once the module is ready, true when their picture is drawn once a face is open.
  function readFragment(kept) {
    const state = fragmentState();
    // What the fragment does not say takes its start value, so that one address shows one
    // picture however the tab came to it.
    for (const f of fields) {
      if (kept && kept.has(f.el)) continue;
      const v = f.key in state ? state[f.key] : f.start;
      f.set(!f.valid || f.valid(v) ? v : f.start);
    }
    const facesDraw = ready && Module['charpicFontState'] && Module['charpicFontState'](state, kept);
    // Options away from their start values are shown (the faces are among them).
    if (fields.some(f => !f.always && f.get() !== f.start) || state.font) $('more').open = true;
    return facesDraw;
  }
  function fragment() {
    // A lone surrogate has no UTF-8: it is written as U+FFFD, as the picture has it.
    const encode = s => encodeURIComponent(s.replace(
        /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g, '\uFFFD'));
    return '#' + fields.filter(f => f.always || f.get() !== f.start)
                     .map(f => f.key + '=' + encode(f.get())).join('&') +
           (Module['charpicFontFragment'] ? Module['charpicFontFragment']() : '');
  }
  function writeFragment() {
    clearTimeout(fragmentTimer);
    const hash = fragment();
    if (location.hash !== hash) history.replaceState(null, '', hash);
  }

  function changed(event) {
    // Within an input method's composition the picture waits for its end; before the module
    // is ready, for the module.
    if (!ready || composing || (event && event.isComposing)) return;
    update();
    // The address follows a moment later: a browser takes a while for every change of it, and
    // refuses too many in a row.
    clearTimeout(fragmentTimer);
    fragmentTimer = setTimeout(writeFragment, 200);
  }

  // Puts `value` on the clipboard and says in the live region what was copied, or that it was
  // not.
  function copy(value, done) {
    status.textContent = '';
    const told = ok => { status.textContent = ok ? done : '没能复制：浏览器不让写剪贴板。'; };
    const fallback = () => {
      const area = document.createElement('textarea');
      area.value = value;
      area.setAttribute('aria-hidden', 'true');
      document.body.append(area);
      area.select();
      let ok = false;
      try {
        ok = document.execCommand('copy');
      } catch (e) {
      }
      area.remove();
      told(ok);
    };
    if (navigator.clipboard && navigator.clipboard.writeText)
      navigator.clipboard.writeText(value).then(() => told(true), fallback);
    else
      fallback();
  }
  function copyPicture() {
    if (!picture) {
      status.textContent = '没有字符图可复制。';
      return;
    }
    let lines = 0;
    for (let at = picture.indexOf('\n'); at >= 0; at = picture.indexOf('\n', at + 1)) ++lines;
    copy(picture, '已复制字符图（' + lines + ' 行）。');
  }
  // The picture with its colours as charpic-cli --format=html --fragment writes it, and as
  // plain text beside it, for an editor that takes rich text.
  function copyRich() {
    if (!picture) {
      status.textContent = '没有字符图可复制。';
      return;
    }
    status.textContent = '';
    const face = Module['charpicFace'] || 0;
    const rich = make(face, true) ? html() : '';
    const plain = picture;
    // The module holds the shown picture again, for what reads it later.
    make(face, false);
    if (!rich) {
      status.textContent = '没能复制：这幅图太大，做不成富文本。';
      return;
    }
    if (!navigator.clipboard || !navigator.clipboard.write || typeof ClipboardItem === 'undefined') {
      status.textContent = '没能复制：这个浏览器不能把富文本写进剪贴板。';
      return;
    }
    let lines = 0;
    for (let at = plain.indexOf('\n'); at >= 0; at = plain.indexOf('\n', at + 1)) ++lines;
    const item = new ClipboardItem({
      'text/html': new Blob([rich], {type: 'text/html'}),
      'text/plain': new Blob([plain], {type: 'text/plain'}),
    });
    navigator.clipboard.write([item]).then(
        () => { status.textContent = '已复制为富文本（带颜色的字符图，' + lines + ' 行）。'; },
        () => { status.textContent = '没能复制：浏览器不让写剪贴板。'; });
  }
  // The picture as the box shows it, in its font and colours on its background, as a PNG.
  function pictureCanvas() {
    const look = getComputedStyle(pre);
    const lines = [];
    if (pre.children.length) {
      for (const line of pre.children) {
        const cells = [];
        for (const node of line.childNodes) {
          if (node.nodeType === Node.TEXT_NODE) {
            for (const ch of node.data) cells.push({text: ch, columns: 1, colour: null});
          } else {
            cells.push({text: node.textContent, columns: 0, colour: node.style.color || null});
          }
        }
        lines.push(cells);
      }
    } else {
      for (const line of pre.textContent.replace(/\n$/, '').split('\n'))
        lines.push([{text: line, columns: 1, colour: null, whole: true}]);
    }
    const canvas = document.createElement('canvas');
    const context = canvas.getContext('2d');
    const font = look.fontSize + ' ' + look.fontFamily;
    context.font = font;
    const ch = context.measureText('0').width;
    const size = parseFloat(look.fontSize);
    const lineHeight = parseFloat(look.lineHeight) || 1.2 * size;
    const cellColumns = Module['_charpic_columns']() || 1;
    const widthOf = cell => cell.whole ? context.measureText(cell.text).width
                                       : ch * (cell.columns || cellColumns);
    const pad = Math.ceil(size / 2);
    const scale = Math.min(window.devicePixelRatio || 1, 2);
    const wide = Math.max(1, ...lines.map(l => l.reduce((w, c) => w + widthOf(c), 0)));
    const w = Math.ceil((wide + 2 * pad) * scale), h = Math.ceil((lines.length * lineHeight + 2 * pad) * scale);
    if (w * h > 16777216) return null;
    canvas.width = w;
    canvas.height = h;
    context.scale(scale, scale);
    context.fillStyle = look.backgroundColor;
    context.fillRect(0, 0, w, h);
    context.font = font;
    context.textBaseline = 'top';
    lines.forEach((cells, y) => {
      let x = pad;
      for (const cell of cells) {
        context.fillStyle = cell.colour || look.color;
        context.fillText(cell.text, x, pad + y * lineHeight + (lineHeight - size) / 2);
        x += widthOf(cell);
      }
    });
    return canvas;
  }
  function savePng() {
    const canvas = picture ? pictureCanvas() : null;
    if (!canvas) {
      status.textContent = picture ? '这幅图太大，存不成图片。' : '没有字符图可保存。';
      return;
    }
    canvas.toBlob(blob => {
      if (!blob) {
        status.textContent = '没能存成图片。';
        return;
      }
      const link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = 'charpic.png';
      document.body.append(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(link.href), 0);
      status.textContent = '已保存图片 charpic.png（' + canvas.width + '×' + canvas.height + ' 像素）。';
    }, 'image/png');
  }
  Module['charpicCanvas'] = pictureCanvas;
  function copyLink() {
    writeFragment();
    copy(location.href, '已复制链接，打开它就是这幅图。');
  }
  function downloadText() {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([picture], {type: 'text/plain;charset=utf-8'}));
    link.download = 'charpic.txt';
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 0);
  }

  // The module's wasm, which web/packwasm.py gzips into a data block of the page: inflated by
  // the browser's own DecompressionStream. Without the block, the module's own data URL of it
  // (wasmBinaryFile, in this same script).
  Module['instantiateWasm'] = function (imports, receive) {
    const block = document.getElementById('charpic-wasm');
    // Within a promise, so that a browser without DecompressionStream is told so too.
    const bytes = new Promise(resolve => {
      if (!block) {
        resolve(fetch(wasmBinaryFile).then(r => r.arrayBuffer()));
        return;
      }
      const base64 = block.textContent;
      block.remove();
      const packed = Uint8Array.fromBase64 ? Uint8Array.fromBase64(base64) : (() => {
        const binary = atob(base64);
        const out = new Uint8Array(binary.length);
        for (let i = 0; i < binary.length; ++i) out[i] = binary.charCodeAt(i);
        return out;
      })();
      resolve(new Response(new Blob([packed]).stream().pipeThrough(
          new DecompressionStream('gzip'))).arrayBuffer());
    });
    bytes.then(wasm => WebAssembly.instantiate(wasm, imports))
        .then(made => receive(made.instance, made.module), error => {
          pre.textContent = '';
          pre.removeAttribute('aria-busy');
          describe(false);
          note.textContent = '这个浏览器打不开页面里的程序（' + error.message + '）：它要有 ' +
                             'WebAssembly 和 DecompressionStream，请换用新一些的浏览器。';
        });
    return {};
  };

  // The page's controls take keys while its module loads (some 50 ms, longer on a slow phone,
  // and the time its script is read before that): what the user sets then is kept, the
  // fragment giving only the rest, and is drawn once the module is ready. Until then the
  // picture shown, the start text's or none, is marked busy. The user's controls are those
  // changed before this script ran (by a key, or by a browser that restores a form's values;
  // this one's autocomplete="off" asks it not to) and those changed since.
  let ready = false;
  const form = $('controls');
  const usersOwn = new Set();
  function markBusy() {
    if (pre.getAttribute('aria-busy') === 'true') return;
    pre.setAttribute('aria-busy', 'true');
    pre.setAttribute('aria-label', '正在画字符图');
  }
  function setByUser(event) {
    if (ready) return;
    const el = event.target;
    // A button of a group changes the others too.
    for (const c of el.type === 'radio' ? form.elements[el.name] : [el]) usersOwn.add(c);
    markBusy();
  }
  for (const el of form.elements)
    if ((el.options || 'defaultValue' in el) && now(el) !== markup(el)) usersOwn.add(el);
  if (usersOwn.size) markBusy();
  readFragment(usersOwn);
  Module['charpicFragmentState'] = fragmentState;
  Module['charpicUsersOwn'] = usersOwn;
  form.addEventListener('input', setByUser);
  form.addEventListener('change', setByUser);
  for (const box of [text, chars, blank, ink, gradient]) {
    box.addEventListener('compositionstart', () => { composing = true; });
    box.addEventListener('compositionend', () => { composing = false; changed(); });
  }
  for (const box of [text, chars, blank, width, ink, gradient])
    box.addEventListener('input', changed);
  for (const button of [horizontal, vertical, trim, style, align, gradientRows])
    button.addEventListener('change', changed);
  // Enter in a box sends no form.
  form.addEventListener('submit', event => event.preventDefault());
  window.addEventListener('pagehide', writeFragment);
  // The buttons answer from the start: the link is the state, the picture's own actions wait
  // for the module that draws it, and say so.
  const once = action => () => {
    if (ready) action();
    else status.textContent = '字符图还没画好，稍候再试。';
  };
  $('copy').addEventListener('click', once(copyPicture));
  $('copy-link').addEventListener('click', copyLink);
  $('download').addEventListener('click', once(downloadText));
  $('copy-rich').addEventListener('click', once(copyRich));
  $('save-png').addEventListener('click', once(savePng));

  Module['onRuntimeInitialized'] = function () {
    ready = true;
    if (Module['charpicFontsStart']) Module['charpicFontsStart']();
    const facesDraw =
        Module['charpicFontState'] && Module['charpicFontState'](fragmentState(), usersOwn);
    window.addEventListener('hashchange', () => {
      if (readFragment()) markBusy();
      else update();
    });
    // A composition under way draws at its end; a face other than the panel font, once it is
    // open.
    if (facesDraw) markBusy();
    else if (!composing) update();
    // The address says what the user set meanwhile.
    if (usersOwn.size) fragmentTimer = setTimeout(writeFragment, 200);
    performance.mark('charpic-ready');
  };
})();

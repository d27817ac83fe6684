// The page's controls: the picture follows the text, D and the layout as they change, and the
// state lives in the URL's fragment (#text=…&display=…&layout=vertical, percent-encoded UTF-8;
// fonts.js adds the face and its size).
(function () {
  'use strict';
  const text = document.getElementById('text');
  const chars = document.getElementById('chars');
  const vertical = document.getElementById('vertical');
  const horizontal = document.getElementById('horizontal');
  const pre = document.getElementById('picture');
  const note = document.getElementById('note');
  const encoder = new TextEncoder();
  const decoder = new TextDecoder();
  let picture = '';
  let composing = false;
  let fragmentTimer = 0;
  // Beyond this many cells the <pre> shows the picture as plain text: laying out one inline
  // block a cell takes the browser some 2 µs each on every change (bench/web_bench.sh), and a
  // picture near the size limit has millions.
  const kMostCells = 50000;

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

  // What the <pre> shows: a <span> a line, each followed by a line break, and in each line a
  // <span> a cell that holds D or its blank as text. A change redraws only the cells that
  // changed, so a key costs what it changes, not the whole picture.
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
  function show(cells, ink, blank) {
    if (ink !== shown.ink || blank !== shown.blank || !shown.inkCell) {
      pre.textContent = '';
      Object.assign(shown, {lines: [], nodes: [], ink: ink, blank: blank});
      shown.inkCell = document.createElement('span');
      shown.inkCell.textContent = ink;
      shown.blankCell = document.createElement('span');
      shown.blankCell.textContent = blank;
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

  // Makes the picture of the controls' state in face `face` (0: the panel font; fonts.js opens
  // the others); false when none could be made.
  function make(face) {
    const [t, tl] = toModule(text.value);
    const [c, cl] = toModule(chars.value);
    const made = Module['_charpic_make'](t, tl, c, cl, vertical.checked ? 1 : 0, face);
    Module['_free'](t);
    Module['_free'](c);
    return made;
  }
  function update() {
    const made = make(Module['charpicFace'] || 0);
    if (!made) {
      picture = '';
      show('', null, null);
      note.textContent = '这个页面里的字形数据已损坏，画不出字符图。';
      return;
    }
    picture = fromModule(Module['_charpic_text'](), Module['_charpic_text_length']());
    const columns = Module['_charpic_columns']();
    pre.style.setProperty('--cell-width', columns + 'ch');
    // D as the module took it: a lone surrogate, which has no UTF-8, is U+FFFD there.
    const cells = Module['_charpic_cells_length']();
    let told = fromModule(Module['_charpic_note'](), Module['_charpic_note_length']());
    if (cells > kMostCells) {
      shown.inkCell = null;
      pre.textContent = picture;
      told += (told ? ' ' : '') + '这幅图有 ' + cells + ' 个格子，超过 ' + kMostCells +
              ' 个，框里按纯文本显示，各行在屏幕上可能不一样宽；复制和下载的内容不变。';
    } else {
      // D as the module took it: a lone surrogate, which has no UTF-8, is U+FFFD there.
      show(fromModule(Module['_charpic_cells'](), cells),
           decoder.decode(encoder.encode(chars.value)), ' '.repeat(columns));
    }
    note.textContent = told;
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
  Module['charpicUpdate'] = update;

  function readFragment() {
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
    // What the fragment does not say takes its start value, so that one address shows one
    // picture however the tab came to it.
    text.value = 'text' in state ? state.text : text.defaultValue;
    chars.value = 'display' in state ? state.display : chars.defaultValue;
    const start = vertical.defaultChecked ? vertical : horizontal;
    (state.layout === 'vertical' ? vertical
                                 : state.layout === 'horizontal' ? horizontal : start).checked = true;
    if (Module['charpicFontState']) Module['charpicFontState'](state);
  }
  function writeFragment() {
    // A lone surrogate has no UTF-8: it is written as U+FFFD, as the picture has it.
    const encode = s => encodeURIComponent(s.replace(
        /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g, '\uFFFD'));
    const hash = '#text=' + encode(text.value) + '&display=' + encode(chars.value) +
                 '&layout=' + (vertical.checked ? 'vertical' : 'horizontal') +
                 (Module['charpicFontFragment'] ? Module['charpicFontFragment']() : '');
    if (location.hash !== hash) history.replaceState(null, '', hash);
  }

  function changed(event) {
    // Within an input method's composition the picture waits for its end.
    if (composing || (event && event.isComposing)) return;
    update();
    // The address follows a moment later: a browser takes a while for every change of it, and
    // refuses too many in a row.
    clearTimeout(fragmentTimer);
    fragmentTimer = setTimeout(writeFragment, 200);
  }

  function copyText() {
    const fallback = () => {
      const area = document.createElement('textarea');
      area.value = picture;
      document.body.append(area);
      area.select();
      document.execCommand('copy');
      area.remove();
    };
    if (navigator.clipboard && navigator.clipboard.writeText)
      navigator.clipboard.writeText(picture).catch(fallback);
    else
      fallback();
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

  Module['onRuntimeInitialized'] = function () {
    if (Module['charpicFontsStart']) Module['charpicFontsStart']();
    readFragment();
    for (const box of [text, chars]) {
      box.addEventListener('compositionstart', () => { composing = true; });
      box.addEventListener('compositionend', () => { composing = false; changed(); });
      box.addEventListener('input', changed);
    }
    vertical.addEventListener('change', changed);
    horizontal.addEventListener('change', changed);
    window.addEventListener('hashchange', () => { readFragment(); update(); });
    window.addEventListener('pagehide', writeFragment);
    document.getElementById('copy').addEventListener('click', copyText);
    document.getElementById('download').addEventListener('click', downloadText);
    update();
    performance.mark('charpic-first-picture');
  };
})();

// The page's controls: the picture follows the text, D and the layout as they change, and the
// state lives in the URL's fragment (#text=…&display=…&layout=vertical, percent-encoded UTF-8).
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

  function update() {
    const [t, tl] = toModule(text.value);
    const [c, cl] = toModule(chars.value);
    const made = Module['_charpic_make'](t, tl, c, cl, vertical.checked ? 1 : 0);
    Module['_free'](t);
    Module['_free'](c);
    if (!made) {
      picture = '';
      pre.textContent = '';
      note.textContent = '这个页面里的字形数据已损坏，画不出字符图。';
      return;
    }
    picture = fromModule(Module['_charpic_text'](), Module['_charpic_text_length']());
    pre.style.setProperty('--cell-width', Module['_charpic_columns']() + 'ch');
    // The markup is made by the module, every character of the user's escaped there.
    pre.innerHTML = fromModule(Module['_charpic_html'](), Module['_charpic_html_length']());
    note.textContent = fromModule(Module['_charpic_note'](), Module['_charpic_note_length']());
  }

  function readFragment() {
    const state = {};
    for (const part of location.hash.replace(/^#/, '').split('&')) {
      const eq = part.indexOf('=');
      if (eq < 0) continue;
      try {
        state[part.slice(0, eq)] = decodeURIComponent(part.slice(eq + 1));
      } catch (e) {
        // Not percent-encoded UTF-8: that part of the state is left as it is.
      }
    }
    if ('text' in state) text.value = state.text;
    if ('display' in state) chars.value = state.display;
    if (state.layout === 'vertical') vertical.checked = true;
    else if (state.layout === 'horizontal') horizontal.checked = true;
  }
  function writeFragment() {
    // A lone surrogate has no UTF-8: it is written as U+FFFD, as the picture has it.
    const encode = s => encodeURIComponent(s.replace(
        /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g, '\uFFFD'));
    const hash = '#text=' + encode(text.value) + '&display=' + encode(chars.value) +
                 '&layout=' + (vertical.checked ? 'vertical' : 'horizontal');
    if (location.hash !== hash) history.replaceState(null, '', hash);
  }

  function changed(event) {
    // Within an input method's composition the picture waits for its end.
    if (composing || (event && event.isComposing)) return;
    update();
    writeFragment();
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
    readFragment();
    for (const box of [text, chars]) {
      box.addEventListener('compositionstart', () => { composing = true; });
      box.addEventListener('compositionend', () => { composing = false; changed(); });
      box.addEventListener('input', changed);
    }
    vertical.addEventListener('change', changed);
    horizontal.addEventListener('change', changed);
    window.addEventListener('hashchange', () => { readFragment(); update(); });
    document.getElementById('copy').addEventListener('click', copyText);
    document.getElementById('download').addEventListener('click', downloadText);
    update();
    performance.mark('charpic-first-picture');
  };
})();

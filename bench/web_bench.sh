#!/usr/bin/env bash
# Times the web page in headless Chromium beside a bare page of the same markup, style and
# controls whose pictures charpic-cli made beforehand, so that what is left is the page's own
# cost, and beside that bare page carrying the page's bytes as text that nothing runs, so that
# what is left of that is the cost of the page's code rather than of its size: from opening it
# to its first picture in the document and to its first paint (the browser's
# first-contentful-paint, which holds the picture where the parser had reached it), and from a
# keystroke to the new picture in the <pre> (the handler alone, and with the browser's layout of
# the picture after it), for the start text and for a text of 1000 letters; in the page alone,
# from a change of face to its picture for a 20-character text (Unifont at once after opening,
# while it is inflated and opened, a second later, and again) and to the gallery of every face;
# and the file's size.
# Measured in the page with performance.now(); Chromium is driven over its DevTools protocol on
# the loopback, in real time (a virtual time budget would stop the page's clock).
# Usage: bench/web_bench.sh [PAGE [NATIVE-BUILD]] (default: build-web/charpic.html, made by
# scripts/web.sh, and build/, whose shell file and charpic-cli make the bare page).
# CHARPIC_BENCH_ROUNDS: page loads to take the median of (default 5).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
page=$(realpath "${1:-$here/build-web/charpic.html}")
native=$(realpath "${2:-$here/build}")
rounds=${CHARPIC_BENCH_ROUNDS:-5}
[ -f "$page" ] || { echo "web_bench.sh: no page at $page; run scripts/web.sh" >&2; exit 1; }
shell=$native/web/generated/shell.html
cli=$native/cli/charpic-cli
[ -f "$shell" ] && [ -x "$cli" ] ||
  { echo "web_bench.sh: no $shell or $cli; build $native first" >&2; exit 1; }
work=$(mktemp -d)
browser=""
# Chromium's helper processes may still write to the profile a moment after it is gone.
trap '[ -n "$browser" ] && kill "$browser" 2>/dev/null && wait "$browser"
      rm -rf "$work" 2>/dev/null || { sleep 1; rm -rf "$work"; }' EXIT

# The bare page: the shell file with, in place of the module, a script that shows the pictures
# of the texts that the benchmark types, as charpic-cli prints them. And the bare page carrying
# the page's bytes: with what the page has after its markup (its data blocks and its script) at
# its end, every script of it made a block of text that nothing runs.
node - "$shell" "$cli" "$page" "$work/bare.html" "$work/carrying.html" <<'EOF_BARE'
const fs = require('fs');
const [shellFile, cli, pageFile, out, carryingOut] = process.argv.slice(2);
const shell = fs.readFileSync(shellFile, 'utf8');
const start = shell.match(/id="text"[^>]*value="([^"]*)"/)[1].replace(/&quot;/g, '"')
    .replace(/&#39;/g, "'")
    .replace(/&#x([0-9a-f]+);/gi, (ref, hex) => String.fromCodePoint(parseInt(hex, 16)))
    .replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&amp;/g, '&');
const cliPicture = t => require('child_process').execFileSync(cli, ['--', t], {encoding: 'utf8'});
// A picture of n letters x is that of one x with each line n times over (every character has a
// cell of its own): the bare page carries the one, not the megabytes of the others.
const rowsTimes = (picture, n) => picture.split('\n').map(row => row.repeat(n)).join('\n');
const x = cliPicture('x');
for (const n of [1000, 1001])
  if (rowsTimes(x, n) !== cliPicture('x'.repeat(n))) throw new Error('x is not one cell wide');
const script = `<script>
(function () {
  const pictures = ${JSON.stringify([cliPicture(start), cliPicture(start + 'x'), x])
      .replace(/</g, '\\u003c')};
  const box = document.getElementById('text');
  const pre = document.getElementById('picture');
  const keys = [box.value, box.value + 'x'];
  const rowsTimes = ${rowsTimes.toString()};
  const show = () => {
    const v = box.value;
    pre.textContent = keys.includes(v) ? pictures[keys.indexOf(v)]
        : /^x+$/.test(v) ? rowsTimes(pictures[2], v.length) : '';
  };
  box.addEventListener('input', show);
  show();
  performance.mark('charpic-first-picture');
  performance.mark('charpic-ready');
})();
</script>`;
const bare = shell.replace('{{{ SCRIPT }}}', script);
fs.writeFileSync(out, bare);
const page = fs.readFileSync(pageFile, 'utf8');
const carried = page.slice(page.indexOf('</main>') + '</main>'.length, page.lastIndexOf('</body>'))
    .replace(/<script\b[^>]*>/gi, '<script type="text/plain">');
const end = bare.lastIndexOf('</body>');
fs.writeFileSync(carryingOut, bare.slice(0, end) + carried + bare.slice(end));
EOF_BARE

sandbox=""
[ "$(id -u)" -eq 0 ] && sandbox=--no-sandbox  # Chromium's sandbox refuses root
chromium --headless --disable-gpu $sandbox --disable-background-networking \
  --disable-component-update --no-first-run --user-data-dir="$work/profile" \
  --remote-debugging-address=127.0.0.1 --remote-debugging-port=0 about:blank 2>"$work/log" &
browser=$!
for ((i = 0; i < 200; i++)); do
  grep -q 'DevTools listening on' "$work/log" && break
  sleep 0.05
done
endpoint=$(grep -o 'ws://[^ ]*' "$work/log" | head -n 1)
[ -n "$endpoint" ] || { cat "$work/log" >&2; echo "web_bench.sh: chromium did not start" >&2; exit 1; }

echo "page: $page, $(stat -c %s "$page") bytes; bare page $(stat -c %s "$work/bare.html") bytes," \
  "carrying the page's bytes $(stat -c %s "$work/carrying.html")"
echo "medians of $rounds page loads, in ms (each key: the median and the largest of 200 keys, of 20 for 1000 letters)"
NODE_OPTIONS=--experimental-websocket NODE_NO_WARNINGS=1 node - "$endpoint" "file://$page" "file://$work/bare.html" "file://$work/carrying.html" \
  "$rounds" <<'EOF_JS'
const [endpoint, url, bareUrl, carryingUrl, rounds] = process.argv.slice(2);
const port = new URL(endpoint).port;
let id = 0;
const pending = new Map();
function send(ws, method, params = {}, sessionId) {
  return new Promise((resolve, reject) => {
    pending.set(++id, {resolve, reject});
    ws.send(JSON.stringify({id, method, params, sessionId}));
  });
}
// In the page, after its first picture: keys alternately add and take back a letter at the
// end of each text.
const probe = `new Promise((done, fail) => {
  if (!location.href.startsWith('file:')) return fail('not the page yet');
  const times = (start, layout, keys) => {
    const box = document.getElementById('text');
    const pre = document.getElementById('picture');
    const t = [];
    for (let i = 0; i < keys; i++) {
      box.value = i % 2 ? start : start + 'x';
      const t0 = performance.now();
      box.dispatchEvent(new Event('input'));
      if (layout) pre.getBoundingClientRect();
      t.push(performance.now() - t0);
    }
    t.sort((a, b) => a - b);
    return [t[keys >> 1], t[keys - 1]];
  };
  // From a change of face, or the gallery's button, to the picture laid out: the page marks
  // charpic-face-shown and charpic-gallery-shown when it has drawn them.
  const marked = (name, act) => new Promise(resolve => {
    const before = performance.getEntriesByName(name).length;
    const t0 = performance.now();
    act();
    const look = () => {
      if (performance.getEntriesByName(name).length > before) {
        document.getElementById('picture').getBoundingClientRect();
        resolve(performance.now() - t0);
      } else {
        setTimeout(look, 0);
      }
    };
    look();
  });
  const face = value => marked('charpic-face-shown', () => {
    const select = document.getElementById('face');
    select.value = value;
    select.dispatchEvent(new Event('change'));
  });
  const run = async () => {
    const start = document.getElementById('text').value;
    const result = {
      first: performance.getEntriesByName('charpic-first-picture')[0].startTime,
      painted: performance.getEntriesByName('first-contentful-paint')[0].startTime,
      ready: performance.getEntriesByName('charpic-ready')[0].startTime,
      start: times(start, false, 200), 'start+layout': times(start, true, 200),
      x1000: times('x'.repeat(1000), false, 20),
      'x1000+layout': times('x'.repeat(1000), true, 20)};
    if (typeof Module === 'undefined' || !Module['charpicMake']) return done(JSON.stringify(result));
    const box = document.getElementById('text');
    box.value = 'Ruvo工作室 charpic 20';  // 20 characters
    box.dispatchEvent(new Event('input'));
    result.unifontFirst = await face('Unifont');
    await face('');
    // As a user would, a second later: the page has inflated and opened Unifont while idle.
    await new Promise(r => setTimeout(r, 1000));
    result.unifontLater = await face('Unifont');
    await face('');
    result.unifontAgain = await face('Unifont');
    result.panelAgain = await face('');
    result.gallery = await marked('charpic-gallery-shown',
                                  () => document.getElementById('showgallery').click());
    done(JSON.stringify(result));
  };
  const deadline = performance.now() + 30000;
  const wait = () => {
    if (document.readyState === 'complete' &&
        performance.getEntriesByName('charpic-ready').length &&
        performance.getEntriesByName('first-contentful-paint').length)
      run();
    else if (performance.now() > deadline)
      fail('no picture within 30 s');
    else
      setTimeout(wait, 1);
  };
  wait();
})`;
(async () => {
  const ws = new WebSocket(endpoint);
  await new Promise(r => ws.addEventListener('open', r));
  ws.addEventListener('message', m => {
    const msg = JSON.parse(m.data);
    if (msg.id && pending.has(msg.id)) {
      const p = pending.get(msg.id);
      pending.delete(msg.id);
      msg.error ? p.reject(msg.error) : p.resolve(msg.result);
    }
  });
  // The pages' loads alternate, so that a busy moment of the machine falls on each.
  const results = {page: [], bare: [], carrying: []};
  for (let r = 0; r < Number(rounds); r++) {
    for (const [which, address] of [['page', url], ['bare', bareUrl], ['carrying', carryingUrl]]) {
      const {targetId} = await send(ws, 'Target.createTarget', {url: 'about:blank'});
      const {sessionId} = await send(ws, 'Target.attachToTarget', {targetId, flatten: true});
      await send(ws, 'Page.enable', {}, sessionId);
      await send(ws, 'Page.navigate', {url: address}, sessionId);
      let value;
      for (let tries = 0; !value && tries < 100; tries++) {
        try {
          const res = await send(ws, 'Runtime.evaluate',
                                 {expression: probe, awaitPromise: true, returnByValue: true},
                                 sessionId);
          value = res.result && res.result.value;
        } catch (e) {
        }
        if (!value) await new Promise(r => setTimeout(r, 50));  // the page is not there yet
      }
      results[which].push(JSON.parse(value));
      await send(ws, 'Target.closeTarget', {targetId});
    }
  }
  const median = v => v.slice().sort((a, b) => a - b)[Math.floor((v.length - 1) / 2)];
  const row = (what, ...values) =>
    console.log(what.padEnd(34) + values.map(v => v.padStart(16)).join(''));
  const pages = ['page', 'bare', 'carrying'];
  const each = f => pages.map(which => f(results[which]));
  row('', 'page', 'bare page', 'carrying bytes');
  for (const [what, label] of [['first', 'opening to the first picture:'],
                               ['painted', 'opening to its first paint:'],
                               ['ready', 'opening to taking keys:']])
    row(label, ...each(r => median(r.map(x => x[what])).toFixed(1)));
  for (const what of ['start', 'start+layout', 'x1000', 'x1000+layout']) {
    row('a key, ' + what + ', median (largest):',
        ...each(r => median(r.map(x => x[what][0])).toFixed(3) + ' (' +
                     Math.max(...r.map(x => x[what][1])).toFixed(1) + ')'));
  }
  // The faces are the page's alone: the bare pages have no module to draw in them.
  for (const [what, label] of [['unifontFirst', 'Unifont, at once'],
                               ['unifontLater', 'Unifont, a second later'],
                               ['unifontAgain', 'Unifont again'],
                               ['panelAgain', 'the panel font again'],
                               ['gallery', 'the gallery of every face']])
    row(label + ':', median(results.page.map(r => r[what])).toFixed(1), '-', '-');
  ws.close();
  process.exit(0);
})();
EOF_JS

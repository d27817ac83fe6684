#!/usr/bin/python3
# Test helper: opens a page in Debian's headless Chromium and drives it over the DevTools
# protocol (python3-websocket) as a person would: a screen of a given size and colour scheme,
# real key presses, typed text and clipboard permission. Reads a JSON job on standard input:
#   {"url": ..., "width": 390, "height": 844, "scheme": "dark", "steps": [[op, arg], ...]}
# with the steps
#   ["eval", js]    an expression (a promise is awaited); its value, a string, is written out
#   ["script", f]   the file f run in the page (such as a test library)
#   ["key", name]   a key pressed and released: Tab, Shift+Tab, Enter, Space, ArrowRight, ...
#   ["type", text]  text typed into the focused control
#   ["shot", file]  a PNG of the screen written to file
#   ["release", ""] the held module let go (see "hold"), and the page waited for until ready
# and writes the value of the n-th "eval" to OUT-DIR/n.txt. It starts once the page says it is
# ready (the performance mark charpic-ready); with "hold": true in the job, once the document
# is parsed, the page's WebAssembly held back (WebAssembly.instantiate waits) until "release".
# "parsing": [js, ...] in the job are statements run while the page is parsed, once its
# controls are (at the first check of microtasks after their form has ended);
# window.charpicParsing then says whether the page's module script (its global Module) had yet
# to run, or why the statements failed.
# Exit status 1, saying why, on any failure.
# Usage: cdp.py OUT-DIR < job.json
import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

import websocket

DEADLINE = 60  # seconds for the whole job

KEYS = {
    'Tab': ('Tab', 9, ''), 'Enter': ('Enter', 13, '\r'), 'Space': (' ', 32, ' '),
    'Escape': ('Escape', 27, ''), 'ArrowRight': ('ArrowRight', 39, ''),
    'ArrowLeft': ('ArrowLeft', 37, ''), 'ArrowDown': ('ArrowDown', 40, ''),
    'ArrowUp': ('ArrowUp', 38, ''),
}
CODES = {' ': 'Space'}


class Browser:
    def __init__(self, profile):
        args = ['chromium', '--headless=new', '--disable-gpu', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--user-data-dir=' + profile, '--remote-debugging-address=127.0.0.1',
                '--remote-debugging-port=0', 'about:blank']
        if os.geteuid() == 0:
            args.insert(1, '--no-sandbox')  # Chromium's sandbox refuses root
        self.process = subprocess.Popen(args, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        port_file = os.path.join(profile, 'DevToolsActivePort')
        while not os.path.exists(port_file) or len(open(port_file).read().split()) < 2:
            if self.process.poll() is not None or time.time() > START + DEADLINE:
                raise RuntimeError('chromium did not start (scripts/setup.sh installs it)')
            time.sleep(0.02)
        port, path = open(port_file).read().split()[:2]
        self.ws = websocket.create_connection('ws://127.0.0.1:%s%s' % (port, path),
                                              timeout=DEADLINE, suppress_origin=True)
        self.next_id = 0
        self.session = None

    def send(self, method, params=None, session=True):
        self.next_id += 1
        message = {'id': self.next_id, 'method': method, 'params': params or {}}
        if session and self.session:
            message['sessionId'] = self.session
        self.ws.send(json.dumps(message))
        while True:
            if time.time() > START + DEADLINE:
                raise RuntimeError('no answer to %s in time' % method)
            answer = json.loads(self.ws.recv())
            if answer.get('id') == self.next_id:
                if 'error' in answer:
                    raise RuntimeError('%s: %s' % (method, answer['error']))
                return answer['result']

    def evaluate(self, expression):
        result = self.send('Runtime.evaluate', {'expression': expression, 'awaitPromise': True,
                                                'returnByValue': True})
        if 'exceptionDetails' in result:
            details = result['exceptionDetails']
            raise RuntimeError('the page threw: %s' % details.get('exception', {}).get(
                'description', details.get('text')))
        return result['result'].get('value')

    def key(self, name):
        modifiers = 0
        if name.startswith('Shift+'):
            modifiers, name = 8, name[len('Shift+'):]
        key, code, text = KEYS[name]
        event = {'key': key, 'code': CODES.get(key, key), 'windowsVirtualKeyCode': code,
                 'nativeVirtualKeyCode': code, 'modifiers': modifiers}
        self.send('Input.dispatchKeyEvent', dict(event, type='keyDown', text=text))
        self.send('Input.dispatchKeyEvent', dict(event, type='keyUp'))

    def close(self):
        try:
            self.ws.close()
        finally:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


# What "hold" runs in every document before its own scripts.
HOLD = """(() => {
  const instantiate = WebAssembly.instantiate;
  const held = new Promise(release => { window.charpicRelease = release; });
  WebAssembly.instantiate = function () {
    const args = arguments;
    return held.then(() => instantiate.apply(WebAssembly, args));
  };
})();"""


# What "parsing" runs in the document before its own scripts, the statements in place of %s.
PARSING = """(() => {
  const watch = new MutationObserver(() => {
    // The controls are parsed once something follows their form: a busy parser yields
    // within it too.
    const form = document.getElementById('controls');
    if (!form || !form.nextElementSibling) return;
    watch.disconnect();
    const before = typeof Module === 'undefined';
    try {
      %s;
      window.charpicParsing = before;
    } catch (e) {
      window.charpicParsing = 'failed: ' + e;
    }
  });
  watch.observe(document, {childList: true, subtree: true});
})();"""


def wait_until(browser, condition):
    """Until the page, at the job's URL, says `condition`."""
    while browser.evaluate("location.href.startsWith('file:') && (%s)" % condition) is not True:
        if time.time() > START + DEADLINE:
            raise RuntimeError('the page did not come to %s in time' % condition)
        time.sleep(0.02)


def run(job, out):
    profile = tempfile.mkdtemp(prefix='charpic-cdp-')
    browser = None
    try:
        browser = Browser(profile)
        target = browser.send('Target.createTarget', {'url': 'about:blank'})['targetId']
        browser.session = browser.send('Target.attachToTarget',
                                       {'targetId': target, 'flatten': True})['sessionId']
        browser.send('Emulation.setDeviceMetricsOverride',
                     {'width': job.get('width', 1280), 'height': job.get('height', 900),
                      'deviceScaleFactor': 1, 'mobile': False})
        browser.send('Emulation.setEmulatedMedia', {'features': [
            {'name': 'prefers-color-scheme', 'value': job.get('scheme', 'light')}]})
        browser.send('Browser.grantPermissions',
                     {'permissions': ['clipboardReadWrite', 'clipboardSanitizedWrite']},
                     session=False)
        browser.send('Page.enable')
        if job.get('hold'):
            browser.send('Page.addScriptToEvaluateOnNewDocument', {'source': HOLD})
        if job.get('parsing'):
            browser.send('Page.addScriptToEvaluateOnNewDocument',
                         {'source': PARSING % ';\n'.join(job['parsing'])})
        browser.send('Page.navigate', {'url': job['url']})
        wait_until(browser, "performance.getEntriesByName('charpic-ready').length > 0"
                   if not job.get('hold') else "document.readyState !== 'loading'")
        n = 0
        for op, arg in job['steps']:
            if op == 'eval':
                value = browser.evaluate(arg)
                with open(os.path.join(out, '%d.txt' % n), 'w', encoding='utf-8') as f:
                    f.write(value if isinstance(value, str) else json.dumps(value))
                n += 1
            elif op == 'script':
                with open(arg, encoding='utf-8') as f:
                    browser.evaluate(f.read() + '\n;0')
            elif op == 'key':
                browser.key(arg)
            elif op == 'shot':
                png = browser.send('Page.captureScreenshot', {'format': 'png'})['data']
                with open(arg, 'wb') as f:
                    f.write(base64.b64decode(png))
            elif op == 'type':
                browser.send('Input.insertText', {'text': arg})
            elif op == 'release':
                browser.evaluate('charpicRelease()')
                wait_until(browser, "performance.getEntriesByName('charpic-ready').length > 0")
            else:
                raise RuntimeError('no step ' + op)
    finally:
        if browser:
            browser.close()
        shutil.rmtree(profile, ignore_errors=True)


if __name__ == '__main__':
    START = time.time()
    if len(sys.argv) != 2:
        sys.exit('usage: cdp.py OUT-DIR < job.json')
    try:
        run(json.load(sys.stdin), sys.argv[1])
    except Exception as e:  # every failure is the test's, said as it happened
        sys.exit('cdp.py: %s' % e)

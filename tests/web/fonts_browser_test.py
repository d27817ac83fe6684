#!/usr/bin/python3
"""The page's faces in headless Chromium, driven over its DevTools protocol: for the same face
file, size, text and D its picture is charpic-cli's --font FILE --size N, byte for byte, for
the carried Unifont, a TrueType file dropped on the page, a bitmap face chosen with the file
box and installed fonts listed by queryLocalFonts() once localFonts is granted (a collection's
face among them), and with the page's more options (width, trim, blank); the font and
size join the fragment and come back from it, a file's name is said not to; the gallery shows
every face. Usage: fonts_browser_test.py PAGE CHARPIC-CLI. Exit status 77: the page was not
built (scripts/web.sh)."""
import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

import websocket

PAGE, CLI = sys.argv[1], sys.argv[2]
UNIFONT = "/usr/share/fonts/opentype/unifont/unifont.otf"
DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
BITMAP = "/usr/share/fonts/X11/misc/6x13.pcf.gz"
failures = []


def check(what, ok, detail=""):
    print(("ok   " if ok else "FAIL ") + what + ("" if ok else ": " + detail))
    if not ok:
        failures.append(what)


class Browser:
    def __init__(self, work):
        args = ["chromium", "--headless=new", "--disable-gpu", "--no-first-run",
                "--disable-background-networking", "--disable-component-update",
                "--user-data-dir=" + os.path.join(work, "profile"),
                "--remote-debugging-address=127.0.0.1", "--remote-debugging-port=0",
                "about:blank"]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")  # Chromium's sandbox refuses root
        self.log = open(os.path.join(work, "log"), "w+")
        self.process = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=self.log)
        endpoint = None
        deadline = time.monotonic() + 60
        while not endpoint and time.monotonic() < deadline:
            self.log.seek(0)
            for line in self.log:
                if "DevTools listening on " in line:
                    endpoint = line.split("DevTools listening on ")[1].strip()
            time.sleep(0.05)
        if not endpoint:
            raise RuntimeError("chromium did not start")
        self.ws = websocket.create_connection(endpoint, timeout=60)
        self.next = 0
        target = self.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        self.session = self.call("Target.attachToTarget",
                                 {"targetId": target, "flatten": True})["sessionId"]

    def call(self, method, params=None, session=None):
        self.next += 1
        message = {"id": self.next, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        self.ws.send(json.dumps(message))
        while True:
            reply = json.loads(self.ws.recv())
            if reply.get("id") == self.next:
                if "error" in reply:
                    raise RuntimeError(method + ": " + reply["error"]["message"])
                return reply["result"]

    def page(self, method, params=None):
        return self.call(method, params, self.session)

    def run(self, script):
        """The value of an expression (awaited) in the page."""
        result = self.page("Runtime.evaluate", {"expression": script, "awaitPromise": True,
                                                "returnByValue": True})
        if "exceptionDetails" in result:
            raise RuntimeError(json.dumps(result["exceptionDetails"])[:400])
        return result["result"].get("value")

    def close(self):
        # Chromium closes its own processes, then ends.
        try:
            self.call("Browser.close")
        except (RuntimeError, websocket.WebSocketException):
            pass
        self.ws.close()
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


# Waits in the page for a condition, then gives the picture and the notes.
WAIT = """new Promise((done, fail) => {
  const deadline = performance.now() + 20000;
  const look = () => {
    if (%s) return done({text: document.getElementById('picture').textContent,
                         note: document.getElementById('note').textContent,
                         fontnote: document.getElementById('fontnote').textContent,
                         hash: location.hash});
    if (performance.now() > deadline) return fail('timed out: ' + %r);
    setTimeout(look, 10);
  };
  look();
})"""


def wait(browser, condition, marks=0):
    return browser.run(WAIT % (condition, condition))


def faces_shown(browser):
    return browser.run("performance.getEntriesByName('charpic-face-shown').length")


def cli(args):
    env = dict(os.environ, COLUMNS="")
    ran = subprocess.run([CLI] + args, capture_output=True, env=env)
    if ran.returncode != 0:
        raise RuntimeError("charpic-cli " + " ".join(args) + ": " + ran.stderr.decode())
    return ran.stdout.decode()


def set_text(browser, text, chars, vertical):
    browser.run("""(() => {
      document.getElementById('text').value = %s;
      document.getElementById('chars').value = %s;
      document.getElementById(%s).checked = true;
      document.getElementById('text').dispatchEvent(new Event('input'));
    })()""" % (json.dumps(text), json.dumps(chars),
               json.dumps("vertical" if vertical else "horizontal")))


def choose(browser, value, size):
    shown = faces_shown(browser)
    browser.run("""(() => {
      const size = document.getElementById('size');
      size.value = %d;
      const select = document.getElementById('face');
      select.value = %s;
      select.dispatchEvent(new Event('change'));
    })()""" % (size, json.dumps(value)))
    return wait(browser, "performance.getEntriesByName('charpic-face-shown').length > %d" % shown)


def compare(browser, what, font, size, cases, options=()):
    for text, chars, vertical in cases:
        set_text(browser, text, chars, vertical)
        page = browser.run("document.getElementById('picture').textContent")
        args = ["--font", font, "--size", str(size), "-c", chars] + (["-v"] if vertical else [])
        args += list(options)
        want = cli(args + ["--", text])
        check("%s, %r in %r%s: as charpic-cli" % (what, text, chars, ", vertical" if vertical else ""),
              page == want, "page %r… cli %r…" % (page[:80], want[:80]))


def main():
    if not os.path.exists(PAGE):
        print("the page was not built; scripts/web.sh builds it")
        return 77
    work = tempfile.mkdtemp(prefix="charpic-fonts-test-")
    browser = Browser(work)
    try:
        browser.page("Page.enable")
        browser.page("Runtime.enable")
        browser.call("Browser.grantPermissions",
                     {"permissions": ["localFonts"], "origin": "file://"})
        url = "file://" + os.path.realpath(PAGE)
        browser.page("Page.navigate", {"url": url})
        wait(browser, "performance.getEntriesByName('charpic-ready').length")
        cases = [("Hi 你好", "#", False), ("Ruvo", "田", True), ("שלום abc", "@@", False)]

        # The carried face.
        shown = choose(browser, "Unifont", 16)
        check("Unifont is chosen without a note", shown["fontnote"] == "", shown["fontnote"])
        compare(browser, "Unifont 16 px", UNIFONT, 16, cases)
        time.sleep(0.4)  # the fragment follows a moment later
        hash_ = browser.run("location.hash")
        check("font joins the fragment, the default size does not",
              hash_.endswith("&font=Unifont"), hash_)
        choose(browser, "Unifont", 32)
        compare(browser, "Unifont 32 px", UNIFONT, 32, cases[:1])
        # The more options hold in a face: a line cut between its clusters to the width, trimmed,
        # a blank of its own.
        def options(width, trim, blank):
            browser.run("""(() => {
              document.getElementById('width').value = %s;
              document.getElementById('trim').checked = %s;
              document.getElementById('blank').value = %s;
            })()""" % (json.dumps(width), json.dumps(trim), json.dumps(blank)))
        options("100", True, "_")
        compare(browser, "Unifont 32 px, more options", UNIFONT, 32,
                [("Hi 你好 abc", "#", False), ("שלום abc", "@", False), ("Ab", "#", True)],
                ["-w", "100", "--trim", "--blank", "_"])
        options("0", False, "")

        # A TrueType file dropped on the page.
        data = base64.b64encode(open(DEJAVU, "rb").read()).decode()
        shown = faces_shown(browser)
        browser.run("""(() => {
          const bytes = Uint8Array.from(atob(%s), c => c.charCodeAt(0));
          const data = new DataTransfer();
          data.items.add(new File([bytes], 'DejaVuSans.ttf'));
          document.getElementById('size').value = 20;
          document.body.dispatchEvent(new DragEvent('drop', {dataTransfer: data, bubbles: true,
                                                              cancelable: true}));
        })()""" % json.dumps(data))
        result = wait(browser, "performance.getEntriesByName('charpic-face-shown').length > %d"
                      % shown)
        check("a dropped file is said not to come back from a link",
              "DejaVuSans.ttf" in result["fontnote"] and "链接" in result["fontnote"],
              result["fontnote"])
        compare(browser, "dropped DejaVu Sans 20 px", DEJAVU, 20,
                [("office ﬁ Ta", "#", False), ("Wave", "$", True)])

        # A bitmap face chosen with the file box: at a size it has no strike of, it takes its
        # strike's, and says so.
        document = browser.page("DOM.getDocument")
        node = browser.page("DOM.querySelector", {"nodeId": document["root"]["nodeId"],
                                                  "selector": "#fontfile"})
        shown = faces_shown(browser)
        browser.page("DOM.setFileInputFiles", {"files": [BITMAP], "nodeId": node["nodeId"]})
        result = wait(browser, "performance.getEntriesByName('charpic-face-shown').length > %d"
                      % shown)
        check("a bitmap face at a size it has no strike of takes its strike and says so",
              browser.run("document.getElementById('size').value") == "13" and
              "20 像素" in result["fontnote"] and "13 像素" in result["fontnote"],
              result["fontnote"])
        compare(browser, "6x13.pcf.gz at 13 px", BITMAP, 13, [("Fixed 123", "#", False)])

        # An installed face, listed once the user asks.
        count = browser.run("""document.getElementById('localfonts').click(),
          new Promise(done => { const look = () => document.getElementById('localfaces')
            .children.length ? done(document.getElementById('localfaces').children.length)
            : setTimeout(look, 10); look(); })""")
        check("installed fonts are listed", count > 0, str(count))
        value = browser.run("""[...document.getElementById('localfaces').children]
          .find(o => o.textContent === 'DejaVu Sans').value""")
        choose(browser, value, 18)
        compare(browser, "installed DejaVu Sans 18 px", DEJAVU, 18, [("Hi there", "#", False)])
        # A face of a collection: the one of its PostScript name, not the file's first.
        value = browser.run("""[...document.getElementById('localfaces').children]
          .find(o => o.textContent === 'WenQuanYi Zen Hei Mono').value""")
        choose(browser, value, 16)
        compare(browser, "installed WenQuanYi Zen Hei Mono (a .ttc's second face) 16 px",
                "WenQuanYi Zen Hei Mono", 16, [("你好 ab", "#", False)])
        # The page has no fallback faces: what the face lacks is its missing-glyph box.
        choose(browser, browser.run("""[...document.getElementById('localfaces').children]
          .find(o => o.textContent === 'DejaVu Sans').value"""), 18)
        set_text(browser, "Hi 你好", "#", False)
        note = browser.run("document.getElementById('note').textContent")
        check("characters the face lacks are told", "2 个字符" in note, note)

        # The gallery: every face at once, a click choosing one.
        started = time.monotonic()
        browser.run("document.getElementById('showgallery').click()")
        wait(browser, "performance.getEntriesByName('charpic-gallery-shown').length")
        print("(the gallery of %d faces: %.0f ms)" % (
            browser.run("document.getElementById('face').options.length"),
            (time.monotonic() - started) * 1000))
        figures = browser.run("document.querySelectorAll('#gallery figure').length")
        want = browser.run("document.getElementById('face').options.length")
        check("the gallery shows every face", figures == want, "%s of %s" % (figures, want))
        shown = faces_shown(browser)
        browser.run("document.querySelector('#gallery figure[data-face=\"Unifont\"]').click()")
        wait(browser, "performance.getEntriesByName('charpic-face-shown').length > %d" % shown)
        check("a click in the gallery chooses its face",
              browser.run("document.getElementById('face').value") == "Unifont")

        # The fragment brings a face and a size back; a file's name is said to be missing.
        for fragment, face, size, note in [("#text=Hi&font=Unifont&size=24", "Unifont", 24, False),
                                           ("#text=Hi&font=mine.ttf", "", 16, True),
                                           ("#text=Hi", "", 16, False)]:
            browser.page("Page.navigate", {"url": "about:blank"})
            browser.page("Page.navigate", {"url": url + fragment})
            result = wait(browser, "performance.getEntriesByName('charpic-face-shown').length")
            state = browser.run("[document.getElementById('face').value, "
                                "Number(document.getElementById('size').value)]")
            check("%s: face %r at %d" % (fragment, face, size), state == [face, size], str(state))
            check("%s: %s" % (fragment, "says the file is not here" if note else "no note"),
                  ("mine.ttf" in result["fontnote"]) == note, result["fontnote"])
            if face:
                check(fragment + ": as charpic-cli",
                      result["text"] == cli(["--font", UNIFONT, "--size", str(size), "Hi"]))
    finally:
        browser.close()
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


sys.exit(main())

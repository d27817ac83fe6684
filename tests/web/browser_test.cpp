// The page in a real browser (Debian's headless Chromium), opened from file:// with its state
// in the URL: the <pre> shows what charpic-cli prints, its lines are equally wide to the pixel,
// markup that the user types stays text, the picture follows typing and input methods, a
// fragment reached within the tab shows what it shows on a fresh load, copying and
// downloading give the picture as plain text, and what is set while the module loads is kept.
// Skipped, saying so, only when the page was not built (scripts/web.sh).
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "pagetest.h"
#include "process.h"

namespace {

namespace fs = std::filesystem;

// The search resumes after the inserted text, so a replacement that itself contains `from` is not
// replaced again. `from` must not be empty: an empty string is found at every position and the
// loop would not end.
std::string replaceAll(std::string s, std::string_view from, std::string_view to) {
    for (std::size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size())
        s.replace(at, from.size(), to);
    return s;
}

// Runs once the page is ready (its module loaded and its first picture drawn): `actions`, then each
// of the page's facts put in a <textarea> of its own, which the document's HTML holds.
constexpr const char* kProbe = R"(<script>
(function () {
  const put = (id, value) => {
    const area = document.createElement('textarea');
    area.id = 'probe-' + id;
    area.textContent = value;
    document.body.append(area);
  };
  const pre = document.getElementById('picture');
  // The width of every line of the <pre> on the screen: of its <span> where its cells are
  // blocks, of its text where they are text.
  const lineWidths = () => {
    if (pre.children.length)
      return Array.from(pre.children).map(line => line.getBoundingClientRect().width);
    const widths = [];
    const walker = document.createTreeWalker(pre, NodeFilter.SHOW_TEXT);
    let range = null;
    for (let node; (node = walker.nextNode());) {
      if (!range) (range = document.createRange()).setStart(node, 0);
      for (let at = node.data.indexOf('\n'); at >= 0; at = node.data.indexOf('\n', at + 1)) {
        range.setEnd(node, at);
        widths.push(range.getBoundingClientRect().width);
        (range = document.createRange()).setStart(node, at + 1);
      }
    }
    return widths;
  };
  const facts = prefix => {
    put(prefix + 'text', pre.textContent);
    put(prefix + 'widths', lineWidths().map(w => w.toFixed(4)).join(' '));
    put(prefix + 'cells', pre.querySelectorAll('span > span').length);
    put(prefix + 'note', document.getElementById('note').textContent);
    put(prefix + 'elements', pre.querySelectorAll('*:not(span)').length);
    put(prefix + 'hash', location.hash);
    put(prefix + 'colours', Array.from(pre.querySelectorAll('span > span'))
        .map(cell => cell.style.color).filter(c => c).join(' '));
    const $ = id => document.getElementById(id);
    put(prefix + 'label', pre.getAttribute('aria-label'));
    put(prefix + 'unused', ['chars', 'blank'].filter(id => $(id).disabled).join(' '));
    put(prefix + 'controls', [$('text').value, $('chars').value, $('vertical').checked,
        $('width').value, $('trim').checked, $('blank').value, $('more').open].join('|'));
  };
  // The last facts a while after the actions: the address follows the picture a moment later.
  const run = () => {
    ACTIONS
    setTimeout(() => facts(''), 500);
  };
  // What the <pre> holds before the module has drawn.
  put('shell-text', pre.textContent);
  const wait = () => performance.getEntriesByName('charpic-ready').length
      ? run() : setTimeout(wait, 5);
  wait();
})();
</script>
)";

// Resolves to the document's HTML once the probe has put its last facts (probe-controls) and
// nothing more has come for 500 ms, or after 40 s.
constexpr const char* kWhenProbed = R"(new Promise(done => {
  const deadline = performance.now() + 40000;
  let count = -1, since = 0;
  const look = () => {
    const now = performance.now();
    const n = document.querySelectorAll('textarea[id^="probe-"]').length;
    if (n !== count) { count = n; since = now; }
    const finished = document.getElementById('probe-controls') && now - since >= 500;
    finished || now > deadline ? done(document.documentElement.outerHTML) : setTimeout(look, 20);
  };
  look();
}))";

class BrowserTest : public pagetest::PageTest<BrowserTest> {
protected:
    // The page opened at `fragment`, `actions` run after its first picture: the facts the probe
    // put, by name.
    static std::map<std::string, std::string> open(const std::string& fragment,
                                                   const std::string& actions = {}) {
        std::ifstream in(CHARPIC_WEB_PAGE, std::ios::binary);
        std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::size_t body = page.rfind("</body>");
        EXPECT_NE(body, std::string::npos);
        page.insert(body, replaceAll(kProbe, "ACTIONS", actions));
        static int pages = 0;
        const fs::path file = s_dir / ("page" + std::to_string(++pages) + ".html");
        std::ofstream(file, std::ios::binary) << page;
        // Over the DevTools protocol, with deadlines of real time: a dump after a budget of
        // virtual time came before the module had started on a loaded machine. The DOM once
        // the probe's last facts are in and no more have come for half a second.
        const std::string job =
            "{\"url\": " + pagetest::json("file://" + file.string() + fragment) +
            ", \"width\": 1280, \"height\": 900, \"steps\": [[\"eval\", " +
            pagetest::json(kWhenProbed) + "]]}";
        const std::vector<std::string> values = cdp(job);
        const std::string dom = values.empty() ? std::string() : values.front();
        std::map<std::string, std::string> facts;
        const std::string open = "<textarea id=\"probe-";
        for (std::size_t at = 0; (at = dom.find(open, at)) != std::string::npos;) {
            const std::size_t name = at + open.size();
            const std::size_t from = dom.find("\">", name) + 2;
            const std::size_t to = dom.find("</textarea>", from);
            std::string value = dom.substr(from, to - from);
            for (const auto& [ref, c] : {std::pair{"&lt;", "<"},
                                         {"&gt;", ">"},
                                         {"&quot;", "\""},
                                         {"&#39;", "'"},
                                         {"&nbsp;", "\xC2\xA0"},
                                         {"&amp;", "&"}})
                value = replaceAll(value, ref, c);
            facts[dom.substr(name, dom.find('"', name) - name)] = value;
            at = to;
        }
        EXPECT_TRUE(facts.count("text")) << "the page made no picture";
        return facts;
    }
};

TEST_F(BrowserTest, TheStateInTheUrlShowsCharpicClisPicture) {
    struct Row {
        const char* name;
        std::string fragment;
        std::vector<std::string> args;  // of charpic-cli for the same picture
        bool note = false;
    };
    const Row rows[] = {
        {"no state: the start text", "", {"Ruvo工作室http://www.ruvo.example"}},
        {"full-width D, vertical",
         "#text=%E4%BD%A0%E5%A5%BD&display=%E7%94%B0&layout=vertical",
         {"-v", "-c", "田", "你好"}},
        {"emoji D, horizontal, mixed text",
         "#text=Hi%20%E4%BD%A0%E5%A5%BD&display=%F0%9F%98%80&layout=horizontal",
         {"-c", "😀", "Hi 你好"}},
        {"+ & = % in the text", "#text=a%2Bb%26c%3Dd%25&display=%23", {"-c", "#", "a+b&c=d%"}},
        {"a character that code page 936 lacks",
         "#layout=vertical&text=a%F0%9F%98%80&display=%23",
         {"-v", "-c", "#", "a😀"},
         true},
        {"many cells that the font lines up: plain text",
         "#text=" + std::string(2000, 'x') + "&display=%23",
         {"-c", "#", std::string(2000, 'x')}},
        {"too many cells to lay out one by one where the font does not line them up: plain "
         "text, and told",
         "#text=" + std::string(2000, 'x') + "&display=%E7%94%B0%F0%9F%98%80",
         {"-c", "田😀", std::string(2000, 'x')},
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto facts = open(row.fragment);
        std::vector<std::string> args = row.args;
        args.insert(args.end() - 1, "--");
        EXPECT_EQ(facts["text"], cli(args));
        EXPECT_EQ(!facts["note"].empty(), row.note) << facts["note"];
        // The page comes with the start state's picture; another state waits for the module.
        EXPECT_EQ(facts["shell-text"], row.fragment.empty() ? facts["text"] : "");
    }
    // No D, or a picture over the size limit: told instead of a picture.
    for (const auto& [fragment, told] :
         {std::pair<std::string, std::string>{"#text=a&display=", "显示字符是空的"},
          {"#text=" + std::string(80000, 'x') + "&display=%23", "超过了上限 5242880 字节"}}) {
        SCOPED_TRACE(told);
        auto facts = open(fragment);
        EXPECT_EQ(facts["text"], "");
        EXPECT_NE(facts["note"].find(told), std::string::npos) << facts["note"];
    }
}

TEST_F(BrowserTest, EveryLineIsEquallyWideInPixels) {
    // Shown as text where the page's font lines D and the blank up, as cells elsewhere:
    // equally wide lines either way.
    for (const char* chars : {"%23", "Ruvo", "%E7%94%B0", "%F0%9F%98%80",
                              "%E7%94%B0&blank=%E3%80%80", "%23&blank=_", "%E7%94%B0%23&trim=1"}) {
        SCOPED_TRACE(chars);
        auto facts = open(std::string("#text=%E4%B8%ADA&display=") + chars);
        std::istringstream in(facts["widths"]);
        std::vector<double> widths;
        for (double w; in >> w;) widths.push_back(w);
        ASSERT_EQ(widths.size(), std::count(facts["text"].begin(), facts["text"].end(), '\n'));
        ASSERT_GE(widths.size(), 10u);
        EXPECT_GT(widths[0], 50.0);
        for (const double w : widths) EXPECT_NEAR(w, widths[0], 0.01);
    }
}

TEST_F(BrowserTest, MarkupInTextAndDisplayCharactersIsShownAsText) {
    const std::string img = "<img src=x onerror=\"document.title='ran'\">";
    // Each replacement brings in only % and hexadecimal digits, which no other step looks for, so
    // the order of the steps does not matter. Encoding the single quotes also keeps them from
    // ending the quoted URL in the shell command.
    auto facts =
        open("#text=%3Cb%3Ex%3C%2Fb%3E&display=" +
                 replaceAll(replaceAll(replaceAll(replaceAll(replaceAll(replaceAll(img, "<", "%3C"),
                                                                        ">", "%3E"),
                                                             "\"", "%22"),
                                                  "'", "%27"),
                                       "=", "%3D"),
                            " ", "%20"),
             "put('title', document.title);");
    // An element made from the typed <b> or <img> would be counted here, even if its handler had
    // not run.
    EXPECT_EQ(facts["elements"], "0") << "only the cells' spans";
    EXPECT_NE(facts["title"], "ran");
    EXPECT_EQ(facts["text"], cli({"-c", img, "--", "<b>x</b>"}));
}

TEST_F(BrowserTest, CopyAndDownloadGiveThePictureAsPlainText) {
    // The clipboard and the download are caught where the page hands them to the browser: what
    // 复制 writes to the clipboard (its fallback, execCommand, where writing is refused), and
    // the name and contents of the file that 下载 saves.
    const std::string actions = R"(
    navigator.clipboard.writeText = value => { put('copied', value); return Promise.resolve(); };
    document.getElementById('copy').click();
    HTMLAnchorElement.prototype.click = function () {
      put('saved-name', this.download);
      fetch(this.href).then(r => r.text()).then(t => put('saved', t));
    };
    document.getElementById('download').click();
)";
    // These arguments carry their own "--", since they go to cli() unchanged.
    for (const auto& [fragment, args] :
         {std::pair<std::string, std::vector<std::string>>{
              "#text=Hi%20%E4%BD%A0%E5%A5%BD&display=%E7%94%B0", {"-c", "田", "--", "Hi 你好"}},
          {"#text=%E4%B8%ADa&display=%23&layout=vertical", {"-v", "-c", "#", "--", "中a"}}}) {
        SCOPED_TRACE(fragment);
        auto facts = open(fragment, actions);
        const std::string expected = cli(args);
        EXPECT_EQ(facts["text"], expected);
        EXPECT_EQ(facts["copied"], expected);
        EXPECT_EQ(facts["saved-name"], "charpic.txt");
        // This fact is put by a promise after the actions have returned; it is in the output
        // because the DOM is printed only after the virtual time has passed.
        EXPECT_EQ(facts["saved"], expected);
    }
}

TEST_F(BrowserTest, ThePictureFollowsTypingCompositionsLayoutAndDisplayCharacters) {
    // The prefixed facts are read straight after each event, so the page must draw before the
    // event's dispatch returns. No facts are taken between the end of the composition and the
    // click on vertical, so the two are checked together.
    const std::string actions = R"(
    const box = document.getElementById('text');
    box.value = '中A';
    box.dispatchEvent(new Event('input'));
    facts('typed-');
    box.dispatchEvent(new CompositionEvent('compositionstart'));
    box.value = '中Azi';
    box.dispatchEvent(new InputEvent('input', {isComposing: true}));
    facts('composing-');
    box.value = '中A字';
    box.dispatchEvent(new CompositionEvent('compositionend'));
    document.getElementById('vertical').click();
    facts('vertical-');
    const chars = document.getElementById('chars');
    chars.value = '';
    chars.dispatchEvent(new Event('input'));
    facts('no-d-');
    chars.value = '田';
    chars.dispatchEvent(new Event('input'));
)";
    auto facts = open("#display=%23", actions);
    EXPECT_EQ(facts["typed-text"], cli({"-c", "#", "中A"}));
    // The box already holds 中Azi at this point, yet the picture must still be that of 中A.
    EXPECT_EQ(facts["composing-text"], facts["typed-text"]) << "no picture within a composition";
    EXPECT_EQ(facts["vertical-text"], cli({"-v", "-c", "#", "中A字"}));
    EXPECT_EQ(facts["no-d-text"], "");
    EXPECT_NE(facts["no-d-note"], "");
    EXPECT_EQ(facts["text"], cli({"-v", "-c", "田", "中A字"}));
    // The note told for the empty D must go away once there is a D again.
    EXPECT_EQ(facts["note"], "");
    // Only the last hash is compared, the one read 500 ms after the actions. 中 and 字 are written
    // as their three UTF-8 bytes each, and A stays as it is.
    EXPECT_EQ(facts["hash"], "#text=%E4%B8%ADA%E5%AD%97&display=%E7%94%B0&layout=vertical");
}

TEST_F(BrowserTest, AFragmentShowsThePictureOfAFreshLoadWhereverTheTabCameFrom) {
    // Each fragment reached in one tab from one that sets every key to other than its start:
    // what it leaves out, or cannot decode, takes its start value as on a fresh load.
    const std::string full =
        "#text=%E4%BD%A0A&display=%E7%94%B0&layout=vertical&width=40&trim=1&blank=%E3%80%80";
    const std::vector<std::string> fragments = {"#text=Hi", "#display=%23", "#layout=horizontal",
                                                "#text=%E4%BD&display=%23", "#"};
    std::string actions = "const fragments = [";
    for (const std::string& f : fragments) actions += "'" + f + "', ";
    actions += R"(];
    let next = 0;
    const go = () => { location.hash = next % 2 ? fragments[next >> 1] : ')" +
               full + R"('; };
    window.addEventListener('hashchange', () => {
      if (next % 2) facts('reached-' + (next >> 1) + '-');
      if (++next < 2 * fragments.length) go();
    });
    go();
)";
    auto reached = open("", actions);
    for (std::size_t k = 0; k < fragments.size(); ++k) {
        SCOPED_TRACE(fragments[k]);
        auto fresh = open(fragments[k]);
        const std::string prefix = "reached-" + std::to_string(k) + "-";
        // The pictures are long: only whether they differ is told.
        EXPECT_TRUE(reached[prefix + "text"] == fresh["text"])
            << "a picture other than a fresh load's";
        EXPECT_EQ(reached[prefix + "note"], fresh["note"]);
        EXPECT_EQ(reached[prefix + "hash"], fragments[k] == "#" ? "" : fragments[k]);
    }
}

TEST_F(BrowserTest, TheAddressKeepsEveryControlAndAMissingKeyIsItsStartValue) {
    // A key left out, or a value no control takes, is the control's start value; the address
    // gives the keys beyond the layout only away from their start values.
    const std::string every = "#text=AB%20CD&display=%23&layout=vertical&width=40&trim=1&blank=_";
    const std::string touch = R"(
    const box = document.getElementById('text');
    box.dispatchEvent(new Event('input'));
)";
    struct Row {
        const char* name;
        std::string fragment;
        std::string actions;
        std::string controls;  // text|D|vertical|width|trim|blank|more options open
        std::vector<std::string> args;
        std::string hash;
    };
    const Row rows[] = {
        {"every control away from its start",
         every,
         touch,
         "AB CD|#|true|40|true|_|true",
         {"-v", "-c", "#", "-w", "40", "--trim", "--blank", "_", "AB CD"},
         every},
        {"a cut line",
         "#text=AB%20CD&display=%23&width=40",
         touch,
         "AB CD|#|false|40|false||true",
         {"-c", "#", "-w", "40", "AB CD"},
         "#text=AB%20CD&display=%23&layout=horizontal&width=40"},
        {"keys left out, on opening",
         "#text=AB",
         touch,
         "AB|Ruvo|false|0|false||false",
         {"AB"},
         "#text=AB&display=Ruvo&layout=horizontal"},
        {"keys left out, in a changed address",
         every,
         "location.hash = '#display=%23';",
         "Ruvo工作室http://www.ruvo.example|#|false|0|false||true",
         {"-c", "#", "Ruvo工作室http://www.ruvo.example"},
         "#display=%23"},
        {"values no control takes",
         "#text=AB&layout=diagonal&width=-3&trim=yes",
         touch,
         "AB|Ruvo|false|0|false||false",
         {"AB"},
         "#text=AB&display=Ruvo&layout=horizontal"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto facts = open(row.fragment, row.actions);
        std::vector<std::string> args = row.args;
        args.insert(args.end() - 1, "--");
        EXPECT_EQ(facts["text"], cli(args));
        EXPECT_EQ(facts["controls"], row.controls);
        EXPECT_EQ(facts["hash"], row.hash);
        EXPECT_EQ(facts["note"], "");
    }
}

// The colours of charpic-cli's HTML cells (color:#rrggbb) as the browser gives a cell's
// colour back: rgb(r, g, b).
std::string browserColours(const std::string& html) {
    std::string out;
    for (const std::string& c : pagetest::cssColours(html)) {
        const auto channel = [&](int k) {
            return std::to_string(std::stoi(c.substr(1 + 2 * k, 2), nullptr, 16));
        };
        out += (out.empty() ? "" : " ") +
               ("rgb(" + channel(0) + ", " + channel(1) + ", " + channel(2) + ")");
    }
    return out;
}

TEST_F(BrowserTest, StylesPlacesAndColoursAreCharpicClisAndTheAddressKeepsThem) {
    struct Row {
        const char* name;
        std::string fragment;
        std::vector<std::string> args;
        std::string hash;         // the address once a control has been touched
        std::string unused = "";  // the boxes that are not used, disabled
    };
    const std::string plain = "#text=Hi%20ab&display=%23&layout=horizontal";
    const Row rows[] = {
        {"braille centred, a gradient",
         "#text=Hi%20ab&display=%23&width=40&style=braille&align=center&gradient=red%2Cblue",
         {"-w", "40", "--style=braille", "--align=center", "--gradient=red,blue"},
         plain + "&width=40&style=braille&align=center&gradient=red%2Cblue",
         "chars blank"},
        {"half blocks at the right, cut, one ink",
         "#text=Hi%20ab&display=%23&width=16&style=half&align=right&ink=%23ff8800",
         {"-w", "16", "--style=half", "--align=right", "--ink=#ff8800"},
         plain + "&width=16&style=half&align=right&ink=%23ff8800",
         "chars blank"},
        {"pixels, a gradient from top to bottom",
         "#text=Hi%20ab&display=%23&gradient=gold%2Cnavy&gradient-rows=1",
         {"-c", "#", "--gradient-rows=gold,navy"},
         plain + "&gradient=gold%2Cnavy&gradient-rows=1"},
        {"values no control takes",
         "#text=Hi%20ab&display=%23&style=round&align=middle&gradient-rows=2",
         {"-c", "#"},
         plain},
    };
    const std::string touch = R"(
    document.getElementById('text').dispatchEvent(new Event('input'));
)";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto facts = open(row.fragment, touch);
        std::vector<std::string> args = row.args;
        args.insert(args.end(), {"--", "Hi ab"});
        EXPECT_EQ(facts["text"], cli(args));
        args.insert(args.end() - 2, {"--format=html", "--fragment"});
        EXPECT_EQ(facts["colours"], browserColours(cli(args)));
        EXPECT_EQ(facts["hash"], row.hash);
        EXPECT_EQ(facts["note"], "");
        // D and the blank are used by cells of pixels only.
        EXPECT_EQ(facts["unused"], row.unused);
        // The picture's name says what its cells are.
        EXPECT_NE(facts["label"].find(row.unused.empty() ? "墨点是“#”" : "格子是"),
                  std::string::npos)
            << facts["label"];
    }
    // A colour that is none is told, and the picture drawn without colour.
    auto facts = open("#text=Hi&display=%23&ink=nope");
    EXPECT_EQ(facts["text"], cli({"-c", "#", "--", "Hi"}));
    EXPECT_EQ(facts["colours"], "");
    EXPECT_NE(facts["note"].find("“nope”不是颜色"), std::string::npos) << facts["note"];
}

TEST_F(BrowserTest, WhatIsSetWhileTheModuleLoadsIsKeptAndDrawnOnceItIsReady) {
    // The page's WebAssembly held back (cdp.py's "hold") while keys are typed into the shown
    // controls, or (its "parsing") while values are put in them before the page's script has
    // run, as a browser restoring a form would. The fragment gives only the other controls;
    // the picture shown meanwhile, the start text's or none, is marked busy, and once the
    // module is ready it is charpic-cli's of the controls as the user left them.
    using Steps = std::vector<std::pair<std::string, std::string>>;
    const auto retype = [](const std::string& id, const std::string& value) {
        return Steps{{"eval", "document.getElementById('" + id +
                                  "').focus(), document.getElementById('" + id + "').select(), ''"},
                     {"type", value}};
    };
    struct Row {
        const char* name;
        std::string fragment;
        std::vector<std::string> parsing;  // statements run before the page's script
        Steps typed;                       // once the document is parsed
        std::string controls;              // text|D|vertical|width|trim|blank|more options open
        std::vector<std::string> args;     // of charpic-cli for the picture then
        std::string hash;
    };
    Steps typedD = retype("chars", "#");
    typedD.insert(typedD.end(),
                  {{"eval", "document.getElementById('trim').focus(), ''"}, {"key", "Space"}});
    Steps typedBoth = retype("text", "AB");
    for (const auto& step : retype("chars", "#")) typedBoth.push_back(step);
    const Row rows[] = {
        {"typed, no address",
         "",
         {},
         typedBoth,
         "AB|#|false|0|false||false",
         {"-c", "#", "AB"},
         "#text=AB&display=%23&layout=horizontal"},
        {"typed, the address gives the rest",
         "#text=CD&display=%E7%94%B0&layout=vertical&width=40",
         {},
         typedD,
         "CD|#|true|40|true||true",
         {"-v", "-c", "#", "-w", "40", "--trim", "CD"},
         "#text=CD&display=%23&layout=vertical&width=40&trim=1"},
        {"set before the page's script ran",
         "#text=CD&layout=vertical",
         {"document.getElementById('text').value = 'AB'",
          "document.getElementById('trim').checked = true"},
         {},
         "AB|Ruvo|true|0|true||true",
         {"-v", "--trim", "AB"},
         "#text=AB&display=Ruvo&layout=vertical&trim=1"},
    };
    const std::string start = cli({"--", "Ruvo工作室http://www.ruvo.example"});
    const std::string state = R"([performance.getEntriesByName('charpic-ready').length,
        String(window.charpicParsing), pre().getAttribute('aria-busy'),
        pre().getAttribute('aria-label')].join('|'))";
    const std::string controls = R"([$('text').value, $('chars').value, $('vertical').checked,
        $('width').value, $('trim').checked, $('blank').value, $('more').open].join('|'))";
    // `value` once `condition` holds, or after 20 s.
    const auto until = [](const std::string& condition, const std::string& value) {
        return "new Promise(done => { const until = performance.now() + 20000; "
               "const look = () => (" +
               condition + ") || performance.now() > until ? done(" + value +
               ") : setTimeout(look, 20); look(); })";
    };
    // The values of the evaluations of `steps` in the page at `fragment`, its module held.
    const auto held = [](const std::string& fragment, const std::vector<std::string>& parsing,
                         const Steps& steps) {
        std::string job =
            "{\"url\": " + pagetest::json("file://" + std::string(CHARPIC_WEB_PAGE) + fragment) +
            ", \"hold\": true, \"parsing\": [";
        for (const std::string& statement : parsing)
            job += (job.back() == '[' ? "" : ", ") + pagetest::json(statement);
        job += "], \"steps\": [[\"eval\", " +
               pagetest::json(
                   "window.$ = id => document.getElementById(id); "
                   "window.pre = () => $('picture'); ''") +
               "]";
        for (const auto& [op, arg] : steps)
            job += ", [" + pagetest::json(op) + ", " + pagetest::json(arg) + "]";
        return cdp(job + "]}");
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A button for the picture, pressed before there is one to copy, says so.
        Steps steps{{"eval", "$('copy').click(), $('status').textContent"}};
        steps.insert(steps.end(), row.typed.begin(), row.typed.end());
        // The address follows the picture a moment later: waited for, up to 20 s.
        steps.insert(
            steps.end(),
            {{"eval", state},
             {"eval", "pre().textContent"},
             {"release", ""},
             {"eval", state},
             {"eval", "pre().textContent"},
             {"eval", controls},
             {"eval", until("location.hash === " + pagetest::json(row.hash), "location.hash")}});
        const std::vector<std::string> values = held(row.fragment, row.parsing, steps);
        // The last six evaluations: before the module, then once it is ready.
        ASSERT_GE(values.size(), 8u);
        EXPECT_EQ(values[1], "字符图还没画好，稍候再试。");
        const auto value = [&](std::size_t fromEnd) { return values[values.size() - fromEnd]; };
        const bool parsing = !row.parsing.empty();
        EXPECT_EQ(value(6),
                  std::string("0|") + (parsing ? "true" : "undefined") + "|true|正在画字符图");
        EXPECT_TRUE(value(5) == (row.fragment.empty() ? start : ""))
            << "not the picture the page came with";
        const std::string ready = std::string("1|") + (parsing ? "true" : "undefined") +
                                  "||字符图：“" + row.controls.substr(0, row.controls.find('|')) +
                                  "”";
        EXPECT_EQ(value(4).substr(0, ready.size()), ready);
        std::vector<std::string> args = row.args;
        args.insert(args.end() - 1, "--");
        EXPECT_EQ(value(3), cli(args));
        EXPECT_EQ(value(2), row.controls);
        EXPECT_EQ(value(1), row.hash);
    }
    // A composition under way when the module is ready draws at its end.
    const std::vector<std::string> values =
        held("", {},
             {{"eval", R"($('text').dispatchEvent(new CompositionEvent('compositionstart',
                  {bubbles: true}));
              $('text').value = '中Azi';
              $('text').dispatchEvent(new InputEvent('input', {isComposing: true, bubbles: true}));
              '')"},
              {"release", ""},
              {"eval", state},
              {"eval", "pre().textContent"},
              {"eval", R"($('text').value = '中A字';
              $('text').dispatchEvent(new CompositionEvent('compositionend', {bubbles: true}));
              [pre().getAttribute('aria-busy'), pre().textContent].join('|'))"}});
    ASSERT_EQ(values.size(), 5u);
    EXPECT_EQ(values[2], "1|undefined|true|正在画字符图");
    EXPECT_TRUE(values[3] == start) << "a picture within the composition";
    EXPECT_EQ(values[4], "|" + cli({"--", "中A字"}));

    // Leaving the page before then: the address keeps what the user set and the face.
    Steps leaving = retype("text", "AB");
    leaving.push_back({"eval", R"(window.dispatchEvent(new PageTransitionEvent('pagehide'));
        [location.hash, performance.getEntriesByName('charpic-ready').length].join('|'))"});
    const std::vector<std::string> left = held("#text=Hi&font=Unifont&size=24", {}, leaving);
    ASSERT_FALSE(left.empty());
    EXPECT_EQ(left.back(), "#text=AB&display=Ruvo&layout=horizontal&font=Unifont&size=24|0");

    // A face other than the panel font, chosen meanwhile or from the address: no picture but
    // in it is shown once the module is ready (every one shown not busy is recorded).
    const std::string unifont =
        cli({"--font", "/usr/share/fonts/opentype/unifont/unifont.otf", "--", "Hi"});
    for (const bool chosen : {false, true}) {
        SCOPED_TRACE(chosen ? "Unifont chosen" : "Unifont from the address");
        Steps steps = {{"eval", R"(window.shown = [];
            new MutationObserver(() => {
              if (pre().getAttribute('aria-busy') !== 'true') shown.push(pre().textContent);
            }).observe(pre(), {childList: true, subtree: true, characterData: true,
                               attributes: true});
            '')"}};
        if (chosen)
            steps.push_back({"eval", R"($('face').value = 'Unifont';
                $('face').dispatchEvent(new Event('change', {bubbles: true})); '')"});
        // The address is written again only where the user set a control.
        const std::string hash = chosen ? "#text=Hi&display=Ruvo&layout=horizontal&font=Unifont"
                                        : "#text=Hi&font=Unifont";
        steps.insert(
            steps.end(),
            {{"release", ""},
             {"eval", until("performance.getEntriesByName('charpic-face-shown').length",
                            "shown.filter(t => t !== pre().textContent).length + '|' + "
                            "shown.length + '|' + pre().getAttribute('aria-busy')")},
             {"eval", "pre().textContent"},
             {"eval", until("location.hash === " + pagetest::json(hash), "location.hash")}});
        const std::vector<std::string> faced =
            held(chosen ? "#text=Hi" : "#text=Hi&font=Unifont", {}, steps);
        ASSERT_EQ(faced.size(), 5u + chosen);
        EXPECT_EQ(faced[faced.size() - 3], "0|1|null") << "another picture was shown";
        EXPECT_EQ(faced[faced.size() - 2], unifont);
        EXPECT_EQ(faced[faced.size() - 1], hash);
    }
}

}  // namespace

// The page as a person meets it, driven over Chromium's DevTools protocol (tests/web/cdp.py):
// it fits a phone and a wide screen without scrolling sideways (the picture scrolls in its own
// box), reads in a light and a dark scheme with text at a contrast of 4.5:1 or more and no fault
// that axe-core finds, is used from the keyboard alone with the focus in sight, and says in
// its live region what was copied.
// Skipped, saying so, only when the page was not built (scripts/web.sh).
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "pagetest.h"
#include "process.h"

namespace {

namespace fs = std::filesystem;

using pagetest::json;

using Step = std::pair<std::string, std::string>;  // an operation of cdp.py and its argument

// Helpers in the page for the checks below, defined by the first step of every job.
constexpr const char* kHelpers = R"(window.probe = {
  // The colour's relative luminance and the contrast of two, as WCAG reckons them.
  rgb: c => c.match(/[\d.]+/g).map(Number),
  luminance: c => {
    const [r, g, b] = probe.rgb(c).map(v => v / 255)
        .map(v => v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4));
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  },
  // The background an element's text stands on: its own or its nearest ancestor's that is not
  // transparent.
  background: el => {
    for (; el; el = el.parentElement) {
      const c = getComputedStyle(el).backgroundColor;
      if (probe.rgb(c).length < 4 || probe.rgb(c)[3] > 0) return c;
    }
    return 'rgb(255, 255, 255)';
  },
  contrast: el => {
    const [a, b] = [probe.luminance(getComputedStyle(el).color),
                    probe.luminance(probe.background(el))];
    return (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05);
  },
  // Every element that shows text of its own, with its contrast where it is below 4.5.
  lowContrast: () => Array.from(document.querySelectorAll('main *'))
      .filter(el => el.offsetParent !== null && (el.matches('input, button') ||
          Array.from(el.childNodes).some(n => n.nodeType === 3 && n.data.trim())))
      .map(el => [el.id || el.tagName, probe.contrast(el)])
      .filter(([, ratio]) => ratio < 4.5)
      .map(([name, ratio]) => name + ' ' + ratio.toFixed(2)).join(', '),
  // The focused control and whether its focus shows: :focus-visible with an outline of 2 px
  // or more.
  focused: () => {
    const el = document.activeElement;
    const style = getComputedStyle(el);
    const shows = el.matches(':focus-visible') && style.outlineStyle !== 'none' &&
                  parseFloat(style.outlineWidth) >= 2;
    return (el.id || el.tagName) + (shows ? '' : ' (focus not shown)');
  },
  // Resolves to 'true' once the page has marked `name` `times` times (a face shown, the gallery
  // drawn), or to 'false' after 20 s.
  marked: (name, times = 1) => new Promise(done => {
    const deadline = performance.now() + 20000;
    const look = () => {
      const enough = performance.getEntriesByName(name).length >= times;
      enough || performance.now() > deadline ? done(String(enough)) : setTimeout(look, 10);
    };
    look();
  }),
  // Resolves after the address has followed the controls (it does 200 ms after a change).
  settled: () => new Promise(done => setTimeout(done, 400)),
  // The live region's words once it has any, or '' after 20 s.
  status: () => new Promise(done => {
    const deadline = performance.now() + 20000;
    const look = () => {
      const words = document.getElementById('status').textContent;
      words || performance.now() > deadline ? done(words) : setTimeout(look, 10);
    };
    look();
  }),
};
'')";

class ScreensTest : public pagetest::PageTest<ScreensTest> {
protected:
    struct Screen {
        int width = 1280;
        int height = 900;
        const char* scheme = "light";
    };

    // The page opened at `fragment` on `screen`, `steps` run in it: the value of every "eval".
    static std::vector<std::string> drive(const Screen& screen, const std::string& fragment,
                                          const std::vector<Step>& steps) {
        std::string job =
            "{\"url\": " + json("file://" + std::string(CHARPIC_WEB_PAGE) + fragment) +
            ", \"width\": " + std::to_string(screen.width) +
            ", \"height\": " + std::to_string(screen.height) +
            ", \"scheme\": " + json(screen.scheme) + ", \"steps\": [[\"eval\", " + json(kHelpers) +
            "]";
        for (const auto& [op, arg] : steps) job += ", [" + json(op) + ", " + json(arg) + "]";
        job += "]}";
        std::vector<std::string> values = cdp(job);
        // The first value is the helpers'.
        if (!values.empty()) values.erase(values.begin());
        return values;
    }

    // axe.min.js of the pinned axe-core, installed once by npm ci from tests/web/axe's lock
    // file (which holds the package's checksum) into the build folder.
    static fs::path axe() {
        const fs::path dir = CHARPIC_AXE_DIR;
        const fs::path script = dir / "node_modules/axe-core/axe.min.js";
        if (fs::exists(script)) return script;
        // Installed beside and moved in whole, so that tests running at once never see half.
        const fs::path part = s_dir / "axe";
        fs::create_directories(part);
        for (const char* file : {"package.json", "package-lock.json"})
            fs::copy_file(fs::path(CHARPIC_AXE_LOCK) / file, part / file);
        const clitest::Ran ran = clitest::run(
            CHARPIC_NPM,
            {"ci", "--prefix", part.string(), "--no-audit", "--no-fund", "--ignore-scripts"}, {},
            s_dir, {{"npm_config_cache", (s_dir / "npm-cache").string()}});
        EXPECT_EQ(ran.status, 0) << "npm ci of axe-core: " << ran.err;
        fs::create_directories(dir.parent_path());
        std::error_code taken;
        fs::rename(part, dir, taken);
        // Another test was first, or the build folder is read-only: this run's own copy.
        if (taken) return part / "node_modules/axe-core/axe.min.js";
        return script;
    }
};

constexpr const char* kUnifont = "/usr/share/fonts/opentype/unifont/unifont.otf";

constexpr const char* kControls =
    "['text', 'chars', 'horizontal', 'vertical', 'copy', "
    "'copy-link', 'download', 'copy-rich', 'save-png', 'more', 'width', 'blank', 'trim', "
    "'style', 'align', 'ink', 'gradient', 'gradient-rows', "
    "'face', 'size', 'fontfile', 'localfonts', 'showgallery', 'picture']";

// Nothing where the page is no wider than the screen, else the widths.
constexpr const char* kSideways =
    "(w => w <= innerWidth ? '' : w + ' px wide on ' + innerWidth)"
    "(document.documentElement.scrollWidth)";

TEST_F(ScreensTest, FitsEveryScreenWithoutScrollingSideways) {
    const std::string controls = kControls;
    for (const Screen screen : {Screen{320, 568}, Screen{390, 844}, Screen{1280, 900}}) {
        for (const std::string fragment : {std::string(), "#text=" + std::string(400, 'W')}) {
            SCOPED_TRACE(std::to_string(screen.width) + " px, text of " +
                         std::to_string(fragment.size()));
            const auto values = drive(
                screen, fragment,
                {{"eval", kSideways},
                 // The first screen shows the text, D and the top of the picture.
                 {"eval",
                  "['text', 'chars', 'picture'].filter(id => document.getElementById(id)"
                  ".getBoundingClientRect().top + 40 > innerHeight).join(' ')"},
                 // The picture scrolls in its own box (the start text's is 6,000 px wide).
                 {"eval",
                  "(p => getComputedStyle(p).overflowX + ' ' + (p.scrollWidth > p.clientWidth))"
                  "(document.getElementById('picture'))"},
                 // With more options open, every control lies within the screen's width, the
                 // gallery of faces open too.
                 {"eval",
                  "document.getElementById('more').open = true; "
                  "document.getElementById('showgallery').click(); "
                  "probe.marked('charpic-gallery-shown')"},
                 {"eval", controls + ".filter(id => { const r = document.getElementById(id)"
                                     ".getBoundingClientRect(); return r.left < 0 || r.right > "
                                     "document.documentElement.clientWidth || r.width === 0; })"
                                     ".join(' ')"},
                 {"eval", kSideways}});
            ASSERT_EQ(values.size(), 6u);
            EXPECT_EQ(values[0], "") << "the page scrolls sideways";
            EXPECT_EQ(values[1], "") << "below the first screen";
            EXPECT_EQ(values[2], "auto true");
            EXPECT_EQ(values[3], "true") << "no gallery";
            EXPECT_EQ(values[4], "") << "outside the screen";
            EXPECT_EQ(values[5], "") << "scrolls sideways with more options";
        }
    }
}

TEST_F(ScreensTest, ReadsInBothSchemesAndAxeFindsNoFault) {
    const std::string axeScript = axe().string();
    for (const char* scheme : {"light", "dark"}) {
        SCOPED_TRACE(scheme);
        // A note under the box (a character code page 936 lacks), a word in the live region,
        // more options open: every text of the page is there.
        const auto values = drive(
            {390, 844, scheme}, "#text=a%F0%9F%98%80&display=%23",
            {{"eval", "probe.luminance(probe.background(document.body)) < 0.2 ? 'dark' : 'light'"},
             {"eval",
              "document.getElementById('more').open = true; "
              "document.getElementById('showgallery').click(); "
              "probe.marked('charpic-gallery-shown')"},
             {"eval", "document.getElementById('copy').click(); probe.status()"},
             {"eval", "document.getElementById('note').textContent"},
             {"eval", "probe.lowContrast()"},
             {"script", axeScript},
             {"eval",
              "axe.run(document).then(r => r.violations.map(v => v.id + ': ' + "
              "v.nodes.map(n => n.target.join(' ')).join(', ')).join('\\n'))"},
             {"eval", "document.getElementById('picture').getAttribute('aria-label')"}});
        ASSERT_EQ(values.size(), 7u);
        EXPECT_EQ(values[0], scheme);
        EXPECT_EQ(values[1], "true") << "no gallery";
        EXPECT_EQ(values[2], "已复制字符图（12 行）。");
        EXPECT_NE(values[3], "");
        EXPECT_EQ(values[4], "") << "text below a contrast of 4.5:1";
        EXPECT_EQ(values[5], "") << "axe-core's violations";
        // The picture's text alternative says what it shows.
        EXPECT_EQ(values[6], "字符图：“a😀”，横向，12 行，墨点是“#”");
    }
}

TEST_F(ScreensTest, EveryControlWorksFromTheKeyboard) {
    // From the top of the page: Tab reaches every control in order, each with its focus in
    // sight, and the keys a person would use set them; the picture and the address follow.
    std::vector<Step> steps;
    const auto tab = [&](const char* key = "Tab") {
        steps.push_back({"key", key});
        steps.push_back({"eval", "probe.focused()"});
    };
    tab();  // the text, all selected
    steps.push_back({"type", "AB"});
    tab();  // D
    steps.push_back({"type", "#"});
    tab();  // the layout: one stop, the arrows choose
    steps.push_back({"key", "ArrowRight"});
    steps.push_back({"eval", "document.getElementById('vertical').checked + ''"});
    steps.push_back({"eval", "document.getElementById('picture').textContent"});
    tab();  // 复制
    steps.push_back({"key", "Enter"});
    steps.push_back({"eval", "probe.status()"});
    steps.push_back({"eval", "navigator.clipboard.readText()"});
    tab();  // 复制链接
    steps.push_back({"key", "Space"});
    steps.push_back({"eval", "probe.status()"});
    steps.push_back({"eval", "navigator.clipboard.readText().then(t => t.slice(t.indexOf('#')))"});
    tab();  // 下载
    tab();  // 复制为富文本
    tab();  // 保存图片
    tab();  // 更多选项, opened with Enter
    steps.push_back({"key", "Enter"});
    tab();  // the width
    steps.push_back({"type", "40"});
    tab();  // the blank
    steps.push_back({"type", "_"});
    tab();  // trim, set with Space
    steps.push_back({"key", "Space"});
    tab();  // the shape of a cell
    tab();  // the place within the width
    tab();  // the ink
    steps.push_back({"type", "red"});
    tab();  // the gradient
    tab();  // the gradient's direction
    tab();  // the face, Unifont chosen with the arrow
    steps.push_back({"key", "ArrowDown"});
    // The face the address gave was shown once as the page opened.
    steps.push_back({"eval", "probe.marked('charpic-face-shown', 2)"});
    tab();  // its size, now that a face is chosen
    tab();  // a font file
    tab();  // the installed fonts
    tab();  // the gallery
    tab();  // the picture's box, which scrolls with the arrows
    tab("Shift+Tab");
    steps.push_back({"eval", "document.getElementById('picture').textContent"});
    steps.push_back({"eval", "probe.settled().then(() => location.hash)"});

    const auto v = drive({1280, 900}, "", steps);
    ASSERT_EQ(v.size(), 33u);
    const std::vector<std::string> order = {v[0],  v[1],  v[2],  v[5],  v[8],  v[11], v[12], v[13],
                                            v[14], v[15], v[16], v[17], v[18], v[19], v[20], v[21],
                                            v[22], v[23], v[25], v[26], v[27], v[28], v[29], v[30]};
    EXPECT_EQ(order, (std::vector<std::string>{
                         "text",       "chars",         "horizontal", "copy",       "copy-link",
                         "download",   "copy-rich",     "save-png",   "SUMMARY",    "width",
                         "blank",      "trim",          "style",      "align",      "ink",
                         "gradient",   "gradient-rows", "face",       "size",       "fontfile",
                         "localfonts", "showgallery",   "picture",    "showgallery"}));
    EXPECT_EQ(v[24], "true") << "no face shown";
    EXPECT_EQ(v[3], "true");
    const std::string picture = cli({"-v", "-c", "#", "--", "AB"});
    EXPECT_EQ(v[4], picture);
    EXPECT_EQ(v[6], "已复制字符图（" +
                        std::to_string(std::count(picture.begin(), picture.end(), '\n')) +
                        " 行）。");
    EXPECT_EQ(v[7], picture);
    EXPECT_EQ(v[9], "已复制链接，打开它就是这幅图。");
    EXPECT_EQ(v[10], "#text=AB&display=%23&layout=vertical");
    EXPECT_EQ(v[31], cli({"--font", kUnifont, "-v", "-c", "#", "-w", "40", "--blank", "_", "--trim",
                          "--ink=red", "--", "AB"}));
    EXPECT_EQ(v[32],
              "#text=AB&display=%23&layout=vertical&width=40&trim=1&blank=_&ink=red&font=Unifont");
}

TEST_F(ScreensTest, CopiesAsRichTextAndSavesTheColouredPictureAsAPng) {
    // The clipboard as another program reads it (the page may write to it), and the PNG that
    // 保存图片 hands to the browser, decoded again: the picture's own colours are in it.
    const std::string fragment = "#text=Hi&display=%23&gradient=red%2Cblue";
    const auto v = drive(
        {1280, 900}, fragment,
        {{"eval", "document.getElementById('copy-rich').click(); probe.status()"},
         {"eval",
          "navigator.clipboard.read().then(items => Promise.all(['text/html', 'text/plain']"
          ".map(type => items[0].getType(type).then(b => b.text())))).then(t => t.join('\f'))"},
         {"eval", R"(new Promise(done => {
            HTMLAnchorElement.prototype.click = function () {
              const name = this.download;
              fetch(this.href).then(r => r.blob()).then(b => createImageBitmap(b).then(img => {
                const c = document.createElement('canvas');
                c.width = img.width;
                c.height = img.height;
                const x = c.getContext('2d');
                x.drawImage(img, 0, 0);
                const d = x.getImageData(0, 0, c.width, c.height).data;
                let red = 0, blue = 0, background = 0;
                for (let i = 0; i < d.length; i += 4) {
                  if (d[i] - Math.max(d[i + 1], d[i + 2]) > 80) ++red;
                  if (d[i + 2] - Math.max(d[i], d[i + 1]) > 80) ++blue;
                  if (d[i] > 250 && d[i + 1] > 250 && d[i + 2] > 250) ++background;
                }
                done([name, b.type, img.width > 100 && img.height > 150, red > 20, blue > 20,
                      background > d.length / 8].join(' '));
              }));
            };
            document.getElementById('save-png').click();
          }))"},
         {"eval", "probe.status()"}});
    ASSERT_EQ(v.size(), 4u);
    const std::string text = cli({"-c", "#", "--gradient=red,blue", "--", "Hi"});
    EXPECT_EQ(v[0], "已复制为富文本（带颜色的字符图，12 行）。");
    const std::size_t split = v[1].find('\f');
    ASSERT_NE(split, std::string::npos) << v[1];
    const std::string html = v[1].substr(0, split);
    EXPECT_EQ(v[1].substr(split + 1), text);
    // The browser may wrap what it gives back; the <pre> and its colours are charpic-cli's.
    const std::string fragmentHtml =
        cli({"-c", "#", "--gradient=red,blue", "--format=html", "--fragment", "--", "Hi"});
    EXPECT_NE(html.find("<pre"), std::string::npos) << html;
    EXPECT_FALSE(pagetest::cssColours(fragmentHtml).empty());
    EXPECT_EQ(pagetest::cssColours(html), pagetest::cssColours(fragmentHtml));
    EXPECT_EQ(v[2], "charpic.png image/png true true true true");
    EXPECT_NE(v[3].find("已保存图片 charpic.png"), std::string::npos) << v[3];
}

}  // namespace

// Reading the command line of charpic-cli with getopt_long, and its help.

#include "options.h"

#include <getopt.h>

#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "convert/limits.h"
#include "convert/picture.h"
#include "display.h"
#include "font/sizes.h"
#include "shown.h"

namespace cli {
namespace {

constexpr const char* kProgram = "charpic-cli";

// The values getopt_long returns for options without a short name.
enum : int {
    kPanelWidth = 256,
    kExact,
    kGbk,
    kBlank,
    kFormat,
    kFragment,
    kTrim,
    kFont,
    kSize,
};

// "-" first: every argument that is no option comes back in its place as option 1, whatever
// POSIXLY_CORRECT says, so that TEXT may stand anywhere and keeps its order.
constexpr const char* kShortOptions = "-c:vw:thV";

const option kLongOptions[] = {
    {"chars", required_argument, nullptr, 'c'},
    {"vertical", no_argument, nullptr, 'v'},
    {"width", required_argument, nullptr, 'w'},
    {"terminal", no_argument, nullptr, 't'},
    {"blank", required_argument, nullptr, kBlank},
    {"format", required_argument, nullptr, kFormat},
    {"fragment", no_argument, nullptr, kFragment},
    {"trim", no_argument, nullptr, kTrim},
    {"panel-width", required_argument, nullptr, kPanelWidth},
    {"font", required_argument, nullptr, kFont},
    {"size", required_argument, nullptr, kSize},
    {"exact", no_argument, nullptr, kExact},
    {"gbk", no_argument, nullptr, kGbk},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

std::string quoted(std::string_view s) { return "'" + shown(s) + "'"; }

// getopt_long writes what is wrong to stderr. glibc's stderr is a plain variable, so for the
// call it points at a string: the message becomes the error of the command line like any
// other, and main writes it once, with its hint.
class CaughtMessages {
public:
    CaughtMessages() : m_saved(stderr), m_stream(::open_memstream(&m_text, &m_size)) {
        if (m_stream) stderr = m_stream;
    }
    ~CaughtMessages() {
        release();
        std::free(m_text);
    }
    CaughtMessages(const CaughtMessages&) = delete;
    CaughtMessages& operator=(const CaughtMessages&) = delete;

    // What getopt_long wrote, without the program's name in front and the line break after.
    std::string take() {
        release();
        std::string s = m_text ? std::string(m_text, m_size) : std::string();
        const std::string prefix = std::string(kProgram) + ": ";
        if (s.starts_with(prefix)) s.erase(0, prefix.size());
        while (!s.empty() && s.back() == '\n') s.pop_back();
        return shown(s);
    }

private:
    void release() {
        if (!m_stream) return;
        std::fclose(m_stream);
        stderr = m_saved;
        m_stream = nullptr;
    }
    FILE* m_saved;
    char* m_text = nullptr;
    std::size_t m_size = 0;
    FILE* m_stream;
};

// What to give an option that was left without its value.
std::string valueHint(int option) {
    switch (option) {
        case 'c':
            return "the display characters, e.g. -c '#'";
        case 'w':
            return "a width in terminal columns, e.g. -w 80 (0: no limit)";
        case kBlank:
            return "what a white cell is, e.g. --blank='　' with -c 田";
        case kFormat:
            return "text or html";
        case kPanelWidth:
            return "a width in pixels, e.g. --panel-width=498";
        case kFont:
            return "a font family or a font file, e.g. --font 'Noto Sans CJK SC' or --font Unifont";
        case kSize:
            return "the em in pixels, e.g. --size 24";
    }
    return {};
}

// A whole number from 0 to INT_MAX, digits only.
std::optional<int> wholeNumber(std::string_view value) {
    long long n = -1;
    const char* end = value.data() + value.size();
    const auto [at, ec] = std::from_chars(value.data(), end, n);
    const bool digitsOnly = !value.empty() && value.front() != '-' && value.front() != '+';
    if (!digitsOnly || ec != std::errc() || at != end || n > INT_MAX) return std::nullopt;
    return static_cast<int>(n);
}

// Applies one option with its value; returns an error, or an empty string.
std::string apply(Options& o, int option, std::string_view value, bool& formatGiven) {
    switch (option) {
        case 'c':
            o.chars = value;
            break;
        case 'v':
            o.vertical = true;
            break;
        case 't':
            o.width = Width{.terminal = true};
            break;
        case 'w':
            if (const auto n = wholeNumber(value))
                o.width = Width{.columns = *n};
            else
                return "--width wants a whole number of terminal columns from 0 to " +
                       std::to_string(INT_MAX) + ", not " + quoted(value) +
                       "; e.g. -w 80, or -w 0 for no limit";
            break;
        case kBlank:
            o.blank = std::string(value);
            break;
        case kFormat:
            if (value == "text")
                o.format = Format::Text;
            else if (value == "html")
                o.format = Format::Html;
            else
                return "--format is text or html, not " + quoted(value);
            formatGiven = true;
            break;
        case kFragment:
            o.fragment = true;
            break;
        case kTrim:
            o.trim = true;
            break;
        case kExact:
            o.exact = true;
            break;
        case kGbk:
            o.gbk = true;
            break;
        case 'h':
            o.help = true;
            break;
        case 'V':
            o.version = true;
            break;
        case kFont:
            if (value.empty())
                return "--font wants a font family or a font file, e.g. --font Unifont";
            o.font = std::string(value);
            break;
        case kSize:
            if (const auto n = wholeNumber(value);
                n && *n >= font::kMinSize && *n <= font::kMaxSize)
                o.size = *n;
            else
                return "--size wants the em in whole pixels from " +
                       std::to_string(font::kMinSize) + " to " + std::to_string(font::kMaxSize) +
                       ", not " + quoted(value) + "; e.g. --size 24";
            break;
        case kPanelWidth:
            if (const auto n = wholeNumber(value))
                o.panelWidth = *n;
            else
                return "--panel-width wants a whole number of pixels from 0 to " +
                       std::to_string(INT_MAX) + ", not " + quoted(value) +
                       "; e.g. --panel-width=498 for the window's panel";
            break;
    }
    return {};
}

// What is wrong with options that each are right, or an empty string.
std::string checkTogether(Options& o, bool formatGiven) {
    if (o.help || o.version) return {};
    if (o.chars.empty() && !o.exact)
        return "the display characters are empty, so every pixel would be blank; give at least "
               "one character, e.g. -c '#' (only --exact takes an empty -c, as the window does)";
    if (o.fragment) {
        if (formatGiven && o.format != Format::Html)
            return "--fragment is a part of an HTML page; it goes with --format=html";
        o.format = Format::Html;
    }
    if (o.gbk && !o.exact && holdsControlCharacter(o.chars))
        return "the display characters " + quoted(o.chars) +
               " hold a control character; give characters that a terminal shows, e.g. -c '#' "
               "or -c 田";
    if (o.codePage936()) {
        // These would change the window's bytes, which --exact and --gbk are for.
        const char* mode = o.exact ? "--exact" : "--gbk";
        const char* clash = nullptr;
        if (o.width && (o.width->terminal || o.width->columns > 0))
            clash = o.width->terminal ? "--terminal" : "--width";
        else if (o.blank)
            clash = "--blank";
        else if (o.format == Format::Html)
            clash = o.fragment ? "--fragment" : "--format=html";
        else if (o.trim)
            clash = "--trim";
        else if (o.desktopFont())
            clash = o.font ? "--font" : "--size";
        if (clash)
            return std::string(clash) + " would change the picture, and " + mode +
                   " keeps to the window's bytes in code page 936; leave out one of them";
        return {};
    }
    if (o.desktopFont() && o.panelWidth)
        return "--panel-width is the width of the window's panel, which a desktop font is not "
               "drawn on; leave out --panel-width, or --font and --size";
    const std::optional<int> width = displayWidth(o.chars);
    if (!width || *width == 0)
        return "the display characters " + quoted(o.chars) + " " +
               (width ? "take no column on the screen"
                      : "are no UTF-8 text, or hold a control "
                        "character") +
               "; give characters that a terminal shows, e.g. -c '#' or -c 田";
    if (o.blank) {
        const std::optional<int> blankWidth = displayWidth(*o.blank);
        if (blankWidth != width)
            return "--blank " + quoted(*o.blank) + " is " +
                   (blankWidth ? std::to_string(*blankWidth) + " column(s)" : "no UTF-8 text") +
                   " wide on the screen, and the display characters " + quoted(o.chars) + " " +
                   std::to_string(*width) +
                   "; they must be equally wide, e.g. -c 田 --blank='　' (a full-width space)";
    }
    return {};
}

}  // namespace

Parsed parseArguments(std::span<const std::string_view> args) {
    Parsed p;
    // getopt_long wants C strings it may point into, and a writable argv.
    std::vector<std::string> strings{kProgram};
    strings.insert(strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : strings) argv.push_back(s.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(strings.size());

    std::vector<std::string> operands;
    bool formatGiven = false;
    {
        CaughtMessages messages;
        // 0, not 1: getopt_long starts afresh, for every call of this function.
        optind = 0;
        opterr = 1;
        for (int c; p.error.empty() && (c = getopt_long(argc, argv.data(), kShortOptions,
                                                        kLongOptions, nullptr)) != -1;) {
            if (c == 1) {
                operands.emplace_back(optarg);
            } else if (c == '?') {
                p.error = messages.take();
                const std::string hint = valueHint(optopt);
                if (!hint.empty() && p.error.find("requires an argument") != std::string::npos)
                    p.error += ": " + hint;
                if (p.error.empty()) p.error = "wrong option";
            } else {
                p.error = apply(p.options, c, optarg ? optarg : "", formatGiven);
            }
        }
        // The arguments after "--".
        if (p.error.empty())
            for (int k = optind; k < argc; ++k) operands.emplace_back(argv[k]);
    }
    if (!p.error.empty()) return p;
    p.error = checkTogether(p.options, formatGiven);
    if (!p.error.empty()) return p;
    if (!operands.empty()) {
        std::string text;
        for (std::size_t k = 0; k < operands.size(); ++k) {
            if (k) text += ' ';
            text += operands[k];
        }
        p.options.text = std::move(text);
    }
    return p;
}

std::string helpText() {
    const std::string limitMiB = std::to_string(convert::kPictureSizeLimit >> 20);
    const std::string vertical = std::to_string(kWindowVerticalLimit);
    const std::string panel = std::to_string(convert::kPanelClientWidth);
    return R"(Usage: charpic-cli [OPTION]... [TEXT]...
Make a character picture of TEXT: the text is drawn in a 12-pixel bitmap font, every inked
pixel becomes the display characters and every white pixel as many spaces as those are wide on
the screen, so that Chinese and Latin text line up alike.

TEXT is the arguments joined by single spaces. Without TEXT, every line of standard input makes
its pictures, line by line, so a long input needs no more memory than its longest line. Input
is UTF-8; every line break (LF, CR LF or CR) starts a new picture.

Options:
  -c, --chars=D        the display characters of an inked pixel (default "Ruvo"); any UTF-8
                       text a terminal shows, emoji too, written as given
  -v, --vertical       the vertical picture: one block of 12 lines per character, stacked top
                       to bottom, with an empty line after each full-width character
  -w, --width=N        no output line wider than N terminal columns: TEXT is cut at whole
                       characters, after a space where there is one, into pieces that fit,
                       one picture each (the spaces at a cut are left out); 0: no limit.
                       Default: the terminal's width when standard output is a terminal, no
                       limit otherwise. A character wider than N alone is drawn alone, with a
                       warning
  -t, --terminal       N is the terminal's width (of standard output, else $COLUMNS, else 80)
      --blank=STR      a white cell is STR instead of spaces; STR must be as wide on the
                       screen as D, e.g. -c 田 --blank='　' (a full-width space) for chat
                       windows with proportional fonts
      --format=FORMAT  text (default) or html: one UTF-8 page with each picture in a <pre>
                       whose cells keep their columns in any browser, whatever its fonts
      --fragment       with html, only the <pre> elements, styled inline, for pasting into a
                       page or a rich-text editor (implies --format=html)
      --trim           leave out the rows above and below the ink and the columns left and
                       right of it; a vertical picture is trimmed as a whole, its blocks
                       staying left-aligned
      --panel-width=N  draw on a raster N pixels wide; the columns from N on read as ink, as
                       past the right edge of the window's panel (default: as wide as the text
                       needs, so that a long text is drawn whole; )" +
           panel + R"( with --exact)
      --font=PATTERN   draw in a font of the desktop instead of the 12-pixel panel font:
                       a fontconfig pattern, as fc-match takes it ("Noto Sans CJK SC",
                       "DejaVu Sans:bold", Unifont), or a font file's path (also the
                       bitmap faces that fontconfig hides, such as the Fixed ones). TEXT
                       may then be any UTF-8, shaped as the desktop shapes it (combining
                       marks, ligatures, joined Arabic letters, right-to-left text); a
                       character the face lacks comes from a fallback face. A picture has
                       one line per pixel row from the face's ascent to its descent, and
                       one cell per pixel of the text's advance; -v makes one block per
                       grapheme cluster. A face not of the family asked for is named on
                       standard error; a colour face is refused
      --size=PX        the em of the desktop font in pixels, )" +
           std::to_string(font::kMinSize) + " to " + std::to_string(font::kMaxSize) +
           R"( (default: a bitmap face's own
                       size, else )" +
           std::to_string(font::kDefaultSize) + R"(); alone, it draws in fontconfig's )" +
           std::string(kDefaultDesktopFont) + R"(
      --exact          write the very bytes that the charpic window appends: code page
                       936, CR LF line ends, four line breaks before every picture, the
                       window's panel of )" +
           panel + R"( by 30 pixels, and in the vertical layout its
                       limit of )" +
           vertical + R"( characters (the first ones are drawn, with a warning);
                       an empty -c is taken, as the window takes it
      --gbk            write code page 936 (GBK) instead of UTF-8
  -h, --help           show this help and exit
  -V, --version        show the version and exit
  --                   end the options: every argument after it is TEXT, even one that
                       begins with "-"

Short options may be bundled (-vc#); long options may be shortened as long as they stay
unambiguous (--vert, --panel=498). --exact and --gbk keep the window's bytes: D in code page
936 with one space a byte for a white cell, and they refuse -w N, -t, --blank, html, --trim,
--font and --size.

Output:
  Without --exact: UTF-8 (code page 936 with --gbk), LF line ends, and one empty line between
  two pictures. A horizontal picture has 12 lines of 6 cells for every byte of the line in code
  page 936; white cells are not trimmed (but with --trim), so the columns stay aligned. An
  empty line makes 12 empty lines, or nothing in the vertical layout, as in the window.

Characters:
  With --font or --size, any character is drawn; one that no installed face has is drawn
  as the face's missing-glyph box, with one warning at the end. Without them, a character
  of TEXT that code page 936 lacks, and each byte that is not UTF-8, is drawn as
  "?", as the window does; one warning on standard error says how many there were. D is never
  drawn, so it needs no code page but with --exact and --gbk, where it is code page 936 too.
  A cell is as wide as D on the screen (East Asian Width: wide and full-width characters 2,
  combining ones 0, others 1).

Exit status:
  0  every picture was made (warnings aside)
  1  a picture would have been larger than )" +
           limitMiB + R"( MiB and was left out whole, while the other
     lines were made; or the output could not be written; or the --font is
     no font, or cannot be opened
  2  the command line is wrong, and nothing was drawn (also a --size that a
     bitmap face has no strike of)

Files:
  $XDG_CACHE_HOME/charpic/glyphs.bin, by default ~/.cache/charpic/glyphs.bin
         the glyphs of the two font files as placed in their cells, so that a run need not open
         the fonts; made on the first run and again whenever a font file changes, and safe to
         delete.
  The fonts: 6x12.pcf.gz (Debian package xfonts-base) and wenquanyi_9pt.pcf (xfonts-wqy), in
  the X11 font folder or a fonts folder of $XDG_DATA_HOME or $XDG_DATA_DIRS.

Examples (trailing spaces cut here; the program writes them):
  charpic-cli 你好
         a horizontal picture of "你好" made of "Ruvo", 12 lines of 192 columns
  charpic-cli -c '#' --trim Hi
         #   #   #
         #   #
         #   #  ##
         #####   #
         #   #   #
         #   #   #
         #   #  ###
  charpic-cli -c '#' --trim -w 24 'Hi you'
         "Hi" and "you" as two pictures, each at most 24 columns wide:
         #   #   #
         ...
         #   #  ###

         #   #  ###  #   #
         #   # #   # #   #
         #   # #   # #   #
          # #  #   # #  ##
           #    ###   ## #
          #
         #
  charpic-cli -t -c '#' 'a long line of text'
         the same, cut to the terminal's width (as without -t on a terminal)
  charpic-cli -v -c '#' --trim ab
         one block per character, trimmed as a whole:
          ###
             #
          ####
         #   #
          ####
         (five blank lines)
         #
         #
         ####
         #   #
         #   #
         #   #
         ####
  charpic-cli -c 田 --blank '　' --trim 田
         田田田田田田田田田
         田　　　田　　　田
         田　　　田　　　田
         ... (full-width spaces, so the columns hold in a proportional font)
  charpic-cli --format=html -c 田 中文 > picture.html
         a page: <!DOCTYPE html> ... <pre class="charpic"><span><span>  </span><span>田</span>
  charpic-cli --fragment -c '#' --trim I
         <pre style="font-family:monospace;line-height:1.2;"><span><span style="display:
         inline-block;...;width:1ch;">#</span>...</pre>
  charpic-cli -c '#' --trim --panel-width=8 AB
         "A" and, from column 8 on, ink, as past the window panel's edge
  printf 'line one\n第二行\n' | charpic-cli -c '#'
         two pictures made of "#", one per line
  charpic-cli --exact -c Ruvo A > a.txt
         the 320 bytes that the window appends for "A"
  charpic-cli --font 'WenQuanYi Zen Hei' --size 24 -c 田 --trim 字符图
         a Chinese banner at 24 pixels, in a scalable face of the desktop
  charpic-cli --font Unifont -c '#' こんにちは
         Japanese in GNU Unifont at its 16 pixels, which code page 936 could not hold whole
  charpic-cli --font 'DejaVu Sans' --size 20 -c '#' --trim 'مرحبا'
         Arabic, its letters joined and right to left
  charpic-cli --gbk -c 田 中 > zh.txt
         the picture in code page 936, as the window makes it but with LF line ends
)";
}

std::string versionText() { return "charpic-cli " CHARPIC_VERSION "\n"; }

}  // namespace cli

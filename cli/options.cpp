// Reading the command line of charpic-cli with getopt_long, and its help.

#include "options.h"

#include <getopt.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "convert/limits.h"
#include "convert/picture.h"
#include "display.h"
#include "font/sizes.h"
#include "optiontable.h"
#include "shown.h"

namespace cli {
namespace {

// "-" first: every argument that is no option comes back in its place as option 1, whatever
// POSIXLY_CORRECT says, so that TEXT may stand anywhere and keeps its order.
constexpr auto kShortOptions = [] {
    std::array<char, 2 + 2 * std::size(kOptionTable)> s{'-'};
    std::size_t n = 1;
    for (const OptionRow& row : kOptionTable) {
        if (!row.shortName) continue;
        s[n++] = row.shortName;
        if (!row.value.empty()) s[n++] = ':';
    }
    return s;
}();

constexpr auto kLongOptions = [] {
    std::array<option, std::size(kOptionTable) + 1> a{};
    for (std::size_t k = 0; k < std::size(kOptionTable); ++k) {
        const OptionRow& row = kOptionTable[k];
        a[k] = {row.longName, row.value.empty() ? no_argument : required_argument, nullptr,
                getoptValue(row)};
    }
    return a;
}();

std::string quoted(std::string_view s) { return "'" + shown(s) + "'"; }

const char* styleName(convert::CellShape shape) {
    switch (shape) {
        case convert::CellShape::Half:
            return "half";
        case convert::CellShape::Quadrant:
            return "quadrant";
        case convert::CellShape::Braille:
            return "braille";
        case convert::CellShape::Pixels:
            break;
    }
    return "pixels";
}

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
std::string valueHint(int id) {
    const OptionRow* row = optionRow(id);
    if (!row || row->wanted.empty()) return {};
    std::string hint(row->wanted);
    if (!row->example.empty()) hint += ", e.g. " + optionText(row->example);
    return hint;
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

// The colours of --ink and --gradient, or what is wrong with them.
std::string readColours(std::string_view option, std::string_view value, bool gradient,
                        std::vector<convert::Rgb>& colours) {
    colours.clear();
    for (std::size_t at = 0; at <= value.size();) {
        const std::size_t end = std::min(value.find(',', at), value.size());
        const std::string_view one = value.substr(at, end - at);
        const std::optional<convert::Rgb> c = convert::parseCssColour(one);
        if (!c)
            return std::string(option) + " wants " +
                   (gradient ? "CSS colours, each a name or #rrggbb, between commas"
                             : "a CSS colour name or #rrggbb") +
                   ", and " + quoted(one) + " is none; e.g. " +
                   (gradient ? std::string(option) + "=red,gold,blue" : "--ink=orange");
        colours.push_back(*c);
        at = end + 1;
        if (!gradient) break;
    }
    if (gradient && colours.size() < 2)
        return std::string(option) + " wants two colours or more, e.g. " + std::string(option) +
               "=red,blue";
    return {};
}

// Applies one option of the table with its value; returns an error, or an empty string.
std::string apply(Options& o, int option, std::string_view value, bool& formatGiven) {
    switch (option) {
        case optionId("chars"):
            o.chars = value;
            o.charsGiven = true;
            break;
        case optionId("style"):
            if (value == "pixels")
                o.shape = convert::CellShape::Pixels;
            else if (value == "half")
                o.shape = convert::CellShape::Half;
            else if (value == "quadrant")
                o.shape = convert::CellShape::Quadrant;
            else if (value == "braille")
                o.shape = convert::CellShape::Braille;
            else
                return "--style is pixels, half, quadrant or braille, not " + quoted(value);
            break;
        case optionId("align"):
            if (value == "left")
                o.align = convert::Align::Left;
            else if (value == "center")
                o.align = convert::Align::Center;
            else if (value == "right")
                o.align = convert::Align::Right;
            else
                return "--align is left, center or right, not " + quoted(value);
            break;
        case optionId("colour"):
        case optionId("color"):
            if (value == "auto")
                o.colour = When::Auto;
            else if (value == "always")
                o.colour = When::Always;
            else if (value == "never")
                o.colour = When::Never;
            else
                return std::string(option == optionId("colour") ? "--colour" : "--color") +
                       " is auto, always or never, not " + quoted(value);
            break;
        case optionId("ink"):
            return readColours("--ink", value, false, o.inkColours);
        case optionId("gradient"):
        case optionId("gradient-rows"): {
            const bool rows = option == optionId("gradient-rows");
            o.gradientAxis = rows ? convert::GradientAxis::Lines : convert::GradientAxis::Columns;
            return readColours(rows ? "--gradient-rows" : "--gradient", value, true, o.inkColours);
        }
        case optionId("vertical"):
            o.vertical = true;
            break;
        case optionId("terminal"):
            o.width = Width{.terminal = true};
            break;
        case optionId("width"):
            if (const auto n = wholeNumber(value))
                o.width = Width{.columns = *n};
            else
                return "--width wants a whole number of terminal columns from 0 to " +
                       std::to_string(INT_MAX) + ", not " + quoted(value) +
                       "; e.g. -w 80, or -w 0 for no limit";
            break;
        case optionId("blank"):
            o.blank = std::string(value);
            break;
        case optionId("format"):
            if (value == "text")
                o.format = Format::Text;
            else if (value == "html")
                o.format = Format::Html;
            else
                return "--format is text or html, not " + quoted(value);
            formatGiven = true;
            break;
        case optionId("fragment"):
            o.fragment = true;
            break;
        case optionId("trim"):
            o.trim = true;
            break;
        case optionId("exact"):
            o.exact = true;
            break;
        case optionId("gbk"):
            o.gbk = true;
            break;
        case optionId("help"):
            o.help = true;
            break;
        case optionId("version"):
            o.version = true;
            break;
        case optionId("font"):
            if (value.empty())
                return "--font wants a font family or a font file, e.g. --font Unifont";
            o.font = std::string(value);
            break;
        case optionId("size"):
            if (const auto n = wholeNumber(value);
                n && *n >= font::kMinSize && *n <= font::kMaxSize)
                o.size = *n;
            else
                return "--size wants the em in whole pixels from " +
                       std::to_string(font::kMinSize) + " to " + std::to_string(font::kMaxSize) +
                       ", not " + quoted(value) + "; e.g. --size 24";
            break;
        case optionId("list-fonts"):
            o.fonts = FontsAction::List;
            break;
        case optionId("preview"):
            o.fonts = FontsAction::Preview;
            break;
        case optionId("panel-width"):
            if (const auto n = wholeNumber(value))
                o.panelWidth = *n;
            else
                return "--panel-width wants a whole number of pixels from 0 to " +
                       std::to_string(INT_MAX) + ", not " + quoted(value) +
                       "; e.g. --panel-width=" + std::to_string(convert::kPanelClientWidth) +
                       " for the window's panel";
            break;
        default:
            // A row of the table without its case here: the option must not be dropped unseen.
            return std::string("--") + optionRow(option)->longName + " has no case in apply()";
    }
    return {};
}

// What is wrong with options that each are right, or an empty string.
std::string checkTogether(Options& o, bool formatGiven) {
    if (o.help || o.version) return {};
    if (o.fonts == FontsAction::List) return {};
    if (o.chars.empty() && !o.exact)
        return "the display characters are empty, so every pixel would be blank; give at least "
               "one character, e.g. -c '#' (only --exact takes an empty -c, as the window does)";
    if (o.fragment) {
        if (formatGiven && o.format != Format::Html)
            return "--fragment is a part of an HTML page; it goes with --format=html";
        o.format = Format::Html;
    }
    if (o.fonts == FontsAction::Preview && o.format == Format::Html)
        return std::string(o.fragment ? "--fragment" : "--format=html") +
               " is not for --preview, whose family names stand between the pictures as plain "
               "text; leave it out";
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
            clash = o.fonts == FontsAction::Preview ? "--preview" : o.font ? "--font" : "--size";
        if (o.shape != convert::CellShape::Pixels)
            return "--style=" + std::string(styleName(o.shape)) + " writes UTF-8 characters, and " +
                   mode + " writes code page 936, which lacks them; leave out one of them";
        if (!o.inkColours.empty() && !clash) clash = "a colour (--ink, --gradient)";
        if (clash)
            return std::string(clash) + " would change the picture, and " + mode +
                   " keeps to the window's bytes in code page 936; leave out one of them";
        return {};
    }
    if (o.shape != convert::CellShape::Pixels && (o.charsGiven || o.blank))
        return std::string(o.charsGiven ? "-c" : "--blank") +
               " applies only to --style=pixels: a cell of --style=" + styleName(o.shape) +
               " is a character that draws its pixels; leave out one of them";
    if (o.align && !(o.width && (o.width->terminal || o.width->columns > 0)))
        return "--align moves every picture within a width, and none is given; give -w N or -t, "
               "e.g. --align=center -w 80";
    if (o.desktopFont() && o.panelWidth)
        return std::string(
                   "--panel-width is the width of the window's panel, which a desktop "
                   "font is not drawn on; leave out --panel-width, or ") +
               (o.fonts == FontsAction::Preview ? "--preview" : "--font and --size");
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

// --help's Options: each option's names at the left, its text from this column on.
constexpr std::size_t kTextColumn = 23;

std::string optionsHelp() {
    std::string out = "Options:\n";
    const auto entry = [&out](std::string names, std::string_view text) {
        names.resize(std::max(names.size() + 2, kTextColumn), ' ');
        out += names;
        const std::string lines = optionText(text);
        for (std::size_t at = 0; at <= lines.size();) {
            const std::size_t end = std::min(lines.find('\n', at), lines.size());
            if (at) out.append(kTextColumn, ' ');
            out.append(lines, at, end - at);
            out += '\n';
            at = end + 1;
        }
    };
    for (const OptionRow& row : kOptionTable) {
        std::string names = row.shortName ? std::string("  -") + row.shortName + ", " : "      ";
        names += std::string("--") + row.longName;
        if (!row.value.empty()) names += "=" + std::string(row.value);
        entry(std::move(names), row.help);
    }
    entry("  --", kEndOfOptionsHelp);
    return out;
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
        for (int c; p.error.empty() && (c = getopt_long(argc, argv.data(), kShortOptions.data(),
                                                        kLongOptions.data(), nullptr)) != -1;) {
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
    return R"(Usage: charpic-cli [OPTION]... [TEXT]...
  or:  charpic-cli --list-fonts [PATTERN]
  or:  charpic-cli --preview [OPTION]... [--font PATTERN] [TEXT]...
Make a character picture of TEXT: the text is drawn in a 12-pixel bitmap font, every inked
pixel becomes the display characters and every white pixel as many spaces as those are wide on
the screen, so that Chinese and Latin text line up alike.

TEXT is the arguments joined by single spaces. Without TEXT, every line of standard input makes
its pictures, line by line, so a long input needs no more memory than its longest line. Input
is UTF-8; every line break (LF, CR LF or CR) starts a new picture.

)" + optionsHelp() +
           R"(
Short options may be bundled (-vc#); long options may be shortened as long as they stay
unambiguous (--vert, --panel=498). --exact and --gbk keep the window's bytes: D in code page
936 with one space a byte for a white cell, and they refuse -w N, -t, --blank, html, --trim,
--font, --size, the styles but pixels, and colours.

Output:
  Without --exact: UTF-8 (code page 936 with --gbk), LF line ends, and one empty line between
  two pictures. A horizontal picture has 12 lines of 6 cells for every byte of the line in code
  page 936; white cells are not trimmed (but with --trim), so the columns stay aligned. An
  empty line makes 12 empty lines, or nothing in the vertical layout, as in the window.

Characters:
  With --font or --size, any character is drawn; one that no installed face has is drawn
  as the face's missing-glyph box, with one warning at the end. Without them, a character
  of TEXT that code page 936 lacks, and each byte that is not UTF-8, is drawn as "?", as
  the window does; one warning on standard error says how many there were, names the first
  of them and that --font draws them (--list-fonts lists the fonts). D is never drawn, so
  it needs no code page but with --exact and --gbk, where it is code page 936 too. A cell
  is as wide as D on the screen (East Asian Width: wide and full-width characters 2,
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
  charpic-cli --style=half --trim Hi
         █   █   ▀
         █▄▄▄█  ▀█
         █   █   █
         ▀   ▀  ▀▀▀
         two pixel rows a line; --style=quadrant and --style=braille are denser still
  charpic-cli --style=braille --align=center -t --gradient=red,blue 你好
         braille patterns in the middle of the terminal, from red at the left to blue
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
  charpic-cli --list-fonts :lang=ko
         the families that draw Korean, one a line
  charpic-cli --preview --font :spacing=mono -c '#' --trim Hi
         "Hi" in every monospaced family, each after a line naming it
  charpic-cli --gbk -c 田 中 > zh.txt
         the picture in code page 936, as the window makes it but with LF line ends
)";
}

std::string versionText() { return "charpic-cli " CHARPIC_VERSION "\n"; }

}  // namespace cli

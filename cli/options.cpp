// Reading the command line of charpic-cli, and its help.

#include "options.h"

#include <charconv>
#include <climits>
#include <vector>

#include "convert/limits.h"
#include "convert/picture.h"

namespace cli {
namespace {

enum class Id { Chars, Vertical, PanelWidth, Exact, Gbk, Help, Version };

struct OptionDef {
    Id id;
    std::string_view name;  // long name, without "--"
    char shortName;         // 0: none
    bool takesValue;
};

constexpr OptionDef kOptionDefs[] = {
    {Id::Chars, "chars", 'c', true},
    {Id::Vertical, "vertical", 'v', false},
    {Id::PanelWidth, "panel-width", 0, true},
    {Id::Exact, "exact", 0, false},
    {Id::Gbk, "gbk", 0, false},
    {Id::Help, "help", 'h', false},
    {Id::Version, "version", 'V', false},
};

std::string quoted(std::string_view s) { return "'" + std::string(s) + "'"; }

// The long option that `name` names or abbreviates; sets `error` when none or several do.
const OptionDef* findLong(std::string_view name, std::string& error) {
    std::vector<const OptionDef*> candidates;
    for (const OptionDef& def : kOptionDefs) {
        if (name.empty()) break;
        if (def.name == name) return &def;
        if (def.name.starts_with(name)) candidates.push_back(&def);
    }
    if (candidates.size() == 1) return candidates.front();
    if (candidates.empty()) {
        error = "unknown option " + quoted("--" + std::string(name));
    } else {
        error = "option " + quoted("--" + std::string(name)) + " is ambiguous; it could be";
        for (const OptionDef* c : candidates) error += " --" + std::string(c->name);
    }
    return nullptr;
}

const OptionDef* findShort(char c) {
    for (const OptionDef& def : kOptionDefs)
        if (def.shortName == c) return &def;
    return nullptr;
}

std::string nameOf(const OptionDef& def) {
    return "--" + std::string(def.name) +
           (def.shortName ? std::string(" (-") + def.shortName + ")" : std::string());
}

std::string valueHint(const OptionDef& def) {
    return def.id == Id::Chars ? "the display characters, e.g. -c '#'"
                               : "a width in pixels, e.g. --panel-width=498";
}

// Applies one option; returns an error, or an empty string.
std::string apply(Options& o, const OptionDef& def, std::string_view value) {
    switch (def.id) {
        case Id::Chars:
            o.chars = value;
            break;
        case Id::Vertical:
            o.vertical = true;
            break;
        case Id::Exact:
            o.exact = true;
            break;
        case Id::Gbk:
            o.gbk = true;
            break;
        case Id::Help:
            o.help = true;
            break;
        case Id::Version:
            o.version = true;
            break;
        case Id::PanelWidth: {
            long long n = -1;
            const char* end = value.data() + value.size();
            const auto [at, ec] = std::from_chars(value.data(), end, n);
            const bool digitsOnly = !value.empty() && value.front() != '-' && value.front() != '+';
            if (!digitsOnly || ec != std::errc() || at != end || n > INT_MAX)
                return "--panel-width wants a whole number of pixels from 0 to " +
                       std::to_string(INT_MAX) + ", not " + quoted(value) +
                       "; e.g. --panel-width=498 for the window's panel";
            o.panelWidth = static_cast<int>(n);
            break;
        }
    }
    return {};
}

}  // namespace

Parsed parseArguments(std::span<const std::string_view> args) {
    Parsed p;
    std::vector<std::string_view> operands;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size() && p.error.empty(); ++i) {
        const std::string_view arg = args[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            operands.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg.starts_with("--")) {
            const std::size_t eq = arg.find('=');
            const OptionDef* def = findLong(arg.substr(2, eq - 2), p.error);
            if (!def) break;
            if (!def->takesValue) {
                if (eq != std::string_view::npos)
                    p.error = "option " + nameOf(*def) + " takes no value";
                else
                    p.error = apply(p.options, *def, {});
            } else if (eq != std::string_view::npos) {
                p.error = apply(p.options, *def, arg.substr(eq + 1));
            } else if (i + 1 < args.size()) {
                p.error = apply(p.options, *def, args[++i]);
            } else {
                p.error = "option " + nameOf(*def) + " needs a value: " + valueHint(*def);
            }
        } else {
            // A bundle of short options; one that takes a value takes the rest of the bundle,
            // or else the next argument.
            for (std::size_t k = 1; k < arg.size() && p.error.empty(); ++k) {
                const OptionDef* def = findShort(arg[k]);
                if (!def) {
                    p.error = "unknown option " + quoted(std::string("-") + arg[k]);
                } else if (!def->takesValue) {
                    p.error = apply(p.options, *def, {});
                } else if (k + 1 < arg.size()) {
                    p.error = apply(p.options, *def, arg.substr(k + 1));
                    break;
                } else if (i + 1 < args.size()) {
                    p.error = apply(p.options, *def, args[++i]);
                } else {
                    p.error = "option " + nameOf(*def) + " needs a value: " + valueHint(*def);
                }
            }
        }
    }
    if (!p.error.empty()) return p;
    if (p.options.chars.empty() && !p.options.exact && !p.options.help && !p.options.version)
        p.error =
            "the display characters are empty, so every pixel would be blank; give at least one "
            "character, e.g. -c '#' (only --exact takes an empty -c, as the window does)";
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
pixel becomes the display characters and every white pixel as many spaces as those have bytes
in code page 936 (GBK), so that Chinese and Latin text line up alike.

TEXT is the arguments joined by single spaces. Without TEXT, every line of standard input makes
one picture, line by line, so a long input needs no more memory than its longest line. Input is
UTF-8; every line break (LF, CR LF or CR) starts a new picture.

Options:
  -c, --chars=D        the display characters of an inked pixel (default "Ruvo")
  -v, --vertical       the vertical picture: one block of 12 lines per character, stacked top
                       to bottom, with an empty line after each full-width character
      --panel-width=N  draw on a raster N pixels wide; the columns from N on read as ink, as
                       past the right edge of the window's panel (default: as wide as the text
                       needs, so that a long text is drawn whole; )" +
           panel + R"( with --exact)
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

Long options may be shortened as long as they stay unambiguous (--vert, --panel=498).

Output:
  Without --exact: UTF-8 (code page 936 with --gbk), LF line ends, and one empty line between
  two pictures. A horizontal picture has 12 lines of 6 cells for every byte of the line in code
  page 936; white cells are spaces and are not trimmed, so the columns stay aligned. An empty
  line makes 12 empty lines, or nothing in the vertical layout, as in the window.

Characters:
  A character that code page 936 lacks, and each byte that is not UTF-8, is drawn as "?", as
  the window does; one warning on standard error says how many there were.

Exit status:
  0  every picture was made (warnings aside)
  1  a picture would have been larger than )" +
           limitMiB + R"( MiB in code page 936 and was left out whole,
     while the other lines were made; or the output could not be written
  2  the command line is wrong, and nothing was drawn

Files:
  $XDG_CACHE_HOME/charpic/glyphs.bin, by default ~/.cache/charpic/glyphs.bin
         the glyphs of the two font files as placed in their cells, so that a run need not open
         the fonts; made on the first run and again whenever a font file changes, and safe to
         delete.
  The fonts: 6x12.pcf.gz (Debian package xfonts-base) and wenquanyi_9pt.pcf (xfonts-wqy), in
  the X11 font folder or a fonts folder of $XDG_DATA_HOME or $XDG_DATA_DIRS.

Examples:
  charpic-cli 你好
         a horizontal picture of "你好" made of "Ruvo"
  charpic-cli -v -c 田 中文字符图
         a vertical picture made of "田", one block per character
  printf 'line one\n第二行\n' | charpic-cli -c '#'
         two pictures made of "#", one per line
  charpic-cli --exact -c Ruvo A > a.txt
         the 320 bytes that the window appends for "A"
)";
}

std::string versionText() { return "charpic-cli " CHARPIC_VERSION "\n"; }

}  // namespace cli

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
    {"exact", no_argument, nullptr, kExact},
    {"gbk", no_argument, nullptr, kGbk},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

std::string quoted(std::string_view s) { return "'" + std::string(s) + "'"; }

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
        return s;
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
        if (clash)
            return std::string(clash) + " would change the picture, and " + mode +
                   " keeps to the window's bytes in code page 936; leave out one of them";
        return {};
    }
    const std::optional<int> width = displayWidth(o.chars);
    if (!width || *width == 0)
        return "the display characters " + quoted(o.chars) + " " +
               (width ? "take no column on the screen" : "are no UTF-8 text, or hold a control "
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
    return "TODO\n";
}

std::string versionText() { return "charpic-cli " CHARPIC_VERSION "\n"; }

}  // namespace cli

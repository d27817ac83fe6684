// Reading the command line of charpic-cli with getopt_long, and its help.

#include "options.h"

#include <getopt.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "convert/limits.h"
#include "convert/picture.h"
#include "display.h"
#include "font/sizes.h"
#include "helpsections.h"
#include "optiontable.h"
#include "shown.h"

namespace cli {
namespace {

// "-" first: every argument that is no option comes back in its place as option 1, whatever
// POSIXLY_CORRECT says, so that TEXT may stand anywhere and keeps its order.
constexpr auto kShortOptions = [] {
    // One '-', at most two characters a row and a closing zero make 2 + 2 * rows. The elements
    // that no row fills stay zero, so the string ends wherever the loop stops. For the present
    // table it reads "-c:vw:thV", the ':' marking an option that takes a value.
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
    // The one element beyond the rows stays zeroed; getopt_long finds the end of the table by it.
    std::array<option, std::size(kOptionTable) + 1> a{};
    for (std::size_t k = 0; k < std::size(kOptionTable); ++k) {
        const OptionRow& row = kOptionTable[k];
        // With a null flag pointer getopt_long returns the last member. That is the short name
        // where there is one, so -w and --width reach the same case in apply(); a row without one
        // gives 256 plus its index, e.g. 260 for --blank, the fifth row.
        a[k] = {row.longName, row.value.empty() ? no_argument : required_argument, nullptr,
                getoptValue(row)};
    }
    return a;
}();

std::string quoted(std::string_view s) { return "'" + shown(s) + "'"; }

// getopt_long writes what is wrong to stderr. glibc's stderr is a plain variable, so for the
// call it points at a string: the message becomes the error of the command line like any
// other, and main writes it once, with its hint.
class CaughtMessages {
public:
    // If the stream cannot be opened, stderr stays as it was and take() later returns an empty
    // string, for which parseArguments() has its own words.
    CaughtMessages() : m_saved(stderr), m_stream(::open_memstream(&m_text, &m_size)) {
        if (m_stream) stderr = m_stream;
    }
    ~CaughtMessages() {
        // The stream has to be closed before its buffer is freed, as closing still writes to it.
        // After take() this call does nothing.
        release();
        std::free(m_text);
    }
    // A copy would close the same stream and free the same buffer a second time.
    CaughtMessages(const CaughtMessages&) = delete;
    CaughtMessages& operator=(const CaughtMessages&) = delete;

    // What getopt_long wrote, without the program's name in front and the line break after.
    std::string take() {
        // open_memstream brings m_text and m_size up to date only on a flush or a close, so the
        // stream is closed before they are read. From here on stderr is the real one again, so an
        // object catches messages up to its first take() only.
        release();
        std::string s = m_text ? std::string(m_text, m_size) : std::string();
        // getopt_long begins its messages with argv[0], which parseArguments() sets to kProgram;
        // the two have to stay the same for the prefix to be found.
        const std::string prefix = std::string(kProgram) + ": ";
        if (s.starts_with(prefix)) s.erase(0, prefix.size());
        while (!s.empty() && s.back() == '\n') s.pop_back();
        // The message can repeat pieces of the command line, so it passes through shown() as the
        // values in quoted() do.
        return shown(s);
    }

private:
    void release() {
        // Both take() and the destructor come here; the null stream marks that the work is done,
        // or that there was never a stream.
        if (!m_stream) return;
        std::fclose(m_stream);
        stderr = m_saved;
        m_stream = nullptr;
    }
    // The order of these members matters: they are initialised from top to bottom, so m_text and
    // m_size have their null and zero before open_memstream gets their addresses. Declared after
    // m_stream, they would be reset once the stream already used them.
    FILE* m_saved;
    char* m_text = nullptr;
    std::size_t m_size = 0;
    FILE* m_stream;
};

// What to give an option that was left without its value.
std::string valueHint(int id) {
    // `id` may belong to no row, as when the option is unknown; the hint is empty then, and also
    // for a row that takes no value.
    const OptionRow* row = optionRow(id);
    if (!row || row->wanted.empty()) return {};
    std::string hint(row->wanted);
    // The example may hold a {…} name, as that of --panel-width does, hence optionText(). --size
    // gives "the em in pixels, e.g. --size 24", and --format, without an example, just "text or
    // html".
    if (!row->example.empty()) hint += ", e.g. " + optionText(row->example);
    return hint;
}

// Applies one option of the table with its value; returns an error, or an empty string.
std::string apply(Options& o, int option, std::string_view value) {
    const OptionRow* row = optionRow(option);
    // A row without its apply: the option must not be dropped unseen.
    if (!row->apply) return std::string("--") + row->longName + " has no apply in its row";
    std::string error = row->apply(o, value);
    if (const std::size_t at = error.find("{value}"); at != std::string::npos)
        error.replace(at, 7, quoted(value));
    return error;
}

// The first clash of the options in force, in the order of the table, as its message; or an
// empty string.
std::string clashOf(const Options& o) {
    for (const OptionRow& row : kOptionTable) {
        const std::string_view name = row.inForce ? row.inForce(o) : "";
        if (name.empty()) continue;
        for (const OptionClash& clash : row.clashes) {
            if (!clash.as.empty() && clash.as != name) continue;
            for (const std::string_view with : clash.with) {
                const OptionRow* other = rowNamed(with);
                if (!other || !other->inForce || other->inForce(o) != with) continue;
                std::string message(clash.why);
                for (const auto& [field, text] : {std::pair{"{this}", name}, {"{other}", with}})
                    for (std::size_t at; (at = message.find(field)) != std::string::npos;)
                        message.replace(at, std::string_view(field).size(), text);
                return message;
            }
        }
    }
    return {};
}

// What is wrong with options that each are right, or an empty string.
std::string checkTogether(Options& o) {
    if (o.help || o.version) return {};
    if (o.fonts == FontsAction::List) return {};
    if (o.chars.empty() && !o.exact)
        return "the display characters are empty, so every pixel would be blank; give at least "
               "one character, e.g. -c '#' (only --exact takes an empty -c, as the window does)";
    if (o.gbk && !o.exact && holdsControlCharacter(o.chars))
        return "the display characters " + quoted(o.chars) +
               " hold a control character; give characters that a terminal shows, e.g. -c '#' "
               "or -c 田";
    if (std::string clash = clashOf(o); !clash.empty()) return clash;
    if (o.align && !(o.width && (o.width->terminal || o.width->columns > 0)))
        return "--align moves every picture within a width, and none is given; give -w N or -t, "
               "e.g. --align=center -w 80";
    if (o.fragment) o.format = Format::Html;
    if (o.codePage936()) return {};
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
        // At least two spaces follow the names. "      --panel-width=N" has 21 characters and so
        // just reaches column 23; a longer name would push its first line of text to the right,
        // while the later lines stay at the column.
        names.resize(std::max(names.size() + 2, kTextColumn), ' ');
        out += names;
        const std::string lines = optionText(text);
        // `<=` lets an empty text still end the line of names. At the last line `end` is the size,
        // so `at` goes one past it and the loop stops: "ab\ncd" runs with at = 0 and 3, then 6
        // ends it.
        for (std::size_t at = 0; at <= lines.size();) {
            const std::size_t end = std::min(lines.find('\n', at), lines.size());
            // The first line stands behind the names; the later ones are indented to the same
            // column.
            if (at) out.append(kTextColumn, ' ');
            out.append(lines, at, end - at);
            out += '\n';
            at = end + 1;
        }
    };
    for (const OptionRow& row : kOptionTable) {
        // Six spaces are as wide as "  -c, ", so the long names stand below each other.
        std::string names = row.shortName ? std::string("  -") + row.shortName + ", " : "      ";
        names += std::string("--") + row.longName;
        if (!row.value.empty()) names += "=" + std::string(row.value);
        entry(std::move(names), row.help);
    }
    // "--" has no row in the table, as getopt_long handles it by itself and never returns it.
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
    {
        // getopt_long writes only of an argument that starts with '-': without one, no stream
        // is made (its buffer of 8 KB, zeroed, was a tenth of a short run's own instructions).
        const bool mayWrite =
            std::ranges::any_of(args, [](std::string_view a) { return a.starts_with('-'); });
        std::optional<CaughtMessages> messages;
        if (mayWrite) messages.emplace();
        // 0, not 1: getopt_long starts afresh, for every call of this function.
        optind = 0;
        opterr = 1;
        for (int c; p.error.empty() && (c = getopt_long(argc, argv.data(), kShortOptions.data(),
                                                        kLongOptions.data(), nullptr)) != -1;) {
            if (c == 1) {
                operands.emplace_back(optarg);
            } else if (c == '?') {
                if (messages) p.error = messages->take();
                const std::string hint = valueHint(optopt);
                if (!hint.empty() && p.error.find("requires an argument") != std::string::npos)
                    p.error += ": " + hint;
                if (p.error.empty()) p.error = "wrong option";
            } else {
                p.error = apply(p.options, c, optarg ? optarg : "");
            }
        }
        // The arguments after "--".
        if (p.error.empty())
            for (int k = optind; k < argc; ++k) operands.emplace_back(argv[k]);
    }
    if (!p.error.empty()) return p;
    p.error = checkTogether(p.options);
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

// `text` with its line breaks made spaces, broken again into lines of at most `columns` bytes,
// each after `indent` spaces.
std::string wrapped(std::string_view text, std::size_t columns, std::size_t indent = 0) {
    std::string out(indent, ' ');
    std::size_t lineStart = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find_first_of(" \n", at), text.size());
        const std::string_view word = text.substr(at, end - at);
        const std::size_t used = out.size() - lineStart;
        if (used > indent && used + 1 + word.size() > columns) {
            out += '\n';
            lineStart = out.size();
            out.append(indent, ' ');
        } else if (used > indent) {
            out += ' ';
        }
        out += word;
        at = end + 1;
    }
    return out + '\n';
}

// The column that --help's paragraphs stay within.
constexpr std::size_t kHelpColumns = 95;

// The sections after the options, as the manual page has them too.
std::string sections() {
    std::string out = "\nExit status:\n";
    for (const HelpEntry& status : kExitStatuses) {
        const std::string text = wrapped(optionText(status.text), kHelpColumns, 5);
        out += "  " + std::string(status.term) + text.substr(3);
    }
    out += "\nFiles:\n";
    for (const HelpEntry& file : kFiles) {
        if (!file.term.empty()) out += "  " + optionText(file.term) + "\n";
        out += wrapped(optionText(file.text), kHelpColumns, file.term.empty() ? 2 : 9);
    }
    out += "\nExamples (trailing spaces cut here; the program writes them):\n";
    for (const HelpExample& example : kExamples) {
        out += "  " + optionText(example.command) + "\n";
        out += wrapped(optionText(example.about), kHelpColumns, 9);
        const std::string output(example.output);
        for (std::size_t at = 0; !output.empty() && at <= output.size();) {
            const std::size_t end = std::min(output.find('\n', at), output.size());
            const std::string_view line = std::string_view(output).substr(at, end - at);
            out += line.empty() ? "\n" : "         " + std::string(line) + "\n";
            at = end + 1;
        }
    }
    return out;
}

std::string helpText() {
    std::string out;
    for (const std::string_view usage : kUsages)
        out += (out.empty() ? "Usage: " : "  or:  ") + std::string(kProgram) + " " +
               std::string(usage) + "\n";
    for (const std::string_view paragraph : kDescription)
        out += "\n" + wrapped(optionText(paragraph), kHelpColumns);
    out += "\n" + optionsHelp();
    for (const std::string_view paragraph : kOptionNotes)
        out += "\n" + wrapped(optionText(paragraph), kHelpColumns);
    return out + sections();
}

// The literals are joined at compile time, so CHARPIC_VERSION has to be a string literal, quotes
// included.
std::string versionText() { return "charpic-cli " CHARPIC_VERSION "\n"; }

}  // namespace cli

// optiondocs: writes the manual page of charpic-cli and its bash, zsh and fish completions from
// the option table and the help's sections, so that each is written in one place. Run by the
// build:
//   optiondocs MAN_TEMPLATE OUT_DIR
// writes OUT_DIR/man/charpic-cli.1 (the template with its @SYNOPSIS@, @DESCRIPTION@,
// @OPTION-NOTES@, @OPTIONS@, @EXIT-STATUS@, @FILES@ and @EXAMPLES@ lines replaced, and its names in
// braces by what optionText() makes of them) and
// OUT_DIR/completion/{charpic-cli.bash,_charpic-cli,charpic-cli.fish}.

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cli/helpsections.h"
#include "cli/optiontable.h"

namespace tools {
namespace {

using cli::kOptionTable;
using cli::OptionRow;
using cli::optionText;

// Builds the manual page and the three shell completions as plain strings, each from its own walks
// over the constant option table, and writes them one after another from run(). Manual text passes
// through optionText() first, is then split into sentences where needed, and is escaped by roff()
// last, so that the escapes are not themselves changed. Each shell has its own quoting helpers,
// because the same text breaks differently in each. The builders share no changing state. Data
// they cannot express throws, which main() turns into exit status 1.
constexpr std::string_view kMadeFrom =
    "made by tools/optiondocs from the option table in cli/optiontable.h: change that, not this "
    "file";

std::string longName(const OptionRow& row) { return std::string("--") + row.longName; }

// An option without a letter gives an empty string, not "-", so callers that loop over both names
// must skip the empty one.
std::string shortName(const OptionRow& row) {
    return row.shortName ? std::string("-") + row.shortName : std::string();
}

// A value the shells take as one plain word, unquoted.
std::string_view plainWord(std::string_view s) {
    // The words go unquoted into lists that the shells split at blanks, so a value such as "a b"
    // would become two choices. It throws here instead. The cast keeps a byte from 0x80 from
    // reaching isalnum as a negative number.
    for (const char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.'))
            throw std::runtime_error("not a plain word: " + std::string(s));
    return s;
}

std::string replaced(std::string_view text, char what, std::string_view with) {
    std::string out;
    // One pass over the input: what is put in is not searched again, so `with` may itself contain
    // `what`, as when singleQuoted() turns ' into '\''.
    for (const char c : text) {
        if (c == what)
            out += with;
        else
            out += c;
    }
    return out;
}

// Text as roff input lines: backslashes and hyphens escaped, and a line that would begin with
// a control character made plain text.
std::string roff(std::string_view text) {
    std::string out;
    bool lineStart = true;
    for (const char c : text) {
        // A dot or apostrophe at a line's start would make the line a roff request, and its text
        // would be lost. "\&" prints nothing but takes the first place: ".profile" becomes
        // "\&.profile".
        if (lineStart && (c == '.' || c == '\'')) out += "\\&";
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
        // The text may hold several lines, as after sentencePerLine(), so the test for a control
        // character must apply again after each newline.
        lineStart = c == '\n';
    }
    return out;
}

// A help text as a sentence of the manual page: a capital first letter and a full stop.
std::string sentence(std::string_view help) {
    std::string s = optionText(help);
    // Only a to z is raised, so a text that starts with a hyphen or a digit keeps its start: "show
    // this" becomes "Show this.", while "-x is set" only gains the full stop.
    if (!s.empty() && s.front() >= 'a' && s.front() <= 'z') s.front() = char(s.front() - 'a' + 'A');
    if (!s.empty() && s.back() != '.') s += '.';
    return s;
}

// Roff's way: every sentence on a line of its own, so that it gets the space of a sentence end.
std::string sentencePerLine(std::string text) {
    // Only a blank before a capital is turned into a newline, so "e.g. this" stays on one line.
    // One character replaces one, so positions stay valid, and ++at moves past the full stop just
    // found.
    for (std::size_t at = 0; (at = text.find(". ", at)) != std::string::npos; ++at)
        if (at + 2 < text.size() && std::isupper(static_cast<unsigned char>(text[at + 2])))
            text[at + 1] = '\n';
    return text;
}

std::string manOptions() {
    std::string out;
    for (const OptionRow& row : kOptionTable) {
        // After .TP the next input line is the tag and the following ones its indented body. The
        // names and the value must therefore stay on one line, with the first newline placed
        // before the help.
        out += ".TP\n";
        if (row.shortName) out += "\\fB" + roff(shortName(row)) + "\\fR, ";
        // The font escapes are added outside roff(), which would turn their backslashes into
        // printed ones.
        out += "\\fB" + roff(longName(row)) + "\\fR";
        if (!row.value.empty()) out += "=\\fI" + roff(row.value) + "\\fR";
        out += "\n" + roff(sentence(row.help)) + "\n";
        if (!row.details.empty()) out += roff(sentencePerLine(optionText(row.details))) + "\n";
        // Each refusal becomes a sentence of its own. With one other option it reads "It does not
        // go with X.", with more "It goes with neither X nor Y."; `as` takes the place of "It"
        // when it is set.
        for (const cli::OptionRefusal& refusal : cli::refusals(row)) {
            const std::string who = refusal.as.empty() ? "It" : refusal.as;
            out +=
                roff(refusal.others.size() == 1
                         ? who + " does not go with " + refusal.others[0] + "."
                         : who + " goes with neither " + cli::listed(refusal.others, "nor") + ".") +
                "\n";
        }
    }
    out += ".TP\n\\fB\\-\\-\\fR\n" + roff(sentence(cli::kEndOfOptionsHelp)) + "\n";
    return out;
}

// The template's names in braces replaced by optionText(), as roff text; a name it does not
// know stops the build.
std::string expanded(std::string_view text) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t open = text.find('{', at);
        // When no brace is left, `open` is npos and the count is far larger than the text, so
        // substr() takes all the rest and the loop ends below.
        out += text.substr(at, open - at);
        if (open == std::string_view::npos) break;
        const std::size_t close = text.find('}', open);
        if (close == std::string_view::npos)
            throw std::runtime_error("a { without its } in the template");
        // The name keeps its braces, since optionText() replaces names written that way. An
        // unchanged result therefore means that it did not know the name.
        const std::string_view name = text.substr(open, close + 1 - open);
        const std::string value = optionText(name);
        if (value == name) throw std::runtime_error("no value for " + std::string(name));
        // Only the value is escaped, as the template around it is roff already. roff() takes the
        // value's first character as a line start, so a leading dot gets "\&" even in mid-line,
        // where it prints nothing.
        out += roff(value);
        at = close + 1;
    }
    return out;
}

// A text of the help's sections as roff: its names replaced, a sentence a line, and the
// options in it bold.
std::string manText(std::string_view text) {
    const std::string plain = sentencePerLine(optionText(text));
    // The options marked first, as roff() escapes their hyphens.
    std::string marked;
    for (std::size_t at = 0; at < plain.size();) {
        // A hyphen inside a word starts no option: in "full-width" it follows an "l" and is copied
        // as it is.
        const bool wordStart = at == 0 || plain[at - 1] == ' ' || plain[at - 1] == '(' ||
                               plain[at - 1] == '[' || plain[at - 1] == '\n';
        std::size_t end = at;
        if (wordStart && plain[at] == '-') {
            // Skips one or two hyphens and then wants a small letter. "--format=ht," is marked up
            // to the comma, while a lone "-", a bare "--" and "-5" set `end` back to `at` and stay
            // plain.
            end = at + (at + 1 < plain.size() && plain[at + 1] == '-' ? 2 : 1);
            if (end < plain.size() && std::islower(static_cast<unsigned char>(plain[end])))
                while (end < plain.size() &&
                       (std::isalnum(static_cast<unsigned char>(plain[end])) || plain[end] == '-' ||
                        plain[end] == '='))
                    ++end;
            else
                end = at;
        }
        if (end > at) {
            // Bytes 1 and 2 stand for bold on and off because roff() passes them unchanged; "\fB"
            // written here would come out with its backslash escaped. The text itself must not
            // contain these two bytes.
            marked += '\x01' + plain.substr(at, end - at) + '\x02';
            at = end;
        } else {
            marked += plain[at++];
        }
    }
    return replaced(replaced(roff(marked), '\x01', "\\fB"), '\x02', "\\fR") + "\n";
}

std::string manParagraphs(std::span<const std::string_view> paragraphs) {
    std::string out;
    // .PP goes only between paragraphs. It lands at the start of a line, as a request must,
    // because manText() ends its result with a newline.
    for (const std::string_view paragraph : paragraphs)
        out += (out.empty() ? "" : ".PP\n") + manText(paragraph);
    return out;
}

std::string manSynopsis() {
    std::string out;
    for (const std::string_view usage : cli::kUsages)
        out += ".SY charpic\\-cli\n" + manText(usage) + ".YS\n";
    return out;
}

std::string manExitStatuses() {
    std::string out;
    // The term is written without roff(), so it must hold nothing that roff treats specially. The
    // text below it is escaped by manText().
    for (const cli::HelpEntry& status : cli::kExitStatuses)
        out += ".TP\n.B " + std::string(status.term) + "\n" + manText(status.text);
    return out;
}

std::string manFiles() {
    std::string out;
    for (const cli::HelpEntry& file : cli::kFiles) {
        // An entry without a term is a plain paragraph. The quotes around a term keep it one
        // argument of .I, so blanks inside it survive.
        if (file.term.empty())
            out += ".PP\n";
        else
            out += ".TP\n.I \"" + roff(optionText(file.term)) + "\"\n";
        out += manText(file.text);
    }
    return out;
}

// Lines shown as typed: roff text in which an apostrophe stays one and an empty line is kept.
std::string manExample(std::string_view lines) {
    std::string out;
    std::size_t at = 0;
    const std::string text = optionText(lines);
    // The test is <=, so that an empty text still gives one line and a text ending in a newline
    // gives a last empty one. `at` passes the size only after the last line, which keeps substr()
    // in range.
    while (at <= text.size()) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string line = roff(std::string_view(text).substr(at, end - at));
        // An empty input line would be taken as vertical space, hence "\&". The apostrophes are
        // replaced after roff(), which would otherwise escape the backslash of "\(aq".
        out += (line.empty() ? "\\&" : replaced(line, '\'', "\\(aq")) + "\n";
        at = end + 1;
    }
    return out;
}

std::string manExamples() {
    std::string out;
    for (const cli::HelpExample& example : cli::kExamples) {
        if (!out.empty()) out += ".PP\n";
        out += manText(example.about) + ".PP\n.RS\n.EX\n";
        // The "$ " prompt is there only to tell the command from its output, so a command shown
        // alone goes without it. In a command of several lines only the first gets the prompt.
        if (example.output.empty()) {
            out += manExample(example.command);
        } else {
            out += manExample("$ " + std::string(example.command));
            out += manExample(example.output);
        }
        out += ".EE\n.RE\n";
    }
    return out;
}

// `text` with its line `marker` replaced by `with`.
std::string withLine(std::string text, const std::string& marker, const std::string& with) {
    // Takes the first match and removes the marker's newline with it, so `with` must bring its own
    // final newline. An empty `with` takes the whole line away.
    const std::size_t at = text.find(marker + "\n");
    if (at == std::string::npos)
        throw std::runtime_error("the template has no " + marker + " line");
    text.replace(at, marker.size() + 1, with);
    return text;
}

std::string manPage(const std::string& templateText) {
    // Names in braces are replaced first, while the text is still the bare template, so that a
    // brace in a generated part is not read as a name.
    std::string out = withLine(expanded(templateText), "@OPTIONS@", manOptions());
    out = withLine(std::move(out), "@SYNOPSIS@", manSynopsis());
    out = withLine(std::move(out), "@DESCRIPTION@", manParagraphs(cli::kDescription));
    out = withLine(std::move(out), "@OPTION-NOTES@", manParagraphs(cli::kOptionNotes));
    out = withLine(std::move(out), "@EXIT-STATUS@", manExitStatuses());
    out = withLine(std::move(out), "@FILES@", manFiles());
    return withLine(std::move(out), "@EXAMPLES@", manExamples());
}

std::string bashCompletion() {
    std::string valued, flags, values;
    for (const OptionRow& row : kOptionTable) {
        // The script needs the two kinds apart: after a valued option the next word is its value,
        // and its long name is offered with "=" at the end.
        std::string& list = row.value.empty() ? flags : valued;
        for (const std::string& name : {shortName(row), longName(row)}) {
            if (name.empty()) continue;
            if (!list.empty()) list += ' ';
            list += name;
        }
        // An option without listed values gets no case branch. The script then finds nothing to
        // offer for its value, and returns without offering option names there.
        if (row.choices.empty() && row.choicesFrom.empty()) continue;
        values += "        ";
        if (row.shortName) values += shortName(row) + " | ";
        values += longName(row) + ")";
        if (!row.choices.empty()) {
            values += " echo '";
            for (std::size_t k = 0; k < row.choices.size(); ++k)
                values += (k ? " " : "") + std::string(plainWord(row.choices[k].value));
            values += "';";
        }
        // compgen -W splits at blanks: a value with a space keeps it escaped.
        if (!row.choicesFrom.empty())
            values += " " + std::string(row.choicesFrom) + " | sed 's/ /\\\\ /g';";
        values += " ;;\n";
    }
    // The pieces are joined so that the lists and _charpic_cli_values are defined ahead of the
    // function that reads them. The function is a raw string, so its backslashes and quotes reach
    // the file as written. The variable names in it must match those set here.
    return "# bash completion for charpic-cli: its options, and nothing for the text (which is no "
           "file);\n# " +
           std::string(kMadeFrom) +
           ".\n\n"
           "_charpic_cli_valued='" +
           valued +
           "'\n"
           "_charpic_cli_flags='" +
           flags +
           "'\n\n"
           "# The values that can be listed for option $1.\n"
           "_charpic_cli_values() {\n"
           "    case $1 in\n" +
           values +
           "    esac\n"
           "}\n\n"
           R"bash(_charpic_cli() {
    local cur prev words cword split
    # -s: "--format=ht" is the option --format and the value "ht".
    _init_completion -s || return

    # After "--" every word is text.
    local i
    for ((i = 1; i < cword; i++)); do
        [[ ${words[i]} == -- ]] && return
    done

    # The value of an option, given as the word before or after "=".
    local opt
    for opt in $_charpic_cli_valued; do
        if [[ $prev == "$opt" ]]; then
            COMPREPLY=($(compgen -W "$(_charpic_cli_values "$opt")" -- "$cur"))
            return
        fi
    done
    $split && return

    case $cur in
        -*)
            local names='' o
            for o in $_charpic_cli_valued; do
                if [[ $o == --* ]]; then names+=" $o="; else names+=" $o"; fi
            done
            for o in $_charpic_cli_flags; do
                names+=" $o"
            done
            COMPREPLY=($(compgen -W "$names --" -- "$cur"))
            [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
            ;;
    esac
} && complete -F _charpic_cli charpic-cli
)bash";
}

// `s` inside single quotes of zsh or bash.
std::string singleQuoted(std::string_view s) { return "'" + replaced(s, '\'', "'\\''") + "'"; }

// An _arguments description, between [ and ].
std::string zshDescription(std::string_view s) {
    std::string out;
    for (const char c : s) {
        // An unescaped "]" would end the description early: "size [cells]" becomes "size
        // \[cells\]".
        if (c == '[' || c == ']' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

std::string zshCompletion() {
    std::string specs;
    for (const OptionRow& row : kOptionTable) {
        const bool valued = !row.value.empty();
        // The options this one excludes: itself, its group, or all for one that stands alone.
        std::string excluded;
        // The double quotes let zsh put in the `exclusive` array, set at the head of the script,
        // when it runs. Its "-" and "*" shut out the other options and the text.
        if (row.alone) {
            excluded = "\"($exclusive)\"";
        } else {
            std::string names;
            for (const OptionRow& other : kOptionTable) {
                // The row itself always passes, so an option is not offered twice. Others pass
                // only with the same group, and that group must not be empty, or all ungrouped
                // options would exclude each other.
                if (&other != &row && (row.group.empty() || other.group != row.group)) continue;
                for (const std::string& name : {shortName(other), longName(other)})
                    if (!name.empty()) names += (names.empty() ? "" : " ") + name;
            }
            excluded = "'(" + names + ")'";
        }
        std::string names;
        // The braces stay outside the quotes so that zsh expands them into one spec for each name.
        // A single name has none, as braces without a comma would not expand.
        if (row.shortName)
            names = "{" + shortName(row) + (valued ? "+" : "") + "," + longName(row) +
                    (valued ? "=" : "") + "}";
        else
            names = longName(row) + (valued ? "=" : "");
        std::string rest = "[" + zshDescription(optionText(row.summary)) + "]";
        if (valued) {
            std::string message(row.wanted);
            if (!row.example.empty()) message += ", e.g. " + optionText(row.example);
            // Colons separate the parts of a spec, so "host:port" must become "host\:port".
            // Backslashes are doubled first; the other way round, the ones just added before
            // colons would be doubled too.
            rest += ":" + replaced(replaced(message, '\\', "\\\\"), ':', "\\:") + ":";
            if (!row.choicesFrom.empty()) {
                // Evaluated as the completion runs: the values, one a line, and files too.
                rest += "{local -a values; values=(${(f)\"$(" + std::string(row.choicesFrom) +
                        ")\"}); compadd -a values" + (row.orFile ? "; _files" : "") + "}";
            } else if (row.choices.empty()) {
                // A blank action shows the message but offers no matches, for a value that is free
                // text.
                rest += " ";
            } else {
                rest += "(";
                for (std::size_t k = 0; k < row.choices.size(); ++k)
                    rest += (k ? " " : "") + std::string(plainWord(row.choices[k].value));
                rest += ")";
            }
        }
        // singleQuoted() comes last, over the finished spec, so the code for listed values reaches
        // _arguments unexpanded. The trailing backslash continues the command up to the '*:text: '
        // line.
        specs += "  " + excluded + names + singleQuoted(rest) + " \\\n";
    }
    return "#compdef charpic-cli\n"
           "# zsh completion for charpic-cli: its options, and nothing for the text (which is no "
           "file);\n# " +
           std::string(kMadeFrom) +
           ".\n\n"
           "local -a exclusive=(- '*')\n\n"
           "_arguments -s -S \\\n" +
           specs + "  '*:text: '\n";
}

// `s` inside single quotes of fish.
std::string fishQuoted(std::string_view s) {
    // Backslashes go first, or the one put before each apostrophe would be doubled and the quote
    // would end there.
    return "'" + replaced(replaced(s, '\\', "\\\\"), '\'', "\\'") + "'";
}

std::string fishCompletion() {
    std::string out =
        "# fish completion for charpic-cli: its options, and nothing for the text "
        "(which is no file);\n# " +
        std::string(kMadeFrom) + ".\n\ncomplete -c charpic-cli -f\n";
    for (const OptionRow& row : kOptionTable) {
        out += "complete -c charpic-cli";
        if (row.shortName) out += std::string(" -s ") + row.shortName;
        out += std::string(" -l ") + row.longName;
        if (!row.value.empty()) out += " -x";
        if (!row.choices.empty()) {
            std::string choices;
            for (const cli::OptionChoice& choice : row.choices) {
                // The description goes between double quotes inside the -a text, which fish
                // evaluates again. These characters would end the quotes or be expanded there, so
                // they stop the build.
                if (choice.about.find_first_of("\"'\\$") != std::string_view::npos)
                    throw std::runtime_error("a quote or \\ or $ in " + std::string(choice.about));
                // Gives for example a\t"first": fish takes what follows the tab as the
                // description. fishQuoted() doubles the backslash, and reading the single quotes
                // undoes that, so the escape is still there when the list is evaluated.
                choices += (choices.empty() ? "" : " ") + std::string(plainWord(choice.value)) +
                           "\\t\"" + std::string(choice.about) + "\"";
            }
            out += " -a " + fishQuoted(choices);
        } else if (!row.choicesFrom.empty()) {
            // The parentheses make it a command substitution, run at each completion and not when
            // the script is loaded. Because -x turns file names off, an option that also takes
            // files has to ask for paths itself.
            out += " -a " +
                   fishQuoted("(" + std::string(row.choicesFrom) +
                              (row.orFile ? "; __fish_complete_path (commandline -ct)" : "") + ")");
        }
        out += " -d " + fishQuoted(optionText(row.summary)) + "\n";
    }
    return out;
}

void write(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    file << text;
    // Closing before the test flushes the buffer, so that a full disk is noticed here as well as a
    // file that could not be opened.
    file.close();
    if (!file) throw std::runtime_error("cannot write " + path.string());
}

int run(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: optiondocs MAN_TEMPLATE OUT_DIR\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream templateText;
    templateText << in.rdbuf();
    // A template that could not be opened leaves `in` failed, so this one test after reading is
    // enough to catch it.
    if (!in) throw std::runtime_error(std::string("cannot read ") + argv[1]);
    const std::filesystem::path out = argv[2];
    // Each text is built just before it is written, so an error in a later one leaves the earlier
    // files already replaced.
    write(out / "man" / "charpic-cli.1", manPage(templateText.str()));
    write(out / "completion" / "charpic-cli.bash", bashCompletion());
    write(out / "completion" / "_charpic-cli", zshCompletion());
    write(out / "completion" / "charpic-cli.fish", fishCompletion());
    return 0;
}

}  // namespace
}  // namespace tools

int main(int argc, char** argv) {
    // Errors from the builders and from the file system both end here, and the nonzero status
    // tells the build to stop. Wrong usage returns 2 from run() without an exception.
    try {
        return tools::run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "optiondocs: %s\n", e.what());
        return 1;
    }
}

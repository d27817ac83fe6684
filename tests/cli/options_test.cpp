// The command line as parseArguments reads it: getopt_long's GNU style, the values, and what
// goes together.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "helpsections.h"
#include "options.h"
#include "optiontable.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

using cli::Format;
using cli::Options;

// The braced lists in the tests hold string literals, so the views stay valid; a caller that
// builds its arguments must keep the strings alive through the call.
cli::Parsed parse(const std::vector<std::string_view>& args) { return cli::parseArguments(args); }

// Folds the width option into one comparable value: nullopt when neither -w nor -t was given, -1
// for -t, otherwise the number given. 0 stays apart from nullopt, since "-w 0" is an explicit
// request for no limit.
std::optional<int> columnsOf(const Options& o) {
    if (!o.width) return std::nullopt;
    return o.width->terminal ? -1 : o.width->columns;
}

TEST(OptionsTest, GnuStyleCommandLines) {
    // One accepted command line and the whole state expected of it. A row must spell out the
    // defaults too, so an option that disturbs a neighbouring field shows up as a mismatch.
    struct Row {
        const char* name;
        std::vector<std::string_view> args;
        std::string chars;
        bool vertical;
        std::optional<int> panelWidth;
        std::optional<std::string> text;
        // The only field with a default, so rows that give no width can leave it out and thereby
        // expect that none was set.
        std::optional<int> columns = {};  // -1: the terminal's
    };
    // In a bundle, the first letter that takes a value ends the bundle: "-vw40" is -v and then -w
    // with "40", and "-vc" with nothing behind it takes the next argument. A value is taken
    // whatever it looks like, so "-c -v" sets the characters to "-v" and leaves vertical false.
    const Row rows[] = {
        // defaults
        {"nothing: standard input", {}, "Ruvo", false, {}, {}},
        {"TEXT joined by single spaces", {"a", "b  c", "d"}, "Ruvo", false, {}, "a b  c d"},
        {"an empty TEXT is a text", {""}, "Ruvo", false, {}, ""},
        // values
        {"short value apart", {"-c", "#", "x"}, "#", false, {}, "x"},
        {"short value attached", {"-c#", "x"}, "#", false, {}, "x"},
        {"bundle ending in a value", {"-vc", "田", "x"}, "田", true, {}, "x"},
        {"bundle with the value inside", {"-vc田", "x"}, "田", true, {}, "x"},
        {"long value with =", {"--chars=##", "x"}, "##", false, {}, "x"},
        {"long value apart", {"--chars", "##", "x"}, "##", false, {}, "x"},
        {"a value may begin with -", {"-c", "-v", "x"}, "-v", false, {}, "x"},
        {"an empty value after =", {"--chars=", "--exact", "x"}, "", false, {}, "x"},
        {"the last of a repeated option counts", {"-c", "a", "-c", "b", "x"}, "b", false, {}, "x"},
        {"panel width", {"--panel-width", "498", "x"}, "Ruvo", false, 498, "x"},
        {"panel width 0", {"--panel-width=0", "x"}, "Ruvo", false, 0, "x"},
        {"panel width with leading zeros", {"--panel-width=007", "x"}, "Ruvo", false, 7, "x"},
        {"width", {"-w", "80", "x"}, "Ruvo", false, {}, "x", 80},
        {"width bundled", {"-vw40", "x"}, "Ruvo", true, {}, "x", 40},
        {"width 0: no limit", {"--width=0", "x"}, "Ruvo", false, {}, "x", 0},
        {"terminal", {"-t", "x"}, "Ruvo", false, {}, "x", -1},
        {"the last of -t and -w counts", {"-t", "-w", "9", "x"}, "Ruvo", false, {}, "x", 9},
        {"-w 0 goes with --exact", {"--exact", "-w0", "x"}, "Ruvo", false, {}, "x", 0},
        // where options stand
        {"options after TEXT", {"a", "-v", "b"}, "Ruvo", true, {}, "a b"},
        {"-- ends the options", {"--", "-v", "--chars=x"}, "Ruvo", false, {}, "-v --chars=x"},
        {"TEXT before and after --", {"a", "--", "-v"}, "Ruvo", false, {}, "a -v"},
        {"a lone - is TEXT", {"-"}, "Ruvo", false, {}, "-"},
        {"unambiguous abbreviations", {"--vert", "--ch=#", "--panel=5", "x"}, "#", true, 5, "x"},
        {"abbreviated width", {"--wid=3", "x"}, "Ruvo", false, {}, "x", 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const cli::Parsed p = parse(row.args);
        // A refused row ends the whole test here, because comparing the options of a failed parse
        // would only add noise. The comparisons below are EXPECTs, so one row can report several
        // wrong fields.
        ASSERT_EQ(p.error, "");
        EXPECT_EQ(p.options.chars, row.chars);
        EXPECT_EQ(p.options.vertical, row.vertical);
        EXPECT_EQ(p.options.panelWidth, row.panelWidth);
        EXPECT_EQ(p.options.text, row.text);
        // Compared through columnsOf, so that the terminal's width and a number of columns fit in
        // the row's one optional int.
        EXPECT_EQ(columnsOf(p.options), row.columns);
    }
    // Flags only, with "-hV" as a bundle of two. Just the options are looked at here, not the
    // error.
    const Options flags = parse({"--exact", "--gbk", "-hV"}).options;
    EXPECT_TRUE(flags.exact && flags.gbk && flags.help && flags.version);

    // The blank is a full-width space because it has to be as wide as 田, two columns; an ordinary
    // space would be refused, as the error rows below show.
    const Options html = parse({"--format", "html", "--trim", "--blank=　", "-c田", "x"}).options;
    EXPECT_EQ(html.format, Format::Html);
    EXPECT_TRUE(html.trim);
    // The implication runs one way: --fragment brings in HTML, but asking for HTML doesn't make
    // the output a fragment.
    EXPECT_FALSE(html.fragment);
    EXPECT_EQ(html.blank, "　");
    // "--frag" is an abbreviation, and no --format is given, so Html can only come from --fragment
    // itself.
    const Options fragment = parse({"--frag", "x"}).options;
    EXPECT_TRUE(fragment.fragment);
    EXPECT_EQ(fragment.format, Format::Html) << "--fragment is HTML";
    EXPECT_EQ(parse({"--format=text", "x"}).options.format, Format::Text);
}

TEST(OptionsTest, ErrorsSayWhatIsWrong) {
    // One refused command line. The expected text is only a part of the message, so a row pins
    // what matters to the user, such as the quoted value, and leaves the rest of the wording free.
    struct Row {
        const char* name;
        std::vector<std::string_view> args;
        std::string error;  // a part of the message
    };
    // The rows meet each check at its edge. 2147483648 is one more than the largest 32-bit int,
    // and the twenty-digit number is too long even for 64 bits. The bytes C2 9B are valid UTF-8
    // for a control character and get that message, while the same bytes followed by FF are no
    // UTF-8 and get the other one. CC 81 is a combining accent, valid text that has no width of
    // its own.
    const Row rows[] = {
        // getopt_long's own messages
        {"unknown long option", {"--bogus", "x"}, "unrecognized option '--bogus'"},
        {"unknown short option in a bundle", {"-vq", "x"}, "invalid option -- 'q'"},
        {"ambiguous abbreviation",
         {"--ver"},
         "option '--ver' is ambiguous; possibilities: '--vertical' '--version'"},
        {"ambiguous among the new ones", {"--t", "x"}, "'--terminal' '--trim'"},
        {"nameless long option", {"--=x"}, "option '--=x' is ambiguous"},
        {"flag with a value", {"--exact=yes", "x"}, "option '--exact' doesn't allow an argument"},
        // ... with a hint what the value is
        {"missing value at the end",
         {"x", "-c"},
         "option requires an argument -- 'c': the display characters, e.g. -c '#'"},
        {"missing long value",
         {"x", "--panel-width"},
         "option '--panel-width' requires an argument: a width in pixels"},
        {"missing width", {"x", "-w"}, "-- 'w': a width in terminal columns"},
        // values
        {"negative panel width", {"--panel-width=-5", "x"}, "not '-5'"},
        {"signed panel width", {"--panel-width=+5", "x"}, "not '+5'"},
        {"panel width with a unit", {"--panel-width=12px", "x"}, "not '12px'"},
        {"empty panel width", {"--panel-width=", "x"}, "whole number of pixels"},
        {"panel width beyond an int", {"--panel-width=2147483648", "x"}, "from 0 to 2147483647"},
        {"panel width far beyond", {"--panel-width=99999999999999999999", "x"}, "whole number"},
        {"negative width", {"-w", "-1", "x"}, "whole number of terminal columns"},
        {"width with a unit", {"--width=80cols", "x"}, "not '80cols'"},
        {"unknown format", {"--format=pdf", "x"}, "--format is text or html, not 'pdf'"},
        {"fragment of text", {"--format=text", "--fragment", "x"}, "goes with --format=html"},
        // display characters
        {"empty display characters", {"-c", "", "x"}, "display characters are empty"},
        {"display characters of no UTF-8", {"-c", "\xFF", "x"}, "are no UTF-8 text"},
        {"a control character", {"-c", "#\t", "x"}, "hold a control character"},
        {"only a combining mark", {"-c", "\xCC\x81", "x"}, "take no column on the screen"},
        {"--gbk and a tab", {"--gbk", "-c", "#\t", "x"}, "'#\\x09' hold a control character"},
        {"--gbk and a C1 control", {"--gbk", "-c", "\xC2\x9B", "x"}, "hold a control character"},
        // the user's control characters and stray bytes escaped (the terminal took them raw)
        {"an escape in D", {"-c", "\x1B]0;pwned\x07", "x"}, "'\\x1b]0;pwned\\x07' are no UTF-8"},
        {"a C1 control and a stray byte in D", {"-c", "\xC2\x9B\xFF", "x"}, "'\\xc2\\x9b\\xff'"},
        {"an escape in an unknown option", {"--\x1B[2J", "x"}, "option '--\\x1b[2J'"},
        {"an escape in a value", {"-w", "8\x1B", "x"}, "not '8\\x1b'"},
        {"an escape in --blank", {"-c", "#", "--blank=\x1B", "x"}, "--blank '\\x1b' is no UTF-8"},
        {"blank narrower than D", {"-c", "田", "--blank", " ", "x"}, "is 1 column(s) wide"},
        {"blank wider than D", {"-c", "#", "--blank=　", "x"}, "must be equally wide"},
        {"empty blank", {"-c", "#", "--blank=", "x"}, "is 0 column(s) wide"},
        // what --exact and --gbk keep
        {"--exact and a width", {"--exact", "-w", "80", "x"}, "--width would change"},
        {"--gbk and the terminal", {"--gbk", "-t", "x"}, "--terminal would change"},
        {"--exact and --blank", {"--exact", "--blank=x", "x"}, "--blank would change"},
        {"--gbk and html", {"--gbk", "--format=html", "x"}, "--format=html would change"},
        {"--exact and a fragment", {"--exact", "--fragment", "x"}, "--fragment would change"},
        // an option that another takes in is named as that one
        {"--gbk and --preview of a --font",
         {"--gbk", "--preview", "--font=Unifont", "x"},
         "--preview would change the picture, and --gbk"},
        {"--exact and a fragment of html",
         {"--format=html", "--fragment", "--exact", "x"},
         "--fragment would change the picture"},
        {"a panel width and --preview of a --font",
         {"--panel-width=5", "--font=Unifont", "--preview", "x"},
         "leave out --panel-width, or --preview"},
        {"--exact and --gbk: --exact is named",
         {"--gbk", "--exact", "-t", "x"},
         "and --exact keeps"},
        {"--gbk and --trim",
         {"--gbk", "--trim", "x"},
         "--trim would change the picture, and --gbk"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A row whose command line is accepted gives an empty error, which can't contain the
        // expected part, so it fails as well.
        const std::string error = parse(row.args).error;
        EXPECT_THAT(error, HasSubstr(row.error)) << error;
        // Searches the whole message, not just the part the row names, for the raw escape, tab and
        // bell characters that rows put into their arguments.
        EXPECT_FALSE(std::any_of(error.begin(), error.end(), [](char c) {
            return c == '\x1B' || c == '\t' || c == '\x07';
        })) << "a control character in the message";
    }
    // --exact and --gbk take D in code page 936 as before, characters it lacks included.
    EXPECT_EQ(parse({"--gbk", "-c", "😀", "x"}).error, "");
    // The same byte is refused in the rows above, where neither --exact nor --gbk is given. The
    // tab below differs further: --gbk refuses it and only --exact takes it.
    EXPECT_EQ(parse({"--exact", "-c", "\xFF", "x"}).error, "");
    // --exact writes what the window would, whose box takes a tab.
    EXPECT_EQ(parse({"--exact", "-c", "#\t", "x"}).error, "");
}

TEST(OptionsTest, HelpListsTheTable) {
    // The expected pieces include line breaks and indentation, so they pin the layout as well as
    // the words. Rewording an option's text or changing the wrap width can move these breaks, and
    // the pieces then have to follow.
    const std::string help = cli::helpText();
    // An option with a short name, one without, a valued one whose text has a number in it,
    // continuation lines, and "--", which is no row.
    for (const char* line : {
             "\n  -c, --chars=D        the display characters of an inked pixel (default "
             "\"Ruvo\"); any UTF-8\n                       text a terminal shows",
             "\n      --fragment       with html, only the <pre> elements",
             "\n                       needs, so that a long text is drawn whole; 498 with "
             "--exact)\n      --font=PATTERN ",
             "the em of the desktop font in pixels, 6 to 256 (default: a bitmap face's\n",
             "\n  -V, --version        show the version and exit\n  --                   end "
             "the options",
         })
        EXPECT_THAT(help, HasSubstr(line)) << line;
    // Texts of the table carry fields in braces that are replaced when the help is built; a brace
    // that survives means a field was not recognised.
    EXPECT_THAT(help, Not(HasSubstr("{"))) << "a {name} left in the help";
    // The options that --exact refuses, as the table's clashes have them.
    std::string flowing = help;
    // Line breaks become spaces so that the sentence below matches wherever it was wrapped. This
    // works for text whose continuation lines aren't indented, since indentation would leave
    // several spaces in a row.
    std::replace(flowing.begin(), flowing.end(), '\n', ' ');
    // The list is closed by "and --preview (exit status 2)", so a clash added to the table for
    // these options changes the sentence and must be added here, and in
    // RefusalsNameBothSidesOfAClash too.
    EXPECT_THAT(flowing,
                HasSubstr("they refuse -w N other than 0, -t, --blank, --format=html, "
                          "--fragment, --trim, --style=half, --style=quadrant, --style=braille, "
                          "--ink, --gradient, --gradient-rows, --font, --size and --preview "
                          "(exit status 2)."));
    // Goes through the table itself, so a new option is checked without an edit here.
    for (const cli::OptionRow& row : cli::kOptionTable) {
        SCOPED_TRACE(row.longName);
        // Both prefixes are six characters wide: "  -c, " for a row with a short name and six
        // spaces for one without. That puts the two dashes of the long names in one column.
        const std::string names =
            row.shortName ? std::string("  -") + row.shortName + ", --" : std::string("      --");
        EXPECT_THAT(help, HasSubstr("\n" + names + row.longName));
    }
}

// --help shows the sections that the manual page shows too, every entry of them.
TEST(OptionsTest, HelpShowsTheSections) {
    const std::string help = cli::helpText();
    // The arrays are turned into spans so that one loop can run over both, whatever their lengths.
    // Only the first 30 characters of a paragraph are compared, because the help wraps it further
    // on; optionText comes before substr so that a field in braces is filled in before the cut.
    for (const auto& paragraphs : {std::span<const std::string_view>(cli::kDescription),
                                   std::span<const std::string_view>(cli::kOptionNotes)})
        for (const std::string_view paragraph : paragraphs)
            EXPECT_THAT(help, HasSubstr("\n\n" + cli::optionText(paragraph).substr(0, 30)));
    // The term, two spaces and 40 characters of text still fit on the entry's first line, before
    // any wrapping.
    for (const cli::HelpEntry& status : cli::kExitStatuses)
        EXPECT_THAT(help, HasSubstr("\n  " + std::string(status.term) + "  " +
                                    cli::optionText(status.text).substr(0, 40)));
    // Only the term is looked for, which may itself hold a field and so goes through optionText.
    for (const cli::HelpEntry& file : cli::kFiles)
        EXPECT_THAT(help, HasSubstr("\n  " + cli::optionText(file.term)));
    for (const cli::HelpExample& example : cli::kExamples) {
        // The command stands on its own line and what it does starts on the next, nine columns in;
        // 20 characters of that are enough to recognise it.
        std::string shown = "\n  " + cli::optionText(example.command) + "\n         " +
                            cli::optionText(example.about).substr(0, 20);
        EXPECT_THAT(help, HasSubstr(shown));
        // An example without output shows none. Otherwise its first line must appear complete,
        // between its indentation and a line break; when the output is a single line, find gives
        // npos and substr takes all of it.
        if (!example.output.empty()) {
            EXPECT_THAT(
                help,
                HasSubstr("\n         " +
                          std::string(example.output.substr(0, example.output.find('\n'))) + "\n"));
        }
    }
    // Pins how a wrapped entry continues: five spaces, which is where the text begins after "  2
    // ".
    EXPECT_THAT(help, HasSubstr("\n  2  The command line is wrong (an unknown option, a wrong "
                                "value, or options that do not go\n     together)"));
}

// Gives every option once by its long name and accepts any outcome except the message that the row
// has no function to apply it.
TEST(OptionsTest, EveryRowOfTheTableIsApplied) {
    for (const cli::OptionRow& row : cli::kOptionTable) {
        SCOPED_TRACE(row.longName);
        // A flag must not get a value and a valued option needs one, hence the "=1" for the latter
        // only. The 1 need not suit the option: "--format=1" is refused for its value, and that is
        // fine here.
        const std::string option =
            std::string("--") + row.longName + (row.value.empty() ? "" : "=1");
        EXPECT_THAT(parse({option, "x"}).error, Not(HasSubstr("has no apply")));
    }
}

// The arguments that put an option in force under `name`, as its row's inForce names it.
std::vector<std::string> argumentsFor(std::string_view name) {
    // The name has to be one the table knows, since the row is used unchecked below; the test that
    // calls this asserts it for the second option of a clash beforehand.
    const cli::OptionRow* row = cli::rowNamed(name);
    // A name that carries its value, such as "--format=html", is already a complete argument, and
    // so is a flag.
    if (name.find('=') != std::string_view::npos || row->value.empty()) return {std::string(name)};
    // Each value must be accepted on its own and must put the option in force. The blank is four
    // spaces because the default characters "Ruvo" take four columns, and the width is 5 because a
    // width of 0 clashes with nothing. A valued option that enters a clash needs an entry here.
    const std::pair<std::string_view, std::string_view> values[] = {
        {"chars", "abcd"},    {"width", "5"},           {"blank", "    "},
        {"ink", "red"},       {"gradient", "red,blue"}, {"gradient-rows", "red,blue"},
        {"panel-width", "5"}, {"font", "Unifont"},      {"size", "16"}};
    for (const auto& [option, value] : values)
        if (option == row->longName) return {std::string(name) + "=" + std::string(value)};
    // Marks the test as failed but doesn't stop it, so the caller goes on with no arguments for
    // this option.
    ADD_FAILURE() << "no value to give " << name;
    return {};
}

// Every clash of the table refuses its two options, whichever comes first, with its message;
// each of them alone is taken.
TEST(OptionsTest, EveryClashOfTheTableIsRefused) {
    // Counts the pairs that were really tried, for the check at the end.
    int clashes = 0;
    for (const cli::OptionRow& row : cli::kOptionTable) {
        for (const cli::OptionClash& clash : row.clashes) {
            // A clash belongs to the whole option, or to one value of it when `as` is set, as with
            // "--format=text" against "--fragment".
            const std::string self =
                clash.as.empty() ? std::string("--") + row.longName : std::string(clash.as);
            for (const std::string_view with : clash.with) {
                SCOPED_TRACE(self + " " + std::string(with));
                // ASSERT and not EXPECT, because the next line and argumentsFor dereference what
                // the lookup returns.
                ASSERT_NE(cli::rowNamed(with), nullptr) << "a clash with no option";
                ASSERT_TRUE(row.inForce && cli::rowNamed(with)->inForce) << "no inForce";
                // Builds the expected message from the table's own sentence, so the wording can
                // change without an edit here.
                std::string want(clash.why);
                // Replaces every occurrence of each field, searching from the start again after
                // each one. The loop ends because an option's name never contains the field that
                // it replaces.
                for (const auto& [field, text] :
                     {std::pair<std::string, std::string>{"{this}", self},
                      {"{other}", std::string(with)}})
                    for (std::size_t at; (at = want.find(field)) != std::string::npos;)
                        want.replace(at, field.size(), text);
                const std::vector<std::string> a = argumentsFor(self), b = argumentsFor(with);
                // Tries both orders against the same message: {this} is the option whose row holds
                // the clash, not the one that comes first on the command line.
                for (const auto& [first, second] : {std::pair{a, b}, std::pair{b, a}}) {
                    // The views point into the strings of `first` and `second`, which live until
                    // this round of the loop is over.
                    std::vector<std::string_view> args(first.begin(), first.end());
                    args.insert(args.end(), second.begin(), second.end());
                    args.push_back("x");
                    EXPECT_EQ(parse(args).error, want);
                }
                // Each option must pass alone. Otherwise the refusal above could come from a bad
                // value and not from the combination.
                for (const auto& alone : {a, b}) {
                    std::vector<std::string_view> args(alone.begin(), alone.end());
                    args.push_back("x");
                    EXPECT_EQ(parse(args).error, "") << alone.front();
                }
                ++clashes;
            }
        }
    }
    // Without this floor the test would pass when the table's clashes were empty. It is a lower
    // bound, so adding clashes needs no change.
    EXPECT_GE(clashes, 20) << "the table's clashes were not found";
}

// What the sentences of clashes say, from the rows: both sides of a clash, and one value of an
// option apart from the option.
TEST(OptionsTest, RefusalsNameBothSidesOfAClash) {
    // The lookup result is dereferenced unchecked, so the names must exist. They are given without
    // dashes here and with them in argumentsFor.
    const auto of = [](std::string_view name) { return cli::refusals(*cli::rowNamed(name)); };
    using Refusals = std::vector<std::pair<std::string, std::vector<std::string>>>;
    // Turns the refusals into nested pairs and vectors, which can be compared with == and which
    // the test framework can print when they differ.
    const auto plain = [](const std::vector<cli::OptionRefusal>& refusals) {
        Refusals out;
        for (const auto& r : refusals) out.emplace_back(r.as, r.others);
        return out;
    };
    // An empty first part stands for the option as a whole. The order of the names counts, since
    // vectors are compared element by element.
    EXPECT_EQ(plain(of("exact")),
              (Refusals{{"",
                         {"-w N other than 0", "-t", "--blank", "--format=html", "--fragment",
                          "--trim", "--style=half", "--style=quadrant", "--style=braille", "--ink",
                          "--gradient", "--gradient-rows", "--font", "--size", "--preview"}}}));
    // --format is split by value because its values clash with different options: text can't have
    // --fragment, and html can't have the other three.
    EXPECT_EQ(plain(of("format")),
              (Refusals{{"--format=text", {"--fragment"}},
                        {"--format=html", {"--preview", "--exact", "--gbk"}}}));
    // The table may state a clash on either row; here it must be found from the --panel-width
    // side.
    EXPECT_EQ(plain(of("panel-width")), (Refusals{{"", {"--font", "--size", "--preview"}}}));
    // An option without clashes gives an empty list, not an entry with an empty one.
    EXPECT_EQ(plain(of("vertical")), Refusals{});
    // The field names an option and expands to what it refuses, joined by commas with "and" before
    // the last.
    EXPECT_EQ(cli::optionText("they refuse {refused-by:panel-width}."),
              "they refuse --font, --size and --preview.");
}

// Reads a whole file for the tests on documents. A file that can't be opened gives an empty
// string, in which a search for forbidden text finds nothing, so the failure is recorded here to
// keep such a test from passing.
std::string fileText(const char* path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_TRUE(file) << "cannot read " << path;
    return text.str();
}

// The README's section on charpic-cli points to the manual page instead of restating it, and
// every option its examples use is one of the table's.
TEST(OptionsTest, ReadmeShowsOptionsOfTheTable) {
    const std::string text = fileText(CHARPIC_README);
    // The line breaks on both sides make this match the heading itself and not a mention of the
    // name in running text.
    const std::size_t start = text.find("\n## charpic-cli\n");
    // Has to stop the test, since substr throws when it starts at npos.
    ASSERT_NE(start, std::string::npos) << "no section on charpic-cli in " << CHARPIC_README;
    // The search begins one character on so as not to find this heading again. "\n## " doesn't
    // match a deeper "### " heading, so subsections stay in. When this is the last section, npos
    // minus start is still more than what is left, and substr stops at the end of the text.
    const std::string section = text.substr(start, text.find("\n## ", start + 1) - start);
    EXPECT_THAT(section, HasSubstr("`man charpic-cli`"));
    std::vector<std::string> used;
    // Collects the options by hand from each dash. In "--format=html" the name runs up to the "=",
    // giving "--format"; in "--gradient-rows" the inner dash belongs to the name.
    for (std::size_t at = 0; (at = section.find('-', at)) != std::string::npos; ++at) {
        // An option begins a word: "-c", "--trim", "--format=html".
        if (at && section[at - 1] != ' ' && section[at - 1] != '`') continue;
        // Steps over the first dash and a second one if there is one. After that lower-case
        // letters are taken, and a further dash only once a long name has begun, which end > at +
        // 2 ensures.
        std::size_t end = at + 1;
        if (end < section.size() && section[end] == '-') ++end;
        while (end < section.size() && (std::islower(static_cast<unsigned char>(section[end])) ||
                                        (section[end] == '-' && end > at + 2)))
            ++end;
        const std::string name = section.substr(at, end - at);
        const bool longName = name.starts_with("--");
        // Drops what is no single option: a lone "-" or "--", and one dash with several letters,
        // such as a bundle. "-V" is dropped too, because its capital isn't collected.
        if (name.size() < (longName ? 3u : 2u) || (!longName && name.size() != 2)) continue;
        used.push_back(name);
        // Goes on behind the name; the loop's ++at then skips the character that ended it, which
        // is no part of a new option.
        at = end;
    }
    // Guards against a scan that finds nothing, which would let the loop below pass. The section
    // must therefore keep an example with --font.
    EXPECT_THAT(used, ::testing::Contains("--font")) << "the examples were not found";
    for (const std::string& name : used) {
        // Names must match in full, so an abbreviation that the parser would accept still fails
        // here.
        const bool known = std::any_of(
            std::begin(cli::kOptionTable), std::end(cli::kOptionTable), [&](const auto& row) {
                return name == std::string("--") + row.longName ||
                       (row.shortName && name == std::string("-") + row.shortName);
            });
        EXPECT_TRUE(known) << "the README shows " << name << ", which is no option";
    }
}

// The prose of --help and of the manual page takes what the program's constants say from them
// (optionText), so that it cannot tell another number than the program keeps to.
TEST(OptionsTest, ProseWritesNoConstantOut) {
    // These are the source texts before their fields are filled in, not the finished help, which
    // does show the values.
    for (const char* path : {CHARPIC_MAN_TEMPLATE, CHARPIC_OPTIONS_SOURCE, CHARPIC_OPTION_TABLE}) {
        const std::string text = fileText(path);
        // The size limit is shifted right by 20 bits to turn bytes into MiB, as prose would give
        // it. The width is searched for as bare digits, so it is also found inside a longer
        // number.
        for (const std::string& value :
             {std::to_string(convert::kPanelClientWidth),
              std::to_string(convert::kPictureSizeLimit >> 20) + " MiB",
              std::string(convert::kDefaultChars), std::string(font::kSingleByteFont.fileName),
              std::string(font::kSingleByteFont.package),
              std::string(font::kDoubleByteFont.fileName),
              std::string(font::kDoubleByteFont.package)})
            EXPECT_THAT(text, Not(HasSubstr(value))) << path << " writes out " << value;
    }
}

}  // namespace

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "options.h"

namespace {

using cli::Options;

cli::Parsed parse(const std::vector<std::string_view>& args) { return cli::parseArguments(args); }

TEST(OptionsTest, GnuStyleCommandLines) {
    struct Row {
        const char* name;
        std::vector<std::string_view> args;
        std::string chars;
        bool vertical;
        std::optional<int> panelWidth;
        std::optional<std::string> text;
    };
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
        // where options stand
        {"options after TEXT", {"a", "-v", "b"}, "Ruvo", true, {}, "a b"},
        {"-- ends the options", {"--", "-v", "--chars=x"}, "Ruvo", false, {}, "-v --chars=x"},
        {"a lone - is TEXT", {"-"}, "Ruvo", false, {}, "-"},
        {"unambiguous abbreviations", {"--vert", "--ch=#", "--panel=5", "x"}, "#", true, 5, "x"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const cli::Parsed p = parse(row.args);
        ASSERT_EQ(p.error, "");
        EXPECT_EQ(p.options.chars, row.chars);
        EXPECT_EQ(p.options.vertical, row.vertical);
        EXPECT_EQ(p.options.panelWidth, row.panelWidth);
        EXPECT_EQ(p.options.text, row.text);
    }
    const Options flags = parse({"--exact", "--gbk", "-hV"}).options;
    EXPECT_TRUE(flags.exact && flags.gbk && flags.help && flags.version);
}

TEST(OptionsTest, ErrorsSayWhatIsWrong) {
    struct Row {
        const char* name;
        std::vector<std::string_view> args;
        std::string error;  // a part of the message
    };
    const Row rows[] = {
        {"unknown long option", {"--bogus", "x"}, "unknown option '--bogus'"},
        {"unknown short option in a bundle", {"-vq", "x"}, "unknown option '-q'"},
        {"nameless long option", {"--=x"}, "unknown option '--'"},
        {"ambiguous abbreviation", {"--ver"}, "ambiguous; it could be --vertical --version"},
        {"flag with a value", {"--exact=yes", "x"}, "--exact takes no value"},
        {"missing value at the end", {"x", "-c"}, "--chars (-c) needs a value"},
        {"missing long value", {"x", "--panel-width"}, "--panel-width needs a value"},
        {"negative width", {"--panel-width=-5", "x"}, "not '-5'"},
        {"signed width", {"--panel-width=+5", "x"}, "not '+5'"},
        {"width with a unit", {"--panel-width=12px", "x"}, "not '12px'"},
        {"empty width", {"--panel-width=", "x"}, "whole number of pixels"},
        {"width beyond an int", {"--panel-width=2147483648", "x"}, "from 0 to 2147483647"},
        {"width far beyond", {"--panel-width=99999999999999999999", "x"}, "whole number"},
        {"empty display characters", {"-c", "", "x"}, "display characters are empty"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_NE(parse(row.args).error.find(row.error), std::string::npos)
            << parse(row.args).error;
    }
}

TEST(OptionsTest, HelpNamesEveryOption) {
    const std::string help = cli::helpText();
    for (const char* name : {"--chars", "-c,", "--vertical", "-v,", "--panel-width", "--exact",
                             "--gbk", "--help", "--version", "Exit status", "glyphs.bin"})
        EXPECT_NE(help.find(name), std::string::npos) << name;
    EXPECT_EQ(cli::versionText().rfind("charpic-cli ", 0), 0u);
}

}  // namespace

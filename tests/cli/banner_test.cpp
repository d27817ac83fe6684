// charpic-cli as a banner tool, run whole: widths on the screen, a terminal's width from a
// pseudo-terminal, HTML read back by a parser and rendered in Chromium, trimmed margins.
#include <fcntl.h>
#include <pty.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utf8proc.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "process.h"
#include "suitefolder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using ::testing::HasSubstr;

namespace {

namespace fs = std::filesystem;

using clitest::Ran;
using clitest::readFile;

// Copies the stretches between matches into a new string and puts `to` after each, so inserted
// text is not searched again. `from` must not be empty: an empty match would leave `at` where it
// is and the loop would not end.
std::string replaceAll(const std::string& s, std::string_view from, std::string_view to) {
    std::string result;
    std::size_t at = 0;
    for (std::size_t next; (next = s.find(from, at)) != std::string::npos; at = next + from.size())
        result.append(s, at, next - at).append(to);
    // What follows the last match, or the whole string when there was none.
    return result.append(s, at);
}

// Splits at LF and drops it. A line end at the end of the text opens no further line, so
// "a\n\nb\n" gives "a", "" and "b", and an empty text gives no lines at all.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The pictures of an output, split at the empty line between two (none of the texts here
// makes an empty line of its own).
std::vector<std::vector<std::string>> picturesOf(const std::string& out) {
    // Starts with one open picture, so that back() is valid for the first line.
    std::vector<std::vector<std::string>> pictures(1);
    for (const std::string& line : linesOf(out)) {
        if (line.empty())
            pictures.emplace_back();
        else
            pictures.back().push_back(line);
    }
    // An output with no lines leaves the opening picture unfilled, which would count as a picture.
    // Removing it makes an empty output give zero pictures.
    if (pictures.back().empty()) pictures.pop_back();
    return pictures;
}

// Terminal columns of a UTF-8 line, straight from utf8proc's character widths.
int columnsOf(const std::string& line) {
    // utf8proc reads unsigned bytes, while std::string holds char.
    const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(line.data());
    utf8proc_ssize_t left = static_cast<utf8proc_ssize_t>(line.size());
    int columns = 0;
    while (left > 0) {
        utf8proc_int32_t c = 0;
        const utf8proc_ssize_t n = utf8proc_iterate(p, left, &c);
        // Bytes that are not UTF-8 make the whole line count as -1, a value no sum of character
        // widths can give.
        if (n <= 0) return -1;
        // A full-width character such as 田 adds 2, '#' adds 1 and a combining mark adds 0, so "e"
        // with an acute accent after it comes to 1 column from 3 bytes.
        columns += utf8proc_charwidth(c);
        p += n;
        left -= n;
    }
    return columns;
}

// Two ways to run the program: run() with its output going to files, and runOnTerminal() with a
// pseudo-terminal as its output. Both keep the glyph cache under s_dir and start from the same
// cleared variables, so the shell that starts the tests does not change what they see.
class BannerTest : public SuiteFolder<BannerTest> {
protected:
    // The pointers lead into the strings of `args`, so `args` must outlive the result and stay
    // unchanged. The casts are there because execv takes char* without const, though it does not
    // write through them.
    static std::vector<char*> argvOf(const std::vector<std::string>& args) {
        std::vector<char*> argv{const_cast<char*>(CHARPIC_CLI)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        // execv has no count of the arguments and finds their end by this null pointer.
        argv.push_back(nullptr);
        return argv;
    }

    // Called in the forked child alone, so the test process keeps its own environment. COLUMNS,
    // NO_COLOR and COLORTERM are removed because each can change the width or the colours that a
    // test expects.
    static void childEnvironment(const std::vector<std::pair<std::string, std::string>>& env) {
        ::setenv("XDG_CACHE_HOME", (s_dir / "cache").c_str(), 1);
        ::unsetenv("COLUMNS");
        ::unsetenv("NO_COLOR");
        ::unsetenv("COLORTERM");
        // Comes after the removals, so a row that names COLUMNS or NO_COLOR gets its value, also
        // an empty one, which counts as set.
        for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
    }

    // charpic-cli with these arguments, standard input and environment; output to files.
    static Ran run(const std::vector<std::string>& args, const std::string& input = {},
                   const std::vector<std::pair<std::string, std::string>>& env = {}) {
        // The same variables as in childEnvironment, with std::nullopt where that function unsets
        // one. A row's result then does not depend on which of the two ways ran it.
        std::vector<clitest::Setting> settings{{"XDG_CACHE_HOME", (s_dir / "cache").string()},
                                               {"COLUMNS", std::nullopt},
                                               {"NO_COLOR", std::nullopt},
                                               {"COLORTERM", std::nullopt}};
        // The caller's settings follow the defaults, in the same order as in childEnvironment.
        for (const auto& [name, value] : env) settings.emplace_back(name, value);
        return clitest::run(CHARPIC_CLI, args, input, s_dir, settings);
    }

    // charpic-cli with its standard output on a pseudo-terminal of `columns` columns; what it
    // wrote there, with the terminal's CR LF back to LF.
    static Ran runOnTerminal(const std::vector<std::string>& args, unsigned short columns,
                             const std::vector<std::pair<std::string, std::string>>& env = {}) {
        // The size is handed to forkpty, so the terminal has its width before the child runs and
        // there is no moment at which the program could read another one.
        winsize size{};
        size.ws_row = 24;
        size.ws_col = columns;
        int master = -1;
        // Built before the fork, so the child has just its environment to set before it turns into
        // the program.
        std::vector<char*> argv = argvOf(args);
        // The child gets the terminal as its standard input, output and error alike. Warnings
        // therefore land in `out` among the picture, and `err` stays empty for a run made this
        // way.
        const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
        // execv returns only when it fails. The child then leaves with 127, as a shell does for a
        // command it can't run, and through _exit, so that it does not run the test program's own
        // exit handlers.
        if (pid == 0) {
            childEnvironment(env);
            ::execv(CHARPIC_CLI, argv.data());
            ::_exit(127);
        }
        Ran ran;
        // Without a child there is nothing to read or wait for, so the caller gets a Ran as it was
        // constructed.
        if (pid < 0) return ran;
        char buffer[4096];
        // Reads until the child has closed its side. Linux reports that on a pseudo-terminal as an
        // error (EIO) rather than as 0 bytes, so both end the loop. Reading must come before
        // waitpid: a child that has filled the terminal's buffer blocks until somebody reads, and
        // waiting first would hang.
        for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;) ran.out.append(buffer, n);
        ::close(master);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A child ended by a signal gets 128 plus the signal's number, as in a shell: SIGSEGV, 11,
        // gives 139. A crash thus can't pass for exit status 0.
        ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        // Done on the whole output and not on each buffer, since a CR LF may be split between two
        // reads.
        ran.out = replaceAll(ran.out, "\r\n", "\n");
        return ran;
    }
};

// Each row is drawn with its own D and width, and its output is measured in terminal columns
// rather than bytes, which differ for all but ASCII.
TEST_F(BannerTest, EveryLineFitsTheWidthAndLinesOfAPictureAreEquallyWide) {
    struct Row {
        const char* name;
        std::string text;
        std::string chars;
        int width;
        bool vertical = false;
        // Checked by hand: how many pictures, and the first one's width in columns.
        std::size_t pictures = 0;
        // 0 leaves the first picture's width unchecked.
        int firstColumns = 0;
        // Set where a single character is wider than the width. It is then drawn all the same, and
        // the program must say so on standard error.
        bool tooWide = false;
    };
    // A character takes 6 pixels, a full-width one 12, and each pixel takes the columns of D.
    // "hello world foo" with '#' at 40 columns: "hello" is 30 and "hello world" would be 66, so
    // the three words become three pictures. "Hi 你好 there" with the 4 columns of "Ruvo" at 80: Hi
    // (48), 你 (48), 好 (48), the (72), re (48), five pictures.
    const Row rows[] = {
        {"cut before the spaces", "hello world foo", "#", 40, false, 3, 30},
        {"Chinese cut anywhere", "中文字符图", "田", 50, false, 3, 48},
        {"mixed, a D of 4 columns", "Hi 你好 there", "Ruvo", 80, false, 5, 48},
        {"emoji D", "AB C", "😀", 30, false, 2, 24},
        {"full-width D, wide enough for all", "中A", "田", 100, false, 1, 36},
        {"a combining mark takes no column", "Hi", "e\xCC\x81", 6, false, 2, 6},
        {"exactly as wide as the width", "abcd", "#", 24, false, 1, 24},
        {"one column short", "abcd", "#", 23, false, 2, 18},
        {"no limit", "a long line of text", "#", 0, false, 1, 114},
        {"vertical blocks fit", "a中b", "##", 24, true, 1, 0},
        {"a full-width character wider than the width", "中a", "#", 8, false, 2, 12, true},
        {"a vertical block wider than the width", "a中", "#", 10, true, 1, 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> args{"-c", row.chars, "-w", std::to_string(row.width)};
        if (row.vertical) args.push_back("-v");
        args.insert(args.end(), {"--", row.text});
        const Ran ran = run(args);
        ASSERT_EQ(ran.status, 0) << ran.err;
        // Compared as two truth values, so a missing warning fails and so does one that nothing
        // called for.
        EXPECT_EQ(ran.err.find("wider on their own") != std::string::npos, row.tooWide) << ran.err;
        // A vertical output can hold empty lines between its blocks, so picturesOf would split it
        // in the wrong places. It is taken as one picture.
        const auto pictures = row.vertical ? std::vector<std::vector<std::string>>{linesOf(ran.out)}
                                           : picturesOf(ran.out);
        EXPECT_EQ(pictures.size(), row.pictures);
        for (const auto& picture : pictures) {
            // The height of the font's cell. The ASSERT also makes sure that front() below has a
            // line to give.
            if (!row.vertical) {
                ASSERT_EQ(picture.size(), 12u);
            }
            const int first = columnsOf(picture.front());
            for (const std::string& line : picture) {
                const int columns = columnsOf(line);
                // Width 0 means no limit, and the tooWide rows go past their width on purpose, so
                // neither can be held to it.
                if (row.width > 0 && !row.tooWide) {
                    EXPECT_LE(columns, row.width) << line;
                }
                // Left out for vertical pictures, whose blocks are 6 or 12 pixels wide depending
                // on the character.
                if (!row.vertical) {
                    EXPECT_EQ(columns, first) << line;
                }
            }
        }
        if (row.firstColumns) {
            EXPECT_EQ(columnsOf(pictures.front().front()), row.firstColumns);
        }
    }
}

// The picture of every piece is the picture of its part of the text, so the ink of the pieces
// side by side is the ink of the whole line (the blank columns aside: spaces at a cut are left
// out).
TEST_F(BannerTest, TheInkOfAWrappedTextIsTheInkOfTheWhole) {
    // Turns pictures into a list of their inked columns, each a string of 12 characters read from
    // top to bottom. It counts bytes as columns, which holds because D is '#' here.
    const auto inkColumns = [](const std::vector<std::vector<std::string>>& pictures) {
        // Row by row, the pieces side by side; then only the columns that hold ink.
        std::vector<std::string> rows(12);
        for (const auto& picture : pictures) {
            // EXPECT and not ASSERT, since ASSERT needs a function that returns nothing and this
            // lambda returns a list. The loop below therefore checks the height again before it
            // reads a row.
            EXPECT_EQ(picture.size(), 12u);
            for (std::size_t y = 0; y < 12 && y < picture.size(); ++y) rows[y] += picture[y];
        }
        std::vector<std::string> columns;
        for (std::size_t x = 0; x < rows[0].size(); ++x) {
            std::string column;
            // A row shorter than the first is read as blank past its end.
            for (const std::string& r : rows) column += x < r.size() ? r[x] : ' ';
            // Blank columns are dropped on both sides of the comparison, because a cut at a space
            // removes that space's 6 columns from the wrapped form.
            if (column.find('#') != std::string::npos) columns.push_back(column);
        }
        return columns;
    };
    // A text cut at spaces, a mixed one that may be cut between Chinese characters, and one with
    // no space, which has to be cut inside the word.
    for (const std::string text :
         {"The quick brown fox jumps over the lazy dog", "中文字符图，标点（全角）与 Latin 混排",
          "nospacesatallinthisverylongword"}) {
        SCOPED_TRACE(text);
        const auto whole = inkColumns(picturesOf(run({"-c", "#", "-w", "0", "--", text}).out));
        // 13 holds one full-width character (12 columns) or two others, with a column left over.
        // 150 is still narrower than the shortest text, whose 31 letters make 186 columns.
        for (const int width : {13, 40, 80, 150}) {
            SCOPED_TRACE(width);
            const auto wrapped =
                picturesOf(run({"-c", "#", "-w", std::to_string(width), "--", text}).out);
            // Without this a program that ignored -w would pass, as its one picture has the ink of
            // the whole.
            EXPECT_GT(wrapped.size(), 1u);
            EXPECT_EQ(inkColumns(wrapped), whole);
        }
    }
}

// The expected outputs come from runs with an explicit -w, so the rows ask just which width was
// chosen, not how a picture looks.
TEST_F(BannerTest, TheTerminalsWidthComesFromTheTerminal) {
    const std::string text = "hello world foo";
    const std::string at40 = run({"-c", "#", "-w", "40", text}).out;
    const std::string at80 = run({"-c", "#", "-w", "80", text}).out;
    const std::string unlimited = run({"-c", "#", "-w", "0", text}).out;
    // The text is 90 columns wide unlimited, three pictures at 40 and two at 80 ("hello world" is
    // 66). If a limit made no difference to the output, the rows could not tell the sources of the
    // width apart.
    ASSERT_NE(at40, unlimited);
    ASSERT_NE(at80, unlimited);
    struct Row {
        const char* name;
        std::vector<std::string> args;
        bool onTerminal;
        std::vector<std::pair<std::string, std::string>> env;
        std::string out;
    };
    const Row rows[] = {
        {"a terminal: its width by default", {"-c", "#", text}, true, {}, at40},
        {"a terminal: its width before $COLUMNS",
         {"-c", "#", text},
         true,
         {{"COLUMNS", "200"}},
         at40},
        {"-t on a terminal", {"-t", "-c", "#", text}, true, {}, at40},
        {"-w 0 on a terminal: no limit", {"-w", "0", "-c", "#", text}, true, {}, unlimited},
        {"a pipe: no limit, whatever $COLUMNS says",
         {"-c", "#", text},
         false,
         {{"COLUMNS", "40"}},
         unlimited},
        {"-t on a pipe: $COLUMNS", {"-t", "-c", "#", text}, false, {{"COLUMNS", "40"}}, at40},
        {"-t on a pipe, no $COLUMNS: 80", {"-t", "-c", "#", text}, false, {}, at80},
        {"-t on a pipe, $COLUMNS no number: 80",
         {"-t", "-c", "#", text},
         false,
         {{"COLUMNS", "wide"}},
         at80},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The terminal is 40 columns wide in each row, so a row whose $COLUMNS says 200 shows
        // which of the two wins.
        const Ran ran =
            row.onTerminal ? runOnTerminal(row.args, 40, row.env) : run(row.args, {}, row.env);
        EXPECT_EQ(ran.status, 0);
        EXPECT_EQ(ran.out, row.out);
    }
}

// The text of an HTML output as html_text.py (Python's html.parser) reads it.
std::string htmlText(const fs::path& page) {
    // The path is put between single quotes for the shell, so it must not hold one itself.
    const std::string command = "python3 '" CHARPIC_HTML_TEXT "' < '" + page.string() + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    // The caller has asserted that the expected text is not empty, so an empty result fails its
    // comparison.
    if (!pipe) return {};
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, n);
    // pclose waits for the command and gives its status, so a parser that stopped with an error
    // fails the test even if what it had printed looks right.
    EXPECT_EQ(::pclose(pipe), 0) << command;
    return text;
}

// Every SGR sequence of an output left out.
std::string withoutSgr(const std::string& s) {
    // Drops everything from ESC [ to the next 'm', which is right for SGR sequences alone: another
    // kind of sequence has a different final letter, and the text up to the next 'm' would go with
    // it.
    std::string out;
    for (std::size_t at = 0; at < s.size();) {
        if (s[at] == '\x1b' && at + 1 < s.size() && s[at + 1] == '[') {
            const std::size_t end = s.find('m', at);
            // A sequence without its 'm' drops the rest of the output, so the comparison with the
            // plain picture fails.
            if (end == std::string::npos) break;
            at = end + 1;
        } else {
            out += s[at++];
        }
    }
    return out;
}

// The GNU and NO_COLOR conventions: --colour against the environment and where the output goes.
TEST_F(BannerTest, ColoursFollowTheConventions) {
    // Palette is the 256-colour form of SGR, TrueColour the form with red, green and blue, and Css
    // a colour in the style of an HTML element.
    enum class Shown { None, Palette, TrueColour, Css };
    struct Row {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::pair<std::string, std::string>> env;
        bool onTerminal;
        Shown shown;
    };
    using enum Shown;
    const std::vector<std::string> kRed = {"--ink=red"};
    // Puts --ink=red before a row's own options. The one row that does not use it shows that
    // --colour=always alone colours nothing.
    const auto with = [&](std::vector<std::string> more) {
        more.insert(more.begin(), kRed.begin(), kRed.end());
        return more;
    };
    const Row rows[] = {
        {"auto, a pipe", with({}), {}, false, None},
        {"auto, a terminal", with({}), {}, true, Palette},
        {"auto, a terminal, COLORTERM=truecolor",
         with({}),
         {{"COLORTERM", "truecolor"}},
         true,
         TrueColour},
        {"auto, a terminal, COLORTERM=24bit", with({}), {{"COLORTERM", "24bit"}}, true, TrueColour},
        {"auto, a terminal, COLORTERM of another value",
         with({}),
         {{"COLORTERM", "yes"}},
         true,
         Palette},
        {"auto, a terminal, NO_COLOR set", with({}), {{"NO_COLOR", "1"}}, true, None},
        {"auto, a terminal, NO_COLOR empty", with({}), {{"NO_COLOR", ""}}, true, Palette},
        {"--colour=auto given", with({"--colour=auto"}), {}, true, Palette},
        {"always, a pipe", with({"--colour=always"}), {}, false, Palette},
        {"always, a pipe, NO_COLOR set: the command line counts",
         with({"--colour=always"}),
         {{"NO_COLOR", "1"}},
         false,
         Palette},
        {"always, a pipe, COLORTERM=truecolor",
         with({"--colour=always"}),
         {{"COLORTERM", "truecolor"}},
         false,
         TrueColour},
        {"--color=always, the other spelling", with({"--color=always"}), {}, false, Palette},
        {"never, a terminal", with({"--colour=never"}), {{"COLORTERM", "truecolor"}}, true, None},
        {"always without --ink: nothing to colour", {"--colour=always"}, {}, false, None},
        {"the last of --colour counts",
         with({"--colour=always", "--color=never"}),
         {},
         false,
         None},
        {"HTML, auto, a pipe: CSS", with({"--format=html"}), {}, false, Css},
        {"HTML, NO_COLOR set: CSS", with({"--format=html"}), {{"NO_COLOR", "1"}}, false, Css},
        {"HTML, never", with({"--format=html", "--colour=never"}), {}, false, None},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> args = row.args;
        args.insert(args.end(), {"--style=half", "--", "I"});
        // Runs both the coloured and the plain picture with the same environment and the same kind
        // of output, so that --ink is all that differs between them.
        const auto ran = [&](const std::vector<std::string>& a) {
            return row.onTerminal ? runOnTerminal(a, 80, row.env) : run(a, {}, row.env);
        };
        const Ran coloured = ran(args);
        ASSERT_EQ(coloured.status, 0) << coloured.err;
        const bool sgr = coloured.out.find("\x1b[") != std::string::npos;
        EXPECT_EQ(sgr, row.shown == Palette || row.shown == TrueColour) << coloured.out;
        // 196 is pure red in the colour cube of the 256-colour palette: 16 + 36 × 5 for full red,
        // with no green or blue.
        if (row.shown == Palette) {
            EXPECT_THAT(coloured.out, HasSubstr("\x1b[38;5;196m"));
        }
        if (row.shown == TrueColour) {
            EXPECT_THAT(coloured.out, HasSubstr("\x1b[38;2;255;0;0m"));
        }
        EXPECT_EQ(coloured.out.find("color:#ff0000;") != std::string::npos, row.shown == Css);
        // Without its colours, the picture without --ink.
        std::vector<std::string> plain;
        // Takes out --ink and leaves --colour, so the plain run still goes through the row's
        // colour setting.
        for (const std::string& a : args)
            if (a != kRed[0]) plain.push_back(a);
        // CSS colours are part of the markup, which withoutSgr does not take out, so those pages
        // can't be compared this way. The HTML row with --colour=never is compared, as it must
        // equal the page without --ink.
        if (row.shown != Css) {
            EXPECT_EQ(withoutSgr(coloured.out), ran(plain).out);
        }
    }
}

// Pictures of pixels are coloured and moved too, also the pieces of a long line that are
// written at once: the colours left out, or the spaces before each line, give the picture
// without them.
TEST_F(BannerTest, PixelsAreColouredAndPlacedToo) {
    const std::string longLine = "ab cd ef gh ij kl mn op qr st uv wx yz ab cd ef gh ij kl mn op";
    struct Row {
        const char* name;
        std::vector<std::string> args;  // those of the plain picture
        std::vector<std::string> more;  // its colour or place
        std::size_t spaces;             // before each line that has cells
    };
    // "Hi" is 12 columns wide, so at the right of 40 it has 28 spaces before it. At width 20 the
    // long line is cut into single words of 12 columns, since two words need 30, and centring
    // leaves (20 - 12) / 2 = 4.
    const Row rows[] = {
        {"coloured", {"-c", "#", "Hi"}, {"--ink=red", "--colour=always"}, 0},
        {"coloured, a long line cut",
         {"-c", "#", "-w", "12", longLine},
         {"--gradient=red,blue", "--colour=always"},
         0},
        {"moved right", {"-c", "#", "-w", "40", "Hi"}, {"--align=right"}, 28},
        {"centred, a long line cut", {"-c", "#", "-w", "20", longLine}, {"--align=center"}, 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The colour or place goes first because a row's own arguments end with the text.
        std::vector<std::string> args = row.more;
        args.insert(args.end(), row.args.begin(), row.args.end());
        const Ran plain = run(row.args), placed = run(args);
        ASSERT_EQ(placed.status, 0) << placed.err;
        std::string expected;
        // The empty line between two pictures must stay empty: spaces are expected before lines
        // with cells, not on that one.
        for (const std::string& line : linesOf(plain.out))
            expected += (line.empty() ? "" : std::string(row.spaces, ' ') + line) + "\n";
        EXPECT_EQ(withoutSgr(placed.out), expected);
        // The rows without spaces are the coloured ones, so escape sequences must be there and
        // must be absent from the moved pictures.
        EXPECT_EQ(placed.out.find("\x1b[") != std::string::npos, row.spaces == 0);
    }
}

TEST_F(BannerTest, HtmlReadsBackToTheTextPicture) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
        std::string input;
    };
    // Each row has something that markup could spoil: characters with a meaning in HTML,
    // full-width blanks, rows of spaces, and an empty line of input, whose picture is nothing but
    // line ends.
    const Row rows[] = {
        {"horizontal", {"-c", "田", "中A"}, ""},
        {"characters that HTML escapes", {"-c", "<&>\"'", "AB"}, ""},
        {"vertical", {"-v", "-c", "#", "a中b"}, ""},
        {"trimmed and cut to a width", {"--trim", "-w", "40", "-c", "😀", "hello world"}, ""},
        {"a blank of its own", {"-c", "田", "--blank=　", "中"}, ""},
        {"every line of standard input", {"-c", "#"}, "one\n第二行\n\nthree\n"},
        {"half", {"--style=half", "a中b"}, ""},
        {"braille, vertical, trimmed", {"--style=braille", "-v", "--trim", "a中b"}, ""},
        {"quadrant, coloured as CSS, moved right",
         {"--style=quadrant", "--gradient=red,blue", "--align=right", "-w", "60", "Ab"},
         ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string text = run(row.args, row.input).out;
        // Two empty strings would compare equal below and prove nothing.
        ASSERT_FALSE(text.empty());
        for (const char* form : {"--format=html", "--fragment"}) {
            SCOPED_TRACE(form);
            std::vector<std::string> args{form};
            args.insert(args.end(), row.args.begin(), row.args.end());
            const Ran html = run(args, row.input);
            ASSERT_EQ(html.status, 0) << html.err;
            // rfind from position 0 can match only at the start, so this asks whether the output
            // begins with the tag.
            if (std::string_view(form) == "--fragment") {
                EXPECT_EQ(html.out.rfind("<pre style=", 0), 0u);
            } else {
                EXPECT_EQ(html.out.rfind("<!DOCTYPE html>\n", 0), 0u);
                EXPECT_THAT(html.out, HasSubstr("<meta charset=\"utf-8\">"));
            }
            const fs::path page = s_dir / "page.html";
            // The stream is a temporary and closes at the end of this statement, so the page is
            // complete on disk before the parser opens it. Each row writes over the same file.
            std::ofstream(page, std::ios::binary) << html.out;
            EXPECT_EQ(htmlText(page), text);
        }
    }
}

// What Chromium makes of a page: the width in pixels of every line of every <pre>, and the
// text a reader copies (innerText), after a script measured them.
struct Rendered {
    // One list for each <pre>, in it one width for each child element, which is how a picture's
    // line is marked up.
    std::vector<std::vector<double>> widths;
    std::string text;
};

std::string unescape(std::string s) {
    s = replaceAll(s, "&lt;", "<");
    s = replaceAll(s, "&gt;", ">");
    s = replaceAll(s, "&quot;", "\"");
    s = replaceAll(s, "&#39;", "'");
    // The ampersand comes last. Done first, it would turn "&amp;lt;", which stands for the text
    // "&lt;", into "&lt;" and then into "<".
    return replaceAll(s, "&amp;", "&");
}

// Adds a script to the page that measures it and leaves the results in two <textarea> elements,
// lets headless Chromium print the page as it stands after the script, and reads the results out
// of that print.
Rendered render(const std::string& html, const fs::path& dir) {
    const std::string script = R"(<script>
const pres = Array.from(document.querySelectorAll('pre'));
const widths = document.createElement('textarea');
widths.id = 'widths';
widths.textContent = pres.map(pre => Array.from(pre.children)
    .map(line => line.getBoundingClientRect().width.toFixed(4)).join(' ')).join('\n');
const text = document.createElement('textarea');
text.id = 'text';
text.textContent = pres.map(pre => pre.innerText).join('\n');
document.body.append(widths, text);
</script>
)";
    std::string page = html;
    // A whole page gets the script before its </body>. A fragment has no such tag, so the script
    // goes at the end, after the <pre> it has to find.
    const std::size_t body = page.find("</body>");
    page.insert(body == std::string::npos ? page.size() : body, script);
    const fs::path file = dir / "render.html";
    std::ofstream(file, std::ios::binary) << page;
    // A profile of its own keeps the run away from the settings and the lock of a browser that the
    // user may have open.
    const fs::path profile = dir / "chromium-profile";
    std::string command =
        "chromium --headless --disable-gpu --disable-background-networking "
        "--disable-component-update --disable-sync --no-first-run --user-data-dir='" +
        profile.string() + "' --dump-dom 'file://" + file.string() + "' 2>/dev/null";
    if (::geteuid() == 0) command += " --no-sandbox";  // Chromium's sandbox refuses root
    Rendered rendered;
    FILE* pipe = ::popen(command.c_str(), "r");
    // The empty result has no <pre>, so the test's check for exactly one fails.
    if (!pipe) return rendered;
    std::string dom;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        dom.append(buffer, n);
    EXPECT_EQ(::pclose(pipe), 0) << "chromium did not run (scripts/setup.sh installs it)";
    const auto between = [&](const std::string& id) {
        // The printed page also holds the script itself, but that names its elements in another
        // way, so this tag with its double quotes is found at the real element.
        const std::string open = "<textarea id=\"" + id + "\">";
        const std::size_t start = dom.find(open);
        if (start == std::string::npos) return std::string();
        const std::size_t from = start + open.size();
        return unescape(dom.substr(from, dom.find("</textarea>", from) - from));
    };
    for (const std::string& line : linesOf(between("widths"))) {
        std::istringstream in(line);
        // Opened before the numbers are read, so a <pre> without children still gets its list and
        // the index stays that of the <pre>.
        rendered.widths.emplace_back();
        for (double w; in >> w;) rendered.widths.back().push_back(w);
    }
    rendered.text = between("text");
    return rendered;
}

TEST_F(BannerTest, HtmlLinesAreEquallyWideInABrowser) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
    };
    // Each text mixes a full-width and a half-width character. The D, the blank and the style
    // vary, since a font may give ink and blank cells different widths.
    const Row rows[] = {
        {"ASCII D", {"-c", "#", "中A"}},
        {"full-width D", {"-c", "田", "中A"}},
        {"emoji D", {"-c", "😀", "中A"}},
        {"full-width D, full-width blank, trimmed", {"-c", "田", "--blank=　", "--trim", "中A"}},
        {"half", {"--style=half", "中A"}},
        {"braille, coloured", {"--style=braille", "--gradient=red,gold,blue", "中A"}},
    };
    for (const Row& row : rows) {
        for (const char* form : {"--format=html", "--fragment"}) {
            SCOPED_TRACE(std::string(row.name) + ", " + form);
            std::vector<std::string> args{form};
            args.insert(args.end(), row.args.begin(), row.args.end());
            const Ran html = run(args);
            ASSERT_EQ(html.status, 0) << html.err;
            const Rendered rendered = render(html.out, s_dir);
            // Must stop the test here if it fails, because the next line reads the first list.
            ASSERT_EQ(rendered.widths.size(), 1u) << "one <pre>";
            const std::vector<double>& lines = rendered.widths[0];
            ASSERT_GE(lines.size(), 3u);  // braille has a line for four rows
            // Lines that are all zero pixels wide are equally wide too, so the width itself is
            // checked once.
            EXPECT_GT(lines[0], 50.0);
            // The script rounds to four decimals, so 0.01 pixel leaves room for rounding and not
            // for a glyph of another width.
            for (const double w : lines) EXPECT_NEAR(w, lines[0], 0.01);
            // Copying the picture out of the browser gives the text picture.
            EXPECT_EQ(rendered.text, run(row.args).out);
        }
    }
}

TEST_F(BannerTest, TrimLeavesOutTheMarginsAroundTheInk) {
    // Adds no "--", so a caller can pass -v ahead of the text.
    const auto trimmed = [](const std::vector<std::string>& args) {
        std::vector<std::string> all{"--trim", "-c", "#"};
        all.insert(all.end(), args.begin(), args.end());
        return linesOf(run(all).out);
    };
    struct Row {
        const char* name;
        std::string text;
        std::size_t rows;     // by hand: cap height 7, descenders 2 more, from the font
        std::size_t columns;  // by hand
    };
    // A is 5 columns of ink in a cell of 6, so "AB" is 6 + 5 = 11 wide. "Ag" has the 7 rows of the
    // capital and 2 more below the baseline, 9 in all.
    const Row rows[] = {
        {"capitals", "AB", 7, 11},
        {"descenders", "gy", 7, 11},
        {"capitals and descenders", "Ag", 9, 11},
        {"a margin of spaces", "  A  ", 7, 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<std::string> picture = trimmed({row.text});
        const std::vector<std::string> full = linesOf(run({"-c", "#", row.text}).out);
        // An ASSERT, as front() and back() below need at least one row.
        ASSERT_EQ(picture.size(), row.rows);
        for (const std::string& line : picture) EXPECT_EQ(line.size(), row.columns);
        // Ink on every edge, and the rest as in the full picture, at one place in it.
        EXPECT_THAT(picture.front(), HasSubstr("#"));
        EXPECT_THAT(picture.back(), HasSubstr("#"));
        // No single row has to reach both sides, so the edges are gathered over all rows. If the
        // first or the last column had no ink anywhere, a margin would have been left.
        bool left = false, right = false;
        for (const std::string& line : picture) {
            left = left || line.front() == '#';
            right = right || line.back() == '#';
        }
        EXPECT_TRUE(left && right);
        std::size_t top = 0;
        while (top < full.size() && full[top].find('#') == std::string::npos) ++top;
        // The place is found from the first trimmed row alone. All other rows must then match at
        // the same offset, so a row that was moved sideways is noticed.
        const std::size_t x = full[top].find(picture[0]);
        ASSERT_NE(x, std::string::npos);
        for (std::size_t y = 0; y < picture.size(); ++y)
            EXPECT_EQ(full[top + y].substr(x, row.columns), picture[y]) << "row " << y;
    }
    EXPECT_EQ(trimmed({" "}), std::vector<std::string>{}) << "no ink, no rows";
    // Vertical: trimmed as a whole. The blocks stay left-aligned, the blank rows between them
    // stay, and the widest block keeps its width.
    const std::vector<std::string> vertical = trimmed({"-v", "a中"});
    const std::vector<std::string> fullVertical = linesOf(run({"-v", "-c", "#", "a中"}).out);
    // Something must have been trimmed, and each trimmed row then has a row in the full picture to
    // be compared with.
    ASSERT_LT(vertical.size(), fullVertical.size());
    std::size_t top = 0;
    while (fullVertical[top].find('#') == std::string::npos) ++top;
    // The smallest left margin over all blocks. Trimming each block by its own margin would shift
    // them against each other.
    std::size_t leftMost = std::string::npos;
    for (const std::string& line : fullVertical)
        if (line.find('#') != std::string::npos) leftMost = std::min(leftMost, line.find('#'));
    for (std::size_t y = 0; y < vertical.size(); ++y) {
        SCOPED_TRACE(y);
        const std::string& full = fullVertical[top + y];
        // A row of the full picture may be shorter than the margin, as the empty line after 中 is,
        // and substr throws for a start beyond the end. Limiting the start gives an empty string
        // instead.
        EXPECT_EQ(vertical[y], full.substr(std::min(leftMost, full.size()), vertical[y].size()));
        // The line above compares no more than the trimmed row's own length, so a row cut too
        // short would match. Here a row with ink in the full picture must have ink in the trimmed
        // one, and the other way round.
        EXPECT_EQ(full.find_last_of('#') == std::string::npos ? 0 : 1,
                  vertical[y].find('#') == std::string::npos ? 0 : 1);
    }
}

}  // namespace

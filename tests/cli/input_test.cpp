// The line reader of charpic-cli's standard input: where lines end, how long a line is held,
// and the input's errors.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "input.h"
#include "text/codepage.h"
#include "text/utf8.h"

namespace {

using cli::Line;

struct Read {
    std::vector<std::string> lines;  // "<too long>" for a line not held
    int error = 0;
};

// Every line of `input`, written into a pipe in pieces of `chunk` bytes.
Read readAll(const std::string& input, std::size_t limit, std::size_t chunk = 1 << 20) {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    std::thread writer([&] {
        for (std::size_t at = 0; at < input.size(); at += chunk)
            if (::write(fds[1], input.data() + at, std::min(chunk, input.size() - at)) < 0) break;
        ::close(fds[1]);
    });
    cli::LineReader reader(fds[0], limit);
    Read read;
    Line line;
    while (reader.next(line)) {
        if (line.kind != Line::Kind::Held) {
            EXPECT_GT(line.bytes, limit);
        }
        read.lines.push_back(line.kind == Line::Kind::Held ? std::string(line.text) : "<too long>");
    }
    read.error = reader.error();
    writer.join();
    ::close(fds[0]);
    return read;
}

TEST(LineReaderTest, LinesEndAtLfCrLfAndCrAndLongOnesAreNotHeld) {
    struct Row {
        const char* name;
        std::string input;
        std::vector<std::string> lines;
    };
    const Row rows[] = {
        {"nothing", "", {}},
        {"one empty line", "\n", {""}},
        {"no break at the end", "a\nb", {"a", "b"}},
        {"LF, CR LF and CR", "a\r\nb\rc\n", {"a", "b", "c"}},
        {"CR, then an empty line", "a\r\rb", {"a", "", "b"}},
        {"empty lines", "\n\n\r\n", {"", "", ""}},
        {"at the limit", std::string(10, 'x') + "\n", {std::string(10, 'x')}},
        {"one over the limit, told once, the next line still read",
         std::string(11, 'x') + "\nok\n",
         {"<too long>", "ok"}},
        {"far over, without a break", std::string(1000, 'y'), {"<too long>"}},
    };
    for (const Row& row : rows) {
        for (const std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{1} << 20}) {
            SCOPED_TRACE(std::string(row.name) + ", written " + std::to_string(chunk) + " at once");
            const Read read = readAll(row.input, 10, chunk);
            EXPECT_EQ(read.lines, row.lines);
            EXPECT_EQ(read.error, 0);
        }
    }
}

TEST(LineReaderTest, ALineOfManyReadsIsHeldWholeAndABreakAcrossReadsIsOne) {
    std::string input;
    for (int i = 0; i < 200000; ++i) input += static_cast<char>('a' + i % 26);
    const Read read = readAll(input + "\r\n" + "tail", 300000, 4093);
    ASSERT_EQ(read.lines.size(), 2u);
    EXPECT_TRUE(read.lines[0] == input);
    EXPECT_EQ(read.lines[1], "tail");
}

// With LongLines::InParts a long line comes in parts that make it up again and convert to code
// page 936 as the whole line does, whatever bytes sit where a part ends: stray continuation
// bytes, lead bytes cut short, overlong and surrogate forms.
TEST(LineReaderTest, ALongLineInPartsConvertsAsTheWholeLine) {
    const std::vector<std::string> bits{"a",
                                        " ",
                                        "中",
                                        "é",
                                        "😀",
                                        "\xE4\xB8",
                                        "\x80\x80\x80",
                                        "\xFF",
                                        "\xC0\xAF",
                                        "\xED\xA0\x80",
                                        "\xF0\x9F\x98",
                                        "\xF4\x90\x80\x80",
                                        "€",
                                        "\xE0\x80"};
    std::uint32_t seed = 12345;
    const auto random = [&seed](std::size_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (int trial = 0; trial < 200; ++trial) {
        std::string line;
        const std::size_t count = 1 + random(60);
        for (std::size_t i = 0; i < count; ++i) line += bits[random(bits.size())];
        const std::size_t limit = 4 + random(9);
        SCOPED_TRACE("trial " + std::to_string(trial) + ", limit " + std::to_string(limit));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const std::string input = line + "\nnext\n";
        std::thread writer([&] {
            EXPECT_EQ(::write(fds[1], input.data(), input.size()),
                      static_cast<ssize_t>(input.size()));
            ::close(fds[1]);
        });
        cli::LineReader reader(fds[0], limit, {}, cli::LongLines::InParts);
        Line part;
        std::string whole, converted;
        while (reader.next(part)) {
            EXPECT_LE(part.text.size(), limit);
            whole += part.text;
            converted += text::toCp936(part.text).bytes();
            if (part.kind != Line::Kind::Part) break;
        }
        EXPECT_EQ(part.kind, Line::Kind::Held);
        EXPECT_TRUE(whole == line);
        EXPECT_TRUE(converted == text::toCp936(line).bytes());
        ASSERT_TRUE(reader.next(part));
        EXPECT_EQ(part.text, "next");
        writer.join();
        ::close(fds[0]);
    }
}

TEST(LineReaderTest, AReadErrorIsKeptAndANonBlockingInputIsWaitedOn) {
    const int dir = ::open("/", O_RDONLY | O_DIRECTORY);
    ASSERT_GE(dir, 0);
    cli::LineReader fromDirectory(dir, 10);
    Line line;
    EXPECT_FALSE(fromDirectory.next(line));
    EXPECT_EQ(fromDirectory.error(), EISDIR);
    ::close(dir);

    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_NONBLOCK), 0);
    std::thread writer([&] {
        ::usleep(50000);  // the reader meets an empty pipe first
        EXPECT_EQ(::write(fds[1], "late\n", 5), 5);
        ::close(fds[1]);
    });
    cli::LineReader slow(fds[0], 10);
    ASSERT_TRUE(slow.next(line));
    EXPECT_EQ(line.text, "late");
    EXPECT_FALSE(slow.next(line));
    EXPECT_EQ(slow.error(), 0);
    writer.join();
    ::close(fds[0]);
}

// The bound in bytes of UTF-8 rests on this: every character of the input, or "?" in its place,
// comes of at most 4 bytes of it, so no line within the picture limit is longer. The one
// exception: iconv drops the 128 tag characters, U+E0000–U+E007F, altogether.
TEST(LineReaderTest, NoCharacterTakesMoreThanFourBytesOfUtf8PerByteOfCodePage936) {
    EXPECT_EQ(cli::kLongestPictureText, 72817u);
    std::size_t worst = 0, dropped = 0;
    for (char32_t c = 1; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const std::string utf8 = text::utf8Of(c);
        const std::size_t bytes = text::toCp936(utf8).length();
        if (c >= 0xE0000 && c <= 0xE007F) {
            dropped += bytes == 0;
            continue;
        }
        ASSERT_GE(bytes, 1u) << "U+" << std::hex << static_cast<unsigned>(c);
        worst = std::max(worst, (utf8.size() + bytes - 1) / bytes);
    }
    EXPECT_LE(worst, 4u);
    EXPECT_EQ(dropped, 128u);
    // Bytes that are no UTF-8 become one "?" each.
    EXPECT_EQ(text::toCp936("\xFF\xF0\x80").length(), 3u);
}

}  // namespace

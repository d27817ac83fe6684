#pragma once

// Standard input of charpic-cli, read line by line, a line held only while it can still make a
// picture within the size limit.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/limits.h"
#include "convert/picture.h"

namespace cli {

/// The longest text, in bytes of code page 936, whose picture can be within
/// convert::kPictureSizeLimit: one horizontal line of 12 rows, 6 cells a byte, with D of one
/// byte (72 bytes of picture a byte of text, and 12 line breaks).
inline constexpr std::size_t kLongestPictureText =
    (convert::kPictureSizeLimit - convert::kGlyphRows * convert::kLineBreak.size()) /
    (convert::kGlyphRows * convert::kPixelsPerByte);

/// The longest line of standard input, in bytes of UTF-8, that is held. Every character of
/// code page 936 (or "?" in its place) comes of at most 4 bytes of UTF-8, so a longer line has
/// more than kLongestPictureText bytes of code page 936 and its picture is over the limit in
/// any layout and with any D. Not so for a line that is mostly the tag characters U+E0000 to
/// U+E007F, which iconv drops, nor with --exact for an empty D or the vertical layout's 50
/// characters, which make small pictures of any line: such a line is refused all the same.
inline constexpr std::size_t kLineByteLimit = 4 * kLongestPictureText;

/// A line of standard input that is cut to a width (-w) into pieces that each fit a picture is
/// read in parts of this many bytes when it is longer, so that what one part's pictures take in
/// memory stays small, however long the line.
inline constexpr std::size_t kLinePartBytes = std::size_t{4} << 10;

/// What a LineReader does with a line longer than its limit.
enum class LongLines {
    /// Gives it as TooLong, and reads past the rest.
    Refuse,
    /// Gives it in parts (Line::Kind::Part) of at most the limit, each ending between two
    /// characters of UTF-8, so that the parts convert to code page 936 as the whole would.
    InParts,
};

/// One line as the reader gives it.
struct Line {
    enum class Kind {
        /// `text` holds the line, without its line break; or, after parts of it, its last part.
        Held,
        /// `text` holds a part of a line that goes on in the next line given (LongLines::InParts).
        Part,
        /// The line is longer than the reader's limit: given as soon as that is known, its rest
        /// read past; `bytes` says how much of it was read.
        TooLong,
        /// There was no memory to hold the line (given at once, as TooLong).
        CannotHold,
    };
    Kind kind = Kind::Held;
    std::string_view text;
    std::size_t bytes = 0;
};

/// Reads lines from a file descriptor with read(2): LF, CR LF and CR each end a line, and a
/// break at the very end adds no line. A line is held up to `limit` bytes; a longer one is
/// given as TooLong once its first `limit` + 1 bytes are read, and the rest of it is dropped as
/// it comes (or with LongLines::InParts given in parts), so memory is bounded by the limit, not
/// by the line. A descriptor that is non-blocking is waited on with poll.
class LineReader {
public:
    /// `beforeRead` is called before every read(2), which may wait for more input.
    LineReader(int fd, std::size_t limit, std::function<void()> beforeRead = {},
               LongLines longLines = LongLines::Refuse);

    /// The next line; false at the end of the input and after a read error. The line's text
    /// stays valid until the next call.
    bool next(Line& line);

    /// The errno of the read that failed, or 0.
    int error() const { return m_error; }

private:
    bool fill();
    bool givePart(Line& line);

    int m_fd;
    std::size_t m_limit;
    LongLines m_longLines;
    std::function<void()> m_beforeRead;
    std::vector<char> m_buffer;
    std::size_t m_pos = 0;
    std::size_t m_end = 0;
    bool m_eof = false;
    int m_error = 0;
    // A CR ended the last line: an LF right after it belongs to that break.
    bool m_afterCr = false;
    // Within a line given as not held, whose rest is read past.
    bool m_skipping = false;
    // Within a line given in parts: the bytes of its last character so far, which the next
    // part begins with.
    bool m_inParts = false;
    std::string m_carried;
    std::string m_line;
};

}  // namespace cli

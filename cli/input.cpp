// Standard input of charpic-cli, line by line, within a bound on the line held.

#include "input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <utility>

#include "font/files.h"

namespace cli {

namespace {
constexpr std::size_t kReadSize = std::size_t{64} << 10;
}

LineReader::LineReader(int fd, std::size_t limit, std::function<void()> beforeRead,
                       LongLines longLines)
    : m_fd(fd),
      m_limit(limit),
      m_longLines(longLines),
      m_beforeRead(std::move(beforeRead)),
      m_buffer(kReadSize) {}

// Reads more into the empty buffer; false at the end of the input or on an error.
bool LineReader::fill() {
    m_pos = m_end = 0;
    if (m_eof || m_error) return false;
    if (m_beforeRead) m_beforeRead();
    for (;;) {
        const ssize_t n =
            font::retried([&] { return ::read(m_fd, m_buffer.data(), m_buffer.size()); });
        if (n > 0) {
            m_end = static_cast<std::size_t>(n);
            return true;
        }
        if (n == 0) {
            m_eof = true;
            return false;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            pollfd p{m_fd, POLLIN, 0};
            if (font::retried([&] { return ::poll(&p, 1, -1); }) >= 0) continue;
        }
        m_error = errno;
        return false;
    }
}

// Gives what m_line holds as a part of a longer line, up to the start of its last character,
// which may go on past it; that character's bytes begin the next part. A sequence is taken
// whole by the conversion only up to a byte that cannot go on one (ASCII or a lead byte), so
// the part ends before the last such byte, or after it when it is ASCII; after three bytes
// that only go on sequences, nothing before can reach further.
bool LineReader::givePart(Line& line) {
    const auto goesOn = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
    std::size_t end = m_line.size();
    for (std::size_t k = 1; k <= 4 && k <= m_line.size(); ++k) {
        const char c = m_line[m_line.size() - k];
        if (goesOn(c)) continue;
        end = m_line.size() - k + ((static_cast<unsigned char>(c) < 0x80) ? 1 : 0);
        break;
    }
    if (end == 0) end = m_line.size();
    m_carried.assign(m_line, end);
    m_line.resize(end);
    m_inParts = true;
    line.kind = Line::Kind::Part;
    line.text = m_line;
    line.bytes = m_line.size();
    return true;
}

bool LineReader::next(Line& line) {
    m_line.swap(m_carried);
    m_carried.clear();
    line = Line{};
    // whether anything of a line, or its break, was read; a line given in parts goes on
    bool any = std::exchange(m_inParts, false);
    for (;;) {
        if (m_pos == m_end && !fill()) {
            // The end of the input ends a line that has no break; a read error drops it.
            if (m_error || !any || m_skipping) return false;
            break;
        }
        if (m_afterCr) {
            m_afterCr = false;
            if (m_buffer[m_pos] == '\n') {
                ++m_pos;
                continue;
            }
        }
        const char* begin = m_buffer.data() + m_pos;
        const char* end = m_buffer.data() + m_end;
        const char* stop = begin;
        while (stop != end && *stop != '\n' && *stop != '\r') ++stop;
        const std::size_t piece = static_cast<std::size_t>(stop - begin);
        const bool ended = stop != end;
        // A long line to be given in parts: m_line is filled to the limit and given.
        if (m_longLines == LongLines::InParts && !m_skipping && m_line.size() + piece > m_limit) {
            const std::size_t taken = m_limit - m_line.size();
            try {
                m_line.append(begin, taken);
            } catch (const std::bad_alloc&) {
                std::string().swap(m_line);
                line.kind = Line::Kind::CannotHold;
                m_skipping = true;
                return true;
            }
            m_pos += taken;
            return givePart(line);
        }
        m_pos += piece;
        if (ended) {
            m_afterCr = m_buffer[m_pos] == '\r';
            ++m_pos;
        }
        // The rest of a line already given as not held.
        if (m_skipping) {
            m_skipping = !ended;
            continue;
        }
        any = true;
        // A whole line in the buffer is given from there, without a copy.
        if (ended && m_line.empty() && piece <= m_limit) {
            line.text = std::string_view(begin, piece);
            line.bytes = piece;
            return true;
        }
        line.bytes += piece;
        if (line.bytes > m_limit) {
            line.kind = Line::Kind::TooLong;
        } else {
            try {
                m_line.append(begin, piece);
            } catch (const std::bad_alloc&) {
                line.kind = Line::Kind::CannotHold;
            }
        }
        // A line not held is given at once, so that one without end is told; its rest is
        // read past.
        if (line.kind != Line::Kind::Held) {
            std::string().swap(m_line);
            m_skipping = !ended;
            return true;
        }
        if (ended) break;
    }
    line.text = m_line;
    line.bytes = m_line.size();
    return true;
}

}  // namespace cli

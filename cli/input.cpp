// Standard input of charpic-cli, line by line, within a bound on the line held.

#include "input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <utility>

namespace cli {

namespace {
constexpr std::size_t kReadSize = std::size_t{64} << 10;
}

LineReader::LineReader(int fd, std::size_t limit, std::function<void()> beforeRead)
    : m_fd(fd), m_limit(limit), m_beforeRead(std::move(beforeRead)), m_buffer(kReadSize) {}

// Reads more into the empty buffer; false at the end of the input or on an error.
bool LineReader::fill() {
    m_pos = m_end = 0;
    if (m_eof || m_error) return false;
    if (m_beforeRead) m_beforeRead();
    for (;;) {
        const ssize_t n = ::read(m_fd, m_buffer.data(), m_buffer.size());
        if (n > 0) {
            m_end = static_cast<std::size_t>(n);
            return true;
        }
        if (n == 0) {
            m_eof = true;
            return false;
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, -1) >= 0 || errno == EINTR) continue;
        }
        m_error = errno;
        return false;
    }
}

bool LineReader::next(Line& line) {
    m_line.clear();
    line = Line{};
    bool any = false;  // whether anything of a line, or its break, was read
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

// Standard output of charpic-cli.

#include "output.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "font/files.h"

namespace cli {

bool Output::flush() {
    for (std::size_t done = 0; done < m_buffer.size() && !m_error;) {
        const ssize_t n = font::retried(
            [&] { return ::write(STDOUT_FILENO, m_buffer.data() + done, m_buffer.size() - done); });
        if (n >= 0) {
            done += static_cast<std::size_t>(n);
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // A non-blocking output (the parent's choice): wait until it takes more.
            pollfd p{STDOUT_FILENO, POLLOUT, 0};
            if (font::retried([&] { return ::poll(&p, 1, -1); }) < 0) m_error = errno;
        } else {
            m_error = errno;
        }
    }
    m_buffer.clear();
    return !m_error;
}

}  // namespace cli

// Standard output of charpic-cli.

#include "output.h"

#include <unistd.h>

#include <cerrno>

namespace cli {

bool Output::flush() {
    for (std::size_t done = 0; done < m_buffer.size() && !m_error;) {
        const ssize_t n = ::write(STDOUT_FILENO, m_buffer.data() + done, m_buffer.size() - done);
        if (n >= 0)
            done += static_cast<std::size_t>(n);
        else if (errno != EINTR)
            m_error = errno;
    }
    m_buffer.clear();
    return !m_error;
}

}  // namespace cli

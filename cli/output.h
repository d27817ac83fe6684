#pragma once

// Standard output of charpic-cli, written in whole pictures.

#include <cstddef>
#include <string>

namespace cli {

/// Pictures gather up to this many bytes before they are written.
inline constexpr std::size_t kFlushSize = std::size_t{64} << 10;

// Standard output, written in whole pictures: a picture goes into the buffer whole, and the
// buffer goes out when it is full, when the input would make us wait, and at the end.
class Output {
public:
    std::string& buffer() { return m_buffer; }

    /// Writes what the buffer holds and empties it; false once a write has failed.
    bool flush();

    /// The error of the first write that failed, or 0.
    int error() const { return m_error; }

private:
    std::string m_buffer;
    int m_error = 0;
};

}  // namespace cli

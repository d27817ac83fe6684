#pragma once

// Text: a string of code-page-936 bytes, and its one character split.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace text {

/// A string of code-page-936 bytes. Its length is its number of bytes; positions count from 1.
/// A half-width character is one byte, a full-width character two.
class Text {
public:
    Text() = default;
    Text(const char* bytes) : m_bytes(bytes) {}
    Text(std::string bytes) : m_bytes(std::move(bytes)) {}
    Text(std::string_view bytes) : m_bytes(bytes) {}

    std::size_t length() const { return m_bytes.size(); }
    bool empty() const { return m_bytes.empty(); }

    /// Bytes of the character that starts at 0-based `offset`: 2 for a lead byte 0x81-0xFE
    /// followed by a trail byte 0x40-0x7E or 0x80-0xFE, otherwise 1. Every other byte, 0x80 ("€")
    /// and 0xFF among them, stands alone.
    std::size_t charLengthAt(std::size_t offset) const { return charLength(m_bytes, offset); }
    static std::size_t charLength(std::string_view bytes, std::size_t offset) {
        if (offset + 1 >= bytes.size()) return 1;
        const auto lead = static_cast<unsigned char>(bytes[offset]);
        const auto trail = static_cast<unsigned char>(bytes[offset + 1]);
        const bool isLead = lead >= 0x81 && lead <= 0xFE;
        const bool isTrail = (trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFE);
        return isLead && isTrail ? 2 : 1;
    }

    const std::string& bytes() const { return m_bytes; }
    std::string& bytes() { return m_bytes; }
    const char* data() const { return m_bytes.data(); }

    Text& operator+=(const Text& other) {
        m_bytes += other.m_bytes;
        return *this;
    }
    friend Text operator+(Text a, const Text& b) { return a += b; }
    friend bool operator==(const Text&, const Text&) = default;

private:
    std::string m_bytes;
};

}  // namespace text

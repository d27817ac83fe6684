#pragma once

// Text: a string of code-page-936 bytes, its one character split and its one line split.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace text {

/// The bytes that begin a double-byte character of code page 936, and those that may follow
/// one: kTrailFirst … kTrailLast but kNoTrail.
inline constexpr unsigned kLeadFirst = 0x81, kLeadLast = 0xFE;
inline constexpr unsigned kTrailFirst = 0x40, kTrailLast = 0xFE, kNoTrail = 0x7F;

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

    /// Bytes of the character that starts at 0-based `offset`: 2 for a lead byte followed by a
    /// trail byte, otherwise 1. Every other byte, 0x80 ("€") and 0xFF among them, stands alone.
    std::size_t charLengthAt(std::size_t offset) const { return charLength(m_bytes, offset); }
    static std::size_t charLength(std::string_view bytes, std::size_t offset) {
        if (offset + 1 >= bytes.size()) return 1;
        const auto lead = static_cast<unsigned char>(bytes[offset]);
        const auto trail = static_cast<unsigned char>(bytes[offset + 1]);
        const bool isLead = lead >= kLeadFirst && lead <= kLeadLast;
        const bool isTrail = trail >= kTrailFirst && trail <= kTrailLast && trail != kNoTrail;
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

/// Calls line(part) for every line of `bytes`, which break at CR LF, CR or LF, a break at the
/// very end adding no line; an empty text is one empty line.
template <typename Line>
void forEachLine(std::string_view bytes, Line&& line) {
    std::size_t start = 0;
    bool any = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n') continue;
        line(bytes.substr(start, i - start));
        any = true;
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < bytes.size() || !any) line(bytes.substr(start));
}

}  // namespace text

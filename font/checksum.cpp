// The glyph cache's checksum.

#include "checksum.h"

#include <cstring>

namespace font {
namespace {

std::uint64_t rotl(std::uint64_t v, int s) { return (v << s) | (v >> (64 - s)); }

}  // namespace

// Eight lanes of 8-byte words: each word is xored in, rotated and multiplied by an odd number,
// a step that cannot map two states to one, so any change of one word changes its lane; then
// the lanes and the tail are folded together and mixed. One multiply a word, in eight
// independent chains, keeps pace with reading the file, which the start-up of charpic-cli
// does whole.
std::uint64_t cacheChecksum(std::string_view bytes) {
    constexpr std::uint64_t p1 = 0x9E3779B185EBCA87ULL, p2 = 0xC2B2AE3D27D4EB4FULL;
    constexpr std::size_t kLanes = 8;
    const auto word = [&bytes](std::size_t at) {
        std::uint64_t w;
        std::memcpy(&w, bytes.data() + at, sizeof w);
        return w;
    };
    const auto step = [](std::uint64_t acc, std::uint64_t w) { return rotl(acc ^ w, 29) * p1; };
    std::uint64_t lanes[kLanes];
    for (std::size_t i = 0; i < kLanes; ++i) lanes[i] = p2 * (i + 1);
    std::size_t at = 0;
    for (; at + 8 * kLanes <= bytes.size(); at += 8 * kLanes)
        for (std::size_t i = 0; i < kLanes; ++i) lanes[i] = step(lanes[i], word(at + 8 * i));
    std::uint64_t h = bytes.size() * p2;
    for (const std::uint64_t lane : lanes) h = step(h, lane);
    for (; at + 8 <= bytes.size(); at += 8) h = step(h, word(at));
    for (; at < bytes.size(); ++at) h = step(h, static_cast<unsigned char>(bytes[at]));
    h ^= h >> 33;
    h *= p2;
    h ^= h >> 29;
    h *= p1;
    return h ^ (h >> 32);
}

}  // namespace font

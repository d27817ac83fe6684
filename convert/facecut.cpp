// A line in a desktop font cut to a width: the windows it is shaped in, and the pieces that
// are cut again by their own shaping.

#include "convert/facecut.h"

#include <algorithm>
#include <vector>

#include "convert/cut.h"

namespace convert {
namespace {

// The most bytes of a line cut to a width that are shaped at a time.
constexpr std::size_t kShapedBytes = std::size_t{32} << 10;

// The bytes of `text` that a window of `window` bytes shapes: all of a shorter text, else up to
// an ASCII character (before which a cluster ends) in its second half, or else up to the start
// of a character.
std::size_t windowEnd(std::string_view text, std::size_t window) {
    if (text.size() <= window) return text.size();
    for (std::size_t end = window; end > window / 2; --end)
        if (static_cast<unsigned char>(text[end]) < 0x80) return end;
    std::size_t end = window;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return end > 0 ? end : window;
}

// The pieces of `size` bytes of `clusters` from byte `skip` on, a cell a pixel of advance.
std::vector<Piece> cutClusters(const std::vector<font::Cluster>& clusters, std::size_t size,
                               std::size_t skip, std::size_t maxWidth) {
    return cutUnits(size, maxWidth, [&](std::size_t offset) {
        const auto it =
            std::lower_bound(clusters.begin(), clusters.end(), offset + skip,
                             [](const font::Cluster& c, std::size_t at) { return c.offset < at; });
        return Unit{it->length, static_cast<std::size_t>(it->advance), it->space};
    });
}

}  // namespace

void FaceCutter::cut(std::string_view utf8Line, std::size_t maxWidth, const Draw& draw) {
    std::size_t from = 0;   // where the text not yet drawn starts
    bool afterCut = false;  // its spaces are those at a cut, left out
    std::size_t window = kShapedBytes;
    while (true) {
        const std::string_view rest = utf8Line.substr(from);
        const std::size_t size = windowEnd(rest, window);
        const bool last = size == rest.size();
        m_font.shape(rest.substr(0, size), m_line);
        const auto& clusters = m_line.clusters;
        std::size_t skip = 0;
        for (std::size_t k = 0; afterCut && k < clusters.size() && clusters[k].space; ++k)
            skip = clusters[k].offset + clusters[k].length;
        if (afterCut && skip == size) {
            if (last) return;
            from += size;
            continue;
        }
        std::vector<Piece> pieces = cutClusters(clusters, size - skip, skip, maxWidth);
        std::size_t next = from + size;
        if (!last) {
            const Piece& held = pieces.back();
            if (held.offset + held.length == size - skip) {
                // One piece over the whole window: a wider window finds where it ends.
                if (pieces.size() == 1) {
                    window *= 2;
                    continue;
                }
                next = from + skip + held.offset;
                pieces.pop_back();
                afterCut = false;
            } else {
                afterCut = true;
            }
        }
        for (const Piece& piece : pieces) {
            if (from == 0 && last && skip == 0 && piece.offset == 0 && piece.length == size) {
                draw(m_line, piece.tooWide);
                continue;
            }
            const std::string_view part = rest.substr(skip + piece.offset, piece.length);
            m_font.shape(part, m_piece);
            cutShaped(part, m_piece, maxWidth, draw);
        }
        if (last) return;
        from = next;
        window = kShapedBytes;
    }
}

void FaceCutter::cutShaped(std::string_view utf8, const font::ShapedLine& line, std::size_t cells,
                           const Draw& draw) {
    for (const Piece& piece : cutClusters(line.clusters, utf8.size(), 0, cells)) {
        if (piece.offset == 0 && piece.length == utf8.size()) {
            draw(line, piece.tooWide);
            continue;
        }
        // Shorter than `utf8`, so that the cutting ends.
        font::ShapedLine alone;
        const std::string_view part = utf8.substr(piece.offset, piece.length);
        m_font.shape(part, alone);
        cutShaped(part, alone, cells, draw);
    }
}

}  // namespace convert

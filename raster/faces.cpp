// The panel's two faces over FreeType.

#include "faces.h"

#include <utility>

namespace raster {

Faces::Faces(std::string singleBytePath, std::string doubleBytePath)
    : m_singlePath(std::move(singleBytePath)), m_doublePath(std::move(doubleBytePath)) {}

Faces::~Faces() {
    if (m_single) FT_Done_Face(m_single);
    if (m_double) FT_Done_Face(m_double);
    if (m_library) FT_Done_FreeType(m_library);
}

FT_Face Faces::single() {
    if (!m_singleTried) m_single = open(m_singlePath), m_singleTried = true;
    return m_single;
}

FT_Face Faces::dbl() {
    if (!m_doubleTried) m_double = open(m_doublePath), m_doubleTried = true;
    return m_double;
}

FT_Face Faces::open(const std::string& path) {
    if (path.empty()) return nullptr;
    if (!m_libraryTried && FT_Init_FreeType(&m_library)) m_library = nullptr;
    m_libraryTried = true;
    FT_Face face = nullptr;
    if (!m_library || FT_New_Face(m_library, path.c_str(), 0, &face)) return nullptr;
    // A bitmap face has its one size; select it so that glyphs come at 12 pixels.
    if (face->num_fixed_sizes > 0) FT_Select_Size(face, 0);
    return face;
}

}  // namespace raster

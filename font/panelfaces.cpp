// The panel's two faces over FreeType, linked in or loaded with dlopen on first use.

#include "panelfaces.h"

#include <cerrno>

#include <type_traits>
#include <utility>

#if CHARPIC_FREETYPE_DLOPEN
#include <dlfcn.h>
#endif

namespace font {

PanelFaces::PanelFaces(std::string singleBytePath, std::string doubleBytePath,
                       std::string freeTypeFile)
    : m_singlePath(std::move(singleBytePath)),
      m_doublePath(std::move(doubleBytePath)),
      m_freeTypeFile(std::move(freeTypeFile)) {}

PanelFaces::~PanelFaces() {
    if (m_single) m_ft.doneFace(m_single);
    if (m_double) m_ft.doneFace(m_double);
    if (m_library) m_ft.doneFreeType(m_library);
#if CHARPIC_FREETYPE_DLOPEN
    if (m_handle) dlclose(m_handle);
#endif
}

FT_Face PanelFaces::single() {
    if (!m_singleTried) m_single = open(m_singlePath), m_singleTried = true;
    return m_single;
}

FT_Face PanelFaces::dbl() {
    if (!m_doubleTried) m_double = open(m_doublePath), m_doubleTried = true;
    return m_double;
}

#if CHARPIC_FREETYPE_DLOPEN
// Loading FreeType and the libraries under it costs a run about a millisecond; a run that
// takes its glyphs from the glyph cache never gets here.
bool PanelFaces::loadFreeType() {
    m_handle = dlopen(m_freeTypeFile.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) return false;
    bool all = true;
    const auto find = [&](auto& function, const char* name) {
        function =
            reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(m_handle, name));
        all = all && function;
    };
    find(m_ft.initFreeType, "FT_Init_FreeType");
    find(m_ft.doneFreeType, "FT_Done_FreeType");
    find(m_ft.newFace, "FT_New_Face");
    find(m_ft.doneFace, "FT_Done_Face");
    find(m_ft.selectSize, "FT_Select_Size");
    find(m_ft.getCharIndex, "FT_Get_Char_Index");
    find(m_ft.loadGlyph, "FT_Load_Glyph");
    if (all) return true;
    dlclose(m_handle);
    m_handle = nullptr;
    m_ft = {};
    return false;
}
#else
bool PanelFaces::loadFreeType() {
    m_ft = {&FT_Init_FreeType, &FT_Done_FreeType,  &FT_New_Face,  &FT_Done_Face,
            &FT_Select_Size,   &FT_Get_Char_Index, &FT_Load_Glyph};
    return true;
}
#endif

void PanelFaces::startFreeType() {
    if (m_libraryTried) return;
    m_libraryTried = true;
    m_freeTypeMissing = !loadFreeType();
    if (!m_freeTypeMissing && m_ft.initFreeType(&m_library)) m_library = nullptr;
}

bool PanelFaces::freeTypeMissing() {
    startFreeType();
    return m_freeTypeMissing;
}

FT_Face PanelFaces::open(const std::string& path) {
    if (path.empty()) return nullptr;
    startFreeType();
    FT_Face face = nullptr;
    errno = 0;
    if (!m_library || m_ft.newFace(m_library, path.c_str(), 0, &face)) {
        // A file that was found but cannot be opened now (no descriptor left, say) would draw
        // its glyphs blank: the first such failure is kept for the caller to tell.
        if (m_failure.path.empty()) m_failure = {path, m_library ? errno : 0, !m_library};
        return nullptr;
    }
    // A bitmap face has its one size; select it so that glyphs come at 12 pixels.
    if (face->num_fixed_sizes > 0) m_ft.selectSize(face, 0);
    return face;
}

}  // namespace font

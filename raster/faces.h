#pragma once

// The panel's two faces over FreeType, each opened when a glyph of it is first needed.

#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace raster {

class Faces {
public:
    Faces(std::string singleBytePath, std::string doubleBytePath);
    ~Faces();
    Faces(const Faces&) = delete;
    Faces& operator=(const Faces&) = delete;

    /// The face, or null when its file cannot be opened.
    FT_Face single();
    FT_Face dbl();

    const std::string& singlePath() const { return m_singlePath; }
    const std::string& doublePath() const { return m_doublePath; }

private:
    FT_Face open(const std::string& path);

    std::string m_singlePath;
    std::string m_doublePath;
    FT_Library m_library = nullptr;
    FT_Face m_single = nullptr;
    FT_Face m_double = nullptr;
    bool m_libraryTried = false;
    bool m_singleTried = false;
    bool m_doubleTried = false;
};

}  // namespace raster

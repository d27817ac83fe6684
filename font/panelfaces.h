#pragma once

// The panel's two faces over FreeType, each opened when a glyph of it is first needed. A build
// with CHARPIC_FREETYPE_DLOPEN loads FreeType itself only then, so that a run whose glyphs all
// come from the glyph cache never loads it.

#include <string>

#include "font/fontfiles.h"
#include "font/panelfont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace font {

class PanelFaces {
public:
    /// `freeTypeFile` is the library a build with CHARPIC_FREETYPE_DLOPEN loads FreeType from;
    /// a build that links FreeType has no use for it.
    PanelFaces(std::string singleBytePath, std::string doubleBytePath,
               std::string freeTypeFile = kFreeTypeLibrary.fileName);
    ~PanelFaces();
    PanelFaces(const PanelFaces&) = delete;
    PanelFaces& operator=(const PanelFaces&) = delete;

    /// The face, or null when its file cannot be opened, or FreeType cannot be loaded.
    FT_Face single();
    FT_Face dbl();

    /// Whether FreeType cannot be loaded, which leaves every face missing: a build with
    /// CHARPIC_FREETYPE_DLOPEN finds no library kFreeTypeLibrary, or one without FreeType's
    /// functions. Loads it when no face has yet. The caller words it, naming kFreeTypeLibrary.
    bool freeTypeMissing();

    /// FT_Get_Char_Index and FT_Load_Glyph of the FreeType the faces came from.
    FT_UInt charIndex(FT_Face face, FT_ULong codePoint) const {
        return m_ft.getCharIndex(face, codePoint);
    }
    FT_Error loadGlyph(FT_Face face, FT_UInt glyph, FT_Int32 flags) const {
        return m_ft.loadGlyph(face, glyph, flags);
    }

    /// A face whose file could not be opened when it was needed, with errno then, or with
    /// `freeTypeMissing` when FreeType itself could not be loaded; empty `path` when there was
    /// none.
    using Failure = FontFailure;
    const Failure& failure() const { return m_failure; }

    const std::string& singlePath() const { return m_singlePath; }
    const std::string& doublePath() const { return m_doublePath; }

private:
    // The FreeType functions the faces use: the linked ones, or those of the loaded library.
    struct FreeType {
        decltype(&FT_Init_FreeType) initFreeType = nullptr;
        decltype(&FT_Done_FreeType) doneFreeType = nullptr;
        decltype(&FT_New_Face) newFace = nullptr;
        decltype(&FT_Done_Face) doneFace = nullptr;
        decltype(&FT_Select_Size) selectSize = nullptr;
        decltype(&FT_Get_Char_Index) getCharIndex = nullptr;
        decltype(&FT_Load_Glyph) loadGlyph = nullptr;
    };

    bool loadFreeType();
    void startFreeType();
    FT_Face open(const std::string& path);

    std::string m_singlePath;
    std::string m_doublePath;
    std::string m_freeTypeFile;
    FreeType m_ft;
    [[maybe_unused]] void* m_handle = nullptr;  // the loaded library, with CHARPIC_FREETYPE_DLOPEN
    FT_Library m_library = nullptr;
    FT_Face m_single = nullptr;
    FT_Face m_double = nullptr;
    bool m_libraryTried = false;
    bool m_freeTypeMissing = false;
    bool m_singleTried = false;
    bool m_doubleTried = false;
    Failure m_failure;
};

}  // namespace font

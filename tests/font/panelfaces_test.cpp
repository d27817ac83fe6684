// The faces with FreeType loaded on demand, as a packaged build has them: font/panelfaces.cpp is
// built into this test with CHARPIC_FREETYPE_DLOPEN, and the test links no FreeType.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "panelfaces.h"

namespace {

bool freeTypeLoaded() {
    void* handle = dlopen(font::kFreeTypeLibrary.fileName, RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

// Runs first: no other test has loaded FreeType into the process yet.
TEST(FacesOnDemandTest, FreeTypeIsLoadedWhenTheFirstFaceOpens) {
    if (std::string(CHARPIC_FONT_SINGLE).empty()) GTEST_SKIP() << "6x12.pcf.gz is not installed";
    ASSERT_FALSE(freeTypeLoaded()) << "the test itself loads no FreeType";
    font::PanelFaces faces(CHARPIC_FONT_SINGLE, CHARPIC_FONT_DOUBLE);
    EXPECT_FALSE(freeTypeLoaded()) << "nothing is loaded before a face is asked for";
    const FT_Face single = faces.single();
    ASSERT_NE(single, nullptr);
    EXPECT_TRUE(freeTypeLoaded());
    EXPECT_FALSE(faces.freeTypeMissing());
    // The glyph of "A" through the looked-up functions.
    const FT_UInt glyph = faces.charIndex(single, 'A');
    ASSERT_NE(glyph, 0u);
    ASSERT_EQ(faces.loadGlyph(single, glyph, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO), 0);
    EXPECT_GT(single->glyph->bitmap.rows, 0u);
    EXPECT_EQ(faces.dbl() != nullptr, !std::string(CHARPIC_FONT_DOUBLE).empty());
}

TEST(FacesOnDemandTest, WithoutFreeTypeEveryFaceIsMissing) {
    struct Row {
        const char* name;
        const char* library;
    };
    const Row rows[] = {
        {"no such library", "libcharpic-no-freetype.so.6"},
        {"a library without FreeType's functions", "libm.so.6"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        font::PanelFaces faces("6x12.pcf.gz", "wenquanyi_9pt.pcf", row.library);
        EXPECT_EQ(faces.single(), nullptr);
        EXPECT_EQ(faces.dbl(), nullptr);
        EXPECT_TRUE(faces.freeTypeMissing());
    }
    font::PanelFaces untried("6x12.pcf.gz", "wenquanyi_9pt.pcf", rows[0].library);
    EXPECT_TRUE(untried.freeTypeMissing()) << "asked before any face: it tries to load it then";
}

}  // namespace

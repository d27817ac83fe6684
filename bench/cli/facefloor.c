/* The floor of a short run in a desktop font: the face file opened with FreeType at a pixel
   size and the glyph of each distinct character of a UTF-8 text rendered once, monochrome, as
   charpic-cli --font must at least do; no fontconfig, no shaping, no picture. Linked as
   charpic-cli is. desktop_bench.sh times it beside charpic-cli.
   Usage: facefloor FILE SIZE TEXT */
#include <stdio.h>
#include <stdlib.h>

#include <ft2build.h>
#include FT_FREETYPE_H

enum { kMostGlyphs = 4096 };

/* The next code point of a UTF-8 string (no checks: the text is the benchmark's own). */
static unsigned long next(const unsigned char** s) {
    const unsigned char* p = *s;
    unsigned long c = *p++;
    int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (more) c &= 0x3Fu >> more;
    for (; more > 0 && (*p & 0xC0) == 0x80; --more) c = (c << 6) | (*p++ & 0x3F);
    *s = p;
    return c;
}

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: facefloor FILE SIZE TEXT\n");
        return 2;
    }
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, argv[1], 0, &face) != 0 ||
        FT_Set_Pixel_Sizes(face, 0, (FT_UInt)atoi(argv[2])) != 0) {
        fprintf(stderr, "facefloor: cannot open %s at %s px\n", argv[1], argv[2]);
        return 1;
    }
    static FT_UInt rendered[kMostGlyphs];
    int count = 0;
    long rows = 0;
    for (const unsigned char* s = (const unsigned char*)argv[3]; *s;) {
        const FT_UInt glyph = FT_Get_Char_Index(face, next(&s));
        int seen = 0;
        for (int i = 0; i < count && !seen; ++i) seen = rendered[i] == glyph;
        if (seen || count == kMostGlyphs) continue;
        rendered[count++] = glyph;
        if (FT_Load_Glyph(face, glyph, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) ==
            0)
            rows += face->glyph->bitmap.rows;
    }
    /* Something of the work is shown, so that none of it is left out. */
    printf("%d glyphs, %ld rows\n", count, rows);
    return 0;
}

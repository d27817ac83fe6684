// Build tool: makes the glyph cache file of the installed font files, as charpic-cli would, and
// writes it as a C++ source, so that the web page carries FreeType's very cells without
// FreeType or the font files.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "font/fontfiles.h"
#include "font/panelfont.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: glyphsgen CACHE-FILE OUTPUT.cpp\n");
        return 2;
    }
    for (const font::NeededFile& file : font::missingFontFiles()) {
        std::fprintf(stderr, "glyphsgen: font file %s not found; install the Debian package %s\n",
                     file.fileName, file.package);
        return 1;
    }
    const std::string cacheFile = argv[1];
    std::filesystem::remove(cacheFile);
    const font::PanelFont font(font::findSingleByteFile(), font::findDoubleByteFile());
    if (!font.writeCache(cacheFile)) {
        std::fprintf(stderr, "glyphsgen: cannot make the glyph cache %s\n", cacheFile.c_str());
        return 1;
    }
    std::ifstream in(cacheFile, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!font::PanelFont::fromCache(bytes)) {
        std::fprintf(stderr, "glyphsgen: the glyph cache %s does not read back\n",
                     cacheFile.c_str());
        return 1;
    }

    std::ostringstream out;
    out << "// Made by web/glyphsgen.cpp from the installed font files. Do not edit.\n"
           "#include \"glyphdata.h\"\n\nnamespace web {\nnamespace {\nconstexpr char kBytes[] =";
    static const char* const hex = "0123456789abcdef";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i % 64 == 0) out << "\n\"";
        const auto b = static_cast<unsigned char>(bytes[i]);
        out << "\\x" << hex[b >> 4] << hex[b & 15];
        if (i % 64 == 63 || i + 1 == bytes.size()) out << '"';
    }
    out << ";\n}  // namespace\n\nconst std::string_view kGlyphCache(kBytes, sizeof kBytes - "
           "1);\n\n"
           "}  // namespace web\n";
    std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
    file << out.str();
    file.close();
    if (!file) {
        std::fprintf(stderr, "glyphsgen: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}

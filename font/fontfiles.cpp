// Finding the panel's font files and the glyph cache's place.

#include "font/fontfiles.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

namespace font {
namespace {

std::string findInDataDirs(const char* fileName) {
    std::vector<std::filesystem::path> roots;
    if (const char* home = std::getenv("XDG_DATA_HOME"); home && *home)
        roots.emplace_back(home);
    else if (const char* h = std::getenv("HOME"); h && *h)
        roots.emplace_back(std::filesystem::path(h) / ".local/share");
    std::string dirs = "/usr/local/share:/usr/share";
    if (const char* d = std::getenv("XDG_DATA_DIRS"); d && *d) dirs = d;
    std::stringstream ss(dirs);
    for (std::string dir; std::getline(ss, dir, ':');)
        if (!dir.empty()) roots.emplace_back(dir);
    for (const auto& root : roots) {
        std::error_code ec;
        const auto fonts = root / "fonts";
        if (!std::filesystem::is_directory(fonts, ec)) continue;
        for (std::filesystem::recursive_directory_iterator it(fonts, ec), end; !ec && it != end;
             it.increment(ec))
            if (it->path().filename() == fileName) return it->path().string();
    }
    return {};
}

std::string findFont(const char* builtIn, const char* fileName) {
    std::error_code ec;
    if (builtIn && *builtIn && std::filesystem::exists(builtIn, ec)) return builtIn;
    return findInDataDirs(fileName);
}

}  // namespace

std::string findSingleByteFile() { return findFont(CHARPIC_FONT_SINGLE, kSingleByteFont.fileName); }

std::string findDoubleByteFile() { return findFont(CHARPIC_FONT_DOUBLE, kDoubleByteFont.fileName); }

std::vector<NeededFile> missingFontFiles() {
    std::vector<NeededFile> missing;
    if (findSingleByteFile().empty()) missing.push_back(kSingleByteFont);
    if (findDoubleByteFile().empty()) missing.push_back(kDoubleByteFont);
    return missing;
}

std::string missingFontMessage(const NeededFile& file) {
    return std::string("font file ") + file.fileName + " not found; install the Debian package " +
           file.package;
}

std::string defaultCacheFile() {
    std::filesystem::path root;
    if (const char* c = std::getenv("XDG_CACHE_HOME"); c && *c == '/')
        root = c;
    else if (const char* h = std::getenv("HOME"); h && *h == '/')
        root = std::filesystem::path(h) / ".cache";
    else
        return {};
    return (root / "charpic" / "glyphs.bin").string();
}

}  // namespace font

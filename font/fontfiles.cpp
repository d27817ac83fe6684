// Finding the panel's font files and the glyph cache's place.

#include "font/fontfiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "font/files.h"

namespace font {
namespace {

// The first entry named `fileName` under the folder open as `fd` (which this closes), depth
// first in the order the folder lists them, not following links to folders; `prefix` is the
// folder's path. A folder that cannot be read is passed over.
std::string findUnder(int fd, const std::string& prefix, const char* fileName) {
    DIR* d = ::fdopendir(fd);
    // On success the stream owns `fd` and closedir releases it, so only this failing path closes
    // it by hand.
    if (!d) {
        ::close(fd);
        return {};
    }
    std::string found;
    while (const dirent* entry = ::readdir(d)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        const std::string path = joined(prefix, name);
        // The name is compared before the type, so a link with the wanted name counts as a match.
        // Depth first means that a match inside a folder listed earlier wins over one listed later
        // beside it.
        if (std::strcmp(name, fileName) == 0) {
            found = path;
            break;
        }
        bool folder = entry->d_type == DT_DIR;
        // Some file systems leave the type out of the listing, so the entry itself is asked,
        // without following a link.
        if (entry->d_type == DT_UNKNOWN) {
            struct stat st {};
            folder =
                ::fstatat(::dirfd(d), name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
        }
        if (!folder) continue;
        // O_NOFOLLOW holds even if the entry was swapped for a link since the check, so the
        // descent cannot loop through links.
        const int sub = ::openat(::dirfd(d), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub < 0) continue;
        found = findUnder(sub, path, fileName);
        if (!found.empty()) break;
    }
    ::closedir(d);
    return found;
}

// The user's own data folder is searched before the system ones, and the first root with a match
// ends the search. A variable that is set but empty counts as unset.
std::string findInDataDirs(const char* fileName) {
    std::vector<std::string> roots;
    if (const char* home = std::getenv("XDG_DATA_HOME"); home && *home)
        roots.emplace_back(home);
    else if (const char* h = std::getenv("HOME"); h && *h)
        roots.push_back(joined(h, ".local/share"));
    std::string_view dirs = "/usr/local/share:/usr/share";
    if (const char* d = std::getenv("XDG_DATA_DIRS"); d && *d) dirs = d;
    while (!dirs.empty()) {
        // For "/a::/b" this yields "/a", an empty part that is skipped, then "/b". The last part
        // has no colon after it, so min keeps the removal at 2 characters, not 3.
        const std::string_view dir = dirs.substr(0, dirs.find(':'));
        if (!dir.empty()) roots.emplace_back(dir);
        dirs.remove_prefix(std::min(dirs.size(), dir.size() + 1));
    }
    for (const std::string& root : roots) {
        const std::string fonts = joined(root, "fonts");
        const int fd = ::open(fonts.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) continue;
        if (std::string found = findUnder(fd, fonts, fileName); !found.empty()) return found;
    }
    return {};
}

// A built-in path whose file does not exist falls through to the search. An empty path in the
// result means that neither gave a file, which FoundFonts::missing relies on.
FoundFile findFont(const char* builtIn, const char* fileName) {
    if (builtIn && *builtIn) {
        FoundFile file = fontFileAt(builtIn);
        if (file.exists) return file;
    }
    const std::string path = findInDataDirs(fileName);
    if (path.empty()) return {};
    return fontFileAt(path);
}

}  // namespace

// The path is kept even when stat fails, so callers tell the two cases apart by `exists`;
// fontFileKey does so.
FoundFile fontFileAt(const std::string& path) {
    FoundFile file{path};
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return file;
    file.exists = true;
    file.size = static_cast<long long>(st.st_size);
    // Nanoseconds in one number: 2 s and 5 ns give 2000000005. The cast comes first so that the
    // product is computed in 64 bits.
    file.mtime = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return file;
}

std::vector<NeededFile> FoundFonts::missing() const {
    std::vector<NeededFile> files;
    if (single.path.empty()) files.push_back(kSingleByteFont);
    if (dbl.path.empty()) files.push_back(kDoubleByteFont);
    return files;
}

FoundFonts findFontFiles() {
    return {findFont(CHARPIC_FONT_SINGLE, kSingleByteFont.fileName),
            findFont(CHARPIC_FONT_DOUBLE, kDoubleByteFont.fileName)};
}

std::string findSingleByteFile() {
    return findFont(CHARPIC_FONT_SINGLE, kSingleByteFont.fileName).path;
}

std::string findDoubleByteFile() {
    return findFont(CHARPIC_FONT_DOUBLE, kDoubleByteFont.fileName).path;
}

std::vector<NeededFile> missingFontFiles() { return findFontFiles().missing(); }

std::string missingFontMessage(const NeededFile& file) {
    return std::string("font file ") + file.fileName + " not found; install the Debian package " +
           file.package;
}

// Only absolute values are taken: a relative XDG_CACHE_HOME falls back to HOME. With neither, the
// path is empty, and GlyphCache::write then writes nothing.
std::string defaultCacheFile() {
    std::string root;
    if (const char* c = std::getenv("XDG_CACHE_HOME"); c && *c == '/')
        root = c;
    else if (const char* h = std::getenv("HOME"); h && *h == '/')
        root = joined(h, ".cache");
    else
        return {};
    return joined(joined(root, "charpic"), "glyphs.bin");
}

}  // namespace font

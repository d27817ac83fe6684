// The cache folder's files as this user's own: folders and files checked on what was opened,
// the temporary files of writers, and a file replaced whole.

#include "cachefiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string_view>
#include <utility>

#include "font/files.h"

namespace font {
namespace {

// A temporary file is named after the cache file and the process writing it.
constexpr std::string_view kTemporaryInfix = ".tmp.";
// Older than this, a temporary file is left over whoever made it.
constexpr std::time_t kStaleSeconds = 60;

// Whether what is open as `fd` is this user's own: it belongs to this user or to root, and no
// one else may write to it. False, with `unsafe` set, when it is not; false when fstat fails.
bool ownOnly(int fd, const std::string& path, bool folder, std::optional<UnsafeCache>* unsafe,
             struct stat& st) {
    if (::fstat(fd, &st) != 0) return false;
    const bool otherOwner = st.st_uid != ::geteuid() && st.st_uid != 0;
    if (!otherOwner && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0) return true;
    if (unsafe && !*unsafe)
        *unsafe = UnsafeCache{path, folder, otherOwner, static_cast<unsigned>(st.st_uid),
                              static_cast<unsigned>(st.st_mode & 07777)};
    return false;
}

// Opens the folder of the cache file `path` when it is there and this user's own; -1 otherwise.
// Every later step goes through this descriptor, so a folder put in its place is not used.
int openFolder(const std::string& path, std::optional<UnsafeCache>* unsafe) {
    const std::string folder = splitPath(path).folder;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    if (ownOnly(fd, folder, true, unsafe, st)) return fd;
    ::close(fd);
    return -1;
}

// Makes the folders of `path` that are missing, for this user alone.
void makeFolders(const std::string& path) {
    const std::string folder = splitPath(path).folder;
    for (std::size_t at = folder.find('/', 1);; at = folder.find('/', at + 1)) {
        ::mkdir(folder.substr(0, at).c_str(), 0700);
        if (at == std::string::npos) break;
    }
}

// Removes the temporary files beside the cache file `name` in `folder` that no running writer
// will rename: those of processes that are gone, and any older than a minute (a writer takes
// milliseconds), the random-named ones of earlier versions among them.
void removeStaleTemporaries(int folder, const std::string& name) {
    const std::string prefix = name + '.';
    const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0) return;
    DIR* d = ::fdopendir(listed);
    if (!d) {
        ::close(listed);
        return;
    }
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(d)) {
        const std::string_view entryName = entry->d_name;
        if (entryName.size() <= prefix.size() || entryName.substr(0, prefix.size()) != prefix)
            continue;
        struct stat st {};
        if (::fstatat(folder, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        bool stale = now - st.st_mtime > kStaleSeconds;
        const std::string_view rest = entryName.substr(prefix.size() - 1);
        if (!stale && rest.substr(0, kTemporaryInfix.size()) == kTemporaryInfix) {
            const std::string pid(rest.substr(kTemporaryInfix.size()));
            char* end = nullptr;
            const long n = std::strtol(pid.c_str(), &end, 10);
            stale = end && *end == '\0' && n > 0 && ::kill(static_cast<pid_t>(n), 0) != 0 &&
                    errno == ESRCH;
        }
        if (stale) ::unlinkat(folder, entry->d_name, 0);
    }
    ::closedir(d);
}

// Opens `path` for reading when it is a regular file of this user's own in a folder of this
// user's own, its status in `st`; -1 otherwise.
int openOwnRegular(const std::string& path, std::optional<UnsafeCache>* unsafe, struct stat& st) {
    const int folder = openFolder(path, unsafe);
    if (folder < 0) return -1;
    // O_NONBLOCK: a FIFO put at the path must not hold the program up until a writer comes.
    // A link is followed: only this user can have put one in the folder, and what it leads to
    // is checked as the file itself is.
    const int fd =
        ::openat(folder, splitPath(path).name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    ::close(folder);
    if (fd < 0) return -1;
    if (ownOnly(fd, path, false, unsafe, st) && S_ISREG(st.st_mode)) return fd;
    ::close(fd);
    return -1;
}

}  // namespace

int openOwnFile(const std::string& path, std::size_t size, std::optional<UnsafeCache>* unsafe) {
    struct stat st {};
    const int fd = openOwnRegular(path, unsafe, st);
    if (fd < 0 || static_cast<std::uint64_t>(st.st_size) == size) return fd;
    ::close(fd);
    return -1;
}

std::optional<std::string> readOwnFile(const std::string& path, std::size_t most,
                                       std::optional<UnsafeCache>* unsafe) {
    struct stat st {};
    const int fd = openOwnRegular(path, unsafe, st);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> contents;
    if (static_cast<std::uint64_t>(st.st_size) <= most) {
        std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
        if (readExactly(fd, bytes.data(), bytes.size(), 0)) contents = std::move(bytes);
    }
    ::close(fd);
    return contents;
}

bool replaceOwnFile(const std::string& path, const std::function<bool()>& ready,
                    const std::function<std::string()>& contents,
                    std::optional<UnsafeCache>* unsafe) {
    if (path.empty()) return false;
    makeFolders(path);
    const std::string name = splitPath(path).name;
    int folder = openFolder(path, unsafe);
    if (folder < 0) return false;
    removeStaleTemporaries(folder, name);
    const bool writable = ::faccessat(folder, ".", W_OK, 0) == 0;
    // The folder is let go while `ready()` runs: the glyph cache places its glyphs then, which
    // may open the faces, and a descriptor it held could be the one a face needs. A folder that
    // cannot be written costs no face.
    ::close(folder);
    if (!writable || !ready()) return false;
    folder = openFolder(path, unsafe);
    if (folder < 0) return false;
    const std::string temporary =
        name + std::string(kTemporaryInfix) + std::to_string(static_cast<long>(::getpid()));
    // A file of this name is one that a process of the same pid left: it is ours to replace.
    ::unlinkat(folder, temporary.c_str(), 0);
    const int fd = ::openat(folder, temporary.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    bool done = false;
    if (fd >= 0) {
        const bool written = writeAll(fd, contents());
        const bool closed = ::close(fd) == 0;
        done =
            written && closed && ::renameat(folder, temporary.c_str(), folder, name.c_str()) == 0;
        if (!done) ::unlinkat(folder, temporary.c_str(), 0);
    }
    ::close(folder);
    return done;
}

}  // namespace font

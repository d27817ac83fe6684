// The cache folder's files: opened only when they and their folder are this user's own, and
// written whole through a temporary file renamed over them.

#include "cachefolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

namespace font {
namespace {

// A temporary file is named after the cache file and the process writing it.
constexpr std::string_view kTemporaryInfix = ".tmp.";
// Older than this, a temporary file is left over whoever made it.
constexpr std::time_t kStaleSeconds = 60;

}  // namespace

// Loops because write may take fewer bytes than it was given; empty `data` succeeds without a
// call.
bool writeAll(int fd, const std::string& data) {
    for (std::size_t done = 0; done < data.size();) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            // Interrupted before any byte was taken: the same range is tried again.
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Judges the open descriptor rather than the path, so a later swap of the path cannot change the
// answer. `st` is filled for the caller whenever fstat succeeds.
bool ownOnly(int fd, const std::string& path, bool folder, std::optional<UnsafeCache>* unsafe,
             struct stat& st) {
    if (::fstat(fd, &st) != 0) return false;
    const bool otherOwner = st.st_uid != ::geteuid() && st.st_uid != 0;
    // Mode 0644 passes, as 0644 & 0022 is 0; 0664 leaves 0020 and is refused.
    if (!otherOwner && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0) return true;
    // The first refusal is kept: a later one does not overwrite it. The mask drops the file type
    // bits from the mode.
    if (unsafe && !*unsafe)
        *unsafe = UnsafeCache{path, folder, otherOwner, static_cast<unsigned>(st.st_uid),
                              static_cast<unsigned>(st.st_mode & 07777)};
    return false;
}

// "/a/b" gives {"/a", "b"}, "/b" gives {"/", "b"}, and a bare "b" gives {".", "b"}.
std::pair<std::string, std::string> folderAndName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// The descriptor returned is the caller's to close.
int openFolder(const std::string& path, std::optional<UnsafeCache>* unsafe) {
    const std::string folder = folderAndName(path).first;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    if (ownOnly(fd, folder, true, unsafe, st)) return fd;
    ::close(fd);
    return -1;
}

// For "/a/b/c" this makes "/a", then "/a/b"; the search starts at 1 to pass over the root's slash.
// Results of mkdir are ignored, since a folder may exist already: openFolder afterwards tells
// whether it can be used.
void makeFolders(const std::string& path) {
    const std::string folder = folderAndName(path).first;
    for (std::size_t at = folder.find('/', 1);; at = folder.find('/', at + 1)) {
        ::mkdir(folder.substr(0, at).c_str(), 0700);
        if (at == std::string::npos) break;
    }
}

bool readExactly(int fd, char* out, std::size_t size, std::size_t offset) {
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = ::pread(fd, out + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // The file ended before `size` bytes, perhaps cut short since its size was taken; without
        // this the loop would not end.
        if (n == 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void removeStaleTemporaries(int folder, const std::string& name) {
    const std::string prefix = name + '.';
    // A second descriptor for the listing, because closedir closes the one it was given while the
    // caller still needs `folder`.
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
        // Keeps the prefix's dot, so that the infix can match: for the name "map", "map.tmp.42"
        // leaves ".tmp.42", and the pid is "42".
        const std::string_view rest = entryName.substr(prefix.size() - 1);
        if (!stale && rest.substr(0, kTemporaryInfix.size()) == kTemporaryInfix) {
            const std::string pid(rest.substr(kTemporaryInfix.size()));
            char* end = nullptr;
            const long n = std::strtol(pid.c_str(), &end, 10);
            // Signal 0 delivers nothing and just asks whether the process exists. ESRCH alone
            // means it is gone; EPERM means it runs under another user. Zero and negative numbers
            // would address process groups, so they are left out, as is an empty pid, which parses
            // as 0.
            stale = end && *end == '\0' && n > 0 && ::kill(static_cast<pid_t>(n), 0) != 0 &&
                    errno == ESRCH;
        }
        if (stale) ::unlinkat(folder, entry->d_name, 0);
    }
    ::closedir(d);
}

std::optional<std::string> readCacheFile(const std::string& path, std::size_t most,
                                         std::optional<UnsafeCache>* unsafe) {
    const int folder = openFolder(path, unsafe);
    if (folder < 0) return std::nullopt;
    // As a glyph cache file is opened: without waiting on a FIFO, checked on what was opened.
    const int fd =
        ::openat(folder, folderAndName(path).second.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    ::close(folder);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    std::optional<std::string> contents;
    // ownOnly comes first because it fills `st` for the tests after it; the size is checked before
    // memory is taken for the contents.
    if (ownOnly(fd, path, false, unsafe, st) && S_ISREG(st.st_mode) &&
        static_cast<std::uint64_t>(st.st_size) <= most) {
        std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
        if (readExactly(fd, bytes.data(), bytes.size(), 0)) contents = std::move(bytes);
    }
    ::close(fd);
    return contents;
}

// The rename stays within one folder, so a reader opening `name` finds either the old file or the
// complete new one.
bool replaceFile(int folder, const std::string& name, const std::string& data) {
    const std::string temporary =
        name + std::string(kTemporaryInfix) + std::to_string(static_cast<long>(::getpid()));
    // A file of this name is one that a process of the same pid left: it is ours to replace.
    ::unlinkat(folder, temporary.c_str(), 0);
    const int fd = ::openat(folder, temporary.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    const bool written = writeAll(fd, data);
    // Closed whether or not the write succeeded, and its result counts, since some file systems
    // report a failed write only here.
    const bool closed = ::close(fd) == 0;
    const bool done =
        written && closed && ::renameat(folder, temporary.c_str(), folder, name.c_str()) == 0;
    if (!done) ::unlinkat(folder, temporary.c_str(), 0);
    return done;
}

// The folders are made before openFolder checks them, and the cleaning and writing then both go
// through that one descriptor.
bool writeCacheFile(const std::string& path, const std::string& data,
                    std::optional<UnsafeCache>* unsafe) {
    if (path.empty()) return false;
    makeFolders(path);
    const std::string name = folderAndName(path).second;
    const int folder = openFolder(path, unsafe);
    if (folder < 0) return false;
    removeStaleTemporaries(folder, name);
    const bool done = replaceFile(folder, name, data);
    ::close(folder);
    return done;
}

}  // namespace font

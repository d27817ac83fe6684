#pragma once

// The files of the cache folder (see defaultCacheFile): read and written only where the folder
// and the file are this user's own (or root's) and no one else may write to them, checked on
// the descriptors opened; written whole, so that a reader never sees half a file.

#include <sys/stat.h>

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "font/panelfont.h"

namespace font {

/// Writes all of `data` to `fd`; false on an error.
bool writeAll(int fd, const std::string& data);
/// Whether what is open as `fd` is this user's own: it belongs to this user or to root, and no
/// one else may write to it. False, with `unsafe` set, when it is not; false when fstat fails.
bool ownOnly(int fd, const std::string& path, bool folder, std::optional<UnsafeCache>* unsafe,
             struct stat& st);
/// The folder of a cache file, and the file's name in it.
std::pair<std::string, std::string> folderAndName(const std::string& path);
/// Opens the folder of the cache file `path` when it is there and this user's own; -1
/// otherwise. Every later step goes through this descriptor, so a folder put in its place is
/// not used.
int openFolder(const std::string& path, std::optional<UnsafeCache>* unsafe);
/// Makes the folders of `path` that are missing, for this user alone.
void makeFolders(const std::string& path);
/// Reads `size` bytes of `fd` at `offset` into `out`; false on an error or when the file holds
/// fewer.
bool readExactly(int fd, char* out, std::size_t size, std::size_t offset);
/// Removes the temporary files beside the cache file `name` in `folder` that no running writer
/// will rename: those of processes that are gone, and any older than a minute.
void removeStaleTemporaries(int folder, const std::string& name);

/// The contents of the cache file `path` when it is a regular file of at most `most` bytes,
/// this user's own in a folder of this user's own; nullopt otherwise (an unsafe one said in
/// `unsafe`).
std::optional<std::string> readCacheFile(const std::string& path, std::size_t most,
                                         std::optional<UnsafeCache>* unsafe = nullptr);
/// Writes `data` as the file `name` of the open `folder`: to a temporary file named after this
/// process (created with O_EXCL | O_NOFOLLOW), then renamed over it. No temporary file is
/// left when it fails.
bool replaceFile(int folder, const std::string& name, const std::string& data);
/// Writes `data` as the cache file `path`, making its folders for this user alone, when the
/// folder is this user's own (else said in `unsafe`); stale temporaries are removed first.
bool writeCacheFile(const std::string& path, const std::string& data,
                    std::optional<UnsafeCache>* unsafe = nullptr);

}  // namespace font

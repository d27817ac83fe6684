#pragma once

// The cache folder's files (the glyph cache, fontconfig's answers) as this user's own: a folder
// or file is used only when it belongs to this user (or root) and no one else may write to it,
// checked on what was opened, and a file is replaced whole, through a temporary file renamed
// over it.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "font/panelfont.h"

namespace font {

/// Opens `path` for reading when it is a regular file of `size` bytes, this user's own, in a
/// folder of this user's own; -1 otherwise, with `unsafe` set (when given and unset) for a
/// folder or file that is not this user's own. Never waits on the path: a FIFO there is opened
/// without blocking and refused.
int openOwnFile(const std::string& path, std::size_t size, std::optional<UnsafeCache>* unsafe);

/// The contents of `path` when it is a regular file of at most `most` bytes, this user's own, in
/// a folder of this user's own, opened as openOwnFile opens it; nullopt otherwise.
std::optional<std::string> readOwnFile(const std::string& path, std::size_t most,
                                       std::optional<UnsafeCache>* unsafe);

/// Replaces the file at `path` with `contents()`, creating its folders for this user alone
/// (mode 0700): first into a temporary file beside it named after this process, then renamed
/// over it, so that a reader never sees half a file. Temporary files left by processes that are
/// gone (or older than a minute) are removed first. Nothing is written unless the folder is
/// this user's own (else it is said in `unsafe`) and writable, and then `ready()` holds. A
/// write that fails leaves no temporary file. Returns whether the file was replaced.
bool replaceOwnFile(const std::string& path, const std::function<bool()>& ready,
                    const std::function<std::string()>& contents,
                    std::optional<UnsafeCache>* unsafe);

}  // namespace font

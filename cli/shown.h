#pragma once

// Control characters in text of the user's: found, and escaped for a message.

#include <string>
#include <string_view>

namespace cli {

/// `text` with every control character (C0, DEL, C1) and every byte that is no UTF-8 written
/// as \xNN, byte by byte, so that a message never hands the terminal an escape sequence of the
/// user's. Everything else stays as given.
std::string shown(std::string_view text);

/// Whether `text` holds a control character (C0, DEL, C1) as UTF-8; bytes that are no UTF-8
/// are not counted.
bool holdsControlCharacter(std::string_view text);

}  // namespace cli

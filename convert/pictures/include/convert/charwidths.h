#pragma once

#include <cstdint>
#include <vector>

#include "ui/text.h"

namespace convert {

inline constexpr int kCharWidthCapacity = 50;

/// The program-wide table of character widths: slots 1 … kCharWidthCapacity and a fill count.
struct CharWidthTable {
    std::int32_t slotWidths[kCharWidthCapacity];  // slot k is slotWidths[k - 1]
    std::int32_t fillCount;
};

/// Makes the table with every slot and the count 0. A failed allocation is a run-time error.
void createCharWidths();
/// Frees the table; safe to call when there is none.
void releaseCharWidths();

/// Checked slot access: a slot number below 1 raises ui::kErrIndexBelowOne, one above the
/// capacity ui::kErrIndexTooLarge.
std::int32_t charWidthAt(std::int64_t slot);
void setCharWidthAt(std::int64_t slot, std::int32_t width);

std::int32_t charWidthFillCount();
void setCharWidthFillCount(std::int32_t count);

/// Appends the width of each character of `text` to the table, from the current fill count on.
/// A character that does not fit still counts, but nothing is written past the last slot and
/// the fill stops there. Returns whether every character fit.
bool buildCharWidths(const ui::Text& text);

/// What a vertical conversion takes from the table: it refills it from slot 1 with the widths
/// of `text` and gives the widths it then holds, those of the first kCharWidthCapacity
/// characters at most. `complete`, if given, says whether every character fit.
std::vector<std::int32_t> tableCharWidths(const ui::Text& text, bool* complete = nullptr);

}  // namespace convert

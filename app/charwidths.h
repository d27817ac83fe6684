#pragma once

// The program-wide table of character widths, with its checked slots.

#include <cstdint>
#include <vector>

#include "convert/limits.h"
#include "convert/picture.h"

namespace app {

using convert::kCharWidthCapacity;

/// The program-wide table of character widths: slots 1 … kCharWidthCapacity and a fill count.
struct CharWidthTable {
    std::int32_t slotWidths[kCharWidthCapacity];  // slot k is slotWidths[k - 1]
    std::int32_t fillCount;
};

/// Makes the table with every slot and the count 0. A failed allocation is a run-time error.
void createCharWidths();
/// Frees the table; safe to call when there is none.
void releaseCharWidths();

/// Checked slot access: a slot number below 1 raises kErrIndexBelowOne, one above the
/// capacity kErrIndexTooLarge.
std::int32_t charWidthAt(std::int64_t slot);
void setCharWidthAt(std::int64_t slot, std::int32_t width);

std::int32_t charWidthFillCount();

/// Records the widths of a vertical picture's plan (made with kCharWidthCapacity as its
/// character limit) from slot 1 on, each through the checked access. A text with more
/// characters counts the first one that has no slot, and the fill stops there: nothing is
/// written past the last slot. Returns whether every character fit.
bool buildCharWidths(const convert::PicturePlan& plan);

/// The widths of the latest fill, slots 1 … min(fill count, capacity), each read through the
/// checked access: what the vertical picture is written from.
std::vector<std::int32_t> recordedCharWidths();

}  // namespace app

// The program-wide table of character widths.

#include "charwidths.h"

#include <algorithm>
#include <new>
#include <string>

#include "errorreport.h"

namespace app {
namespace {

// Keeps one heap table that a fill writes and a later read copies out. buildCharWidths restarts
// the count and stores a plan's widths; recordedCharWidths returns them as a vector.
// createCharWidths must run before either, and nothing may touch the slots after
// releaseCharWidths.
CharWidthTable* g_table = nullptr;

// Neither raise returns, so callers can index with slot - 1 straight afterwards.
void checkSlot(std::int64_t slot) {
    if (slot < 1) raiseRuntimeError(kErrIndexBelowOne);
    if (slot > kCharWidthCapacity) raiseRuntimeError(kErrIndexTooLarge);
}

}  // namespace

void createCharWidths() {
    g_table = new (std::nothrow) CharWidthTable{};
    if (!g_table)
        reportRuntimeError(
            ("分配 " + std::to_string(sizeof(CharWidthTable)) + " 字节内存失败!").c_str());
}

void releaseCharWidths() {
    delete g_table;
    g_table = nullptr;
}

std::int32_t charWidthAt(std::int64_t slot) {
    checkSlot(slot);
    return g_table->slotWidths[slot - 1];
}

void setCharWidthAt(std::int64_t slot, std::int32_t width) {
    checkSlot(slot);
    g_table->slotWidths[slot - 1] = width;
}

std::int32_t charWidthFillCount() { return g_table->fillCount; }

bool buildCharWidths(const convert::PicturePlan& plan) {
    // Old slots are not cleared: after fills of 5 and then 2 widths, slots 3 to 5 keep stale
    // values that only the count hides.
    g_table->fillCount = 0;
    for (const std::int32_t width : plan.widths) setCharWidthAt(++g_table->fillCount, width);
    if (plan.complete()) return true;
    ++g_table->fillCount;  // the first character without a slot
    return false;
}

std::vector<std::int32_t> recordedCharWidths() {
    std::vector<std::int32_t> widths;
    // After an incomplete plan the count can be capacity + 1; unclamped, the loop's last read
    // would raise kErrIndexTooLarge.
    const std::int32_t count = std::min(g_table->fillCount, kCharWidthCapacity);
    widths.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (std::int32_t slot = 1; slot <= count; ++slot) widths.push_back(charWidthAt(slot));
    return widths;
}

}  // namespace app

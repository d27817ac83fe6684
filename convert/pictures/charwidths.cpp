/*
 * Keeps one heap-allocated width table that the functions here share through a single pointer.
 * createCharWidths has to run before the table is read or filled. A refill resets the count,
 * appends the widths of a text, then copies the stored ones out.
 */
#include "convert/charwidths.h"

#include <algorithm>
#include <new>
#include <string>

#include "convert/pictures.h"
#include "ui/codepage.h"
#include "ui/runtimeerror.h"

namespace convert {
namespace {

CharWidthTable* g_table = nullptr;

void checkSlot(std::int64_t slot) {
    if (slot < 1) ui::raiseRuntimeError(ui::kErrIndexBelowOne);
    if (slot > kCharWidthCapacity) ui::raiseRuntimeError(ui::kErrIndexTooLarge);
}

}  // namespace

void createCharWidths() {
    // The nothrow form gives null on failure, so the error is reported below instead of thrown as
    // std::bad_alloc.
    g_table = new (std::nothrow) CharWidthTable{};
    if (!g_table)
        ui::reportRuntimeError(
            ui::toCp936("分配 " + std::to_string(sizeof(CharWidthTable)) + " 字节内存失败!"), 0);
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
void setCharWidthFillCount(std::int32_t count) { g_table->fillCount = count; }

bool buildCharWidths(const ui::Text& text) {
    for (const std::int32_t width : characterWidths(text)) {
        // Counted before the capacity test: a 51st character leaves the count at 51 with slot 50
        // the last written.
        const std::int32_t slot = ++g_table->fillCount;
        if (slot > kCharWidthCapacity) return false;
        setCharWidthAt(slot, width);
    }
    return true;
}

std::vector<std::int32_t> tableCharWidths(const ui::Text& text, bool* complete) {
    // Without this reset the new widths would follow those of the previous text.
    setCharWidthFillCount(0);
    const bool fits = buildCharWidths(text);
    if (complete) *complete = fits;
    // An overfull count of 51 is cut to 50 here, keeping the loop within valid slots.
    const std::int32_t count = std::min(charWidthFillCount(), kCharWidthCapacity);
    std::vector<std::int32_t> widths;
    widths.reserve(static_cast<std::size_t>(count));
    for (std::int32_t slot = 1; slot <= count; ++slot) widths.push_back(charWidthAt(slot));
    return widths;
}

}  // namespace convert

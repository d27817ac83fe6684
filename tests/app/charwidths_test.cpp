/*
 * Checks the table of character widths that a vertical conversion fills: how many characters it
 * takes, what a later fill leaves behind, and how bad slot numbers are reported. A text is planned
 * as a vertical picture, the plan fills the table, and the tests read it back slot by slot or as a
 * list. The table is shared by the whole process and not held by the fixture, so it is created
 * before each test and released after it. Slots are numbered from 1.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "charwidths.h"
#include "errorreport.h"
#include "text/codepage.h"
#include "ui/runtimeerror.h"

namespace {

using namespace app;
using ::testing::Field;
using ::testing::Throws;
using text::Text;

// Carries the error code out of the hook, so that a test can tell a slot below 1 from one past the
// end.
struct RuntimeErrorRaised : std::runtime_error {
    int code;
    explicit RuntimeErrorRaised(int c) : std::runtime_error("run-time error"), code(c) {}
};

// A run-time error must not return: in these tests it throws instead of ending the process.
[[noreturn]] void throwingHook(const Text&, int code) { throw RuntimeErrorRaised(code); }

class CharWidthsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The hook goes in before the table is created and comes out after it is released, so an
        // error raised by either step throws as well.
        m_previous = ui::setRuntimeErrorHook(throwingHook);
        createCharWidths();
    }
    void TearDown() override {
        releaseCharWidths();
        ui::setRuntimeErrorHook(m_previous);
    }
    // The table as a vertical conversion fills it.
    static bool fill(const Text& text) {
        // The result is true when the whole text fitted and false when the plan stopped at the
        // capacity.
        return buildCharWidths(convert::planPicture(text, convert::Layout::Vertical,
                                                    convert::PictureStyle::window("#"),
                                                    kCharWidthCapacity));
    }
    // The widths the table then holds.
    static std::vector<std::int32_t> tableCharWidths(const Text& text, bool* complete = nullptr) {
        // The fill must come first, since recordedCharWidths reads whatever the last fill left.
        const bool fits = fill(text);
        if (complete) *complete = fits;
        return recordedCharWidths();
    }
    ui::RuntimeErrorHook m_previous = nullptr;
};

TEST_F(CharWidthsTest, StartsEmpty) {
    EXPECT_EQ(charWidthFillCount(), 0);
    for (int slot = 1; slot <= kCharWidthCapacity; ++slot) EXPECT_EQ(charWidthAt(slot), 0);
}

TEST_F(CharWidthsTest, FiftyCharactersFitAndTheFiftyFirstIsNotWritten) {
    struct Row {
        const char* name;
        Text text;
        bool fits;
        std::int32_t slot50;
    };
    // Two bytes a character, 100 in all: the capacity counts characters, not bytes. The first 52
    // bytes are therefore 26 characters, which with 25 letters make 51.
    const std::string fullWidth50 = [] {
        std::string s;
        for (int i = 0; i < 50; ++i) s += "\xD6\xD0";
        return s;
    }();
    const Row rows[] = {
        {"50 half-width", Text(std::string(50, 'a')), true, 1},
        {"50 full-width", Text(fullWidth50), true, 2},
        {"49 half-width and a full-width", Text(std::string(49, 'a') + "\xD6\xD0"), true, 2},
        {"51 half-width", Text(std::string(51, 'a')), false, 1},
        {"26 full-width and 25 half-width", Text(fullWidth50.substr(0, 52) + std::string(25, 'a')),
         false, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        setCharWidthAt(50, 7);  // a value no fill writes
        EXPECT_EQ(fill(row.text), row.fits);
        EXPECT_EQ(charWidthAt(50), row.slot50);
        // The 51st character is counted though it has no slot, so a count of 51 is the mark of a
        // text that was cut.
        EXPECT_EQ(charWidthFillCount(), row.fits ? 50 : 51);
    }
}

// "abc" writes 1, 1, 1 and the single full-width character then replaces only slot 1. The count of
// 1, not the slots, tells how much belongs to the latest text.
TEST_F(CharWidthsTest, ALaterShorterFillKeepsTheOlderSlots) {
    fill("abc");
    fill(text::toCp936("中"));
    EXPECT_EQ(charWidthFillCount(), 1);
    EXPECT_EQ(charWidthAt(1), 2);
    EXPECT_EQ(charWidthAt(2), 1);
    EXPECT_EQ(charWidthAt(3), 1);
}

TEST_F(CharWidthsTest, FillsAsThePanelSplits) {
    // The byte 40 is "@" when alone but a trail byte here, so the four bytes are two characters of
    // width 2. Below, a lead byte with nothing after it counts as one half-width character, and
    // slot 2 goes from 2 to 1.
    fill("\x81\x40\xD6\xD0");
    EXPECT_EQ(charWidthFillCount(), 2);
    EXPECT_EQ(charWidthAt(1), 2);
    EXPECT_EQ(charWidthAt(2), 2);
    fill("a\xD6");
    EXPECT_EQ(charWidthFillCount(), 2);
    EXPECT_EQ(charWidthAt(2), 1);
    fill("");
    EXPECT_EQ(charWidthFillCount(), 0);
}

TEST_F(CharWidthsTest, AVerticalConversionTakesAtMostFiftyWidthsOfItsOwnText) {
    bool complete = true;
    EXPECT_EQ(tableCharWidths(Text(std::string(49, 'a') + "\xD6\xD0" + "bc"), &complete), [] {
        std::vector<std::int32_t> w(49, 1);
        w.push_back(2);
        return w;
    }());
    EXPECT_FALSE(complete);
    // A shorter text after it gives its own widths only, not the older slots behind them.
    EXPECT_EQ(tableCharWidths(text::toCp936("中a"), &complete), (std::vector<std::int32_t>{2, 1}));
    EXPECT_TRUE(complete);
    EXPECT_EQ(charWidthFillCount(), 2);
    EXPECT_TRUE(tableCharWidths("").empty());
}

TEST_F(CharWidthsTest, SlotNumbersOutsideTheTableAreRunTimeErrors) {
    struct Row {
        const char* name;
        std::int64_t slot;
        int code;
    };
    // The last slot number has 32 zero low bits: cut to 32 bits it would be 0 and raise the other
    // error, so this row also checks that the full 64-bit number is compared.
    const Row rows[] = {
        {"slot 0", 0, app::kErrIndexBelowOne},
        {"negative slot", -5, app::kErrIndexBelowOne},
        {"slot 51", 51, app::kErrIndexTooLarge},
        {"far too large", 1LL << 40, app::kErrIndexTooLarge},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto raises = Throws<RuntimeErrorRaised>(Field(&RuntimeErrorRaised::code, row.code));
        EXPECT_THAT([&] { charWidthAt(row.slot); }, raises) << "a read";
        EXPECT_THAT([&] { setCharWidthAt(row.slot, 1); }, raises) << "a write";
    }
    EXPECT_EQ(app::runtimeErrorMessage(app::kErrIndexTooLarge),
              text::toCp936("数组成员引用下标超出定义范围"));
    EXPECT_EQ(app::runtimeErrorMessage(app::kErrIndexBelowOne),
              text::toCp936("数组成员引用下标必须大于等于1"));
}

}  // namespace

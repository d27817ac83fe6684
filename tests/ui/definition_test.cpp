// The Tab order, the radio groups and the wrap-around step, computed from a definition alone.
#include <gtest/gtest.h>

#include "ui/definition.h"

namespace {

using ui::ControlKind;

// Checks the keyboard order that ui::tabOrder, ui::radioGroup and ui::stepAround work out, without
// opening a window. The first two take one shared definition and return indices into its items,
// which names() turns into names to compare. The tests also pass plain indices, so inserting or
// moving an item breaks them: 2 has to stay radio2 and 9 has to stay other.
ui::WindowDefinition definition() {
    ui::WindowDefinition d;
    d.name = "W";
    d.items = {
        {.kind = ControlKind::Window},
        {.name = "label", .kind = ControlKind::Label},
        {.name = "radio2", .kind = ControlKind::RadioBox, .container = "group", .tabStop = true},
        {.name = "radio1", .kind = ControlKind::RadioBox, .container = "group", .tabStop = true},
        {.name = "group", .kind = ControlKind::GroupBox},
        {.name = "hidden", .kind = ControlKind::EditBox, .visible = false, .tabStop = true},
        {.name = "disabled", .kind = ControlKind::EditBox, .enabled = false, .tabStop = true},
        {.name = "late", .kind = ControlKind::Button, .tabStop = true, .tabValue = 1},
        {.name = "edit", .kind = ControlKind::EditBox, .tabStop = true},
        {.name = "other", .kind = ControlKind::RadioBox, .tabStop = true},
    };
    return d;
}

std::vector<std::string> names(const ui::WindowDefinition& d, const std::vector<std::size_t>& at) {
    std::vector<std::string> out;
    for (const std::size_t i : at) out.push_back(d.items[i].name);
    return out;
}

TEST(DefinitionTest, TabOrderIsByTabValueThenReverseDefinitionOrder) {
    const auto d = definition();
    // hidden and disabled are left out although they are tab stops. Items that set no tabValue
    // come last defined first (9, 8, 3, 2), then late with its tabValue of 1.
    EXPECT_EQ(names(d, ui::tabOrder(d)),
              (std::vector<std::string>{"other", "edit", "radio1", "radio2", "late"}));
}

TEST(DefinitionTest, RadioGroupIsTheContainersRadioButtonsInTabOrder) {
    const auto d = definition();
    EXPECT_EQ(names(d, ui::radioGroup(d, 2)), (std::vector<std::string>{"radio1", "radio2"}));
    // A radio button that names no container is not mixed with those of group.
    EXPECT_EQ(names(d, ui::radioGroup(d, 9)), (std::vector<std::string>{"other"}));
}

TEST(DefinitionTest, StepAroundWrapsAtBothEnds) {
    struct Row {
        std::size_t at, count;
        bool back;
        std::size_t expected;
    };
    // The position is unsigned, so a plain (0 - 1) % 3 would give 0 where 2 is expected.
    for (const Row& r : {Row{0, 3, false, 1}, Row{2, 3, false, 0}, Row{0, 3, true, 2},
                         Row{1, 3, true, 0}, Row{0, 1, false, 0}, Row{0, 1, true, 0}}) {
        SCOPED_TRACE(testing::Message() << r.at << "/" << r.count << (r.back ? " back" : ""));
        EXPECT_EQ(ui::stepAround(r.at, r.count, r.back), r.expected);
    }
}

}  // namespace

// What Qt's accessibility tells a screen reader of a loaded window: roles, names, descriptions
// and the relation between a label and its box.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QWidget>

#include "ui/controls.h"
#include "ui/toolkit.h"
#include "windowtest.h"

namespace {

using ui::ControlKind;

// The controls get their names in three ways: from their own text, from accessibleName, or from a
// label that points at them through labelFor. The labels stand before their boxes, so labelFor
// refers to an item further down the list. Keep label_a at index 1, because
// ALabelForNoControlIsRefused changes it by that index.
ui::WindowDefinition testDefinition() {
    ui::WindowDefinition d;
    d.name = "AccessibleWindow";
    d.items = {
        {.kind = ControlKind::Window, .width = 400, .height = 300, .text = "标题"},
        {.name = "label_a",
         .kind = ControlKind::Label,
         .left = 5,
         .top = 5,
         .width = 60,
         .height = 20,
         .text = "文字：",
         .labelFor = "box_a"},
        {.name = "label_b",
         .kind = ControlKind::Label,
         .left = 5,
         .top = 30,
         .width = 60,
         .height = 20,
         .text = "Chars: ",
         .labelFor = "box_b"},
        {.name = "box_a",
         .kind = ControlKind::EditBox,
         .left = 70,
         .top = 5,
         .width = 100,
         .height = 20,
         .tabStop = true},
        {.name = "box_b",
         .kind = ControlKind::EditBox,
         .left = 70,
         .top = 30,
         .width = 100,
         .height = 20,
         .tabStop = true},
        {.name = "named_box",
         .kind = ControlKind::EditBox,
         .left = 0,
         .top = 60,
         .width = 300,
         .height = 100,
         .accessibleName = "输出",
         .accessibleDescription = "结果都在这里",
         .tabStop = true,
         .multiLine = true},
        {.name = "panel",
         .kind = ControlKind::DrawPanel,
         .left = 0,
         .top = 170,
         .width = 100,
         .height = 32,
         .accessibleName = "画板",
         .accessibleDescription = "点阵"},
        {.name = "button",
         .kind = ControlKind::Button,
         .left = 200,
         .top = 5,
         .width = 80,
         .height = 40,
         .text = "开始",
         .tabStop = true},
        {.name = "radio",
         .kind = ControlKind::RadioBox,
         .left = 200,
         .top = 50,
         .width = 80,
         .height = 20,
         .text = "横向",
         .tabStop = true},
    };
    return d;
}

class AccessibleTest : public WindowTest {
protected:
    void SetUp() override { open(testDefinition()); }
    // Qt manages the interface it returns here, so the tests use the pointer without deleting it.
    QAccessibleInterface* of(const char* name) const {
        return QAccessible::queryAccessibleInterface(m_window->control(name).widget());
    }
};

TEST_F(AccessibleTest, EveryControlIsCalledWhatAPersonSees) {
    struct Row {
        const char* control;
        QAccessible::Role role;
        QString name;
        QString description;
    };
    // The boxes without an accessibleName take the label's text less its closing colon and any
    // space after it: "文字：" becomes "文字" and "Chars: " becomes "Chars". This covers both the
    // full-width and the ASCII colon. The label itself keeps its colon.
    const Row rows[] = {
        {"label_a", QAccessible::StaticText, QString::fromUtf8("文字："), {}},
        {"box_a", QAccessible::EditableText, QString::fromUtf8("文字"), {}},
        {"box_b", QAccessible::EditableText, QString::fromUtf8("Chars"), {}},
        {"named_box", QAccessible::EditableText, QString::fromUtf8("输出"),
         QString::fromUtf8("结果都在这里")},
        {"panel", QAccessible::Graphic, QString::fromUtf8("画板"), QString::fromUtf8("点阵")},
        {"button", QAccessible::Button, QString::fromUtf8("开始"), {}},
        {"radio", QAccessible::RadioButton, QString::fromUtf8("横向"), {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.control);
        QAccessibleInterface* iface = of(row.control);
        // A fatal check, because the lines below dereference the pointer.
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), row.role);
        EXPECT_EQ(iface->text(QAccessible::Name), row.name);
        EXPECT_EQ(iface->text(QAccessible::Description), row.description);
        // The internal name stays the object's name.
        EXPECT_EQ(m_window->control(row.control).widget()->objectName().toStdString(), row.control);
    }
    // The window's item has no name to look it up by, so its interface is reached through the
    // window's own widget. The name expected is the item's text, the title.
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(m_window->widget());
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), QString::fromUtf8("标题"));
}

// The relation is checked from both ends: asked for Label the box must give its label, and asked
// for Labelled the label must give its box.
TEST_F(AccessibleTest, EachBoxIsLabelledByItsLabel) {
    // The first pair is spelled out so that the list's element type can be deduced; the second
    // only follows it.
    for (const auto& [label, box] : {std::pair{"label_a", "box_a"}, {"label_b", "box_b"}}) {
        SCOPED_TRACE(box);
        const auto labels = of(box)->relations(QAccessible::Label);
        // Exactly one entry rules out a box that is tied to both labels, and a fatal check keeps
        // front() from being called on an empty list.
        ASSERT_EQ(labels.size(), 1);
        EXPECT_EQ(labels.front().first->object(), m_window->control(label).widget());
        const auto labelled = of(label)->relations(QAccessible::Labelled);
        ASSERT_EQ(labelled.size(), 1);
        EXPECT_EQ(labelled.front().first->object(), m_window->control(box).widget());
    }
    // This box is named by accessibleName and no label points at it, so there is no relation to
    // report.
    EXPECT_TRUE(of("named_box")->relations(QAccessible::Label).isEmpty());
}

TEST_F(AccessibleTest, ALabelForNoControlIsRefused) {
    ui::WindowDefinition broken = testDefinition();
    // AccessibleWindow is already loaded by SetUp. A name of its own makes sure the refusal comes
    // from labelFor and not from the name being taken.
    broken.name = "Other";
    broken.items[1].labelFor = "nowhere";
    EXPECT_EQ(ui::Window::create(broken), nullptr);
    broken.items[1].labelFor = "label_a";  // itself
    EXPECT_EQ(ui::Window::create(broken), nullptr);
    // A refused window must not stay behind under its name.
    EXPECT_EQ(ui::Window::findLoaded("Other"), nullptr);
}

}  // namespace

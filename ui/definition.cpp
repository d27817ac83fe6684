// What is wrong with a window definition, and its Tab order and radio groups.

#include "ui/definition.h"

#include <algorithm>
#include <set>

#include "ui/controls.h"

namespace ui {

// Returns the first fault found, or an empty string for a definition that passes. The first pass
// checks each item by itself and gathers the names that the second pass looks up.
std::string checkDefinition(const WindowDefinition& d) {
    if (d.name.empty()) return "the window has no name";
    if (d.items.empty() || d.items[0].kind != ControlKind::Window)
        return "item 0 is not the window";
    std::set<std::string> names;
    std::set<std::string> containers;
    for (std::size_t i = 0; i < d.items.size(); ++i) {
        const ControlDefinition& item = d.items[i];
        const std::string what = "item " + std::to_string(i) + " (" + item.name + ")";
        if (i > 0 && item.kind == ControlKind::Window) return what + " is a second window";
        // The window's own name is not entered, so a control may share it. Two controls with empty
        // names clash like any other duplicates.
        if (i > 0 && !names.insert(item.name).second) return what + ": name not unique";
        if (item.kind == ControlKind::GroupBox) containers.insert(item.name);
        for (const std::int32_t place : {item.left, item.top})
            if (place < -kGeometryLimit || place > kGeometryLimit)
                return what + ": place out of range";
        for (const std::int32_t size : {item.width, item.height})
            if (size < 0 || size > kGeometryLimit) return what + ": size out of range";
        for (const EventBinding& b : item.bindings)
            if (!b.handler) return what + ": binding without a handler";
    }
    // A separate pass, because an item may refer to one further down the list: a label at 1 may
    // name an edit box at 4.
    for (const ControlDefinition& item : d.items) {
        if (!item.container.empty() && !containers.count(item.container))
            return item.name + ": no container " + item.container;
        if (!item.labelFor.empty() && (item.labelFor == item.name || !names.count(item.labelFor)))
            return item.name + ": a label for no other control " + item.labelFor;
    }
    return {};
}

std::vector<std::size_t> tabOrder(const WindowDefinition& definition) {
    std::vector<std::size_t> order;
    // Runs from the last item down to 1, leaving out the window at 0; an empty list gives no round
    // at all.
    for (std::size_t i = definition.items.size(); i-- > 1;) {
        const ControlDefinition& item = definition.items[i];
        if (item.tabStop && item.visible && item.enabled) order.push_back(i);
    }
    // Stability matters: equal tab values keep the descending order from above. Items 1, 2, 3 with
    // values 5, 0, 5 are gathered as 3, 2, 1 and end as 2, 3, 1.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return definition.items[a].tabValue < definition.items[b].tabValue;
    });
    return order;
}

std::vector<std::size_t> radioGroup(const WindowDefinition& definition, std::size_t radio) {
    std::vector<std::size_t> group;
    const std::string& container = definition.items.at(radio).container;
    // Built from the Tab order, so a hidden, disabled or non-tab-stop radio box is missing from
    // the group, even the one asked about.
    for (const std::size_t i : tabOrder(definition))
        if (definition.items[i].kind == ControlKind::RadioBox &&
            definition.items[i].container == container)
            group.push_back(i);
    return group;
}

// The count must not be zero. Adding it before subtracting keeps the unsigned value from wrapping:
// back from 0 of 3 gives (0 + 3 - 1) % 3 = 2.
std::size_t stepAround(std::size_t at, std::size_t count, bool back) {
    return back ? (at + count - 1) % count : (at + 1) % count;
}

}  // namespace ui

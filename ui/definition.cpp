// The Tab order and the radio groups of a window definition.

#include "ui/definition.h"

#include <algorithm>

namespace ui {

// Item 0 is the window itself and is left out. Items are collected last to first and the sort is
// stable, so among equal tab values the later item comes first: values 5, 5, 9 for items 1 to 3
// give 2, 1, 3.
std::vector<std::size_t> tabOrder(const WindowDefinition& definition) {
    std::vector<std::size_t> order;
    for (std::size_t i = definition.items.size(); i-- > 1;) {
        const ControlDefinition& item = definition.items[i];
        if (item.tabStop && item.visible && item.enabled) order.push_back(i);
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return definition.items[a].tabValue < definition.items[b].tabValue;
    });
    return order;
}

// The group comes in Tab order and lacks `radio` itself when that is hidden, disabled or no tab
// stop. An index out of range throws.
std::vector<std::size_t> radioGroup(const WindowDefinition& definition, std::size_t radio) {
    std::vector<std::size_t> group;
    const std::string& container = definition.items.at(radio).container;
    for (const std::size_t i : tabOrder(definition))
        if (definition.items[i].kind == ControlKind::RadioBox &&
            definition.items[i].container == container)
            group.push_back(i);
    return group;
}

// `count` must not be 0. Adding it before subtracting keeps the unsigned value from wrapping: back
// from 0 of 3 gives 2.
std::size_t stepAround(std::size_t at, std::size_t count, bool back) {
    return back ? (at + count - 1) % count : (at + 1) % count;
}

}  // namespace ui

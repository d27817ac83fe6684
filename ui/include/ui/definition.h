#pragma once

// What a window is built from: its definition items, their events and bindings, and the Tab
// order that follows from them. Plain data and plain functions, usable without any window.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class Window;

enum class ControlKind { Window, Label, GroupBox, RadioBox, EditBox, Button, DrawPanel };

/// The events of a window (created … size changed) and of a control (clicked).
enum class Event { Created, MayClose, Destroyed, Moved, SizeChanged, Clicked };

/// A handler receives the window whose event it handles.
using Handler = void (*)(Window& window);

struct EventBinding {
    Event event;
    Handler handler;
};

/// A font asked for by face and character height in pixels.
struct FontDescription {
    std::string face;
    int pixelHeight = 12;
};

/// One item of a window definition: the window itself (item 0) or one of its controls.
/// Texts are UTF-8.
struct ControlDefinition {
    std::string name;
    ControlKind kind = ControlKind::Label;
    /// Name of the containing control; empty for the window and for controls placed directly in
    /// the window.
    std::string container;
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    /// Title, caption or start text.
    std::string text;
    /// Labels: the name of the control that the caption names. A screen reader finds the
    /// control labelled by it, and calls it by the caption without its closing colon.
    std::string labelFor;
    /// What a screen reader calls a control that no caption names, and what it says the control
    /// is; a control with a caption of its own or a label is called by that.
    std::string accessibleName;
    std::string accessibleDescription;
    bool visible = true;
    bool enabled = true;
    bool tabStop = false;
    int tabValue = 0;
    /// Edit boxes: several lines, no wrapping, both scroll bars.
    bool multiLine = false;
    /// Radio buttons: checked at start.
    bool checked = false;
    /// A font of the control's own; without one it uses the default GUI font.
    std::optional<FontDescription> font;
    std::vector<EventBinding> bindings;
};

/// The data a window and its controls are built from: item 0 is the window, then its controls
/// in definition order.
struct WindowDefinition {
    std::string name;
    std::vector<ControlDefinition> items;
};

/// What is wrong with a window definition, or empty: it is named, item 0 is its only window
/// item, the controls' names are unique, places and sizes within kGeometryLimit, every binding
/// has a handler, every container is a group box of the window, and every label is for
/// another control of it. A window is made of a definition only when it holds.
std::string checkDefinition(const WindowDefinition& definition);

/// The controls that take the focus with Tab, in Tab order: tab stops that are visible and
/// enabled, by tab value from the smallest up, equal values in reverse definition order.
/// Gives indices into `definition.items`.
std::vector<std::size_t> tabOrder(const WindowDefinition& definition);

/// The radio buttons of the container of item `radio`, in Tab order, as indices into
/// `definition.items`; the arrow keys move along them.
std::vector<std::size_t> radioGroup(const WindowDefinition& definition, std::size_t radio);

/// The place reached from `at` by one step forward (or back) along `count` places, wrapping
/// around at the ends.
std::size_t stepAround(std::size_t at, std::size_t count, bool back);

}  // namespace ui

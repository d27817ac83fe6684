#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ui {

enum class ControlKind { Window, Label, GroupBox, RadioBox, EditBox, Button, DrawPanel };

/// Event numbers, within their source.
inline constexpr int kEventCreated = 0;
inline constexpr int kEventMayClose = 1;
inline constexpr int kEventDestroyed = 2;
inline constexpr int kEventMoved = 3;
inline constexpr int kEventSizeChanged = 4;
inline constexpr int kEventClicked = 0;

/// A handler takes nothing and returns nothing.
using Handler = void (*)();

struct EventBinding {
    int event;
    Handler handler;
};

/// A font asked for by face and character height in pixels.
struct FontDescription {
    std::string face;
    int pixelHeight = 12;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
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

/// The controls that take the focus with Tab, in Tab order: tab stops that are visible and
/// enabled, by tab value from the smallest up, equal values in reverse definition order.
/// Gives indices into `definition.items`.
std::vector<std::size_t> tabOrder(const WindowDefinition& definition);

}  // namespace ui

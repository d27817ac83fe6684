#pragma once

// The controls of a loaded window, and the window itself: what the program reads and writes.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "font/panelfont.h"
#include "raster/raster.h"
#include "text/text.h"
#include "ui/definition.h"

class QWidget;

namespace ui {

class Window;

/// Largest value a geometry write takes; sizes are limited to 0 … kGeometryLimit, places to
/// −kGeometryLimit … kGeometryLimit.
inline constexpr std::int32_t kGeometryLimit = 32627;

/// A control of a loaded window. Its geometry is its outer rectangle in its container.
class Control {
public:
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const std::string& name() const { return m_definition.name; }
    ControlKind kind() const { return m_definition.kind; }
    const ControlDefinition& definition() const { return m_definition; }
    Window& window() const { return m_window; }

    std::int32_t left() const;
    std::int32_t top() const;
    std::int32_t width() const;
    std::int32_t height() const;
    /// Writes are limited (kGeometryLimit), act at once and are recorded in the definition item.
    void setLeft(std::int32_t value);
    void setTop(std::int32_t value);
    void setWidth(std::int32_t value);
    void setHeight(std::int32_t value);

    /// The Qt widget, for the toolkit layer and for tests that drive the window.
    QWidget* widget() const { return m_widget; }

    /// Made by the window loader only.
    Control(Window& window, ControlDefinition& definition, QWidget* widget);

private:
    Window& m_window;
    ControlDefinition& m_definition;
    QWidget* m_widget;
};

class Label final : public Control {
public:
    using Control::Control;
};

class GroupBox final : public Control {
public:
    using Control::Control;
};

class Button final : public Control {
public:
    using Control::Control;
};

class RadioBox final : public Control {
public:
    using Control::Control;
    /// 1 when checked, 0 when not.
    int checked() const;
    void setChecked(bool checked);
};

/// The most characters (UTF-16 code units) a single-line edit box holds: a paste that would make
/// it longer is refused with a message box, a key typed beyond it does nothing, and setText
/// keeps the first ones. Qt's box lays its whole line out again for each change and each blink
/// of the caret; this is the longest line of mixed text for which a paste, a key and an idle
/// second each stay under a frame (16 ms) of work (bench/click_bench, qt_line_edit/…).
inline constexpr int kLineEditMaxLength = 32000;

/// The most characters that code page 936 lacks that EditBox::text names.
inline constexpr std::size_t kLackedCharacters = 16;

class EditBox final : public Control {
public:
    using Control::Control;
    /// The whole contents in code page 936; a multi-line box gives its line breaks as CR LF.
    /// A character that the code page lacks is "?"; `lacked`, when given, receives the first
    /// kLackedCharacters of them, each once.
    text::Text text(std::vector<char32_t>* lacked = nullptr) const;
    /// Replaces the contents.
    void setText(const text::Text& text);
    /// Adds `text` at the very end, whatever was selected or wherever the caret was: the
    /// selection is dropped, the end scrolled into view, the caret left after the new text, and
    /// nothing of it can be undone.
    void appendText(const text::Text& text);
    /// The same for text already in the box's own form: UTF-16, lines ending in "\n".
    void appendUtf16(std::u16string_view text);
    /// A text in the box's own form: UTF-16, with CR LF, CR and LF each made one "\n".
    static std::u16string toBoxText(const text::Text& text);
};

/// The drawing panel: a 1-pixel frame around a client area whose pixels are a Raster of
/// exactly its size (the pixel rule is stated in font/drawing.h). A size change replaces the
/// raster by a white one; other repaints show it as it is.
class DrawPanel final : public Control {
public:
    using Control::Control;
    /// Fills the client area with the background colour, white.
    void clear();
    /// Draws `text` in `font`, black, with its first cell's top-left corner at (x, y); returns
    /// the font's failure as font::drawText does.
    [[nodiscard]] std::optional<::font::FontFailure> drawTextAt(int x, int y,
                                                                const text::Text& text,
                                                                const ::font::PanelFont& font);
    /// The colour at (x, y) of the client area, or kNoColour outside it.
    std::uint32_t pixelAt(int x, int y) const { return raster().pixelAt(x, y); }
    const ::raster::Raster& raster() const;
};

/// A loaded top-level window and its controls. Its geometry is its frame geometry on the screen.
class Window {
public:
    /// Creates the window, hidden, with its controls each in its container, and keeps it among
    /// the loaded windows until it is destroyed. Returns null when the definition does not hold
    /// (checkDefinition), has a control of an unknown kind, or names a loaded window.
    static Window* create(const WindowDefinition& definition);
    /// Destroys the window at once. The window raises no events on the way.
    void destroy();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    const std::string& name() const { return m_definition.name; }
    const WindowDefinition& definition() const { return m_definition; }

    /// The control with this name, or null.
    Control* find(std::string_view name) const;
    /// The control with this name (and kind); a run-time error when there is none.
    Control& control(std::string_view name) const;
    EditBox& editBox(std::string_view name) const;
    RadioBox& radioBox(std::string_view name) const;
    DrawPanel& drawPanel(std::string_view name) const;
    const std::vector<std::unique_ptr<Control>>& controls() const { return m_controls; }

    std::int32_t left() const;
    std::int32_t top() const;
    std::int32_t width() const;
    std::int32_t height() const;
    void setLeft(std::int32_t value);
    void setTop(std::int32_t value);
    void setWidth(std::int32_t value);
    void setHeight(std::int32_t value);

    /// Shows the window in its normal state and activates it.
    void show();
    /// Asks the window to close, as its close box does: it raises "may close" and "being
    /// destroyed", then is destroyed once control is back in the event loop.
    void close();

    QWidget* widget() const { return m_widget; }

    /// The loaded window with this name, or null.
    static Window* findLoaded(std::string_view windowName);
    /// The loaded window with this name; a run-time error when it is not loaded.
    static Window& loaded(std::string_view windowName);
    /// How many windows are loaded.
    static std::size_t loadedCount();
    /// Called once the last loaded window has been destroyed.
    static void setLastWindowGoneHook(void (*hook)());

    /// Keyboard handling before the focused control sees a key: Tab and Shift+Tab along the
    /// Tab order (wrapping), the arrow keys between the radio buttons of one container
    /// (wrapping; the one reached is checked and raises "clicked"), Escape closes the window.
    /// Returns whether the key was used up. `key` and `modifiers` are Qt's values.
    bool preHandleKey(int key, unsigned modifiers, QWidget* focus);

    /// The index in the definition of the control whose widget this is, or 0.
    std::size_t indexOf(const QWidget* widget) const;

private:
    explicit Window(const WindowDefinition& definition);
    ~Window();
    friend struct std::default_delete<Window>;
    template <class T>
    T& controlOfKind(std::string_view name, ControlKind kind) const;

    WindowDefinition m_definition;
    QWidget* m_widget = nullptr;
    std::vector<std::unique_ptr<Control>> m_controls;
    bool m_closing = false;
    friend class WindowWidget;
};

}  // namespace ui

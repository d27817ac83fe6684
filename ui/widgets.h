#pragma once

// The Qt widgets behind the control kinds that are not plain Qt widgets.

#include <QClipboard>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

#include "raster/raster.h"

namespace ui {

/// A caption painted in one line: left, vertically centred, cut off at the edge. A QLabel, so
/// that a screen reader reads its text and finds the control it labels (its buddy); it paints
/// the caption itself.
class LabelWidget : public QLabel {
public:
    LabelWidget(const QString& caption, QWidget* parent);
    /// The caption's colour: black, the colour meant against a light dialog colour, unless the
    /// palette's own window text stands out more against its window colour (a dark theme).
    QColor captionColour() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

/// The contrast of two colours as WCAG reckons it from their relative luminance: 1 to 21.
double contrastRatio(const QColor& a, const QColor& b);

/// A push button whose caption wraps onto more lines where one does not fit its contents:
/// between characters (Chinese has no spaces), at a space where the line has one. A QPushButton
/// draws its caption in one line only.
class ButtonWidget : public QPushButton {
public:
    ButtonWidget(const QString& caption, QWidget* parent);
    /// Where the caption goes: the style's contents rectangle of the button.
    QRect captionRect() const;
    /// The caption's lines at the button's font and size, as drawn.
    QStringList captionLines() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

/// `text` broken into lines no wider than `width` where it can be: as few lines as fit, as even
/// as they can be, each broken after a space where it has one, else between two characters. A
/// single character wider than `width` stands on a line of its own.
QStringList wrapCaption(const QString& text, const QFontMetrics& metrics, int width);

/// A single-line edit box of at most `maxLength` characters (UTF-16 code units). Qt's box lays
/// out all of its line again for every change and every blink of the caret, so a long one
/// freezes the window. A key typed beyond the limit does nothing, as with QLineEdit's own
/// maxLength; a paste (keys, context menu, middle button, drop) that would take the box beyond
/// it is refused whole with a message box, and the box stays as it was.
class LineEdit : public QLineEdit {
public:
    LineEdit(int maxLength, QWidget* parent);

    /// Whether `pasted` may go in for `replaced` characters of the box; when not, says so in a
    /// message box.
    bool takesPaste(const QString& pasted, qsizetype replaced);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void pasteChecked(QClipboard::Mode mode);
};

/// The drawing panel: a 1-pixel frame and a raster of exactly the client size, shown through a
/// QImage over the same memory.
class PanelWidget : public QWidget {
public:
    explicit PanelWidget(QWidget* parent);
    /// The raster, of the client size as it is now: a size change made while the panel is
    /// hidden reaches it here, before Qt delivers the resize event.
    ::raster::Raster& raster();
    void rasterChanged() { update(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void remake();
    ::raster::Raster m_raster;
    QImage m_image;
};

}  // namespace ui

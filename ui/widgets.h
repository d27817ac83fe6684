#pragma once

// The Qt widgets behind the control kinds that are not plain Qt widgets.

#include <QFontMetrics>
#include <QImage>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

#include "raster/raster.h"

namespace ui {

/// A caption painted in one line: left, vertically centred, cut off at the edge.
class LabelWidget : public QWidget {
public:
    LabelWidget(const QString& caption, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_caption;
};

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

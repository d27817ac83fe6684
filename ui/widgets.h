#pragma once

// The Qt widgets behind the control kinds that are not plain Qt widgets.

#include <QImage>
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

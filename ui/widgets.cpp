#include "widgets.h"

#include <QPainter>
#include <QResizeEvent>

#include <algorithm>

namespace ui {

LabelWidget::LabelWidget(const QString& caption, QWidget* parent)
    : QWidget(parent), m_caption(caption) {}

void LabelWidget::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.fillRect(event->rect(), palette().window());
    if (m_caption.isEmpty()) return;
    p.setFont(font());
    p.setPen(Qt::black);
    p.setClipRect(rect());
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_caption);
}

PanelWidget::PanelWidget(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    remake();
}

void PanelWidget::remake() {
    m_raster =
        ::raster::Raster(std::max(0, width() - 2), std::max(0, height() - 2), ::raster::kWhite);
    // Colour is 0x00BBGGRR, so in memory each pixel reads R, G, B, 0.
    m_image = m_raster.width() > 0 && m_raster.height() > 0
                  ? QImage(reinterpret_cast<const uchar*>(m_raster.pixels()), m_raster.width(),
                           m_raster.height(), m_raster.width() * 4, QImage::Format_RGBX8888)
                  : QImage();
}

::raster::Raster& PanelWidget::raster() {
    if (m_raster.width() != std::max(0, width() - 2) ||
        m_raster.height() != std::max(0, height() - 2))
        remake();
    return m_raster;
}

void PanelWidget::resizeEvent(QResizeEvent* event) {
    if (event->size() != event->oldSize()) remake();
    QWidget::resizeEvent(event);
}

void PanelWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    p.drawRect(0, 0, width() - 1, height() - 1);
    raster();
    if (!m_image.isNull()) p.drawImage(1, 1, m_image);
}

}  // namespace ui

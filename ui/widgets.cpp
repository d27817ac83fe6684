#include "widgets.h"

#include <QPainter>
#include <QResizeEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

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

ButtonWidget::ButtonWidget(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent) {}

QRect ButtonWidget::captionRect() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
}

QStringList ButtonWidget::captionLines() const {
    return wrapCaption(text(), fontMetrics(), captionRect().width());
}

void ButtonWidget::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    p.drawControl(QStyle::CE_PushButton, option);  // the bevel and the focus frame

    const QStringList lines = captionLines();
    const QRect r = captionRect();
    const int lineHeight = fontMetrics().height();
    int y = r.top() + (r.height() - lineHeight * static_cast<int>(lines.size())) / 2;
    for (const QString& line : lines) {
        p.drawItemText(QRect(r.left(), y, r.width(), lineHeight),
                       Qt::AlignCenter | Qt::TextSingleLine, palette(), isEnabled(), line,
                       QPalette::ButtonText);
        y += lineHeight;
    }
}

namespace {

// Each line as long as fits.
QStringList fillLines(const QString& text, const QFontMetrics& metrics, int width) {
    QStringList lines;
    QString line;
    for (qsizetype i = 0; i < text.size();) {
        // One character: a surrogate pair stays whole.
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString c = text.mid(i, n);
        i += n;
        if (line.isEmpty() || metrics.horizontalAdvance(line + c) <= width) {
            if (!(line.isEmpty() && c == QLatin1String(" "))) line += c;
            continue;
        }
        const qsizetype space = line.lastIndexOf(QLatin1Char(' '));
        if (space > 0 && c != QLatin1String(" ")) {
            lines << line.left(space);
            line = line.mid(space + 1) + c;
        } else {
            lines << line.trimmed();
            line = c == QLatin1String(" ") ? QString() : c;
        }
    }
    if (!line.isEmpty() || lines.isEmpty()) lines << line.trimmed();
    return lines;
}

int widest(const QStringList& lines, const QFontMetrics& metrics) {
    int w = 0;
    for (const QString& line : lines) w = std::max(w, metrics.horizontalAdvance(line));
    return w;
}

}  // namespace

QStringList wrapCaption(const QString& text, const QFontMetrics& metrics, int width) {
    // As few lines as fit, then as even as they go: narrowed while the count stays the same.
    QStringList best = fillLines(text, metrics, width);
    for (int w = widest(best, metrics); best.size() > 1 && w > 1;) {
        const QStringList narrower = fillLines(text, metrics, w - 1);
        const int narrowerWidth = widest(narrower, metrics);
        if (narrower.size() != best.size() || narrowerWidth >= w) break;
        best = narrower;
        w = narrowerWidth;
    }
    return best;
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

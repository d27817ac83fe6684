// The widgets behind the label, the single-line edit box and the drawing panel.

#include "widgets.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>
#include <cmath>
#include <string>

#include "text/codepage.h"
#include "ui/toolkit.h"

namespace ui {

LabelWidget::LabelWidget(const QString& caption, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setText(caption);
}

namespace {
double relativeLuminance(const QColor& colour) {
    const auto channel = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) +
           0.0722 * channel(rgb.blueF());
}
}  // namespace

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor LabelWidget::captionColour() const {
    const QColor background = palette().color(QPalette::Window);
    const QColor black(Qt::black);
    const QColor themed = palette().color(QPalette::WindowText);
    return contrastRatio(themed, background) > contrastRatio(black, background) ? themed : black;
}

void LabelWidget::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.fillRect(event->rect(), palette().window());
    if (text().isEmpty()) return;
    p.setFont(font());
    p.setPen(captionColour());
    p.setClipRect(rect());
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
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

LineEdit::LineEdit(int maxLength, QWidget* parent) : QLineEdit(parent) { setMaxLength(maxLength); }

bool LineEdit::takesPaste(const QString& pasted, qsizetype replaced) {
    const qsizetype after = text().size() - replaced + pasted.size();
    if (after <= maxLength()) return true;
    const std::string limit = std::to_string(maxLength());
    const std::string message =
        pasted.size() > maxLength()
            ? "粘贴的文字有 " + std::to_string(pasted.size()) + " 个字符，超过了输入框的上限 " +
                  limit + " 个字符，没有粘贴。"
            : "粘贴后输入框里的文字将有 " + std::to_string(after) + " 个字符，超过了输入框的上限 " +
                  limit + " 个字符，没有粘贴。";
    showMessageBox(text::toCp936(message), text::toCp936("提示"), MessageIcon::Information,
                   BoxModality::BlocksWindows);
    return false;
}

void LineEdit::pasteChecked(QClipboard::Mode mode) {
    if (isReadOnly() || !takesPaste(QGuiApplication::clipboard()->text(mode),
                                    mode == QClipboard::Clipboard ? selectedText().size() : 0))
        return;
    if (mode == QClipboard::Clipboard) {
        paste();
    } else {
        // What QLineEdit does with the middle button: the selection goes in at the caret.
        deselect();
        insert(QGuiApplication::clipboard()->text(mode));
    }
}

void LineEdit::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Paste)) {
        pasteChecked(QClipboard::Clipboard);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void LineEdit::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        pasteChecked(QClipboard::Selection);
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void LineEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Qt 6.4 names none of the menu's actions: the paste is the one of QLineEdit's own text.
    for (QAction* action : menu->actions()) {
        if (action->text().section(QLatin1Char('\t'), 0, 0) != QLineEdit::tr("&Paste")) continue;
        QObject::disconnect(action, nullptr, this, nullptr);
        QObject::connect(action, &QAction::triggered, this,
                         [this] { pasteChecked(QClipboard::Clipboard); });
    }
    menu->popup(event->globalPos());
}

void LineEdit::dropEvent(QDropEvent* event) {
    // A drop goes in at the point dropped on, beside the selection; text moved within the box
    // leaves its length as it was.
    const bool moveWithin = event->source() == this && event->dropAction() == Qt::MoveAction;
    if (!isReadOnly() && event->mimeData()->hasText() && !moveWithin &&
        !takesPaste(event->mimeData()->text(), 0)) {
        event->ignore();
        return;
    }
    QLineEdit::dropEvent(event);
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

void PanelWidget::paintEvent(QPaintEvent* event) {
    // The frame is what the raster leaves of a black fill of every pixel the panel paints. At a
    // fractional scale its edges fall inside device pixels; an outline drawn with a pen missed
    // the outermost ones, which nothing else paints under an opaque widget, so they showed
    // whatever the window's buffer held (after a resize, its old rows at the new row length).
    QPainter p(this);
    p.fillRect(event->rect().adjusted(-1, -1, 1, 1), Qt::black);
    raster();
    if (!m_image.isNull()) p.drawImage(1, 1, m_image);
}

}  // namespace ui

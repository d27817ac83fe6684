// The output box's paint: each line in view drawn as QPlainTextEdit draws it, except that of a
// long line only the characters in view are laid out and drawn.

#include <QAbstractTextDocumentLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <optional>

#include "outputedit.h"
#include "outputeditlayout.h"

namespace ui {

namespace {

// Whether the box's paint context has only the kinds of selection that drawInPart draws: a
// range with a background and a text colour and nothing else.
bool plainSelection(const QTextLayout::FormatRange& range) {
    const QTextCharFormat& f = range.format;
    return f.propertyCount() == 2 && f.hasProperty(QTextFormat::BackgroundBrush) &&
           f.hasProperty(QTextFormat::ForegroundBrush);
}

}  // namespace

OutputEditLayout* OutputEdit::ownLayout() const {
    return dynamic_cast<OutputEditLayout*>(document()->documentLayout());
}

bool OutputEdit::drawInPart(QPainter& painter, const QTextBlock& block, QPointF offset,
                            const QRect& clip, const QList<QTextLayout::FormatRange>& selections,
                            int cursorPosition) {
    OutputEditLayout* own = ownLayout();
    if (!own || overwriteMode()) return false;
    own->refreshAdvances();
    for (const QTextLayout::FormatRange& range : selections)
        if (!plainSelection(range)) return false;
    // The line as Qt laid it out, or as measured where it was not laid out.
    const QTextLayout* layout = block.layout();
    OutputEditLayout::Line line;
    QPointF lineAt;  // the line's top left in the block
    if (layout->lineCount() == 0) {
        const std::optional<OutputEditLayout::Line> measured = own->measure(block);
        if (!measured) return false;
        line = *measured;
        lineAt = QPointF(line.x, 0);
    } else {
        if (block.length() <= kLongLine || layout->lineCount() != 1 ||
            !layout->preeditAreaText().isEmpty() || block.textDirection() != Qt::LeftToRight)
            return false;
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().propertyCount() != 0) return false;
        const QTextLine laid = layout->lineAt(0);
        // A line the view holds whole is drawn whole: its part would be all of it.
        if (laid.naturalTextRect().left() != laid.x() ||
            laid.naturalTextWidth() <= viewport()->width())
            return false;
        line.width = laid.width();
        line.ascent = laid.ascent();
        line.height = laid.height();
        line.textWidth = laid.naturalTextWidth();
        line.option = layout->textOption();
        lineAt = layout->position() + QPointF(laid.x(), laid.y());
    }

    // One pass over the line: that every character is placed by the advances before it, which
    // characters meet the clip (one more on either side), and the x of every selection's ends.
    const QString text = block.text();
    const qsizetype n = text.size();
    const QPointF origin = offset + lineAt;
    const qreal left = clip.left() - origin.x(), right = clip.right() + 1 - origin.x();
    std::vector<std::pair<qsizetype, qreal>> ends;  // (position, x)
    for (const QTextLayout::FormatRange& range : selections) {
        ends.emplace_back(std::clamp<qsizetype>(range.start, 0, n), 0);
        ends.emplace_back(std::clamp<qsizetype>(range.start + range.length, 0, n), 0);
    }
    std::sort(ends.begin(), ends.end());
    auto nextEnd = ends.begin();
    qsizetype first = -1, last = n;
    qreal x = 0, firstX = 0;
    for (qsizetype i = 0; i <= n; ++i) {
        for (; nextEnd != ends.end() && nextEnd->first == i; ++nextEnd) nextEnd->second = x;
        if (i == n) break;
        const qreal advance = own->advanceOf(text[i].unicode());
        if (advance < 0) return false;
        if (first < 0 && x + advance > left) first = i, firstX = x;
        if (last == n && x >= right) last = i;
        x += advance;
    }
    // The sums must come out where Qt laid the line out, or the model does not hold for it.
    if (x != line.textWidth) return false;
    if (first < 0) first = n, firstX = x;
    if (first > 0) firstX -= own->advanceOf(text[--first].unicode());
    if (last < n) ++last;
    // The cursor draws with the height of the character before it, which must be in the part.
    const bool cursorHere = cursorPosition >= 0 && cursorPosition <= n;
    if (cursorHere && cursorPosition > 0 && cursorPosition - 1 < first) {
        while (first > cursorPosition - 1) firstX -= own->advanceOf(text[--first].unicode());
    }
    const auto xAt = [&ends](qsizetype position) {
        return std::lower_bound(ends.begin(), ends.end(), std::pair{position, qreal(-1)})->second;
    };

    // The part, on a layout of its own with the line's options, its baseline on the line's.
    QTextLayout part(text.mid(first, last - first), document()->defaultFont());
    part.setTextOption(line.option);
    part.beginLayout();
    QTextLine partLine = part.createLine();
    partLine.setLeadingIncluded(true);
    partLine.setLineWidth(line.width);
    partLine.setPosition(QPointF(firstX, line.ascent - partLine.ascent()));
    part.endLayout();

    // Selections: their backgrounds over the whole line's height, as Qt fills them (with the
    // quarter-height mark of a selected line end); their text colour through the part.
    QList<QTextLayout::FormatRange> partSelections;
    // Qt fills a selection over the line's whole height, whole pixels: QTextLine::height().
    const QRectF lineRect(origin, QSizeF(line.textWidth, line.height));
    for (const QTextLayout::FormatRange& range : selections) {
        const qsizetype from = std::clamp<qsizetype>(range.start, 0, n);
        const qsizetype to = std::clamp<qsizetype>(range.start + range.length, 0, n);
        // Filled as a path, not a rectangle: at a fractional line height the two round their
        // edges apart.
        QPainterPath region;
        region.addRect(
            QRectF(origin.x() + xAt(from), lineRect.top(), xAt(to) - xAt(from), lineRect.height()) &
            QRectF(clip));
        if (range.start + range.length > n)
            region.addRect(
                QRectF(lineRect.right(), lineRect.top(), lineRect.height() / 4, lineRect.height()) &
                QRectF(clip));
        painter.save();
        painter.setPen(Qt::NoPen);
        painter.setBrush(range.format.background());
        painter.drawPath(region);
        painter.restore();
        const qsizetype partFrom = std::max(from, first) - first;
        const qsizetype partTo = std::min(to, last) - first;
        if (partTo <= partFrom) continue;
        QTextLayout::FormatRange inPart;
        inPart.start = static_cast<int>(partFrom);
        inPart.length = static_cast<int>(partTo - partFrom);
        inPart.format.setForeground(range.format.foreground());
        partSelections.append(inPart);
    }
    const QPointF partOffset = origin;
    part.draw(&painter, partOffset, partSelections, clip);
    if (cursorHere && cursorPosition >= first && cursorPosition <= last)
        part.drawCursor(&painter, partOffset, static_cast<int>(cursorPosition - first),
                        cursorWidth());
    return true;
}

// These place the caret or the view, for which Qt asks the size of every line from the top of
// the view down to the caret's: the lines are measured where they can be, the caret's laid out.
// (A new width lays every line out anew.)
void OutputEdit::resizeEvent(QResizeEvent* event) {
    const OutputEditLayout::Measuring measuring(ownLayout());
    QPlainTextEdit::resizeEvent(event);
}

void OutputEdit::focusInEvent(QFocusEvent* event) {
    const OutputEditLayout::Measuring measuring(ownLayout());
    QPlainTextEdit::focusInEvent(event);
}

void OutputEdit::focusOutEvent(QFocusEvent* event) {
    const OutputEditLayout::Measuring measuring(ownLayout());
    QPlainTextEdit::focusOutEvent(event);
}

// The caret's blink.
void OutputEdit::timerEvent(QTimerEvent* event) {
    const OutputEditLayout::Measuring measuring(ownLayout());
    QPlainTextEdit::timerEvent(event);
}

QVariant OutputEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
    const OutputEditLayout::Measuring measuring(ownLayout());
    return QPlainTextEdit::inputMethodQuery(query);
}

void OutputEdit::paintEvent(QPaintEvent* event) {
    // The lines in view are measured, not laid out, where they are drawn in part.
    const OutputEditLayout::Measuring measuring(ownLayout());
    QPainter painter(viewport());
    // Nothing beyond the document's right margin (and the cursor's width), as QPlainTextEdit
    // keeps it: a selected line end there would mark the margin.
    QRect clip = event->rect() & viewport()->rect();
    const qreal documentWidth = document()->documentLayout()->documentSize().width();
    const qreal right = contentOffset().x() + std::max<qreal>(viewport()->width(), documentWidth) -
                        document()->documentMargin() + cursorWidth();
    clip.setRight(std::min(clip.right(), static_cast<int>(right)));
    painter.setClipRect(clip);
    painter.setBrushOrigin(contentOffset());
    const QAbstractTextDocumentLayout::PaintContext context = getPaintContext();
    const bool showsCursor =
        !isReadOnly() || (textInteractionFlags() & Qt::TextSelectableByKeyboard);
    m_linesDrawnInPart = 0;

    QPointF offset = contentOffset();
    QTextBlock block = firstVisibleBlock();
    for (; block.isValid() && offset.y() <= viewport()->height(); block = block.next()) {
        const QRectF bounds = blockBoundingRect(block).translated(offset);
        if (!block.isVisible()) {
            offset.ry() += bounds.height();
            continue;
        }
        if (bounds.bottom() >= clip.top() && bounds.top() <= clip.bottom()) {
            if (const QBrush background = block.blockFormat().background();
                background.style() != Qt::NoBrush)
                painter.fillRect(bounds, background);
            // The selections that meet this block, in its own positions.
            const int start = block.position(), length = block.length();
            QList<QTextLayout::FormatRange> selections;
            bool plain = true;
            for (const QAbstractTextDocumentLayout::Selection& s : context.selections) {
                const int from = s.cursor.selectionStart() - start;
                const int to = s.cursor.selectionEnd() - start;
                if (from < length && to > 0 && to > from) {
                    QTextLayout::FormatRange range;
                    range.start = from;
                    range.length = to - from;
                    range.format = s.format;
                    selections.append(range);
                } else if (s.format.hasProperty(QTextFormat::FullWidthSelection)) {
                    plain = false;
                }
            }
            const int cursor = context.cursorPosition - start;
            const bool cursorHere = showsCursor && cursor >= 0 && cursor < length;
            QTextLayout* layout = block.layout();
            if (plain &&
                drawInPart(painter, block, offset, clip, selections, cursorHere ? cursor : -1)) {
                ++m_linesDrawnInPart;
            } else {
                // As QPlainTextEdit draws it, the overwrite cursor as a selection of its own.
                const bool blockCursor = cursorHere && overwriteMode() && cursor < length - 1;
                if (blockCursor) {
                    QTextLayout::FormatRange range;
                    range.start = cursor;
                    range.length = 1;
                    range.format.setForeground(palette().base());
                    range.format.setBackground(palette().text());
                    selections.append(range);
                }
                layout->draw(&painter, offset, selections, clip);
                if ((cursorHere && !blockCursor) ||
                    (context.cursorPosition < -1 && !layout->preeditAreaText().isEmpty())) {
                    const int at = context.cursorPosition < -1 ? layout->preeditAreaPosition() -
                                                                     (context.cursorPosition + 2)
                                                               : cursor;
                    layout->drawCursor(&painter, offset, at, cursorWidth());
                }
            }
        }
        offset.ry() += bounds.height();
    }
    if (backgroundVisible() && !block.isValid() && offset.y() <= clip.bottom() &&
        (centerOnScroll() || verticalScrollBar()->maximum() == verticalScrollBar()->minimum()))
        painter.fillRect(
            QRect(QPoint(clip.left(), static_cast<int>(offset.y())), clip.bottomRight()),
            palette().window());
}

}  // namespace ui

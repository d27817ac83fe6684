// The output box's document layout: long lines measured from their characters' advances.

#include "outputeditlayout.h"

#include <QFontMetricsF>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Whether a character is laid out at the sum of the advances before it, with its own advance,
// in a left-to-right line: no control character or tab, no mark, format character, surrogate,
// line separator or right-to-left character.
bool placedByAdvances(QChar c) {
    if (c.unicode() < 0x20 || c.isSurrogate()) return false;
    switch (c.category()) {
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return false;
        default:
            break;
    }
    switch (c.direction()) {
        case QChar::DirL:
        case QChar::DirEN:
        case QChar::DirES:
        case QChar::DirET:
        case QChar::DirCS:
        case QChar::DirWS:
        case QChar::DirON:
            return true;
        default:
            return false;
    }
}

}  // namespace

OutputEditLayout::OutputEditLayout(QTextDocument* document, const QPlainTextEdit& view)
    : QPlainTextDocumentLayout(document), m_view(view) {}

void OutputEditLayout::refreshAdvances() {
    if (m_advances.empty() || m_advancesFont != document()->defaultFont()) {
        m_advancesFont = document()->defaultFont();
        m_advances.assign(0x10000, 0.0F);
        ++m_generation;
    }
}

qreal OutputEditLayout::advanceOf(char16_t c) {
    float& advance = m_advances[c];
    if (advance == 0.0F) {
        const QChar ch(c);
        const qreal width =
            placedByAdvances(ch) ? QFontMetricsF(m_advancesFont).horizontalAdvance(ch) : 0;
        advance = width > 0 ? static_cast<float>(width) : -1.0F;
    }
    return advance;
}

namespace {

// A line's measure, kept with the line for as long as its text, the font and the view's width
// stay as they were.
struct Measured : QTextBlockUserData {
    int revision = 0;
    int generation = 0;
    qreal viewWidth = 0;
    std::optional<OutputEditLayout::Line> line;
};

}  // namespace

std::optional<OutputEditLayout::Line> OutputEditLayout::measure(const QTextBlock& block) {
    if (block.length() <= kLongLine) return std::nullopt;
    refreshAdvances();
    const qreal viewWidth = m_view.viewport()->width();
    auto* kept = dynamic_cast<Measured*>(block.userData());
    if (!kept || kept->revision != block.revision() || kept->generation != m_generation ||
        kept->viewWidth != viewWidth) {
        if (!kept && block.userData()) return measureNow(block, viewWidth);
        if (!kept) {
            kept = new Measured;
            QTextBlock(block).setUserData(kept);
        }
        kept->revision = block.revision();
        kept->generation = m_generation;
        kept->viewWidth = viewWidth;
        kept->line = measureNow(block, viewWidth);
    }
    return kept->line;
}

std::optional<OutputEditLayout::Line> OutputEditLayout::measureNow(const QTextBlock& block,
                                                                   qreal viewWidth) {
    QTextDocument* doc = document();
    const QTextOption option = doc->defaultTextOption();
    // Kerning or shaping would move characters by their neighbours.
    const QFont font = doc->defaultFont();
    if (!block.isVisible() || !block.layout()->preeditAreaText().isEmpty() ||
        option.wrapMode() != QTextOption::NoWrap || option.flags() != QTextOption::Flags() ||
        option.alignment() != Qt::AlignLeft || option.textDirection() == Qt::RightToLeft ||
        block.textDirection() != Qt::LeftToRight || font.kerning() ||
        !(font.styleStrategy() & QFont::PreferNoShaping) ||
        block.blockFormat().propertyCount() != 0)
        return std::nullopt;
    for (auto it = block.begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().propertyCount() != 0) return std::nullopt;

    // The sum of the advances, and each character once, in the order met.
    const QString text = block.text();
    QString sample;
    std::vector<bool> seen(0x10000, false);
    qreal x = 0;
    for (const QChar c : text) {
        const qreal advance = advanceOf(c.unicode());
        if (advance < 0) return std::nullopt;
        x += advance;
        if (!seen[c.unicode()]) seen[c.unicode()] = true, sample += c;
    }

    // Qt lays a line out in the view's width less the margins, and a line narrower than that
    // takes that width: only a wider line is measured.
    if (x < viewWidth) return std::nullopt;

    // The line's faces and height are those of its characters, laid out once each as Qt lays
    // out the line; their sum must come out as Qt lays them out.
    const qreal margin = doc->documentMargin();
    QTextLayout layout(sample, font);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLeadingIncluded(true);
    line.setLineWidth(viewWidth - 2 * margin);
    line.setPosition(QPointF(margin, 0));
    layout.endLayout();
    qreal sampleWidth = 0;
    for (const QChar c : sample) sampleWidth += advanceOf(c.unicode());
    if (layout.lineCount() != 1 || line.textLength() != sample.size() ||
        line.naturalTextWidth() != sampleWidth || line.naturalTextRect().left() != line.x())
        return std::nullopt;

    Line measured;
    measured.x = line.x();
    measured.width = x;
    measured.ascent = line.ascent();
    measured.height = line.height();
    measured.textWidth = x;
    measured.option = option;
    // As QPlainTextDocumentLayout::blockBoundingRect gives it for a line of that width.
    const qreal bottom = layout.boundingRect().bottom();
    measured.bounds =
        QRectF(0, 0, line.x() + x + margin, bottom + (block.next().isValid() ? 0 : margin));
    return measured;
}

QRectF OutputEditLayout::blockBoundingRect(const QTextBlock& block) const {
    // The lines of the caret and of the selection's ends are laid out: Qt places them by
    // their layout's lines.
    const auto holdsCaret = [this, &block] {
        const QTextCursor caret = m_view.textCursor();
        return block.contains(caret.position()) || block.contains(caret.anchor());
    };
    if (m_measuring > 0 && block.isValid() && block.layout()->lineCount() == 0 && !holdsCaret()) {
        auto* self = const_cast<OutputEditLayout*>(this);
        if (const std::optional<Line> line = self->measure(block)) {
            self->m_measuredWidth = std::max(m_measuredWidth, line->bounds.width());
            m_measuredAny = true;
            return line->bounds;
        }
    }
    return QPlainTextDocumentLayout::blockBoundingRect(block);
}

QSizeF OutputEditLayout::documentSize() const {
    QSizeF size = QPlainTextDocumentLayout::documentSize();
    size.setWidth(std::max(size.width(), m_measuredWidth));
    return size;
}

void OutputEditLayout::documentChanged(int from, int charsRemoved, int charsAdded) {
    // Qt forgets its widest line only when one line is left; so does this.
    if (document()->blockCount() == 1) m_measuredWidth = 0;
    const Measuring measuring(this);
    if (m_quiet == 0) {
        QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
        return;
    }
    {
        const QSignalBlocker quiet(this);
        QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
    }
    // The view sets its scroll bars from the size: its height is the count of lines, which
    // the document has already counted anew, so no change of it can be seen from here.
    emit documentSizeChanged(documentSize());
}

}  // namespace ui

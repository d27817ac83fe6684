#pragma once

// The output box's widget: a plain-text edit whose copy gives the clipboard plain text only, and
// whose paint draws of a long line only the part in view, without laying the line out.

#include <QPlainTextEdit>
#include <QString>
#include <QTextLayout>

class QMimeData;

namespace ui {

class OutputEditLayout;

/// QPlainTextEdit copies a selection as rich text, Markdown and OpenDocument as well as plain
/// text, and builds them all when any one is asked for: seconds for a few megabytes of
/// pictures, and the window frozen meanwhile. This box gives plain text alone, in one pass.
///
/// QPlainTextEdit also shapes and draws every character of every line in view at each paint,
/// and with a selection twice: a picture's line is hundreds of thousands of characters, of
/// which some hundred are seen. This box draws the part of such a line that is in view
/// (outputpaint.cpp), and where it can, measures the line instead of laying it out
/// (outputeditlayout.h).
class OutputEdit : public QPlainTextEdit {
public:
    explicit OutputEdit(QWidget* parent);

    /// The selection as QPlainTextEdit's own plain text gives it: line breaks as "\n" and
    /// no-break spaces as spaces.
    static QString plainTextOf(const QTextCursor& selection);

    /// Appends `text` at the end, with the caret after it in view, as one step that cannot be
    /// undone.
    void appendWithoutUndo(const QString& text);

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    /// How many lines the last paint drew in part, for tests.
    int linesDrawnInPart() const { return m_linesDrawnInPart; }

protected:
    QMimeData* createMimeDataFromSelection() const override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    // Draws of `block` the characters that meet `clip`, with the selections and the cursor as
    // QTextLayout::draw and drawCursor would; false, having drawn nothing, when the block is
    // short or its characters' places are not the sums of their advances (other scripts,
    // marks, tabs, several lines…), for QPlainTextEdit's own drawing.
    bool drawInPart(QPainter& painter, const QTextBlock& block, QPointF offset, const QRect& clip,
                    const QList<QTextLayout::FormatRange>& selections, int cursorPosition);
    // Sets the vertical scroll bar as Qt would have, counting a measured line as one line.
    void countMeasuredLines();
    // The document's layout, or null for a document given that has another.
    OutputEditLayout* ownLayout() const;

    int m_linesDrawnInPart = 0;
};

}  // namespace ui

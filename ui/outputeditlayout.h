#pragma once

// The output box's document layout: Qt's plain-text layout, except that where only the size of
// a long line is needed (an append, the scroll to its end, a paint) the line is measured from
// its characters' advances instead of laid out, and that an append asks for no repaint.

#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextOption>

#include <functional>
#include <optional>
#include <vector>

namespace ui {

/// Below this many characters a line is laid out and drawn whole, as Qt does it: that costs
/// little. (A horizontal picture's line is 6 characters for each byte of text and character of
/// D: those of the start text are 1,968, which Qt would shape and draw whole in view.)
inline constexpr int kLongLine = 256;

/// QPlainTextDocumentLayout lays out every character of every line whose size it is asked:
/// after an append, the whole of each new line in view, though of a picture's line of some
/// 30,000 characters a hundred are seen. Inside `Measuring`, a long line of characters that
/// stand at the sums of their advances (outputpaint.cpp) is measured instead, and keeps no
/// layout; anything else that asks for its size (a key, a click in it, a screen reader) gets
/// Qt's own layout, as before.
class OutputEditLayout : public QPlainTextDocumentLayout {
public:
    /// The layout of `document` shown in `view`, in whose viewport's width Qt lays the lines
    /// out, and whose caret and selection ends stand in lines that are always laid out.
    OutputEditLayout(QTextDocument* document, const QPlainTextEdit& view);

    /// What a one-line layout of a long line would give, found without laying it out.
    struct Line {
        qreal x = 0;       // of the line in its block
        qreal width = 0;   // the width it is laid out in
        qreal ascent = 0;  // of the tallest of its faces
        qreal height = 0;  // with its leading, as Qt fills a selection
        qreal textWidth = 0;
        QRectF bounds;  // the block's bounding rectangle
        QTextOption option;
    };

    /// Measures `block` if it is long and every character of it is placed by its advance; the
    /// measure is kept with the line until its text, the font or the view's width change.
    std::optional<Line> measure(const QTextBlock& block);

    /// Forgets the advances if the document's font is not theirs; before advanceOf.
    void refreshAdvances();
    /// The advance of a character of the document's font, or a negative value for a character
    /// whose place or width depends on its neighbours.
    qreal advanceOf(char16_t c);

    /// Long lines are measured, not laid out, while one lives.
    class Measuring {
    public:
        explicit Measuring(const OutputEditLayout* layout) : m_layout(layout) {
            if (m_layout) ++m_layout->m_measuring;
        }
        ~Measuring() {
            if (!m_layout) return;
            if (m_layout->m_measuring == 1 && m_layout->m_measuredAny) {
                m_layout->m_measuredAny = false;
                if (m_layout->m_afterMeasuring) m_layout->m_afterMeasuring();
            }
            --m_layout->m_measuring;
        }
        Measuring(const Measuring&) = delete;
        Measuring& operator=(const Measuring&) = delete;

    private:
        const OutputEditLayout* m_layout;
    };

    /// While one lives, a change of the document asks for no repaint, which the view makes of
    /// what it knows changed; the document's size is still told. (Qt repaints the whole view
    /// after a change of several lines.)
    class Quiet {
    public:
        explicit Quiet(OutputEditLayout* layout) : m_layout(layout) {
            if (m_layout) ++m_layout->m_quiet;
        }
        ~Quiet() {
            if (m_layout) --m_layout->m_quiet;
        }
        Quiet(const Quiet&) = delete;
        Quiet& operator=(const Quiet&) = delete;

    private:
        OutputEditLayout* m_layout;
    };

    /// Called, still measuring, at the end of a scope in which a line was measured: Qt counts
    /// the lines in view by their layouts' lines, which a measured line has none of.
    void setAfterMeasuring(std::function<void()> after) { m_afterMeasuring = std::move(after); }

    QRectF blockBoundingRect(const QTextBlock& block) const override;
    QSizeF documentSize() const override;

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    std::optional<Line> measureNow(const QTextBlock& block, qreal viewWidth);

    const QPlainTextEdit& m_view;
    std::vector<float> m_advances;  // by character, 0 until known
    QFont m_advancesFont;           // the font they are of
    int m_generation = 0;           // counts the fonts the advances were of
    qreal m_measuredWidth = 0;      // the widest line measured, as Qt keeps its widest
    mutable int m_measuring = 0;
    mutable bool m_measuredAny = false;
    int m_quiet = 0;
    std::function<void()> m_afterMeasuring;
};

}  // namespace ui

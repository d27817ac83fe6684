#pragma once

// The output box's widget: a plain-text edit whose copy gives the clipboard plain text only.

#include <QPlainTextEdit>
#include <QString>

class QMimeData;

namespace ui {

/// QPlainTextEdit copies a selection as rich text, Markdown and OpenDocument as well as plain
/// text, and builds them all when any one is asked for: seconds for a few megabytes of
/// pictures, and the window frozen meanwhile. This box gives plain text alone, in one pass.
class OutputEdit : public QPlainTextEdit {
public:
    explicit OutputEdit(QWidget* parent);

    /// The selection as QPlainTextEdit's own plain text gives it: line breaks as "\n" and
    /// no-break spaces as spaces.
    static QString plainTextOf(const QTextCursor& selection);

protected:
    QMimeData* createMimeDataFromSelection() const override;
};

}  // namespace ui

// The console pane: appended texts gathered and shown verbatim.

#include "Console.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

// Appended texts wait in a list, and a zero-delay timer inserts them together once control is back
// in the event loop. The methods that read or move the cursor run flush() first, so a caller sees
// its earlier appends. They hide non-virtual ones of QPlainTextEdit, so the flush happens only on
// calls through the Console type.
Console::Console(QWidget *parent) : QPlainTextEdit(parent)
{
    setUndoRedoEnabled(false);
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void Console::append(const QString &text)
{
    pending_.append(text);
    if (!flush_queued_) {
        flush_queued_ = true;
        QTimer::singleShot(0, this, &Console::flush);
    }
}

void Console::flush()
{
    // Reset before the early return, so that a flush with nothing to insert still lets the next
    // append queue a timer.
    flush_queued_ = false;
    if (pending_.isEmpty())
        return;
    QString joined = pending_.join(QLatin1Char('\n'));
    pending_.clear();
    QTextCursor cursor(QPlainTextEdit::document());
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    // An empty document has a characterCount() of 1. The flag covers an appended empty text, which
    // leaves the count at 1 yet is a paragraph.
    if (has_paragraph_ || QPlainTextEdit::document()->characterCount() > 1)
        cursor.insertBlock();
    cursor.insertText(joined);
    cursor.endEditBlock();
    has_paragraph_ = true;
}

QTextCursor Console::textCursor()
{
    flush();
    return QPlainTextEdit::textCursor();
}

void Console::setTextCursor(const QTextCursor &cursor)
{
    flush();
    QPlainTextEdit::setTextCursor(cursor);
}

void Console::ensureCursorVisible()
{
    flush();
    QPlainTextEdit::ensureCursorVisible();
}

QString Console::toPlainText()
{
    flush();
    return QPlainTextEdit::toPlainText();
}

QTextDocument *Console::document()
{
    flush();
    return QPlainTextEdit::document();
}

void Console::clear_console()
{
    // Without this, a flush already queued would put old texts into the emptied pane.
    pending_.clear();
    QPlainTextEdit::clear();
    has_paragraph_ = false;
}

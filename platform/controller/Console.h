#pragma once
// The console: a plain-text pane that shows every appended text verbatim
// (CHAT lines hold "<", ">" and "&"). Appended texts are gathered and
// inserted in batches, which keeps long runs fast; every operation that
// reads the text or the cursor first inserts what is pending, so callers see
// every line appended before them.

#include <QPlainTextEdit>
#include <QStringList>

class Console : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit Console(QWidget *parent = nullptr);

    // Adds the text as a new paragraph at the end; its line breaks start
    // further paragraphs.
    void append(const QString &text);

    QTextCursor textCursor();
    void setTextCursor(const QTextCursor &cursor);
    void ensureCursorVisible();
    QString toPlainText();
    QTextDocument *document();

    // Empties the console.
    void clear_console();

public slots:
    // Inserts the pending texts now.
    void flush();

private:
    QStringList pending_;
    bool has_paragraph_ = false;
    bool flush_queued_ = false;
};

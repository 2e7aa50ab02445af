#pragma once
// A small analysis on the frame that records what the run does with it; the
// answered prompts and file helpers come from the shared dialog fixture.

#include "Console.h"
#include "Controller.h"
#include "DialogFixture.h"
#include "MainWindow.h"
#include "Prompts.h"
#include "TextRules.h"
#include "Wendrel.h"

#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class Recorder : public Wendrel {
public:
    using Wendrel::Wendrel;

    struct Call {
        QStringList lines;
        QString file;
    };
    QStringList events;     // "header", "validate", "lines <file>"
    QList<Call> calls;
    std::function<void(Recorder &)> on_header;
    std::function<void(Recorder &)> on_validate;
    bool fields_good = true; // what validate answers
    std::function<void(Recorder &, const QStringList &, const QString &)> on_lines;

    // The hooks are protected: the tests reach them through the run only.
protected:
    void do_header() override
    {
        events << QStringLiteral("header");
        if (on_header)
            on_header(*this);
    }
    bool validate() override
    {
        events << QStringLiteral("validate");
        if (on_validate)
            on_validate(*this);
        return fields_good;
    }
    void proc_lines(const QStringList &lines, const QString &file) override
    {
        events << QStringLiteral("lines ") + file;
        calls.append({lines, file});
        if (on_lines)
            on_lines(*this, lines, file);
    }
};

// The bytes a results file holds for a text with "\n" line breaks: each
// becomes the platform's line end.
inline QByteArray eol(QByteArray text)
{
#ifdef Q_OS_WIN
    text.replace("\n", "\r\n");
#endif
    return text;
}

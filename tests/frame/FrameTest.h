#pragma once
// A small analysis on the frame that records what the run does with it, and
// a fixture with a controller, answered prompts and a scratch folder.

#include "Console.h"
#include "Controller.h"
#include "MainWindow.h"
#include "Prompts.h"
#include "TextRules.h"
#include "Wendrel.h"

#include <QFile>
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
    std::function<void(Recorder &, const QStringList &, const QString &)> on_lines;

    // The hooks are protected: the tests reach them through the run only.
protected:
    void do_header() override
    {
        events << QStringLiteral("header");
        if (on_header)
            on_header(*this);
    }
    void validate() override
    {
        events << QStringLiteral("validate");
        if (on_validate)
            on_validate(*this);
    }
    void proc_lines(const QStringList &lines, const QString &file) override
    {
        events << QStringLiteral("lines ") + file;
        calls.append({lines, file});
        if (on_lines)
            on_lines(*this, lines, file);
    }
};

// Answers every prompt and keeps what was asked.
struct Answers {
    QList<prompts::Message> messages;
    QList<prompts::FileRequest> saves;
    QList<prompts::FileRequest> opens;
    QList<QDialog *> execs;
    QString save_answer;
    QString open_answer;
    std::function<int(QDialog *)> exec_answer;

    void install()
    {
        prompts::hooks().message = [this](const prompts::Message &m) {
            messages.append(m);
            return int(QMessageBox::Ok);
        };
        prompts::hooks().save_file = [this](const prompts::FileRequest &r) {
            saves.append(r);
            return save_answer;
        };
        prompts::hooks().open_file = [this](const prompts::FileRequest &r) {
            opens.append(r);
            return open_answer;
        };
        prompts::hooks().directory = [](const prompts::FileRequest &) { return QString(); };
        prompts::hooks().exec = [this](QDialog *d) {
            execs.append(d);
            return exec_answer ? exec_answer(d) : int(QDialog::Rejected);
        };
    }
    static void uninstall() { prompts::hooks() = {}; }

    QStringList warnings() const
    {
        QStringList out;
        for (const auto &m : messages)
            if (m.title == QStringLiteral("Tolvi") && m.icon == QMessageBox::Warning)
                out << m.text;
        return out;
    }
};

inline void write_bytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    f.write(bytes);
}

// The bytes a results file holds for a text with "\n" line breaks: each
// becomes the platform's line end.
inline QByteArray eol(QByteArray text)
{
#ifdef Q_OS_WIN
    text.replace("\n", "\r\n");
#endif
    return text;
}

inline QByteArray read_bytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

#pragma once
// What the dialog tests share: every prompt answered and recorded, a
// controller whose settings and log live in a temporary folder, helpers
// that set the input as a user would, and the list of the shared test
// transcripts.

#include "Console.h"
#include "Controller.h"
#include "FileList.h"
#include "Prompts.h"
#include "Wendrel.h"

#include <QColor>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QList>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

// Writes `bytes` to `path`, replacing what was there.
inline void write_bytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// The whole file, or "<missing>" when it cannot be opened.
inline QByteArray read_bytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

// Every transcript of the shared test corpus, good and bad, sorted by path.
inline QStringList shared_transcripts()
{
    QStringList files;
    for (const char *sub : {"good", "bad"}) {
        QDirIterator it(QStringLiteral(TOLVI_SOURCE_DIR "/../shared/data/testchat/") + QLatin1String(sub),
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
    }
    files.sort();
    return files;
}

// Answers every prompt and keeps what was asked: message boxes with Ok,
// file dialogs with `save_answer` / `open_answer`, folder dialogs as
// cancelled, the colour dialog with `color_answer` (cancelled while it is
// invalid), modal runs with `exec_answer` (rejected when unset); counts the
// beeps.
struct PromptAnswers {
    QList<prompts::Message> messages;
    QList<prompts::FileRequest> saves;
    QList<prompts::FileRequest> opens;
    QList<QDialog *> execs;
    QString save_answer;
    QString open_answer;
    QColor color_answer;
    int color_requests = 0;
    std::function<int(QDialog *)> exec_answer;
    int beeps = 0;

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
        prompts::hooks().color = [this] {
            ++color_requests;
            return color_answer;
        };
        prompts::hooks().exec = [this](QDialog *d) {
            execs.append(d);
            return exec_answer ? exec_answer(d) : int(QDialog::Rejected);
        };
        prompts::hooks().beep = [this] { ++beeps; };
    }
    static void uninstall() { prompts::hooks() = prompts::Hooks(); }

    // The texts of the warning boxes titled "Tolvi".
    QStringList warnings() const
    {
        QStringList out;
        for (const auto &m : messages)
            if (m.title == QStringLiteral("Tolvi") && m.icon == QMessageBox::Warning)
                out << m.text;
        return out;
    }

    // "title: text" of every message box, in order.
    QStringList message_texts() const
    {
        QStringList out;
        for (const prompts::Message &m : messages)
            out.append(m.title + QStringLiteral(": ") + m.text);
        return out;
    }
};

// A controller over a temporary folder with every prompt answered; the
// hooks are removed again when the fixture goes.
struct DialogFixture : PromptAnswers {
    QTemporaryDir dir;
    std::unique_ptr<Controller> controller;

    DialogFixture()
    {
        controller = std::make_unique<Controller>(Controller::Options{
            dir.filePath(QStringLiteral("settings.ini")), dir.filePath(QStringLiteral("tolvi.log"))});
        install();
    }
    ~DialogFixture() { uninstall(); }

    DialogFixture(const DialogFixture &) = delete;
    DialogFixture &operator=(const DialogFixture &) = delete;

    // Writes a file into the temporary folder; returns its full path.
    QString write_file(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        write_bytes(path, bytes);
        return path;
    }

    // The chosen files, each keyed by its full path.
    void choose_files(const QStringList &paths)
    {
        auto list = std::make_shared<FileList>();
        for (const QString &path : paths)
            list->set(path, path);
        controller->set_list_of_files(list);
    }

    void set_input_tab(const QString &text) { controller->get_input()->setPlainText(text); }

    QString console_text() const { return controller->get_console()->toPlainText(); }

    // Runs the dialog over the input tab holding `text`, output to the
    // console; returns the console's text.
    QString run_tab(Wendrel &dialog, const QString &text)
    {
        set_input_tab(text);
        dialog.input_button->setChecked(true);
        dialog.console_button->setChecked(true);
        QTest::mouseClick(dialog.go_button, Qt::LeftButton);
        return console_text();
    }

    // The log's error records, oldest first.
    QStringList errors() const
    {
        QStringList found;
        for (const QString &record : controller->logger.records())
            if (record.startsWith(QStringLiteral("ERROR:")))
                found.append(record);
        return found;
    }
};

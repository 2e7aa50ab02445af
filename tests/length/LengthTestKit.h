#pragma once
// What the MLU and MLT dialog tests share: a controller whose settings and
// log live in a temporary folder, answered message boxes, and helpers that
// set the input as a user would.

#include "Console.h"
#include "Controller.h"
#include "FileList.h"
#include "Prompts.h"

#include <QFile>
#include <QList>
#include <QPlainTextEdit>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

struct LengthHarness {
    QTemporaryDir dir;
    std::unique_ptr<Controller> controller;
    QList<prompts::Message> messages;

    LengthHarness()
    {
        controller = std::make_unique<Controller>(Controller::Options{
            dir.filePath(QStringLiteral("settings.ini")), dir.filePath(QStringLiteral("tolvi.log"))});
        prompts::hooks().message = [this](const prompts::Message &m) {
            messages.append(m);
            return int(QMessageBox::Ok);
        };
    }

    ~LengthHarness() { prompts::hooks() = prompts::Hooks{}; }

    QStringList message_texts() const
    {
        QStringList out;
        for (const prompts::Message &m : messages)
            out.append(m.title + QStringLiteral(": ") + m.text);
        return out;
    }

    void set_input_tab(const QString &text) { controller->get_input()->setPlainText(text); }

    // A file in the temporary folder; its full path.
    QString write_file(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    void set_files(const QStringList &paths)
    {
        auto list = std::make_shared<FileList>();
        for (const QString &path : paths)
            list->set(path, path);
        controller->set_list_of_files(list);
    }

    QString console_text() { return controller->get_console()->toPlainText(); }

    static QByteArray read(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return "<missing>";
        return file.readAll();
    }
};

// The realistic transcript of the end-to-end runs.
inline QString family_transcript()
{
    return QStringLiteral(TOLVI_SOURCE_DIR "/tests/length/data/family.cha");
}

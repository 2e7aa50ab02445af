#pragma once
// What the dialog tests share: a controller over a temporary folder, the
// modal boxes answered and recorded, and runs started with Go as a user
// would.

#include "Console.h"
#include "Controller.h"
#include "Prompts.h"
#include "Wendrel.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

struct AppFixture {
    QTemporaryDir dir;
    std::unique_ptr<Controller> controller;
    QList<prompts::Message> messages;

    AppFixture()
    {
        controller = std::make_unique<Controller>(Controller::Options{
            dir.filePath(QStringLiteral("settings.ini")), dir.filePath(QStringLiteral("tolvi.log"))});
        prompts::hooks().message = [this](const prompts::Message &m) {
            messages.append(m);
            return int(QMessageBox::Ok);
        };
    }
    ~AppFixture() { prompts::hooks() = prompts::Hooks(); }

    // Runs the dialog over the input tab holding `text`, output to the
    // console; returns the console's text.
    QString run_tab(Wendrel &dialog, const QString &text)
    {
        controller->get_input()->setPlainText(text);
        dialog.input_button->setChecked(true);
        dialog.console_button->setChecked(true);
        QTest::mouseClick(dialog.go_button, Qt::LeftButton);
        return controller->get_console()->toPlainText();
    }

    // Writes a transcript file into the temporary folder; returns its path.
    QString write_file(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    void choose_files(const QStringList &paths)
    {
        auto list = std::make_shared<FileList>();
        for (const QString &path : paths)
            list->set(path, path);
        controller->set_list_of_files(list);
    }

    QStringList errors() const
    {
        QStringList found;
        for (const QString &record : controller->logger.records())
            if (record.startsWith(QStringLiteral("ERROR:")))
                found.append(record);
        return found;
    }
};

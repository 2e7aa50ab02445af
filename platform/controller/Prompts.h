#pragma once
// Every modal question the application asks goes through here: message
// boxes, file and folder dialogs, the colour dialog, and modal runs of
// dialogs; and the beep of a refused action. The application shows (and
// sounds) the real ones; a test installs hooks that answer them instead.

#include <QColor>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <functional>

class QDialog;
class QWidget;

namespace prompts {

struct Message {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QWidget *parent = nullptr;
};

struct FileRequest {
    QWidget *parent = nullptr;
    QString caption;
    QString directory;
    QStringList name_filters;   // the first one is selected
    QString default_suffix;     // appended to a typed name without suffix
};

struct Hooks {
    std::function<int(const Message &)> message;                 // returns a StandardButton
    std::function<QString(const FileRequest &)> save_file;       // empty: cancelled
    std::function<QString(const FileRequest &)> open_file;       // empty: cancelled
    std::function<QString(const FileRequest &)> directory;       // empty: cancelled
    std::function<QColor()> color;                               // invalid: cancelled
    std::function<int(QDialog *)> exec;                          // a dialog's modal run
    std::function<void()> beep;                                  // an audible alert
};

// The installed hooks; an empty hook means the real dialog.
Hooks &hooks();

// Shows a modal message box (no parent unless given) and returns the button.
int message(const Message &m);
inline int message(QMessageBox::Icon icon, const QString &title, const QString &text)
{
    return message(Message{icon, title, text, QMessageBox::Ok, nullptr});
}

QString save_file(const FileRequest &r);
QString open_file(const FileRequest &r);
QString directory(const FileRequest &r);
// Qt's colour dialog, without parent or title, opened on its default colour
// (white); an invalid colour when it is cancelled.
QColor color();
int exec(QDialog *dialog);
// An audible alert, no message: a refused action that needs no words.
void beep();

} // namespace prompts

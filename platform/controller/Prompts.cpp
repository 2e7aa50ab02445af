// The prompts seam: each question goes to its installed hook, or to the
// real dialog when none is installed.

#include "Prompts.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>

namespace prompts {

// Puts one function in front of each kind of dialog. Each checks its hook at every call and
// returns the hook's answer if one is set, without making a dialog; otherwise it uses Qt's. The
// hooks are one object for the whole process, made at first use, so a hook set through hooks()
// acts from the next call until it is replaced or emptied.
Hooks &hooks()
{
    static Hooks installed;
    return installed;
}

int message(const Message &m)
{
    if (hooks().message)
        return hooks().message(m);
    QMessageBox box(m.icon, m.title, m.text, m.buttons, m.parent);
    return box.exec();
}

static QString run_file_dialog(const FileRequest &r, QFileDialog::AcceptMode mode, QFileDialog::FileMode fileMode)
{
    QFileDialog dialog(r.parent, r.caption, r.directory);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(fileMode);
    if (fileMode == QFileDialog::Directory)
        dialog.setOption(QFileDialog::ShowDirsOnly);
    if (!r.name_filters.isEmpty()) {
        dialog.setNameFilters(r.name_filters);
        dialog.selectNameFilter(r.name_filters.first());
    }
    if (!r.default_suffix.isEmpty())
        dialog.setDefaultSuffix(r.default_suffix);
    // The dialog's own exec() runs here, not prompts::exec(), so the exec hook does not see file
    // dialogs. An accepted dialog without a selection counts as cancelled, since first() needs a
    // non-empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

QString save_file(const FileRequest &r)
{
    if (hooks().save_file)
        return hooks().save_file(r);
    return run_file_dialog(r, QFileDialog::AcceptSave, QFileDialog::AnyFile);
}

QString open_file(const FileRequest &r)
{
    if (hooks().open_file)
        return hooks().open_file(r);
    return run_file_dialog(r, QFileDialog::AcceptOpen, QFileDialog::ExistingFile);
}

QString directory(const FileRequest &r)
{
    if (hooks().directory)
        return hooks().directory(r);
    return QFileDialog::getExistingDirectory(r.parent, r.caption, r.directory);
}

QColor color()
{
    if (hooks().color)
        return hooks().color();
    return QColorDialog::getColor();
}

int exec(QDialog *dialog)
{
    if (hooks().exec)
        return hooks().exec(dialog);
    // The dialog is only run; deleting it stays with the caller. It must not be null here.
    return dialog->exec();
}

void beep()
{
    if (hooks().beep)
        return hooks().beep();
    QApplication::beep();
}

} // namespace prompts

#pragma once
// The IPA character map: a grid of one hundred IPA symbol buttons, each named
// in its tool tip. Clicked symbols collect at the end of the line "Text to
// copy", which Copy and Copy/Close put on the global clipboard.
//
// The dialog is always a top-level window without a parent; whoever creates
// it keeps it and decides how to show it. The constructor does not show it.

#include <QDialog>
#include <QList>
#include <QString>

class Controller;
class QClipboard;
class QLabel;
class QLineEdit;
class QPushButton;

class IPAMapDialog : public QDialog {
    Q_OBJECT
public:
    // One symbol of the map: the symbol itself (one UTF-16 unit) and its
    // tool-tip text, the symbol, " - " and the symbol's name.
    struct Entry {
        QString symbol;
        QString desc;
        friend bool operator==(const Entry &, const Entry &) = default;
    };

    // Neither argument is used or kept: the dialog never touches the
    // controller and is never the child of `parent`.
    explicit IPAMapDialog(Controller *controller, QWidget *parent = nullptr);

    // Appends `symbol` to the end of the box's text, wherever the cursor is.
    void copy_char(const QString &symbol);
    // Puts the whole text of the box on the global clipboard.
    void copy_text();
    // copy_text, then closes the dialog as accepted.
    void copy_close();
    // Raises the window, then activates it; does not show a hidden dialog.
    void raise_dialog();

    QClipboard *clipboard = nullptr;
    QList<Entry> ipa; // grid order, 100 entries
    QLabel *copy_label = nullptr;
    QLineEdit *copy_box = nullptr;
    QPushButton *copy_button = nullptr;
    QPushButton *cancel_button = nullptr;
    QPushButton *close_button = nullptr;

private:
    static QList<Entry> make_table();
};

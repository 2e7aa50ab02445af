#pragma once
// A find bar (Ctrl+F) under the main window's tabs that searches the text of
// the tab on view, the input tab or the console.

#include <QTextDocument>
#include <QWidget>

class MainWindow;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class FindBar : public QWidget {
    Q_OBJECT
public:
    // Adds itself to the window (hidden) and "Find..." to its "Edit" menu.
    explicit FindBar(MainWindow *window);

    void open_bar();
    // Finds the next (or previous) match of the field's text from the
    // cursor, wrapping once; beeps when there is none.
    bool find_next(bool backwards = false);

    QLineEdit *field;
    QPushButton *next_button;
    QPushButton *previous_button;
    QPushButton *close_button;

private:
    QPlainTextEdit *current_editor() const;

    MainWindow *window_;
};

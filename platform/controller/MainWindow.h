#pragma once
// The main window: an "Input" tab holding the input-tab editor and a
// "Console" tab holding the console, with menus and a toolbar that the
// start-up routine fills with the application's dialogs.

#include <QMainWindow>

#include <functional>

class Console;
class Controller;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class QToolBar;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(Controller *controller);

    // Brings the console into view.
    void open_console();
    // Lets the user choose a file and loads it into the input tab; false when
    // nothing was loaded (cancelled, unreadable or not UTF-8: the editor is
    // left as it was and a message says why).
    bool open_file_in_tab();
    // An audible alert, no message (prompts::beep, which the other windows
    // call themselves).
    void my_beep();

    // Re-apply the style settings of each area.
    virtual void format_console();
    virtual void format_input();
    virtual void format_menus();
    virtual void format_toolbar();

    // The menu with this plain title ("File", "Analyses"), made on first use
    // (in order of first use); the main window's menus get their access keys.
    QMenu *menu(const QString &title);
    // Adds an action to a menu and, when asked, to the toolbar.
    QAction *add_action(const QString &menu_title, const QString &text,
                        std::function<void()> triggered, bool on_toolbar = false);

    Controller *controller;
    QTabWidget *tabs;
    QPlainTextEdit *input_tab;
    Console *console;
    QToolBar *toolbar;

protected:
    // Closing the main window ends the application, also while tool windows
    // without a parent (the IPA map, the help viewer) are open.
    void closeEvent(QCloseEvent *event) override;
};

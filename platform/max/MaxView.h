#pragma once
// Lets the current tab of the main window fill the window (menu bar, toolbar
// and tab bar hidden) and brings everything back on the second use.

#include <QObject>

class MainWindow;
class QAction;

class MaxView : public QObject {
    Q_OBJECT
public:
    // Adds "Fill Window" (F11) to the window's "View" menu.
    explicit MaxView(MainWindow *window);

    bool is_maximised() const { return maximised_; }
    void toggle();

    QAction *action;

private:
    MainWindow *window_;
    bool maximised_ = false;
};

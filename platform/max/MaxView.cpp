// The fill-window action: the current tab fills the main window, and back.

#include "MaxView.h"

#include "MainWindow.h"

#include <QAction>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>

MaxView::MaxView(MainWindow *window) : QObject(window), window_(window)
{
    action = window->add_action(QStringLiteral("View"), QStringLiteral("Fill Window"), [this] { toggle(); });
    action->setCheckable(true);
    action->setShortcut(QKeySequence(Qt::Key_F11));
    action->setShortcutContext(Qt::ApplicationShortcut);
    // The menu bar hides with the rest, so the shortcut must live on the window.
    window->addAction(action);
}

void MaxView::toggle()
{
    maximised_ = !maximised_;
    window_->menuBar()->setVisible(!maximised_);
    window_->toolbar->setVisible(!maximised_);
    window_->tabs->tabBar()->setVisible(!maximised_);
    action->setChecked(maximised_);
}

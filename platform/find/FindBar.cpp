// The find bar under the main window's tabs: it searches the tab on view
// and beeps when nothing is found.

#include "FindBar.h"

#include "Console.h"
#include "MainWindow.h"
#include "Prompts.h"

#include <QAction>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextCursor>

// Builds a row of search controls inside a dock that starts hidden, and searches the input tab or
// the console, whichever is on view. Enter in the field and both search buttons lead to find_next,
// which gets its editor from current_editor and selects the match there. No search position is
// kept here: the editor's own text cursor is the starting point, so a click in the text moves it.
FindBar::FindBar(MainWindow *window)
    : QWidget(window),
      field(new QLineEdit(this)),
      next_button(new QPushButton(QStringLiteral("Next"), this)),
      previous_button(new QPushButton(QStringLiteral("Previous"), this)),
      close_button(new QPushButton(QStringLiteral("Close"), this)),
      window_(window)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->addWidget(new QLabel(QStringLiteral("Find:"), this));
    row->addWidget(field, 1);
    row->addWidget(next_button);
    row->addWidget(previous_button);
    row->addWidget(close_button);

    auto *dock = new QDockWidget(window);
    dock->setObjectName(QStringLiteral("find_dock"));
    dock->setTitleBarWidget(new QWidget(dock));
    dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    dock->setWidget(this);
    window->addDockWidget(Qt::BottomDockWidgetArea, dock);
    dock->hide();

    connect(field, &QLineEdit::returnPressed, this, [this] { find_next(); });
    connect(next_button, &QPushButton::clicked, this, [this] { find_next(); });
    connect(previous_button, &QPushButton::clicked, this, [this] { find_next(true); });
    connect(close_button, &QPushButton::clicked, dock, &QDockWidget::hide);

    QAction *action = window->add_action(QStringLiteral("Edit"), QStringLiteral("Find..."), [this] { open_bar(); });
    action->setShortcut(QKeySequence::Find);
}

void FindBar::open_bar()
{
    // Putting the bar in the dock made the dock its parent, so this shows the dock; showing only
    // the bar would leave it inside a hidden one.
    parentWidget()->show();
    field->setFocus();
    field->selectAll();
}

QPlainTextEdit *FindBar::current_editor() const
{
    if (window_->tabs->currentWidget() == window_->console) {
        window_->console->flush();
        return window_->console;
    }
    return window_->input_tab;
}

bool FindBar::find_next(bool backwards)
{
    const QString text = field->text();
    QPlainTextEdit *editor = current_editor();
    if (text.isEmpty()) {
        prompts::beep();
        return false;
    }
    const QTextDocument::FindFlags flags = backwards ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    QTextDocument *doc = editor->document();
    // A forward search starts at the end of the cursor's selection and a backward one at its
    // beginning, so the match selected last is passed over.
    QTextCursor found = doc->find(text, editor->textCursor(), flags);
    if (found.isNull()) {
        // A new cursor stands at position 0, right for wrapping forwards; backwards has to start
        // from the end. This second search covers the whole document, so a sole match is found
        // again.
        QTextCursor from(doc);
        if (backwards)
            from.movePosition(QTextCursor::End);
        found = doc->find(text, from, flags);
    }
    if (found.isNull()) {
        prompts::beep();
        return false;
    }
    editor->setTextCursor(found);
    editor->ensureCursorVisible();
    return true;
}

// The main window: its two tabs, the File menu, the menus and toolbar the
// start-up routine fills, and the style settings applied to each area.

#include "MainWindow.h"

#include "Console.h"
#include "Controller.h"
#include "Prompts.h"
#include "StyleTable.h"
#include "TextRules.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolBar>

#include <exception>

namespace {

// Builds the window and applies the style settings to it. Each format method takes the Look of one
// area from the controller and turns it into a font, a style sheet or both through the helpers
// here. The constructor runs them last, once the widgets and the File menu exist, and they can be
// run again after a setting changes. Menus are made on demand: add_action() goes through menu(),
// so callers need only a plain title.
QFont style_font(const styles::Look &look)
{
    QFont font(look.family);
    // Qt refuses a point size of zero or less; such a size leaves the font at Qt's default.
    if (look.size > 0)
        font.setPointSize(look.size);
    font.setBold(look.bold);
    font.setItalic(look.italic);
    if (look.mono) {
        // The hint matters when the family is not installed: Qt then looks for a typewriter-like
        // substitute.
        font.setStyleHint(QFont::TypeWriter);
        font.setFixedPitch(true);
    }
    return font;
}

// The menu bar's text for a menu title: the main window's menus have the
// usual access keys (Alt+F opens "File"); any other title shows as given.
QString menu_text(const QString &title)
{
    static const QHash<QString, QString> access = {
        {QStringLiteral("File"), QStringLiteral("&File")},
        {QStringLiteral("Edit"), QStringLiteral("&Edit")},
        {QStringLiteral("View"), QStringLiteral("&View")},
        {QStringLiteral("Analyses"), QStringLiteral("&Analyses")},
        {QStringLiteral("Tools"), QStringLiteral("&Tools")},
        {QStringLiteral("Help"), QStringLiteral("&Help")},
    };
    const auto found = access.constFind(title);
    if (found != access.constEnd())
        return *found;
    QString text = title;
    // Qt takes a single "&" as the mark of an access key and shows a doubled one as "&", so "A&B"
    // must become "A&&B".
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Builds one style sheet rule. "QToolButton" with "#000000" and no background gives "QToolButton {
// color: #000000; }"; a background adds its own property before the closing brace.
QString colours(const QString &selector, const QString &text, const QString &background)
{
    QString sheet = selector + QStringLiteral(" { color: ") + text;
    if (!background.isEmpty())
        sheet += QStringLiteral("; background-color: ") + background;
    return sheet + QStringLiteral("; }");
}

} // namespace

MainWindow::MainWindow(Controller *controller_)
    : controller(controller_),
      tabs(new QTabWidget(this)),
      input_tab(new QPlainTextEdit),
      console(new Console),
      toolbar(new QToolBar(QStringLiteral("Toolbar"), this))
{
    setWindowTitle(QStringLiteral("Tolvi"));
    resize(900, 650);
    input_tab->setObjectName(QStringLiteral("input_tab"));
    console->setObjectName(QStringLiteral("console"));
    toolbar->setObjectName(QStringLiteral("toolbar"));
    // The editor and the console were made without a parent; addTab() hands them to the tab
    // widget, which then owns them.
    tabs->addTab(input_tab, QStringLiteral("Input"));
    tabs->addTab(console, QStringLiteral("Console"));
    setCentralWidget(tabs);
    addToolBar(toolbar);

    // Menus stand in order of first use, so adding these actions here puts File first.
    add_action(QStringLiteral("File"), QStringLiteral("Open..."), [this] { open_file_in_tab(); }, true)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    menu(QStringLiteral("File"))->addSeparator();
    add_action(QStringLiteral("File"), QStringLiteral("Quit"), [this] { close(); })
        ->setShortcut(QKeySequence::Quit);

    // Virtual calls made in a constructor reach this class's versions. A derived window that
    // overrides them has to call its own after this constructor is done.
    format_console();
    format_input();
    format_menus();
    format_toolbar();
}

void MainWindow::open_console()
{
    tabs->setCurrentWidget(console);
}

bool MainWindow::open_file_in_tab()
{
    prompts::FileRequest request;
    request.parent = this;
    request.caption = QStringLiteral("Open File");
    request.directory = controller->get_main_folder();
    request.name_filters = {QStringLiteral("CHAT Files (*.cha)"), QStringLiteral("All Files (*)")};
    const QString path = prompts::open_file(request);
    if (path.isEmpty())
        return false;
    QString text;
    // The text goes into a local first, and the editor is touched only after the read has
    // succeeded.
    try {
        text = rules::read_utf8_text(path);
    } catch (...) {
        const QString why = rules::error_text(std::current_exception());
        prompts::message({QMessageBox::Warning, QStringLiteral("Open File"),
                          QStringLiteral("The file could not be opened.\n\n%1").arg(why), QMessageBox::Ok, this});
        return false;
    }
    // The pairs must go first. Replacing single "\r" first would turn each "\r\n" into two line
    // breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    input_tab->setPlainText(text);
    tabs->setCurrentWidget(input_tab);
    return true;
}

void MainWindow::my_beep()
{
    prompts::beep();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    // A close that was refused leaves the application running, so the event is checked after the
    // base class has handled it.
    if (event->isAccepted())
        QCoreApplication::quit();
}

void MainWindow::format_console()
{
    const styles::Look look = styles::look(*controller, styles::Area::console);
    console->setFont(style_font(look));
    console->setStyleSheet(colours(QStringLiteral("QPlainTextEdit"), look.text_color, look.bg_color));
}

void MainWindow::format_input()
{
    const styles::Look look = styles::look(*controller, styles::Area::input);
    input_tab->setFont(style_font(look));
    input_tab->setStyleSheet(colours(QStringLiteral("QPlainTextEdit"), look.text_color, look.bg_color));
}

void MainWindow::format_menus()
{
    // The menus have a family, a size and a text colour; no flags, no
    // background.
    const styles::Look look = styles::look(*controller, styles::Area::ui);
    const QFont font = style_font(look);
    menuBar()->setFont(font);
    // A menu is a window of its own and does not take over the bar's font, so each existing one is
    // set here. Menus made later copy the bar's font in menu().
    for (QMenu *m : menuBar()->findChildren<QMenu *>())
        m->setFont(font);
    menuBar()->setStyleSheet(colours(QStringLiteral("QMenuBar, QMenu"), look.text_color, look.bg_color));
}

void MainWindow::format_toolbar()
{
    // This area has a single setting, the text colour, so no font is applied.
    const styles::Look look = styles::look(*controller, styles::Area::tool);
    toolbar->setStyleSheet(colours(QStringLiteral("QToolButton"), look.text_color, look.bg_color));
}

QMenu *MainWindow::menu(const QString &title)
{
    const QString text = menu_text(title);
    // The bar holds "&File", not "File", so the search compares converted texts. With the plain
    // title it would miss the menu and add a second one.
    for (QAction *a : menuBar()->actions())
        if (a->menu() && a->text() == text)
            return a->menu();
    QMenu *m = menuBar()->addMenu(text);
    m->setFont(menuBar()->font());
    return m;
}

QAction *MainWindow::add_action(const QString &menu_title, const QString &text,
                                std::function<void()> triggered, bool on_toolbar)
{
    QAction *action = menu(menu_title)->addAction(text);
    // The lambda drops the checked flag that the signal carries. With `this` as context, the
    // connection ends with the window. The function must not be empty, as calling an empty
    // std::function throws.
    connect(action, &QAction::triggered, this, [fn = std::move(triggered)] { fn(); });
    if (on_toolbar)
        toolbar->addAction(action);
    return action;
}

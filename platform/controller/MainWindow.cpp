// The main window: its two tabs, the File menu, the menus and toolbar the
// start-up routine fills, and the style settings applied to each area.

#include "MainWindow.h"

#include "Console.h"
#include "Controller.h"
#include "Prompts.h"
#include "TextRules.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolBar>

#include <exception>

namespace {

QFont style_font(const QString &family, int size, bool bold, bool italic, bool mono)
{
    QFont font(family);
    if (size > 0)
        font.setPointSize(size);
    font.setBold(bold);
    font.setItalic(italic);
    if (mono) {
        font.setStyleHint(QFont::TypeWriter);
        font.setFixedPitch(true);
    }
    return font;
}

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
    tabs->addTab(input_tab, QStringLiteral("Input"));
    tabs->addTab(console, QStringLiteral("Console"));
    setCentralWidget(tabs);
    addToolBar(toolbar);

    add_action(QStringLiteral("File"), QStringLiteral("Open..."), [this] { open_file_in_tab(); }, true)
        ->setShortcut(QKeySequence::Open);
    menu(QStringLiteral("File"))->addSeparator();
    add_action(QStringLiteral("File"), QStringLiteral("Quit"), [this] { close(); })
        ->setShortcut(QKeySequence::Quit);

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
    try {
        text = rules::read_utf8_text(path);
    } catch (...) {
        const QString why = rules::error_text(std::current_exception());
        prompts::message({QMessageBox::Warning, QStringLiteral("Open File"),
                          QStringLiteral("The file could not be opened.\n\n%1").arg(why), QMessageBox::Ok, this});
        return false;
    }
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
    if (event->isAccepted())
        QCoreApplication::quit();
}

void MainWindow::format_console()
{
    const Controller &c = *controller;
    console->setFont(style_font(c.console_font, c.console_size, c.console_is_bold, c.console_is_italic, c.console_is_mono));
    console->setStyleSheet(colours(QStringLiteral("QPlainTextEdit"), c.console_text_color, c.console_bg_color));
}

void MainWindow::format_input()
{
    const Controller &c = *controller;
    input_tab->setFont(style_font(c.input_font, c.input_size, c.input_is_bold, c.input_is_italic, c.input_is_mono));
    input_tab->setStyleSheet(colours(QStringLiteral("QPlainTextEdit"), c.input_text_color, c.input_bg_color));
}

void MainWindow::format_menus()
{
    const Controller &c = *controller;
    const QFont font = style_font(c.ui_font, c.ui_size, false, false, false);
    menuBar()->setFont(font);
    for (QMenu *m : menuBar()->findChildren<QMenu *>())
        m->setFont(font);
    menuBar()->setStyleSheet(colours(QStringLiteral("QMenuBar, QMenu"), c.ui_text_color, QString()));
}

void MainWindow::format_toolbar()
{
    toolbar->setStyleSheet(colours(QStringLiteral("QToolButton"), controller->tool_text_color, QString()));
}

QMenu *MainWindow::menu(const QString &title)
{
    for (QAction *a : menuBar()->actions())
        if (a->menu() && a->text() == title)
            return a->menu();
    QMenu *m = menuBar()->addMenu(title);
    m->setFont(menuBar()->font());
    return m;
}

QAction *MainWindow::add_action(const QString &menu_title, const QString &text,
                                std::function<void()> triggered, bool on_toolbar)
{
    QAction *action = menu(menu_title)->addAction(text);
    connect(action, &QAction::triggered, this, [fn = std::move(triggered)] { fn(); });
    if (on_toolbar)
        toolbar->addAction(action);
    return action;
}

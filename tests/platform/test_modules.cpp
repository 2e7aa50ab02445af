// The two small window modules: the find bar (its search and its beep)
// and the fill-window action.

#include "Console.h"
#include "Controller.h"
#include "FindBar.h"
#include "MainWindow.h"
#include "MaxView.h"
#include "Prompts.h"

#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

// Drives each module through a fresh Controller whose settings and log files sit in a temporary
// directory, so a run leaves nothing behind. The search test loads known text into the input and
// console tabs, then reads the text cursor after each step, because a match shows up as a
// selection. Failed searches are counted through a replaced beep hook. The window test triggers
// one action twice and checks the bars around the tabs after each trigger.
class TestModules : public QObject {
    Q_OBJECT
private slots:
    void find_bar_searches_the_tab_on_view();
    void max_view_fills_the_window_and_back();
};

void TestModules::find_bar_searches_the_tab_on_view()
{
    QTemporaryDir dir;
    Controller c({dir.filePath(QStringLiteral("s.conf")), dir.filePath(QStringLiteral("l.log"))});
    auto *bar = new FindBar(c.app);
    // Counting characters from 0, tab and line break included, "cookie" starts at 6 in the first
    // line and at 26 in the second.
    c.get_input()->setPlainText(QStringLiteral("*CHI:\tcookie .\n*MOT:\tmore cookie ?"));
    c.get_console()->append(QStringLiteral("Utterances: 3"));
    bar->field->setText(QStringLiteral("cookie"));

    c.app->tabs->setCurrentWidget(c.get_input());
    QVERIFY(bar->find_next());
    QCOMPARE(c.get_input()->textCursor().selectionStart(), 6);
    QVERIFY(bar->find_next());
    QCOMPARE(c.get_input()->textCursor().selectionStart(), 26);
    QVERIFY(bar->find_next()); // wraps to the first match
    QCOMPARE(c.get_input()->textCursor().selectionStart(), 6);
    bar->previous_button->click(); // backwards, wrapping to the last match
    QCOMPARE(c.get_input()->textCursor().selectionStart(), 26);
    bar->previous_button->click();
    QCOMPARE(c.get_input()->textCursor().selectionStart(), 6);

    c.app->open_console();
    int beeps = 0;
    prompts::hooks().beep = [&beeps] { ++beeps; };
    QCOMPARE(beeps, 0);
    QVERIFY(!bar->find_next()); // not in the console
    QCOMPARE(beeps, 1);
    bar->field->setText(QStringLiteral("Utterances"));
    QVERIFY(bar->find_next());
    QCOMPARE(c.get_console()->textCursor().selectedText(), QStringLiteral("Utterances"));
    bar->field->clear();
    QVERIFY(!bar->find_next());
    QCOMPARE(beeps, 2);
    c.app->my_beep(); // the main window's beep is the same seam
    QCOMPARE(beeps, 3);
    // Drops the lambda, which refers to the local beeps, before that counter goes out of scope.
    prompts::hooks() = prompts::Hooks{};
}

void TestModules::max_view_fills_the_window_and_back()
{
    QTemporaryDir dir;
    Controller c({dir.filePath(QStringLiteral("s.conf")), dir.filePath(QStringLiteral("l.log"))});
    auto *max = new MaxView(c.app);
    // A child's isVisible() is true only while its window is shown too, so without this the checks
    // for hidden bars would pass for nothing.
    c.app->show();
    QVERIFY(QTest::qWaitForWindowExposed(c.app));
    max->action->trigger();
    QVERIFY(max->is_maximised());
    QVERIFY(!c.app->menuBar()->isVisible());
    QVERIFY(!c.app->toolbar->isVisible());
    QVERIFY(!c.app->tabs->tabBar()->isVisible());
    max->action->trigger();
    QVERIFY(!max->is_maximised());
    QVERIFY(c.app->menuBar()->isVisible());
    QVERIFY(c.app->toolbar->isVisible());
    QVERIFY(c.app->tabs->tabBar()->isVisible());
}

QTEST_MAIN(TestModules)
#include "test_modules.moc"

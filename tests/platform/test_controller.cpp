// The controller: its shared state, the settings it stores and loads, and
// the main window it owns.

#include "Console.h"
#include "Controller.h"
#include "MainWindow.h"
#include "Prompts.h"

#include <QDialog>
#include <QFile>
#include <QFontDatabase>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTabWidget>
#include <QTextBlock>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

// Each test runs one or more controllers against a temporary folder of its own. A restart is
// played by building a second Controller with the same options, so whatever it knows must have
// come from the settings file. Message boxes are answered by a hook that records them, and cleanup
// takes the hooks away again.
class TestController : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void defaults_are_sensible();
    void styles_round_trip_through_restart();
    void style_defaults();
    void style_keys_of_an_existing_settings_file_data();
    void style_keys_of_an_existing_settings_file();
    void files_and_folder_round_trip_through_restart();
    void file_list_keeps_order_and_full_paths();
    void help_registration_never_dangles();
    void logger_writes_file_and_records();
    void console_shows_markup_verbatim();
    void console_flushes_before_reads();
    void console_cursor_sees_all_lines();
    void open_file_in_tab_data();
    void open_file_in_tab();
    void format_operations_apply_settings();
    void menus_have_access_keys_data();
    void menus_have_access_keys();
    void open_has_ctrl_o();

private:
    // Gives the same two paths for the whole of one test, which is what lets a second Controller
    // find the first one's settings. It needs the folder that init creates.
    Controller::Options options() const
    {
        return {dir->filePath(QStringLiteral("tolvi.conf")), dir->filePath(QStringLiteral("log/tolvi.log"))};
    }
    // Replacing the pointer in init deletes the previous test's folder along with its files.
    std::unique_ptr<QTemporaryDir> dir;
    // The message boxes raised during the current test, in order.
    QList<prompts::Message> messages;
};

void TestController::init()
{
    // A new folder for each test function and each data row, so no stored setting leaks from one
    // into the next.
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    messages.clear();
    // Answers each message box with Ok at once; a real modal box would stop the test until
    // somebody clicked it.
    prompts::hooks().message = [this](const prompts::Message &m) {
        messages.append(m);
        return int(QMessageBox::Ok);
    };
}

void TestController::cleanup()
{
    // Clears the file dialog hook as well. Some tests install one that captures their local
    // variables by reference, and it must not outlive them.
    prompts::hooks() = {};
}

// No settings file exists in the new folder yet, so all values seen here are the built-in ones.
void TestController::defaults_are_sensible()
{
    Controller c(options());
    QVERIFY(!c.console_font.isEmpty());
    QVERIFY(!c.help_font.isEmpty());
    QVERIFY(c.console_size > 0 && c.input_size > 0 && c.ui_size > 0 && c.help_size > 0);
    QCOMPARE(c.console_text_color, QStringLiteral("#000000"));
    QCOMPARE(c.help_bg_color, QStringLiteral("#ffffff"));
    // The list pointer itself is set even when there are no files.
    QVERIFY(c.get_list_of_files() && c.get_list_of_files()->isEmpty());
    QVERIFY(c.get_main_folder().isEmpty());
    // The getters must hand out the very widgets of the main window, not separate ones.
    QCOMPARE(c.get_app(), c.app);
    QCOMPARE(c.get_console(), c.app->console);
    QCOMPARE(c.get_input(), c.app->input_tab);
    QCOMPARE(c.app->tabs->tabText(0), QStringLiteral("Input"));
    QCOMPARE(c.app->tabs->tabText(1), QStringLiteral("Console"));
}

void TestController::styles_round_trip_through_restart()
{
    {
        // The block destroys this controller before the next one is built, as a restart would.
        // Each size, flag and colour below differs from its default (17 against 10, for example),
        // so a value that was not stored cannot pass by falling back to it.
        Controller c(options());
        c.console_font = QStringLiteral("Some Family");
        c.console_size = 17;
        c.console_is_bold = true;
        c.console_is_italic = true;
        c.console_is_mono = false;
        c.console_text_color = QStringLiteral("#112233");
        c.console_bg_color = QStringLiteral("navy");
        c.input_font = QStringLiteral("Other");
        c.input_size = 9;
        c.input_is_bold = true;
        c.input_is_italic = true;
        c.input_is_mono = false;
        c.input_text_color = QStringLiteral("#010203");
        c.input_bg_color = QStringLiteral("#040506");
        c.ui_font = QStringLiteral("UI Face");
        c.ui_size = 12;
        c.ui_text_color = QStringLiteral("red");
        c.help_font = QStringLiteral("Help Face");
        c.help_size = 14;
        c.help_text_color = QStringLiteral("#aabbcc");
        c.help_bg_color = QStringLiteral("#ddeeff");
        c.tool_text_color = QStringLiteral("green");
        // Assigning to the style members stores nothing by itself here; this call writes them out.
        c.save_configs();
    }
    Controller c(options());
    QCOMPARE(c.console_font, QStringLiteral("Some Family"));
    QCOMPARE(c.console_size, 17);
    QVERIFY(c.console_is_bold && c.console_is_italic && !c.console_is_mono);
    QCOMPARE(c.console_text_color, QStringLiteral("#112233"));
    // A colour name comes back as the text that was set, not turned into a hex code.
    QCOMPARE(c.console_bg_color, QStringLiteral("navy"));
    QCOMPARE(c.input_font, QStringLiteral("Other"));
    QCOMPARE(c.input_size, 9);
    QVERIFY(c.input_is_bold && c.input_is_italic && !c.input_is_mono);
    QCOMPARE(c.input_text_color, QStringLiteral("#010203"));
    QCOMPARE(c.input_bg_color, QStringLiteral("#040506"));
    QCOMPARE(c.ui_font, QStringLiteral("UI Face"));
    QCOMPARE(c.ui_size, 12);
    QCOMPARE(c.ui_text_color, QStringLiteral("red"));
    QCOMPARE(c.help_font, QStringLiteral("Help Face"));
    QCOMPARE(c.help_size, 14);
    QCOMPARE(c.help_text_color, QStringLiteral("#aabbcc"));
    QCOMPARE(c.help_bg_color, QStringLiteral("#ddeeff"));
    QCOMPARE(c.tool_text_color, QStringLiteral("green"));
}

void TestController::style_defaults()
{
    Controller c(options());
    // The system fonts differ between platforms, so the expected families are asked from Qt rather
    // than spelled out.
    const QString fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    const QString general = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    QCOMPARE(c.console_font, fixed);
    QCOMPARE(c.input_font, fixed);
    QCOMPARE(c.ui_font, general);
    QCOMPARE(c.help_font, general);
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments. The help text starts one point larger than the rest.
    QCOMPARE((QList<int>{c.console_size, c.input_size, c.ui_size, c.help_size}), (QList<int>{10, 10, 10, 11}));
    QVERIFY(!c.console_is_bold && !c.console_is_italic && c.console_is_mono);
    QVERIFY(!c.input_is_bold && !c.input_is_italic && c.input_is_mono);
    const QString black = QStringLiteral("#000000");
    const QString white = QStringLiteral("#ffffff");
    QCOMPARE((QStringList{c.console_text_color, c.input_text_color, c.ui_text_color, c.help_text_color,
                          c.tool_text_color}),
             (QStringList{black, black, black, black, black}));
    QCOMPARE((QStringList{c.console_bg_color, c.input_bg_color, c.help_bg_color}), (QStringList{white, white, white}));
    // One entry per style member: seven each for the console and the input, three for the
    // interface, four for the help and one for the toolbar. A new member needs an entry in the
    // table and changes this number.
    QCOMPARE(styles::table().size(), std::size_t(22));
}

void TestController::style_keys_of_an_existing_settings_file_data()
{
    // A settings file as earlier versions wrote it, one value per key.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QVariant>("loaded");
    // Adds a row named after its key. An invalid QVariant stands for "no separate expectation", in
    // which case the stored value must come back unchanged.
    auto row = [&](const char *key, const QVariant &stored, const QVariant &loaded = QVariant()) {
        QTest::newRow(key) << QString::fromLatin1(key) << stored << (loaded.isValid() ? loaded : stored);
    };
    row("console_font", QStringLiteral("Some Family"));
    row("console_size", 17);
    row("console_is_bold", true);
    row("console_is_italic", true);
    row("console_is_mono", false);
    row("console_text_color", QStringLiteral("#112233"));
    row("console_bg_color", QStringLiteral("navy"));
    row("input_font", QStringLiteral("Other"));
    row("input_size", 9);
    row("input_is_bold", true);
    row("input_is_italic", true);
    row("input_is_mono", false);
    row("input_text_color", QStringLiteral("#010203"));
    row("input_bg_color", QStringLiteral("#040506"));
    row("ui_font", QStringLiteral("UI Face"));
    row("ui_size", 12);
    row("ui_text_color", QStringLiteral("red"));
    row("help_font", QStringLiteral("Help Face"));
    row("help_size", 14);
    row("help_text_color", QStringLiteral("#aabbcc"));
    row("help_bg_color", QStringLiteral("#ddeeff"));
    row("tool_text_color", QStringLiteral("green"));
    // A size that is no whole number above 0 takes its default.
    QTest::newRow("size 0") << "ui_size" << QVariant(QStringLiteral("0")) << QVariant(10);
    // Falls back to 11 and not 10: each size returns to its own default.
    QTest::newRow("negative size") << "help_size" << QVariant(QStringLiteral("-3")) << QVariant(11);
    QTest::newRow("size not a number") << "console_size" << QVariant(QStringLiteral("big")) << QVariant(10);
}

void TestController::style_keys_of_an_existing_settings_file()
{
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    QFETCH(QVariant, loaded);
    {
        // Written through plain QSettings, so the test depends on the key names in the file and
        // not on how the controller saves. The block ends the object's life, and with it the
        // changes reach the file before the controller reads it.
        QSettings file(options().settings_file, QSettings::IniFormat);
        // Style keys sit in the "styles" group of the file, under the bare names used in the rows.
        file.setValue(QStringLiteral("styles/") + key, stored);
    }
    Controller c(options());
    // Read by the member's own name, so that a key tied to the wrong member shows.
    const QHash<QString, QVariant> members = {
        {"console_font", c.console_font}, {"console_size", c.console_size},
        {"console_is_bold", c.console_is_bold}, {"console_is_italic", c.console_is_italic},
        {"console_is_mono", c.console_is_mono}, {"console_text_color", c.console_text_color},
        {"console_bg_color", c.console_bg_color}, {"input_font", c.input_font},
        {"input_size", c.input_size}, {"input_is_bold", c.input_is_bold},
        {"input_is_italic", c.input_is_italic}, {"input_is_mono", c.input_is_mono},
        {"input_text_color", c.input_text_color}, {"input_bg_color", c.input_bg_color},
        {"ui_font", c.ui_font}, {"ui_size", c.ui_size}, {"ui_text_color", c.ui_text_color},
        {"help_font", c.help_font}, {"help_size", c.help_size}, {"help_text_color", c.help_text_color},
        {"help_bg_color", c.help_bg_color}, {"tool_text_color", c.tool_text_color},
    };
    // A hash keeps one entry per key, so 22 also shows that no name was typed twice above.
    QCOMPARE(members.size(), 22);
    // A key missing from the hash would give an invalid QVariant and fail the comparison.
    QCOMPARE(members.value(key), loaded);
    // Only that member moved from its default.
    Controller fresh(Controller::Options{dir->filePath(QStringLiteral("none.conf")), options().log_file});
    // Compares all the other settings with a controller whose settings file does not exist.
    // Loading one key must not disturb its neighbours.
    for (const styles::Setting &setting : styles::table()) {
        const QString other = QString::fromLatin1(setting.key);
        if (other != key)
            QCOMPARE(styles::value(c, setting), styles::value(fresh, setting));
    }
}

void TestController::files_and_folder_round_trip_through_restart()
{
    {
        Controller c(options());
        // The list is changed through the shared pointer and then handed back, because it is the
        // setter that stores it.
        auto list = c.get_list_of_files();
        // Two files with the same name in different folders, added in the reverse of alphabetical
        // order: the full path must tell them apart, and the order of adding must survive the
        // restart.
        list->set(QStringLiteral("/b/x.cha"), QStringLiteral("/b/x.cha"));
        list->set(QStringLiteral("/a/x.cha"), QStringLiteral("/a/x.cha"));
        c.set_list_of_files(list);
        // No save_configs here, unlike for the styles: setting the files or the folder is enough
        // to have them remembered.
        c.set_main_folder(QStringLiteral("/corpus/eve"));
    }
    Controller c(options());
    QCOMPARE(c.get_list_of_files()->keys(), (QStringList{"/b/x.cha", "/a/x.cha"}));
    QCOMPARE(c.get_main_folder(), QStringLiteral("/corpus/eve"));
    // A new, empty list replaces the old one, and is remembered too.
    c.set_list_of_files(std::make_shared<FileList>());
    // Built while the previous controller is still alive, so the empty list must have been stored
    // by the setter and not on destruction.
    Controller again(options());
    QVERIFY(again.get_list_of_files()->isEmpty());
}

void TestController::file_list_keeps_order_and_full_paths()
{
    FileList list;
    list.set(QStringLiteral("/b/one.cha"), QStringLiteral("/b/one.cha"));
    list.set(QStringLiteral("/a/one.cha"), QStringLiteral("/a/one.cha"));
    list.set(QStringLiteral("/c/two.cha"), QStringLiteral("/c/two.cha"));
    // Setting a key that is already present keeps its place, so this path stays first instead of
    // moving to the end.
    list.set(QStringLiteral("/b/one.cha"), QStringLiteral("/b/one.cha"));
    QCOMPARE(list.keys(), (QStringList{"/b/one.cha", "/a/one.cha", "/c/two.cha"}));
    QVERIFY(list.contains_value(QStringLiteral("/a/one.cha")));
    QVERIFY(list.remove(QStringLiteral("/a/one.cha")));
    // The second removal finds nothing and says so through its result.
    QVERIFY(!list.remove(QStringLiteral("/a/one.cha")));
    QCOMPARE(list.keys(), (QStringList{"/b/one.cha", "/c/two.cha"}));
    QCOMPARE(list.value(QStringLiteral("/c/two.cha")), QStringLiteral("/c/two.cha"));
    // Once removed, a key loses its old place and comes back at the end.
    list.set(QStringLiteral("/a/one.cha"), QStringLiteral("/a/one.cha"));
    QCOMPARE(list.keys().last(), QStringLiteral("/a/one.cha"));
    // The display name is the part after the last slash, or the whole string when there is none.
    QCOMPARE(FileList::display_name(QStringLiteral("/a/b/one.cha")), QStringLiteral("one.cha"));
    QCOMPARE(FileList::display_name(QStringLiteral("one.cha")), QStringLiteral("one.cha"));
}

void TestController::help_registration_never_dangles()
{
    Controller c(options());
    QVERIFY(!c.get_help());
    // Created on the heap so that it can be destroyed while the controller lives, as when a help
    // window is deleted on its own.
    auto *viewer = new QDialog;
    c.set_help(viewer);
    QCOMPARE(c.get_help(), viewer);
    QCOMPARE(c.help_doc(), viewer);
    delete viewer;
    // Nobody tells the controller about the deletion; both getters must turn null by themselves
    // rather than return the old address.
    QVERIFY(!c.get_help());
    QVERIFY(!c.help_doc());
}

void TestController::logger_writes_file_and_records()
{
    Controller c(options());
    c.logger.error(QStringLiteral("get_input: boom"));
    c.logger.debug(QStringLiteral("item_clicked: 'x'"));
    // The records hold the level, a colon and the message, in the order they were logged.
    QCOMPARE(c.logger.records(), (QStringList{"ERROR: get_input: boom", "DEBUG: item_clicked: 'x'"}));
    // The log path lies in a "log" subfolder that the test never creates, so it must be made on
    // the way. The file is read while the controller still runs, which means that lines have to be
    // written out without waiting for it to close.
    QFile log(options().log_file);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    // Looks for the text anywhere in the file, so a line may carry more than the record does.
    QVERIFY(text.contains(QStringLiteral("ERROR: get_input: boom")));
    QVERIFY(text.contains(QStringLiteral("DEBUG: item_clicked: 'x'")));
    // Two messages, two lines: starting up must not log anything of its own.
    QCOMPARE(text.count(QLatin1Char('\n')), 2);
}

void TestController::console_shows_markup_verbatim()
{
    Controller c(options());
    Console *console = c.get_console();
    const QString line = QStringLiteral("*CHI:\t<I want> [/] I want &-um <b>bold</b> .");
    console->append(line);
    console->append(QStringLiteral("<html><body>x</body></html>"));
    QCOMPARE(console->toPlainText(), line + QStringLiteral("\n<html><body>x</body></html>"));
}

void TestController::console_flushes_before_reads()
{
    Controller c(options());
    Console *console = c.get_console();
    // An empty line still counts, hence the leading newline in the expected text. With "a\nb"
    // split in two, the blocks are "", "a", "b" and "c", four in all.
    console->append(QString());
    console->append(QStringLiteral("a\nb"));
    console->append(QStringLiteral("c"));
    QCOMPARE(console->toPlainText(), QStringLiteral("\na\nb\nc"));
    QCOMPARE(console->document()->blockCount(), 4);
    console->append(QStringLiteral("d"));
    // The qualified call goes straight to the base class and so does not ask the console to flush.
    // The last line has to arrive through the event loop, which QTRY_COMPARE keeps running while
    // it waits.
    QTRY_COMPARE(console->QPlainTextEdit::toPlainText(), QStringLiteral("\na\nb\nc\nd"));
    // After clearing, neither older text nor an empty first line may precede the next append.
    console->clear_console();
    console->append(QStringLiteral("e"));
    QCOMPARE(console->toPlainText(), QStringLiteral("e"));
}

void TestController::console_cursor_sees_all_lines()
{
    Controller c(options());
    Console *console = c.get_console();
    for (int i = 0; i < 100; ++i)
        console->append(QStringLiteral("line %1").arg(i));
    QTextCursor cursor = console->textCursor();
    cursor.movePosition(QTextCursor::End);
    QCOMPARE(cursor.block().text(), QStringLiteral("line 99"));
    QCOMPARE(console->document()->blockCount(), 100);
}

void TestController::open_file_in_tab_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QString>("text");
    // The byte order mark is dropped and each CR LF becomes a single newline.
    QTest::newRow("utf-8 with CR LF and BOM") << QByteArray("\xEF\xBB\xBF*CHI:\thi .\r\n*MOT:\tyes .\r\n") << true
                                           << QStringLiteral("*CHI:\thi .\n*MOT:\tyes .\n");
    QTest::newRow("lone CR") << QByteArray("a\rb") << true << QStringLiteral("a\nb");
    // In UTF-8 the byte E9 opens a three-byte sequence, and the space after it cannot continue
    // one. The file is refused, and the text already in the tab stays.
    QTest::newRow("invalid utf-8") << QByteArray("*CHI:\tcaf\xE9 .\n") << false << QStringLiteral("kept");
}

void TestController::open_file_in_tab()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, loaded);
    QFETCH(QString, text);
    Controller c(options());
    // Known text to begin with, so a refused file can be seen to leave the tab alone.
    c.get_input()->setPlainText(QStringLiteral("kept"));
    const QString path = dir->filePath(QStringLiteral("t.cha"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    // Closing writes the buffered bytes out before the window opens the same file.
    f.close();
    QStringList filters;
    // Stands in for the file dialog and notes the filters it was asked to offer.
    prompts::hooks().open_file = [&](const prompts::FileRequest &r) {
        filters = r.name_filters;
        return path;
    };
    QCOMPARE(c.app->open_file_in_tab(), loaded);
    QCOMPARE(c.get_input()->toPlainText(), text);
    QCOMPARE(filters.first(), QStringLiteral("CHAT Files (*.cha)"));
    // A successful load is silent; a refused one gives exactly one message.
    QCOMPARE(messages.size(), loaded ? 0 : 1);
    if (!loaded) {
        QCOMPARE(messages.first().icon, QMessageBox::Warning);
        QVERIFY(messages.first().text.contains(QStringLiteral("not valid UTF-8")));
    }
}

void TestController::format_operations_apply_settings()
{
    Controller c(options());
    c.console_font = QStringLiteral("DejaVu Sans");
    c.console_size = 15;
    c.console_is_bold = true;
    c.console_text_color = QStringLiteral("#123456");
    c.input_size = 13;
    c.input_is_italic = true;
    c.ui_size = 16;
    c.tool_text_color = QStringLiteral("#654321");
    // The members above are only data; these four calls carry them to the widgets. Sizes and
    // weights are then read from the widget's font and colours from its style sheet.
    c.app->format_console();
    c.app->format_input();
    c.app->format_menus();
    c.app->format_toolbar();
    QCOMPARE(c.get_console()->font().pointSize(), 15);
    QVERIFY(c.get_console()->font().bold());
    QVERIFY(c.get_console()->styleSheet().contains(QStringLiteral("color: #123456")));
    QCOMPARE(c.get_input()->font().pointSize(), 13);
    QVERIFY(c.get_input()->font().italic());
    QCOMPARE(c.app->menuBar()->font().pointSize(), 16);
    QVERIFY(c.app->toolbar->styleSheet().contains(QStringLiteral("#654321")));
}

void TestController::menus_have_access_keys_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("key");
    QTest::newRow("File") << "File" << int(Qt::Key_F);
    QTest::newRow("Edit") << "Edit" << int(Qt::Key_E);
    QTest::newRow("View") << "View" << int(Qt::Key_V);
    QTest::newRow("Analyses") << "Analyses" << int(Qt::Key_A);
    QTest::newRow("Tools") << "Tools" << int(Qt::Key_T);
    QTest::newRow("Help") << "Help" << int(Qt::Key_H);
}

// The start-up routine and the modules name the menus by their plain
// titles; the menu bar shows them with their access keys, and Alt with the
// key opens the menu.
void TestController::menus_have_access_keys()
{
    QFETCH(QString, title);
    QFETCH(int, key);
    Controller c(options());
    // The File menu is not in this list because the window brings its own. The others appear in
    // the order of their first action.
    for (const char *t : {"Edit", "View", "Analyses", "Tools", "Help"})
        c.app->add_action(QLatin1String(t), QStringLiteral("First"), [] {});
    // This title already has a menu, so the action must join it; a second menu of the same name
    // would show up in the texts below.
    QAction *second = c.app->add_action(title, QStringLiteral("Second"), [] {});
    QStringList texts;
    for (QAction *a : c.app->menuBar()->actions())
        texts << a->text();
    QCOMPARE(texts, (QStringList{"&File", "&Edit", "&View", "&Analyses", "&Tools", "&Help"}));
    QMenu *menu = c.app->menu(title);
    QCOMPARE(menu->title(), QLatin1Char('&') + title);
    QVERIFY(menu->actions().contains(second)); // the same menu, found by its plain title

    c.app->show();
    // Key presses with Alt reach the menu bar only in an active window, so the test waits for that
    // first.
    QVERIFY(QTest::qWaitForWindowActive(c.app));
    QVERIFY(!menu->isVisible());
    QTest::keyClick(c.app, Qt::Key(key), Qt::AltModifier);
    QTRY_VERIFY(menu->isVisible());
    // Closes the menu again, so that no popup is left open when the controller and its window are
    // destroyed.
    QTest::keyClick(menu, Qt::Key_Escape);
    QTRY_VERIFY(!menu->isVisible());
}

void TestController::open_has_ctrl_o()
{
    Controller c(options());
    // value(0) gives null for an empty menu where indexing would abort, and the next line then
    // reports it as a plain failure.
    QAction *open = c.app->menu(QStringLiteral("File"))->actions().value(0);
    QVERIFY(open);
    QCOMPARE(open->text(), QStringLiteral("Open..."));
    QCOMPARE(open->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));

    int asked = 0;
    prompts::hooks().open_file = [&](const prompts::FileRequest &r) {
        ++asked;
        // On failure QCOMPARE returns without a value, which does not compile in a function that
        // returns a QString. The inner lambda returns nothing and so gives it a place to stand.
        [&] { QCOMPARE(r.caption, QStringLiteral("Open File")); }();
        return QString(); // cancelled
    };
    c.app->show();
    QVERIFY(QTest::qWaitForWindowActive(c.app));
    QTest::keyClick(c.app, Qt::Key_O, Qt::ControlModifier);
    // The shortcut must ask for a file once, through the same hook that the menu entry would
    // reach.
    QTRY_COMPARE(asked, 1);
}

QTEST_MAIN(TestController)
#include "test_controller.moc"

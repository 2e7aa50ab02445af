// The transcript file chooser over a temporary folder tree:
//   root/a.cha b.cha c.cha notes.txt  sub/a.cha sub/d.cha  other/
#include "Controller.h"
#include "MainWindow.h"
#include "Prompts.h"
#include "Sorvane.h"

#include <QFile>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The tests share one folder tree, made once and then only read, while each gets a new controller
// with its own settings and log. They drive the chooser through its widgets, signals and methods,
// and compare three things that have to agree: the entries shown, the paths kept with them, and
// the list the controller holds.
class TestChooser : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void window_data();
    void window();
    void only_transcripts_enabled();
    void double_click_in_folder_view();
    void select_all_then_add_selected();
    void add_selected_with_nothing_selected();
    void removal_by_double_click();
    void same_name_in_two_folders();
    void clear_all_then_cancel();
    void choose_folder_data();
    void choose_folder();
    void selection_survives_folder_change();
    void reopening_shows_the_controllers_list();

private:
    QString root() const { return tree.path(); }
    // Built with forward slashes, as QFileSystemModel reports its paths, since the tests compare
    // the two as strings.
    QString at(const QString &rel) const { return tree.path() + QLatin1Char('/') + rel; }
    std::unique_ptr<Sorvane> open_chooser();
    bool wait_for_rows(Sorvane &w, const QString &folder, int rows);
    void click(Sorvane &w, const QString &path);
    int beep_count = 0; // beeps through the prompts seam since init
    int beeps() const { return beep_count; }
    static QStringList shown(const Sorvane &w);
    static QStringList kept_paths(const Sorvane &w);

    QTemporaryDir tree;
    // Holds the settings and the log of the current test. Declared before the controller, so it is
    // also destroyed after it.
    std::unique_ptr<QTemporaryDir> home;
    std::unique_ptr<Controller> controller;
    // What choose_folder asked for, filled by the hook that the test installs.
    QList<prompts::FileRequest> folder_requests;
};

void TestChooser::initTestCase()
{
    QVERIFY(tree.isValid());
    QVERIFY(QDir(root()).mkpath(QStringLiteral("sub")));
    QVERIFY(QDir(root()).mkpath(QStringLiteral("other")));
    // With the two folders above, the root has six entries and "sub" has two. The tests wait for
    // exactly these numbers of rows, so a new entry means changing them too.
    for (const char *rel : {"a.cha", "b.cha", "c.cha", "notes.txt", "sub/a.cha", "sub/d.cha"}) {
        QFile f(at(QLatin1String(rel)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("@Begin\n*CHI:\thello .\n@End\n");
    }
}

void TestChooser::init()
{
    home = std::make_unique<QTemporaryDir>();
    QVERIFY(home->isValid());
    // Both files lie in the new folder, so no folder or file list from an earlier test is read
    // back.
    controller = std::make_unique<Controller>(
        Controller::Options{home->filePath(QStringLiteral("settings.ini")), home->filePath(QStringLiteral("tolvi.log"))});
    folder_requests.clear();
    beep_count = 0;
    prompts::hooks().beep = [this] { ++beep_count; };
}

void TestChooser::cleanup()
{
    // Some hooks hold references to local variables of a test. Replacing them all here keeps any
    // of them from being called after that test has returned.
    prompts::hooks() = prompts::Hooks{};
    // The controller goes before the folder its files are in.
    controller.reset();
    home.reset();
}

std::unique_ptr<Sorvane> TestChooser::open_chooser()
{
    // The chooser works on the controller it is given, so it has to be gone before cleanup() or a
    // test replaces the controller.
    return std::make_unique<Sorvane>(controller.get());
}

// The file-system model loads a folder in the background.
bool TestChooser::wait_for_rows(Sorvane &w, const QString &folder, int rows)
{
    const QModelIndex index = w.model->index(folder);
    // qWaitFor handles events while it waits, which lets the model deliver its rows. It returns
    // false after ten seconds if the number was never exactly reached.
    return QTest::qWaitFor([&] { return w.model->rowCount(index) == rows; }, 10000);
}

// What a mouse click on an entry does in the multi-selection view: the entry
// becomes the current one and its selection toggles.
void TestChooser::click(Sorvane &w, const QString &path)
{
    const QModelIndex index = w.model->index(path);
    // On failure QVERIFY leaves only this helper; the failure is recorded and the calling test
    // carries on.
    QVERIFY(index.isValid());
    // NoUpdate moves the current entry without touching the selection, so the toggle alone decides
    // what is selected. A second click on the same path deselects it but leaves it current.
    w.list_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    w.list_view->selectionModel()->select(index, QItemSelectionModel::Toggle);
}

// The visible texts, which are bare file names; two files of the same name look alike here, and
// kept_paths() tells them apart.
QStringList TestChooser::shown(const Sorvane &w)
{
    QStringList out;
    for (int i = 0; i < w.file_list->count(); ++i)
        out << w.file_list->item(i)->text();
    return out;
}

// The full path stored with each entry under Qt::UserRole, in the order shown.
QStringList TestChooser::kept_paths(const Sorvane &w)
{
    QStringList out;
    for (int i = 0; i < w.file_list->count(); ++i)
        out << w.file_list->item(i)->data(Qt::UserRole).toString();
    return out;
}

void TestChooser::window_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("rooted");

    const QString existing = root();
    // Never created. The title and the label still name it, but the view has no valid root to
    // show.
    const QString gone = root() + QStringLiteral("/gone");
    QTest::newRow("no folder") << QString() << "Choose Files" << "No folder chosen" << false;
    QTest::newRow("existing folder") << existing << "Choose Files - " + existing << existing << true;
    QTest::newRow("folder no longer there") << gone << "Choose Files - " + gone << gone << false;
}

void TestChooser::window()
{
    QFETCH(QString, folder);
    QFETCH(QString, title);
    QFETCH(QString, label);
    QFETCH(bool, rooted);

    // Set before the chooser is built, which takes its title, label and view from the controller's
    // folder when it opens.
    controller->set_main_folder(folder);
    auto w = open_chooser();
    QCOMPARE(w->windowTitle(), title);
    QCOMPARE(w->folder_label->text(), label);
    QCOMPARE(w->main_folder, folder);
    QCOMPARE(w->list_view->rootIndex().isValid(), rooted);
    if (rooted)
        QCOMPARE(w->model->filePath(w->list_view->rootIndex()), folder);
    QVERIFY(w->parentWidget() == nullptr);
    QVERIFY(w->file_list_selection.isEmpty());
    QCOMPARE(w->file_list->count(), 0);
    // Compares pointers: the chooser works on the controller's own list, not on a copy.
    QVERIFY(w->list_of_files == controller->get_list_of_files());

    QCOMPARE(w->list_view->selectionMode(), QAbstractItemView::MultiSelection);
    QCOMPARE(w->file_list->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(w->choose_folder_button->text(), QStringLiteral("Choose Folder..."));
    const QList<std::pair<QPushButton *, QString>> middle = {
        {w->add_selected_button, QStringLiteral("Add Selected>")},
        {w->select_all_button, QStringLiteral("<Select All")},
        {w->clear_button, QStringLiteral("Clear All>")},
        {w->deselect_button, QStringLiteral("<Unselect All")},
    };
#ifdef Q_OS_WIN
    const QSize middle_size(85, 25);
#else
    const QSize middle_size(95, 25);
#endif
    for (const auto &[button, text] : middle) {
        QCOMPARE(button->text(), text);
        // Equal minimum and maximum sizes mean that the button has a fixed size.
        QCOMPARE(button->minimumSize(), middle_size);
        QCOMPARE(button->maximumSize(), middle_size);
    }
    QCOMPARE(w->save_button->text(), QStringLiteral("Save"));
    QCOMPARE(w->cancel_button->text(), QStringLiteral("Cancel"));
    QCOMPARE(w->save_button->maximumSize(), QSize(75, 30));
    QCOMPARE(w->cancel_button->minimumSize(), QSize(75, 30));

    // open() returns at once, where exec() would wait for the dialog to close, so the test can go
    // on to click the button.
    w->open();
    w->save_button->click();
    QCOMPARE(w->result(), int(QDialog::Accepted));
    w->open();
    w->cancel_button->click();
    QCOMPARE(w->result(), int(QDialog::Rejected));
}

void TestChooser::only_transcripts_enabled()
{
    controller->set_main_folder(root());
    auto w = open_chooser();
    QVERIFY(wait_for_rows(*w, root(), 6));

    // Keyed by name, so the order in which the model sorts its rows does not matter.
    QMap<QString, bool> enabled;
    const QModelIndex parent = w->list_view->rootIndex();
    for (int row = 0; row < w->model->rowCount(parent); ++row) {
        const QModelIndex index = w->model->index(row, 0, parent);
        enabled[index.data().toString()] = w->model->flags(index).testFlag(Qt::ItemIsEnabled);
    }
    // notes.txt is still among the six rows; it is listed but disabled. Folders stay enabled.
    const QMap<QString, bool> expected = {
        {"a.cha", true}, {"b.cha", true}, {"c.cha", true}, {"notes.txt", false},
        {"sub", true},   {"other", true},
    };
    QCOMPARE(enabled, expected);
}

void TestChooser::double_click_in_folder_view()
{
    controller->set_main_folder(root());
    auto w = open_chooser();
    QVERIFY(wait_for_rows(*w, root(), 6));

    // Nothing remembered yet.
    w->add_file(QModelIndex());
    QCOMPARE(beeps(), 1);
    QCOMPARE(w->file_list->count(), 0);

    // A new transcript is added and handed over.
    click(*w, at("b.cha"));
    QCOMPARE(w->file_list_selection, at("b.cha"));
    emit w->list_view->doubleClicked(w->model->index(at("b.cha")));
    QCOMPARE(beeps(), 1);
    QCOMPARE(shown(*w), QStringList{"b.cha"});
    QCOMPARE(kept_paths(*w), QStringList{at("b.cha")});
    // The file reaches the controller as soon as it is added; Save has not been clicked.
    QCOMPARE(controller->get_list_of_files()->values(), QStringList{at("b.cha")});

    // A double-click is reported after the click that deselected the entry
    // again; the entry is still the remembered one and already chosen.
    click(*w, at("b.cha"));
    emit w->list_view->doubleClicked(w->model->index(at("b.cha")));
    QCOMPARE(beeps(), 2);
    QCOMPARE(w->file_list->count(), 1);
    QCOMPARE(controller->get_list_of_files()->size(), 1);

    // A folder is never added.
    click(*w, at("sub"));
    QCOMPARE(w->file_list_selection, at("sub"));
    emit w->list_view->doubleClicked(w->model->index(at("sub")));
    // The folder was remembered like any other entry. It is refused only when it is to be added,
    // with a beep and both lists unchanged.
    QCOMPARE(beeps(), 3);
    QCOMPARE(w->file_list->count(), 1);
    QCOMPARE(controller->get_list_of_files()->values(), QStringList{at("b.cha")});

    // A remembered file that has gone meanwhile is not added either.
    w->file_list_selection = at("vanished.cha");
    w->add_file(QModelIndex());
    QCOMPARE(beeps(), 4);
    QCOMPARE(w->file_list->count(), 1);
}

void TestChooser::select_all_then_add_selected()
{
    controller->set_main_folder(root());
    auto w = open_chooser();
    QVERIFY(wait_for_rows(*w, root(), 6));

    w->select_all_button->click();
    const QModelIndex parent = w->list_view->rootIndex();
    QStringList expected;
    for (int row = 0; row < w->model->rowCount(parent); ++row) {
        const QModelIndex index = w->model->index(row, 0, parent);
        // Selected and enabled must agree in every row: folders are selected too, and notes.txt is
        // not.
        QVERIFY(w->list_view->selectionModel()->isSelected(index)
                == w->model->flags(index).testFlag(Qt::ItemIsEnabled));
        // Collected in the order of the view, because the files are added in that order. The
        // folders are selected but must not be added.
        if (!w->model->isDir(index) && w->model->flags(index).testFlag(Qt::ItemIsEnabled))
            expected << w->model->filePath(index);
    }
    // Only a copy is sorted, to check which files were found; expected keeps the view's order for
    // the comparisons below.
    QStringList sorted = expected;
    sorted.sort();
    QCOMPARE(sorted, (QStringList{at("a.cha"), at("b.cha"), at("c.cha")}));

    w->add_selected_button->click();
    // The two selected folders are passed over silently, unlike a double-click on a folder, which
    // beeps.
    QCOMPARE(beeps(), 0);
    QCOMPARE(kept_paths(*w), expected);
    QCOMPARE(controller->get_list_of_files()->values(), expected);
    // The list is keyed by full path, so its keys and values are the same strings.
    QCOMPARE(controller->get_list_of_files()->keys(), expected);

    // Again: everything is chosen already; skipped without a sound.
    w->add_selected();
    QCOMPARE(beeps(), 0);
    QCOMPARE(kept_paths(*w), expected);

    // Unselect All leaves the chosen list and the remembered entry alone.
    const QString remembered = w->file_list_selection;
    w->deselect_button->click();
    QVERIFY(w->list_view->selectionModel()->selectedIndexes().isEmpty());
    QCOMPARE(w->file_list_selection, remembered);
    QCOMPARE(kept_paths(*w), expected);
}

void TestChooser::add_selected_with_nothing_selected()
{
    controller->set_main_folder(root());
    auto w = open_chooser();
    QVERIFY(wait_for_rows(*w, root(), 6));

    // After Clear All the controller and the chooser hold different (empty)
    // lists, so the hand-over shows in which one the controller holds.
    w->clear_all();
    QVERIFY(controller->get_list_of_files() != w->get_files());
    w->add_selected();
    // With nothing selected there is a beep, yet the chooser still hands its list over, as the
    // comparison of the pointers below shows.
    QCOMPARE(beeps(), 1);
    QCOMPARE(w->file_list->count(), 0);
    QVERIFY(controller->get_list_of_files() == w->get_files());
    QVERIFY(controller->get_list_of_files()->isEmpty());
}

void TestChooser::removal_by_double_click()
{
    controller->set_main_folder(root());
    auto w = open_chooser();
    QVERIFY(wait_for_rows(*w, root(), 6));
    for (const char *name : {"a.cha", "b.cha", "c.cha"}) {
        click(*w, at(QLatin1String(name)));
        w->add_file(QModelIndex());
    }
    QCOMPARE(shown(*w), (QStringList{"a.cha", "b.cha", "c.cha"}));

    // Makes the row current before sending the signal, as a real double-click would, so both the
    // current row and the index name the same entry.
    auto remove_row = [&](int row) {
        w->file_list->setCurrentRow(row);
        emit w->file_list->doubleClicked(w->file_list->model()->index(row, 0));
    };
    remove_row(1);
    QCOMPARE(shown(*w), (QStringList{"a.cha", "c.cha"}));
    QCOMPARE(controller->get_list_of_files()->values(), (QStringList{at("a.cha"), at("c.cha")}));

    // An entry whose path the list no longer holds: logged, taken out, and
    // nothing else changes.
    controller->get_list_of_files()->remove(at("c.cha"));
    // "b.cha" is gone by now, so row 1 is "c.cha".
    remove_row(1);
    QCOMPARE(shown(*w), QStringList{"a.cha"});
    QCOMPARE(controller->logger.records().last(), "DEBUG: item_clicked: '" + at("c.cha") + "'");
    QCOMPARE(controller->get_list_of_files()->values(), QStringList{at("a.cha")});

    remove_row(0);
    QCOMPARE(w->file_list->count(), 0);
    QVERIFY(w->get_files()->isEmpty());
    QVERIFY(controller->get_list_of_files() == w->get_files());
    // None of the removals beeps, not even the one whose path was missing.
    QCOMPARE(beeps(), 0);
}

void TestChooser::same_name_in_two_folders()
{
    controller->set_main_folder(root());
    auto w = open_chooser();
    QVERIFY(wait_for_rows(*w, root(), 6));

    click(*w, at("a.cha"));
    w->add_file(QModelIndex());
    // Answers in place of the folder dialog; cleanup() takes the hook out again.
    prompts::hooks().directory = [&](const prompts::FileRequest &) { return at("sub"); };
    w->choose_folder();
    QVERIFY(wait_for_rows(*w, at("sub"), 2));
    click(*w, at("sub/a.cha"));
    emit w->list_view->doubleClicked(w->model->index(at("sub/a.cha")));
    // The view now shows "sub", but the model finds an index by path whatever folder is shown, so
    // a file from the root can still be clicked.
    click(*w, at("b.cha"));
    w->add_file(QModelIndex());
    QCOMPARE(beeps(), 0);

    const QStringList both = {at("a.cha"), at("sub/a.cha"), at("b.cha")};
    QCOMPARE(shown(*w), (QStringList{"a.cha", "a.cha", "b.cha"}));
    QCOMPARE(kept_paths(*w), both);
    QCOMPARE(controller->get_list_of_files()->values(), both);
    // Each path is its own key. With bare names as keys the two "a.cha" files would share one
    // entry.
    for (const QString &key : controller->get_list_of_files()->keys())
        QCOMPARE(controller->get_list_of_files()->value(key), key);

    // Reopened, both are listed, each with its own path.
    {
        // A second chooser on the same controller while the first is still open. It is closed at
        // the end of the block, before the first goes on to remove entries.
        auto again = open_chooser();
        QCOMPARE(shown(*again), (QStringList{"a.cha", "a.cha", "b.cha"}));
        QCOMPARE(kept_paths(*again), both);
    }

    // Removing one removes exactly that one.
    w->file_list->setCurrentRow(1);
    emit w->file_list->doubleClicked(w->file_list->model()->index(1, 0));
    QCOMPARE(kept_paths(*w), (QStringList{at("a.cha"), at("b.cha")}));
    QCOMPARE(controller->get_list_of_files()->values(), (QStringList{at("a.cha"), at("b.cha")}));

    w->file_list->setCurrentRow(0);
    emit w->file_list->doubleClicked(w->file_list->model()->index(0, 0));
    QCOMPARE(kept_paths(*w), QStringList{at("b.cha")});
    QCOMPARE(controller->get_list_of_files()->values(), QStringList{at("b.cha")});
    // That record is written when an entry's path is not in the list, so its absence shows that
    // both removals found theirs.
    for (const QString &record : controller->logger.records())
        QVERIFY2(!record.contains(QLatin1String("item_clicked")), qPrintable(record));
}

void TestChooser::clear_all_then_cancel()
{
    controller->set_main_folder(root());
    auto w = open_chooser();
    QVERIFY(wait_for_rows(*w, root(), 6));
    click(*w, at("a.cha"));
    w->add_file(QModelIndex());
    click(*w, at("b.cha"));
    w->add_file(QModelIndex());
    // Keeps the old list alive through a pointer of its own, so that it can still be examined
    // after Clear All has replaced it.
    const FileListPtr before = controller->get_list_of_files();
    QCOMPARE(before->size(), 2);

    w->open();
    w->clear_button->click();
    QCOMPARE(w->file_list->count(), 0);
    QVERIFY(w->get_files()->isEmpty());
    QVERIFY(controller->get_list_of_files()->isEmpty());
    QVERIFY(controller->get_list_of_files() != before);
    QCOMPARE(before->size(), 2); // a new list, the old one is left as it was
    w->cancel_button->click();
    QCOMPARE(w->result(), int(QDialog::Rejected));
    // Cancel closes the dialog but does not bring the earlier list back; the clearing took effect
    // at once.
    QVERIFY(controller->get_list_of_files()->isEmpty());
    // The folder view and the remembered entry are left alone.
    QCOMPARE(w->file_list_selection, at("b.cha"));
    // "a.cha" and "b.cha" are still selected in the folder view, since Clear All empties only the
    // list of chosen files.
    QCOMPARE(w->list_view->selectionModel()->selectedIndexes().size(), 2);

    // Later additions go to the new list and reach the controller.
    click(*w, at("c.cha"));
    w->add_file(QModelIndex());
    // Only the remembered entry is added, although "a.cha" and "b.cha" are selected as well;
    // adding the whole selection is what add_selected does.
    QCOMPARE(controller->get_list_of_files()->values(), QStringList{at("c.cha")});
    QCOMPARE(shown(*w), QStringList{"c.cha"});
}

void TestChooser::choose_folder_data()
{
    QTest::addColumn<bool>("had_folder");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("changes");
    QTest::newRow("valid folder (the label follows)") << true << QStringLiteral("sub") << true;
    QTest::newRow("cancelled (the label stays)") << true << QString() << false;
    QTest::newRow("folder that does not exist (the label stays)") << true << QStringLiteral("gone") << false;
    QTest::newRow("first folder (the label follows)") << false << QStringLiteral("sub") << true;
    QTest::newRow("first folder cancelled (the label stays)") << false << QString() << false;
}

// The folder label shows the folder whose files are listed, as the title
// does.
void TestChooser::choose_folder()
{
    QFETCH(bool, had_folder);
    QFETCH(QString, answer);
    QFETCH(bool, changes);
    // An empty answer stands for a cancelled dialog and is passed on as it is, not turned into a
    // path below the root.
    const QString folder = answer.isEmpty() ? QString() : at(answer);
    // What the label, the title, the view and the controller go back to when the answer is no
    // usable folder.
    const QString before = had_folder ? root() : QString();

    controller->set_main_folder(before);
    auto w = open_chooser();
    if (had_folder)
        QVERIFY(wait_for_rows(*w, root(), 6));
    // Records the request so that its caption and parent can be checked, then gives the row's
    // answer.
    prompts::hooks().directory = [&](const prompts::FileRequest &r) {
        folder_requests << r;
        return folder;
    };
    w->choose_folder_button->click();

    QCOMPARE(folder_requests.size(), 1);
    QCOMPARE(folder_requests[0].caption, QStringLiteral("Choose folder"));
    QVERIFY(folder_requests[0].parent == w.get());
    // The chooser's main_folder takes the answer in every row, even an empty or missing folder,
    // while the controller keeps its folder unless the new one exists.
    QCOMPARE(w->main_folder, folder);
    const QString shown_folder = changes ? folder : before;
    QCOMPARE(w->folder_label->text(), shown_folder.isEmpty() ? QStringLiteral("No folder chosen") : shown_folder);
    // The path of an invalid index is an empty string, so this also holds for the row that never
    // had a folder.
    QCOMPARE(w->model->filePath(w->list_view->rootIndex()), shown_folder);
    QCOMPARE(w->windowTitle(),
             shown_folder.isEmpty() ? QStringLiteral("Choose Files") : "Choose Files - " + shown_folder);
    QCOMPARE(controller->get_main_folder(), shown_folder);
    if (changes) {
        QVERIFY(wait_for_rows(*w, folder, 2));
        QStringList names;
        for (int row = 0; row < 2; ++row)
            names << w->model->index(row, 0, w->list_view->rootIndex()).data().toString();
        names.sort();
        QCOMPARE(names, (QStringList{"a.cha", "d.cha"}));
    }
    QCOMPARE(beeps(), 0);
    QVERIFY(controller->get_list_of_files()->isEmpty());
}

void TestChooser::selection_survives_folder_change()
{
    controller->set_main_folder(root());
    auto w = open_chooser();
    QVERIFY(wait_for_rows(*w, root(), 6));
    click(*w, at("c.cha"));
    // Clicked last, so "other" is the remembered entry, while both it and "c.cha" are selected.
    click(*w, at("other"));

    prompts::hooks().directory = [&](const prompts::FileRequest &) { return at("sub"); };
    w->choose_folder();
    QVERIFY(wait_for_rows(*w, at("sub"), 2));
    QCOMPARE(w->file_list_selection, at("other"));
    click(*w, at("sub/d.cha"));

    // Takes the selection from both folders: "c.cha", no longer in view, and "sub/d.cha". The
    // selected folder "other" is passed over without a beep.
    w->add_selected();
    QCOMPARE(beeps(), 0);
    QCOMPARE(kept_paths(*w), (QStringList{at("c.cha"), at("sub/d.cha")}));
    QCOMPARE(controller->get_list_of_files()->values(), (QStringList{at("c.cha"), at("sub/d.cha")}));
}

void TestChooser::reopening_shows_the_controllers_list()
{
    auto list = std::make_shared<FileList>();
    // Neither sorted by name nor grouped by folder, so a chooser that reordered the list would be
    // noticed.
    for (const char *rel : {"c.cha", "sub/d.cha", "a.cha", "sub/a.cha"})
        list->set(at(QLatin1String(rel)), at(QLatin1String(rel)));
    controller->set_list_of_files(list);

    auto w = open_chooser();
    // A list set from outside is taken over as the same object; the entries are then built from it
    // in its own order.
    QVERIFY(w->get_files() == list);
    QCOMPARE(shown(*w), (QStringList{"c.cha", "d.cha", "a.cha", "a.cha"}));
    QCOMPARE(kept_paths(*w), list->keys());

    // The same after a restart, from the stored settings.
    w.reset();
    // The new controller is built before the assignment destroys the old one, so for a moment two
    // exist over the same settings file.
    controller = std::make_unique<Controller>(
        Controller::Options{home->filePath(QStringLiteral("settings.ini")), home->filePath(QStringLiteral("tolvi.log"))});
    w = open_chooser();
    QCOMPARE(kept_paths(*w), list->keys());
}

// Widgets need a QApplication, which this macro creates; the other test programs use variants that
// do without one.
QTEST_MAIN(TestChooser)
#include "tst_chooser.moc"

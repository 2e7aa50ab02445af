// The help viewer over a fixture document in a temporary folder (the working
// directory of each test), and one check of the shipped document.

#include "Controller.h"
#include "HelpDialog.h"
#include "MainWindow.h"
#include "Prompts.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolBar>
#include <QXmlStreamReader>

#include <memory>
#include <stdexcept>

namespace {

// Holds "apple" four times when case is ignored: "Apple first", "an apple", "a red apple" and
// inside "pineapple". The find tests count on this number and order, and the open_id tests on the
// anchors "top" and "len".
const char *fixture_html =
    "<html><body>\n"
    "<p><a name=\"top\"></a>Start of the fixture. Apple first.</p>\n"
    "<p>Some filler text between the fruit.</p>\n"
    "<p><a name=\"len\"></a>Length: an apple and a red apple.</p>\n"
    "<p>Last: pineapple.</p>\n"
    "</body></html>\n";

// Makes the missing folders first, as QFile does not create them. The file is closed on return, so
// the bytes are on disk before the caller goes on. A short write counts as failure.
bool write_file(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The order is Back, Forward, Jump to Top, Exit; the tests pick the actions by these positions, 0
// to 3.
QList<QAction *> tool_actions(HelpDialog *viewer)
{
    return viewer->toolbar->actions();
}

// Destroys the viewers that closed (they delete themselves later).
void flush_deletes()
{
    // Deletes asked for with deleteLater wait for the event loop, which a test function does not
    // return to before its own checks. Sending the DeferredDelete events by hand carries them out
    // now; the null receiver means those of all objects.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// Each test gets its own temporary folder, working directory, controller and prompt hooks from
// init(), and cleanup() takes them down in reverse. The working directory and the hooks are shared
// by the whole process, so a test that changes them relies on cleanup() to put them back.
class HelpViewerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> tmp;
    // Owns the viewers as well: resetting it destroys those still open, as
    // viewers_go_with_their_controller shows.
    std::unique_ptr<Controller> controller;
    QString old_cwd;
    QString doc_path;
    // Message boxes recorded by the hook in place of being shown, which would block the run.
    QList<prompts::Message> messages;

    // The plain pointer does not pass ownership; the viewer goes when it closes, with the
    // controller, or in cleanup().
    HelpDialog *make_viewer() { return new HelpDialog(controller.get()); }
    int beep_count = 0; // beeps through the prompts seam since init
    int beeps() const { return beep_count; }

private slots:
    void init()
    {
        tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(tmp->isValid());
        // The document lies under work/, not at the top of the temporary folder, so a test can
        // move to the top and find no document.
        doc_path = tmp->filePath(QStringLiteral("work/_internal/help/tolvi_help.html"));
        QVERIFY(write_file(doc_path, fixture_html));
        old_cwd = QDir::currentPath();
        // Must come before any viewer is made, because the viewer looks for its document under the
        // working directory.
        QVERIFY(QDir::setCurrent(tmp->filePath(QStringLiteral("work"))));
        // Settings and log go to the temporary folder, so the user's own settings neither affect
        // the test nor get changed by it.
        controller = std::make_unique<Controller>(Controller::Options{
            tmp->filePath(QStringLiteral("settings.ini")), tmp->filePath(QStringLiteral("tolvi.log"))});
        messages.clear();
        // Answers each box with Ok at once, as if the user had dismissed it.
        prompts::hooks().message = [this](const prompts::Message &m) {
            messages.append(m);
            return int(QMessageBox::Ok);
        };
        beep_count = 0;
        prompts::hooks().beep = [this] { ++beep_count; };
    }

    void cleanup()
    {
        // The closing tests may leave no viewer registered, hence the check. Deleting directly
        // works for a viewer that was never shown or closed.
        if (QDialog *viewer = controller->get_help())
            delete viewer;
        // Viewers that closed but still wait for deletion must go while the controller exists.
        flush_deletes();
        controller.reset();
        // The hooks capture this object or locals of a test, so they must not outlive the test.
        prompts::hooks() = prompts::Hooks{};
        // Leave the folder before removing it: Windows does not delete a directory that is the
        // working directory of a process.
        QDir::setCurrent(old_cwd);
        tmp.reset();
    }

    void construction_registers_and_stays_hidden()
    {
        // The constructor registers the viewer with the controller by itself; no further call is
        // needed, and showing it is left to the caller.
        QPointer<HelpDialog> viewer = make_viewer();
        QCOMPARE(controller->get_help(), viewer.data());
        QCOMPARE(controller->help_doc(), viewer.data());
        QVERIFY(!viewer->isVisible());
        QVERIFY(messages.isEmpty());
        QCOMPARE(viewer->windowTitle(), QStringLiteral("Tolvi Help"));
        // The temporary path can contain symbolic links, so the expected URL is built from the
        // resolved path.
        QCOMPARE(viewer->help_window->source(), QUrl::fromLocalFile(QFileInfo(doc_path).canonicalFilePath()));
        QVERIFY(viewer->help_window->toPlainText().contains(QStringLiteral("Start of the fixture")));

        // The row: "Find:", the field, the Find button, then the toolbar.
        QCOMPARE(viewer->nav_layout->count(), 4);
        QCOMPARE(viewer->nav_layout->itemAt(0)->widget(), viewer->find_label);
        QCOMPARE(viewer->find_label->text(), QStringLiteral("Find:"));
        QCOMPARE(viewer->nav_layout->itemAt(1)->widget(), viewer->find_field);
        QVERIFY(viewer->find_field->text().isEmpty());
        QCOMPARE(viewer->nav_layout->itemAt(2)->widget(), viewer->find_button);
        QCOMPARE(viewer->find_button->text(), QStringLiteral("Find"));
        QCOMPARE(viewer->nav_layout->itemAt(3)->widget(), viewer->toolbar);
        QCOMPARE(viewer->main_layout->itemAt(1)->widget(), viewer->help_window);
        QCOMPARE(viewer->layout(), viewer->main_layout);
        // Web links in the help go to the desktop's browser and do not replace the help text.
        QVERIFY(viewer->help_window->openExternalLinks());
    }

    void open_id_sets_fragment_and_keeps_visibility()
    {
        HelpDialog *viewer = make_viewer();
        viewer->open_id(QStringLiteral("len"));
        QUrl expected = QUrl::fromLocalFile(QFileInfo(doc_path).canonicalFilePath());
        // The fragment is set apart from the path; a "#len" put into the file path would be
        // encoded as part of the file name.
        expected.setFragment(QStringLiteral("len"));
        QCOMPARE(viewer->help_window->source(), expected);
        QCOMPARE(viewer->help_window->source().fragment(), QStringLiteral("len"));
        // open_id only moves within the document: a hidden viewer stays hidden, and a visible one
        // stays visible below.
        QVERIFY(!viewer->isVisible());

        viewer->show();
        QVERIFY(QTest::qWaitForWindowExposed(viewer));
        viewer->open_id(QStringLiteral("top"));
        QCOMPARE(viewer->help_window->source().fragment(), QStringLiteral("top"));
        QVERIFY(viewer->isVisible());
        QCOMPARE(controller->get_help(), viewer);
    }

    void closing_unregisters_data()
    {
        // Three ways to close that reach the dialog by different routes, and each must end in the
        // same state.
        QTest::addColumn<QString>("how");
        QTest::newRow("title bar") << "close";
        QTest::newRow("toolbar Exit") << "exit";
        QTest::newRow("Esc in the find field") << "esc";
    }

    void closing_unregisters()
    {
        QFETCH(QString, how);
        QPointer<HelpDialog> viewer = make_viewer();
        viewer->open_id(QStringLiteral("len"));
        viewer->show();
        QVERIFY(QTest::qWaitForWindowExposed(viewer));
        if (how == QLatin1String("close")) {
            QVERIFY(viewer->close());
        } else if (how == QLatin1String("exit")) {
            // Position 3 is Exit.
            tool_actions(viewer).at(3)->trigger();
        } else {
            // QLineEdit does not use Escape, so the key travels up to the dialog, which QDialog
            // treats as a rejection and not as a close request.
            viewer->find_field->setFocus();
            QTest::keyClick(viewer->find_field, Qt::Key_Escape);
        }
        // The viewer is unregistered at once, before its deferred delete runs; otherwise a Help
        // call in between would get a dying viewer.
        QCOMPARE(controller->get_help(), nullptr);
        QCOMPARE(controller->help_doc(), nullptr);
        flush_deletes();
        QVERIFY(viewer.isNull()); // deleted, not kept hidden for ever

        // The next Help finds none and makes a new, registered viewer.
        HelpDialog *next = make_viewer();
        QCOMPARE(controller->get_help(), next);
    }

    // A closing viewer may clear the registration only when it is the registered one. Here the
    // second viewer has taken the place of the first, so closing the first must leave the
    // controller pointing to the second.
    void closing_an_older_viewer_keeps_the_newer_registered()
    {
        QPointer<HelpDialog> older = make_viewer();
        HelpDialog *newer = make_viewer();
        QCOMPARE(controller->get_help(), newer);
        older->close();
        flush_deletes();
        QVERIFY(older.isNull());
        QCOMPARE(controller->get_help(), newer);
    }

    void viewers_go_with_their_controller()
    {
        QPointer<HelpDialog> older = make_viewer();
        QPointer<HelpDialog> newer = make_viewer();
        newer->show();
        // The older viewer is no longer registered and the newer one is on screen; both must still
        // be destroyed.
        controller.reset();
        QVERIFY(older.isNull());
        QVERIFY(newer.isNull());
        // cleanup() uses the controller without a check, so the test has to leave one behind.
        controller = std::make_unique<Controller>(Controller::Options{
            tmp->filePath(QStringLiteral("settings.ini")), tmp->filePath(QStringLiteral("tolvi.log"))});
    }

    void format_help_applies_current_settings()
    {
        // Set before the viewer is made, so the first checks see what the constructor applied.
        controller->help_font = QStringLiteral("DejaVu Sans");
        controller->help_size = 13;
        controller->help_text_color = QStringLiteral("#102030");
        controller->help_bg_color = QStringLiteral("#f0e0d0");
        HelpDialog *viewer = make_viewer(); // formats itself once when built
        QCOMPARE(viewer->help_window->font().family(), QStringLiteral("DejaVu Sans"));
        QCOMPARE(viewer->help_window->font().pointSize(), 13);
        QCOMPARE(viewer->help_window->styleSheet(),
                 QStringLiteral("color: #102030; background-color: #f0e0d0;"));

        // Other font attributes of the browser survive a second call.
        QFont italic = viewer->help_window->font();
        // Italic serves as a marker: format_help must change family and size on the browser's
        // present font, since a newly built font would lose it.
        italic.setItalic(true);
        viewer->help_window->setFont(italic);
        controller->help_font = QStringLiteral("DejaVu Serif");
        controller->help_size = 17;
        controller->help_text_color = QStringLiteral("white");
        controller->help_bg_color = QStringLiteral("rgb(1, 2, 3)");
        viewer->format_help();
        QCOMPARE(viewer->help_window->font().family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(viewer->help_window->font().pointSize(), 17);
        QVERIFY(viewer->help_window->font().italic());
        QCOMPARE(viewer->help_window->styleSheet(),
                 QStringLiteral("color: white; background-color: rgb(1, 2, 3);"));
    }

    void find_walks_matches_then_beeps_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("hits"); // the selected text of each press, in order
        // The hits keep the case of the document, not of the typed text, so the first is "Apple"
        // even for "APPLE". The last is the end of "pineapple".
        const QStringList apples{"Apple", "apple", "apple", "apple"};
        QTest::newRow("capitals, also inside words") << "APPLE" << apples;
        QTest::newRow("blanks at the ends ignored") << "  apple \t" << apples;
        QTest::newRow("inner blank as typed") << "red apple" << QStringList{"red apple"};
        // Blanks are trimmed only at the ends. The two inner blanks stay, and the document has
        // just one there, so nothing matches.
        QTest::newRow("doubled inner blank") << "red  apple" << QStringList{};
        // Without hits the loop over them is skipped and the very first press must already beep.
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("only blanks") << "   " << QStringList{};
        QTest::newRow("absent word") << "banana" << QStringList{};
    }

    void find_walks_matches_then_beeps()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, hits);
        HelpDialog *viewer = make_viewer();
        viewer->find_field->setText(text);
        // Below any position, so the first hit passes the order check even at the start of the
        // document.
        int last_end = -1;
        for (const QString &hit : hits) {
            viewer->find_button->click();
            const QTextCursor c = viewer->help_window->textCursor();
            QCOMPARE(c.selectedText(), hit);
            // The anchor is at the start and the position at the end of the match, so the next
            // search goes on after it.
            QCOMPARE(c.anchor(), c.selectionStart());
            QVERIFY(c.selectionStart() >= last_end); // in order, never overlapping
            last_end = c.selectionEnd();
        }
        QCOMPARE(beeps(), 0);

        // Past the last match every press beeps and leaves the cursor alone:
        // the search does not wrap.
        const QTextCursor before = viewer->help_window->textCursor();
        // The beep count is still 0 here, so it must equal the number of the press: 1, then 2.
        for (int press = 1; press <= 2; ++press) {
            viewer->find_button->click();
            QCOMPARE(beeps(), press);
            QCOMPARE(viewer->help_window->textCursor().position(), before.position());
            QCOMPARE(viewer->help_window->textCursor().anchor(), before.anchor());
        }
        // Text that is not found is a normal outcome and leaves no log record.
        QVERIFY(controller->logger.records().isEmpty());
    }

    void find_starts_at_the_text_cursor()
    {
        HelpDialog *viewer = make_viewer();
        QTextCursor c = viewer->help_window->textCursor();
        // Positions in the plain text are also cursor positions, so the index can be used directly
        // below.
        const int at = viewer->help_window->toPlainText().indexOf(QStringLiteral("red apple"));
        QVERIFY(at > 0);
        c.setPosition(at);
        viewer->help_window->setTextCursor(c);
        viewer->find_field->setText(QStringLiteral("apple"));
        viewer->do_find();
        // "red " has 4 characters, so the match starts at + 4. The two matches before the cursor
        // are passed over.
        QCOMPARE(viewer->help_window->textCursor().selectionStart(), at + 4);
        viewer->do_find(); // pineapple
        // No match is left after "pineapple", so this press beeps.
        viewer->do_find();
        QCOMPARE(beeps(), 1);
    }

    void find_failure_is_logged_without_beep()
    {
        HelpDialog *viewer = make_viewer();
        // The beep itself fails: the search ends there, logged, silent.
        prompts::hooks().beep = [] { throw std::runtime_error("no sound"); };
        viewer->find_field->setText(QStringLiteral("banana"));
        // The exception from the hook must be caught inside do_find; if it came out, the test
        // would end here.
        viewer->do_find();
        QCOMPARE(beeps(), 0);
        QCOMPARE(controller->logger.records().size(), 1);
        QVERIFY(controller->logger.records().first().startsWith(QStringLiteral("ERROR: do_find: ")));
    }

    void toolbar_actions_and_history()
    {
        HelpDialog *viewer = make_viewer();
        const QList<QAction *> actions = tool_actions(viewer);
        QCOMPARE(actions.size(), 4);
        QCOMPARE(viewer->toolbar->styleSheet(), QStringLiteral("QToolButton { width: 22px; color : red; }"));
        const QStringList tips{"Back", "Forward", "Jump to Top", "Exit"};
        // The toolbar shows characters of this icon font where it is installed and icons
        // elsewhere, so the check follows the machine it runs on.
        const bool glyphs = QFontDatabase::hasFamily(QStringLiteral("Segoe MDL2 Assets"));
        // In the order of the actions, one code for each tip above.
        const char16_t codes[] = {0xE72B, 0xE72A, 0xE80F, 0xE8BB};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(actions[i]->toolTip(), tips[i]);
            QVERIFY(!actions[i]->isCheckable());
            // Back and Forward stay enabled even with an empty history; pressing them then simply
            // does nothing.
            QVERIFY(actions[i]->isEnabled());
            if (glyphs)
                QCOMPARE(actions[i]->text(), QString(QChar(codes[i])));
            else
                QVERIFY(!actions[i]->icon().isNull());
        }

        // At the ends of the history Back and Forward change nothing.
        const QUrl start = viewer->help_window->source();
        actions[0]->trigger();
        QCOMPARE(viewer->help_window->source(), start);
        actions[1]->trigger();
        QCOMPARE(viewer->help_window->source(), start);

        // Adds one step to the history: Back returns to start, and Forward comes to "len" again.
        viewer->open_id(QStringLiteral("len"));
        actions[0]->trigger();
        QCOMPARE(viewer->help_window->source(), start);
        actions[1]->trigger();
        QCOMPARE(viewer->help_window->source().fragment(), QStringLiteral("len"));
        // Jump to Top goes to the document's own "top" anchor, so the fragment changes and not
        // just the scroll position.
        actions[2]->trigger();
        QCOMPARE(viewer->help_window->source().fragment(), QStringLiteral("top"));
        QCOMPARE(beeps(), 0);
        QCOMPARE(controller->get_help(), viewer);
    }

    void missing_document_warns_and_builds_anyway()
    {
        QVERIFY(QDir::setCurrent(tmp->path())); // no _internal/help here
        // Filled in while the box is up, that is, while the constructor still runs, to learn
        // whether the viewer is registered by then.
        HelpDialog *registered_during_box = nullptr;
        prompts::hooks().message = [&](const prompts::Message &m) {
            messages.append(m);
            registered_during_box = qobject_cast<HelpDialog *>(controller->get_help());
            return int(QMessageBox::Ok);
        };
        // A colour of its own, to show below that formatting still happens after the document was
        // not found.
        controller->help_text_color = QStringLiteral("#123456");
        HelpDialog *viewer = make_viewer();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].icon, QMessageBox::Warning);
        QCOMPARE(messages[0].title, QStringLiteral("Help"));
        QCOMPARE(messages[0].parent, nullptr);
        // The message names both places searched, the working directory here and the program's
        // folder below, in the form the platform writes paths.
        QVERIFY2(messages[0].text.contains(QDir::toNativeSeparators(
                     QDir::currentPath() + QStringLiteral("/_internal/help/tolvi_help.html"))),
                 qPrintable(messages[0].text));
        QVERIFY2(messages[0].text.contains(QDir::toNativeSeparators(QDir::cleanPath(
                     QCoreApplication::applicationDirPath() + QStringLiteral("/_internal/help/tolvi_help.html")))),
                 qPrintable(messages[0].text));
        // Registration comes before the warning, so a Help call made while the box is open finds
        // this viewer.
        QCOMPARE(registered_during_box, viewer);
        QCOMPARE(controller->get_help(), viewer);
        // With no document found, the path falls back to the one under the working directory.
        QCOMPARE(viewer->document, HelpDialog::document_path());
        QCOMPARE(viewer->document,
                 QDir::cleanPath(QDir::currentPath() + QStringLiteral("/_internal/help/tolvi_help.html")));
        QCOMPARE(viewer->layout(), viewer->main_layout);
        QCOMPARE(viewer->main_layout->itemAt(1)->widget(), viewer->help_window);
        QVERIFY(viewer->help_window->styleSheet().contains(QStringLiteral("#123456")));
        QVERIFY(viewer->help_window->toPlainText().isEmpty());
    }

    void document_lookup_order()
    {
        QTemporaryDir work, program;
        const QString rel = QStringLiteral("_internal/help/tolvi_help.html");
        // Neither folder has the document yet, and the answer is an empty string, not a path that
        // does not exist.
        QCOMPARE(HelpDialog::find_document(work.path(), program.path()), QString());
        QVERIFY(write_file(program.filePath(rel), "<p>program</p>"));
        // Only the program's folder has it, so the second place is used.
        QCOMPARE(HelpDialog::find_document(work.path(), program.path()),
                 QDir::cleanPath(program.filePath(rel)));
        QVERIFY(write_file(work.filePath(rel), "<p>work</p>"));
        // Now both have it, and the working directory wins.
        QCOMPARE(HelpDialog::find_document(work.path(), program.path()), QDir::cleanPath(work.filePath(rel)));
        // A folder of that name is not a document.
        QTemporaryDir odd;
        // Makes a directory whose own name is tolvi_help.html, so a check for mere existence would
        // take it for the document.
        QVERIFY(QDir().mkpath(odd.filePath(rel)));
        QCOMPARE(HelpDialog::find_document(odd.path(), QString()), QString());
    }

    void shipped_document_has_every_anchor()
    {
        const QString source = QStringLiteral(TOLVI_SOURCE_DIR "/help/_internal/help/tolvi_help.html");
        QFile f(source);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Read as raw bytes without text conversion, so the comparison with the built copy at the
        // end is exact, line ends included.
        const QByteArray bytes = f.readAll();

        // As Qt reads it: every help id is a named anchor.
        QTextDocument doc;
        doc.setHtml(QString::fromUtf8(bytes));
        QSet<QString> anchors;
        // Qt keeps anchor names in the character format of text fragments, so each fragment of
        // each block has to be visited.
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                for (const QString &name : it.fragment().charFormat().anchorNames())
                    anchors.insert(name);
        for (const char *id : {"top", "len", "comp", "freq", "lex", "div", "mlt", "mlu", "filter", "morph", "styles"})
            QVERIFY2(anchors.contains(QString::fromLatin1(id)), id);

        // Nothing in it overrides the help settings.
        const QString html = QString::fromUtf8(bytes);
        // Fonts and colours come from the help settings through the browser's font and style
        // sheet. Markup that sets them in the document would win over these, so old attributes
        // such as color= and face= are refused along with style rules.
        static const QRegularExpression overrides(
            QStringLiteral("<font|<style|style\\s*=|bgcolor|color\\s*=|face\\s*=|font-size|font-family"),
            QRegularExpression::CaseInsensitiveOption);
        QVERIFY2(!html.contains(overrides), qPrintable(overrides.match(html).captured()));

        // The build puts a copy beside the program.
        QFile built(QStringLiteral(TOLVI_BINARY_DIR "/bin/_internal/help/tolvi_help.html"));
        QVERIFY(built.open(QIODevice::ReadOnly));
        // Any difference means that the copy was not renewed after the source changed.
        QCOMPARE(built.readAll(), bytes);
    }

    // The document's example of the diversity summary has the widths the
    // fitter writes: a 47-character header and rule, rows of 41 characters.
    void shipped_document_summary_example_has_the_table_widths()
    {
        QFile f(QStringLiteral(TOLVI_SOURCE_DIR "/help/_internal/help/tolvi_help.html"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Split at the line feed alone: a carriage return would stay at the end of a line and
        // break the exact comparisons below.
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        // The <pre> tag stands on the title's own line, so it is part of the text searched for.
        // The whole line must match, and -1 means it is not there.
        const qsizetype title = lines.indexOf(QStringLiteral("<pre>Summary per N (least-squares fitted D):"));
        QVERIFY(title >= 0);
        // value() gives an empty string past the end, so a document cut short fails the comparison
        // and does not crash. The sigma counts as one character in the 47.
        QCOMPARE(lines.value(title + 1), QStringLiteral("   N  TTR (avg)       \u03C3(T)           Best-fit D"));
        QCOMPARE(lines.value(title + 2), QString(47, QLatin1Char('-')));
        static const QRegularExpression row(QStringLiteral("^ *\\d+ +\\d\\.\\d{3} +\\d\\.\\d{3} +\\d+\\.\\d{3}$"));
        int rows = 0;
        // The table ends at the first empty line; a " ..." line stands for rows left out and is
        // not measured.
        for (qsizetype i = title + 3; i < lines.size() && !lines[i].isEmpty(); ++i) {
            if (lines[i] == QStringLiteral(" ..."))
                continue;
            QVERIFY2(lines[i].contains(row), qPrintable(lines[i]));
            // The pattern allows any number of blanks between columns, so the total width needs
            // its own check.
            QVERIFY2(lines[i].size() == 41, qPrintable(lines[i]));
            ++rows;
        }
        // Without this, a table with no rows would pass, as the loop would have checked nothing.
        QVERIFY(rows > 0);
    }

    void icon_resource_is_an_svg()
    {
        // Opening it also proves that the resource is linked into the program under this path.
        QFile icon(QStringLiteral(":/tolvi/icon.svg"));
        QVERIFY(icon.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&icon);
        QVERIFY(xml.readNextStartElement());
        QCOMPARE(xml.name(), QStringLiteral("svg"));
        // The reader parses as it goes, so a fault further down shows only when the whole icon has
        // been read.
        while (!xml.atEnd())
            xml.readNext();
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    }
};

QTEST_MAIN(HelpViewerTest)
#include "test_help_viewer.moc"

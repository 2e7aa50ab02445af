// The Morphemes dialog driven as a user would: its widgets and file choice,
// the header row and one row per input on the console and in a results
// file, quoted names, a failing input, every shared test transcript, and its
// Help button.

#include "BrownDialog.h"
#include "DialogFixture.h"
#include "HelpDialog.h"
#include "TextRules.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

const QString header = QStringLiteral(
    "File,PRESP,prep:in,prep:on,PL,irr_PAST,poss,un_cop,det:art,PAST,3S,irr_3S,un_aux,con_cop,con_aux");

// The child's plurals and an article, a mother's line, and an utterance of
// the child left open at the end of the transcript.
const QByteArray first_transcript = "@Begin\n@Participants:\tCHI Target_Child, MOT Mother\n"
                                    "*CHI:\tthe dogs .\n%mor:\tdet:art|the n|dog-PL .\n"
                                    "*MOT:\tyes the dogs .\n%mor:\tco|yes det:art|the n|dog-PL .\n"
                                    "*CHI:\tit's going .\n%mor:\tpro|it~cop|be&3S part|go-PRESP .\n";
const QString first_row = QStringLiteral("first.cha,1,0,0,1,0,0,0,1,0,0,0,0,1,0");

// Begins with a %mor line: the child's utterance of the first transcript
// does not reach into it.
const QByteArray second_transcript = "%mor:\tn|cat-PL .\n*CHI:\tin .\r\n%mor:\tprep|in .\r\n@End\r\n";

} // namespace

class BrownDialogTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void builds_its_widgets();
    void chooses_a_csv_file();
    void input_tab_to_the_console();
    void two_files_to_the_console();
    void two_files_to_a_results_file();
    void a_failing_input_keeps_the_rows_before_it();
    void every_shared_transcript_gets_one_row();
    void help_opens_its_topic();

private:
    std::unique_ptr<DialogFixture> h;
    BrownDialog *dialog = nullptr;

    QString to_results_file()
    {
        const QString results = h->dir.filePath(QStringLiteral("morphemes.csv"));
        dialog->output_file = results;
        dialog->output_file_button->setChecked(true);
        return results;
    }
};

void BrownDialogTest::init()
{
    h = std::make_unique<DialogFixture>();
    dialog = new BrownDialog(h->controller.get());
}

void BrownDialogTest::cleanup()
{
    delete dialog;
    dialog = nullptr;
    h.reset();
}

void BrownDialogTest::builds_its_widgets()
{
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Morphemes"));
    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->output_file_button->text(), QStringLiteral("CSV File"));
    QVERIFY(dialog->input_files_button->isChecked());
    QVERIFY(dialog->console_button->isChecked());
    // No speaker chooser: the counts are always the child's.
    QVERIFY(!dialog->tier_combo);
    QVERIFY(dialog->findChildren<QComboBox *>().isEmpty());
    QVBoxLayout *rows = dialog->main_layout;
    QCOMPARE(rows->count(), 3);
    QCOMPARE(rows->itemAt(0)->widget(), dialog->input_group);
    QCOMPARE(rows->itemAt(1)->widget(), dialog->output_group);
    QVERIFY(rows->itemAt(2)->layout()->indexOf(dialog->go_button) >= 0);
    QCOMPARE(dialog->go_button->text(), QStringLiteral("Go"));
}

void BrownDialogTest::chooses_a_csv_file()
{
    const QString chosen = h->dir.filePath(QStringLiteral("rows.csv"));
    h->save_answer = chosen;
    QTest::mouseClick(dialog->choose_output_button, Qt::LeftButton);
    QCOMPARE(h->saves.size(), 1);
    QCOMPARE(h->saves[0].name_filters,
             (QStringList{QStringLiteral("CSV Files (*.csv)"), QStringLiteral("All Files(*.*)")}));
    QCOMPARE(h->saves[0].default_suffix, QStringLiteral("csv"));
    QCOMPARE(dialog->output_file, chosen);
}

void BrownDialogTest::input_tab_to_the_console()
{
    h->controller->get_console()->append(QStringLiteral("earlier results"));
    const QString text = h->run_tab(*dialog, QStringLiteral("@Begin\n*CHI:\tit's a dogs .\n"
                                                             "%mor:\tpro|it~cop|be&3S det:art|a n|dog-PL .\n"));
    const QString row = QStringLiteral("Input tab,0,0,0,1,0,0,0,1,0,0,0,0,1,0");
    QCOMPARE(text, QStringLiteral("earlier results\n") + header + u'\n' + row);
    // The view returns to the new row.
    QCOMPARE(h->controller->get_console()->textCursor().block().text(), row);

    // Every run writes the header again; nothing carries over.
    QCOMPARE(h->run_tab(*dialog, QStringLiteral("*MOT:\tno child .\n")),
             text + u'\n' + header + QStringLiteral("\nInput tab,0,0,0,0,0,0,0,0,0,0,0,0,0,0"));
    QVERIFY(h->messages.isEmpty());
}

void BrownDialogTest::two_files_to_the_console()
{
    h->choose_files({h->write_file(QStringLiteral("first.cha"), first_transcript),
                     h->write_file(QStringLiteral("second.cha"), second_transcript)});
    QTest::mouseClick(dialog->go_button, Qt::LeftButton);
    QCOMPARE(h->console_text(), header + u'\n' + first_row
                                    + QStringLiteral("\nsecond.cha,0,1,0,0,0,0,0,0,0,0,0,0,0,0"));
    QVERIFY(h->messages.isEmpty());
}

void BrownDialogTest::two_files_to_a_results_file()
{
    // Rows follow the list's order; a name holding a comma or a quote is
    // one quoted field, so each row keeps fifteen fields.
    const QString odd = h->write_file(QStringLiteral("smith, \"jo\".cha"), second_transcript);
    h->choose_files({odd, h->write_file(QStringLiteral("first.cha"), first_transcript)});
    const QString results = to_results_file();
    h->write_file(QStringLiteral("morphemes.csv"), "old rows\n");

    QTest::mouseClick(dialog->go_button, Qt::LeftButton);

    const QString odd_row = QStringLiteral("\"smith, \"\"jo\"\".cha\",0,1,0,0,0,0,0,0,0,0,0,0,0,0");
    QCOMPARE(QString::fromUtf8(read_bytes(results)), header + u'\n' + odd_row + u'\n' + first_row + u'\n');
    QCOMPARE(h->console_text(), QStringLiteral("Results written to file ") + results);
    QVERIFY(h->messages.isEmpty());
}

void BrownDialogTest::a_failing_input_keeps_the_rows_before_it()
{
    h->choose_files({h->write_file(QStringLiteral("first.cha"), first_transcript),
                     h->write_file(QStringLiteral("broken.cha"), "*CHI:\t\xff .\n"),
                     h->write_file(QStringLiteral("second.cha"), second_transcript)});
    const QString results = to_results_file();

    QTest::mouseClick(dialog->go_button, Qt::LeftButton);

    QCOMPARE(QString::fromUtf8(read_bytes(results)), header + u'\n' + first_row + u'\n');
    QCOMPARE(h->errors().size(), 1);
    QVERIFY(h->errors().at(0).contains(QStringLiteral("get_input: ")));
    QCOMPARE(h->warnings().size(), 1);
    QVERIFY(h->warnings().at(0).contains(QStringLiteral("broken.cha")));
}

// One run over every shared test transcript that is valid UTF-8: one row
// each, in list order, named by its file and holding fourteen counts.
void BrownDialogTest::every_shared_transcript_gets_one_row()
{
    QStringList files;
    for (const QString &file : shared_transcripts())
        if (rules::first_invalid_utf8(rules::read_file(file)) < 0)
            files.append(file);
    QVERIFY(files.size() > 100);
    h->choose_files(files);
    const QString results = to_results_file();

    QTest::mouseClick(dialog->go_button, Qt::LeftButton);

    QVERIFY2(h->errors().isEmpty(), qPrintable(h->errors().join(u'\n')));
    const QStringList rows = QString::fromUtf8(read_bytes(results)).split(u'\n');
    QCOMPARE(rows.size(), files.size() + 2); // the header, the rows, nothing after the last break
    QCOMPARE(rows.front(), header);
    QCOMPARE(rows.back(), QString());
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString name = files[i].mid(files[i].lastIndexOf(u'/') + 1);
        const QString &row = rows[i + 1];
        QVERIFY2(row.startsWith(name + u','), qPrintable(row));
        const QStringList counts = row.mid(name.size() + 1).split(u',');
        QCOMPARE(counts.size(), 14);
        for (const QString &count : counts) {
            bool number = false;
            QVERIFY2(count.toLongLong(&number) >= 0 && number, qPrintable(row));
        }
    }
}

void BrownDialogTest::help_opens_its_topic()
{
    const QString old_dir = QDir::currentPath();
    QDir::setCurrent(QStringLiteral(TOLVI_BINARY_DIR "/bin"));
    QTest::mouseClick(dialog->help_button, Qt::LeftButton);
    auto *viewer = qobject_cast<HelpDialog *>(h->controller->get_help());
    QVERIFY(viewer);
    QCOMPARE(viewer->help_window->source().fragment(), QStringLiteral("morph"));
    QVERIFY(viewer->help_window->toHtml().contains(QStringLiteral("con_aux")));
    QDir::setCurrent(old_dir);
    viewer->close();
    delete viewer;
}

QTEST_MAIN(BrownDialogTest)
#include "test_brown_dialog.moc"

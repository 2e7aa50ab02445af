// The lexical-class dialog driven as a user would: set the widgets, press
// Go, read the console or the results file.

#include "DialogFixture.h"
#include "LexDialog.h"
#include "TextRules.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Two words of the child, then seven of the mother.
const QString two_speakers = QStringLiteral(
    "@Begin\n"
    "*CHI:\tmore cookie .\n"
    "%mor:\tqn|more n|cookie .\n"
    "*MOT:\tyou want more ?\n"
    "%mor:\tpro|you v|want qn|more ?\n"
    "*MOT:\tthere you go !\n"
    "%mor:\tadv|there pro|you v|go !\n"
    "@End\n");

const QString child_block = QStringLiteral(
    "total words = 2.\n"
    "nouns: 1 (50.0%), verbs: 0 (0.0%), adjectives: 0 (0.0%), adverbs: 0 (0.0%),\n"
    "determiners: 0 (0.0%), modifiers: 0 (0.0%), conjunctions: 0 (0.0%), coordinators: 0 (0.0%),\n"
    "pronouns: 0 (0.0%), prepositions: 0 (0.0%), quantifiers: 1 (50.0%), onomatopoeia: 0 (0.0%),\n"
    "negators: 0 (0.0%), singing: 0 (0.0%), communicators: 0 (0.0%), other: 0 (0.0%)\n");

const QString header = QStringLiteral(
    "File,#nouns,%nouns,#verbs,%verbs,#adj,%adj,#adv,%adv,#det,%det,#mod,%mod,#conj,%conj,#coord,%coord,"
    "#pro,%pro,#prep,%prep,#quan,%quan,#onom,%onom,#neg,%neg,#sing,%sing,#co,%co,#oth,%oth\n");

const QString zero_fields = QStringLiteral(",0,0.0").repeated(16) + u'\n';

QString transcript()
{
    return QStringLiteral(TOLVI_SOURCE_DIR "/tests/analyses/length/data/family.cha");
}

} // namespace

class LexDialogTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void builds_its_rows();
    void console_block_of_the_input_tab();
    void reports_the_chosen_speaker();
    void input_without_counted_words_on_the_console();
    void file_output_of_several_inputs();
    void end_to_end_on_a_transcript();
    void every_test_transcript_gets_its_row();

private:
    std::unique_ptr<DialogFixture> h;
    LexDialog *dialog = nullptr;

    void use_results_file(const QString &path)
    {
        dialog->output_file = path;
        dialog->output_file_button->setChecked(true);
    }
};

void LexDialogTest::init()
{
    h = std::make_unique<DialogFixture>();
    dialog = new LexDialog(h->controller.get());
}

void LexDialogTest::cleanup()
{
    delete dialog;
    dialog = nullptr;
    h.reset();
}

void LexDialogTest::builds_its_rows()
{
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Lexical classes"));
    QCOMPARE(dialog->output_file_button->text(), QStringLiteral("Text File"));
    QVERIFY(dialog->console_button->isChecked());
    QCOMPARE(dialog->tier_label->text(), QStringLiteral("Speaker (Tier):"));
    QCOMPARE(dialog->tier_combo->currentText(), QStringLiteral("Child"));

    // Read from, Output to, the speaker row, Go / Cancel / Help.
    QVBoxLayout *rows = dialog->main_layout;
    QCOMPARE(rows->count(), 4);
    QCOMPARE(rows->itemAt(0)->widget(), dialog->input_group);
    QCOMPARE(rows->itemAt(1)->widget(), dialog->output_group);
    QVERIFY(rows->itemAt(2)->layout()->indexOf(dialog->tier_combo) >= 0);
    QVERIFY(rows->itemAt(3)->layout()->indexOf(dialog->go_button) >= 0);
    QCOMPARE(dialog->go_button->text(), QStringLiteral("Go"));
    QCOMPARE(dialog->help_button->text(), QStringLiteral("Help"));

    // The results file is offered as a text file, though its lines are
    // comma-separated rows.
    QTest::mouseClick(dialog->choose_output_button, Qt::LeftButton);
    QCOMPARE(h->saves.size(), 1);
    QCOMPARE(h->saves[0].name_filters.value(0), QStringLiteral("Text Files (*.txt)"));
}

// The input's name with a line feed, then the block: no header anywhere.
void LexDialogTest::console_block_of_the_input_tab()
{
    const QString shown = h->run_tab(*dialog, two_speakers);
    QCOMPARE(shown, QStringLiteral("Input tab\n\n") + child_block);
    QVERIFY(h->messages.isEmpty());
    QVERIFY(h->errors().isEmpty());

    // A second run adds its block below the first.
    h->run_tab(*dialog, two_speakers);
    QCOMPARE(h->console_text(), QStringLiteral("Input tab\n\n") + child_block + QStringLiteral("\nInput tab\n\n")
                                    + child_block);
}

void LexDialogTest::reports_the_chosen_speaker()
{
    dialog->tier_combo->setCurrentIndex(1); // Mother
    const QString shown = h->run_tab(*dialog, two_speakers);
    QCOMPARE(shown, QStringLiteral(
        "Input tab\n\n"
        "total words = 6.\n"
        "nouns: 0 (0.0%), verbs: 2 (33.33%), adjectives: 0 (0.0%), adverbs: 1 (16.67%),\n"
        "determiners: 0 (0.0%), modifiers: 0 (0.0%), conjunctions: 0 (0.0%), coordinators: 0 (0.0%),\n"
        "pronouns: 2 (33.33%), prepositions: 0 (0.0%), quantifiers: 1 (16.67%), onomatopoeia: 0 (0.0%),\n"
        "negators: 0 (0.0%), singing: 0 (0.0%), communicators: 0 (0.0%), other: 0 (0.0%)\n"));
}

// Nothing counted is a block of zeros, not a failure.
void LexDialogTest::input_without_counted_words_on_the_console()
{
    dialog->tier_combo->setCurrentIndex(2); // Father
    const QString shown = h->run_tab(*dialog, two_speakers);
    QVERIFY(shown.startsWith(QStringLiteral("Input tab\n\ntotal words = 0.\n"
                                            "nouns: 0 (0.0%), verbs: 0 (0.0%), adjectives: 0 (0.0%), ")));
    QVERIFY(shown.endsWith(QStringLiteral("communicators: 0 (0.0%), other: 0 (0.0%)\n")));
    QVERIFY(h->messages.isEmpty());
    QVERIFY(h->errors().isEmpty());
}

// The header once, then one row per input in list order, each named; an
// input without counted words keeps its row; the file's old content goes.
void LexDialogTest::file_output_of_several_inputs()
{
    const QString first = h->write_file(QStringLiteral("b.cha"), two_speakers.toUtf8());
    const QString none = h->write_file(QStringLiteral("mother only.cha"),
                                       "*MOT:\tgood .\n%mor:\tadj|good .\n");
    const QString quoted = h->write_file(QStringLiteral("eve, \"2\".cha"), two_speakers.toUtf8());
    h->choose_files({first, none, quoted});
    const QString results = h->write_file(QStringLiteral("results.txt"), "old content that must go\n");
    use_results_file(results);

    QTest::mouseClick(dialog->go_button, Qt::LeftButton);

    const QString row = QStringLiteral(",1,50.0,0,0.0,0,0.0,0,0.0,0,0.0,0,0.0,0,0.0,0,0.0,0,0.0,0,0.0,1,50.0,0,0.0,"
                                       "0,0.0,0,0.0,0,0.0,0,0.0\n");
    QCOMPARE(QString::fromUtf8(read_bytes(results)),
             header + QStringLiteral("b.cha") + row + QStringLiteral("mother only.cha") + zero_fields
                 + QStringLiteral("\"eve, \"\"2\"\".cha\"") + row);
    QCOMPARE(h->console_text(), QStringLiteral("Results written to file ") + results);
    QVERIFY(h->messages.isEmpty());
    QVERIFY(h->errors().isEmpty());

    // The input tab as the only input of a file run.
    dialog->input_button->setChecked(true);
    h->set_input_tab(two_speakers);
    QTest::mouseClick(dialog->go_button, Qt::LeftButton);
    QCOMPARE(QString::fromUtf8(read_bytes(results)), header + QStringLiteral("Input tab") + row);
}

// A transcript as a researcher has it: headers, a wrapped %mor line,
// subcategories, clitics, fillers, "!" and cm|cm.
void LexDialogTest::end_to_end_on_a_transcript()
{
    h->choose_files({transcript()});
    const QString results = h->dir.filePath(QStringLiteral("lexical.txt"));
    use_results_file(results);
    QTest::mouseClick(dialog->go_button, Qt::LeftButton);
    QCOMPARE(QString::fromUtf8(read_bytes(results)),
             header + QStringLiteral("family.cha,3,20.0,2,13.33,1,6.67,0,0.0,2,13.33,0,0.0,0,0.0,0,0.0,2,13.33,"
                                     "1,6.67,0,0.0,0,0.0,0,0.0,0,0.0,3,20.0,1,6.67\n"));

    // The mother on the console: the cm|cm of her comma is no word.
    dialog->console_button->setChecked(true);
    dialog->tier_combo->setCurrentIndex(1);
    QTest::mouseClick(dialog->go_button, Qt::LeftButton);
    QVERIFY(h->console_text().endsWith(
        transcript() + QStringLiteral(
            "\n\ntotal words = 10.\n"
            "nouns: 0 (0.0%), verbs: 4 (40.0%), adjectives: 0 (0.0%), adverbs: 0 (0.0%),\n"
            "determiners: 1 (10.0%), modifiers: 0 (0.0%), conjunctions: 0 (0.0%), coordinators: 0 (0.0%),\n"
            "pronouns: 4 (40.0%), prepositions: 0 (0.0%), quantifiers: 0 (0.0%), onomatopoeia: 0 (0.0%),\n"
            "negators: 0 (0.0%), singing: 0 (0.0%), communicators: 1 (10.0%), other: 0 (0.0%)\n")));
    QVERIFY(h->messages.isEmpty());
    QVERIFY(h->errors().isEmpty());
}

// The shared test transcripts that are valid UTF-8, in one run: one row
// each, of 33 fields, named after its file.
void LexDialogTest::every_test_transcript_gets_its_row()
{
    QStringList files;
    for (const QString &file : shared_transcripts())
        if (rules::first_invalid_utf8(rules::read_file(file)) < 0)
            files.append(file);
    QVERIFY(files.size() > 100);
    h->choose_files(files);
    const QString results = h->dir.filePath(QStringLiteral("all.txt"));
    use_results_file(results);
    for (int speaker : {0, 1}) {
        dialog->tier_combo->setCurrentIndex(speaker);
        QTest::mouseClick(dialog->go_button, Qt::LeftButton);
        QVERIFY(h->errors().isEmpty());
        const QStringList rows = QString::fromUtf8(read_bytes(results)).split(u'\n');
        QCOMPARE(rows.size(), files.size() + 2); // the header, the rows, the empty text after the last
        QCOMPARE(rows.first() + u'\n', header);
        for (qsizetype i = 0; i < files.size(); ++i) {
            const QString name = files[i].mid(files[i].lastIndexOf(u'/') + 1);
            QVERIFY2(rows[i + 1].startsWith(name + u','), qPrintable(rows[i + 1]));
            QCOMPARE(rows[i + 1].count(u','), 32);
        }
    }
    QVERIFY(h->messages.isEmpty());
}

QTEST_MAIN(LexDialogTest)
#include "test_lex_dialog.moc"

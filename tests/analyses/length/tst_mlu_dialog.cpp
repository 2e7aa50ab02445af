// The MLU dialog: its widgets, its two number fields, its result blocks, and
// whole runs driven as a user would (set the widgets, press Go, read the
// console or the results file).

#include "LengthTestKit.h"
#include "MLUDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {

// Input-tab text: one utterance of CHI per count, each with its %mor line
// of that many items, and a line of the mother after each.
QString transcript(std::initializer_list<int> counts)
{
    // For a count of 2 the text is "*CHI: w w .", "%mor: n|w n|w ." and "*MOT: good .", with a tab
    // after each colon. The words and the items are equally many, so a count stands for either.
    QString text;
    for (int n : counts) {
        QString words;
        QString items;
        for (int i = 0; i < n; ++i) {
            words += QStringLiteral(" w");
            items += QStringLiteral(" n|w");
        }
        // Each piece was added with a space before it; mid(1) drops the first one so that the text
        // starts right after the tab.
        text += QStringLiteral("*CHI:\t") + words.mid(1) + QStringLiteral(" .\n");
        text += QStringLiteral("%mor:\t") + items.mid(1) + QStringLiteral(" .\n");
        text += QStringLiteral("*MOT:\tgood .\n");
    }
    return text;
}

} // namespace

// Each test, and each data row, gets its own fixture and dialog from init(), so the widgets start
// as built every time.
class MluDialogTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void builds_its_widgets_in_order();
    void reads_the_fields_data();
    void reads_the_fields();
    void writes_one_block_per_input_data();
    void writes_one_block_per_input();
    void stored_values_carry_over_runs();
    void no_field_message_when_the_run_stops_first();
    void console_view_returns_to_the_new_block();
    void results_file_gets_three_lines_per_input();
    void end_to_end_on_a_transcript();

private:
    // Holds the controller that the dialog points to, and has to be released after it.
    std::unique_ptr<DialogFixture> h;
    MLUDialog *dialog = nullptr;

    void run_input_tab(const QString &text)
    {
        // Without this the run would read from the file list.
        dialog->input_button->setChecked(true);
        h->set_input_tab(text);
        // The dialog is not shown here. The click is delivered to the hidden button all the same,
        // so a test that cares about visibility must call show() itself.
        QTest::mouseClick(dialog->go_button, Qt::LeftButton);
    }
};

void MluDialogTest::init()
{
    h = std::make_unique<DialogFixture>();
    dialog = new MLUDialog(h->controller.get());
}

void MluDialogTest::cleanup()
{
    // Deleted before the fixture, because the dialog was given the fixture's controller and must
    // not outlive it.
    delete dialog;
    dialog = nullptr;
    h.reset();
}

void MluDialogTest::builds_its_widgets_in_order()
{
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Mean Length of Utterance"));
    QCOMPARE(dialog->skip, 0);
    // The number in force while the maximum field is still blank.
    QCOMPARE(dialog->max_utts, 999999);

    QCOMPARE(dialog->count_group->title(), QStringLiteral("Count"));
    QCOMPARE(dialog->morphemes_button->text(), QStringLiteral("Morphemes"));
    QCOMPARE(dialog->words_button->text(), QStringLiteral("Words"));
    QVERIFY(dialog->morphemes_button->isChecked());
    QVERIFY(!dialog->words_button->isChecked());
    // Shows that the two radio buttons exclude each other; morphemes is the one checked at the
    // start.
    dialog->words_button->setChecked(true);
    QVERIFY(!dialog->morphemes_button->isChecked());
    QCOMPARE(dialog->count_box_layout->alignment(), Qt::AlignCenter);

    QCOMPARE(dialog->unint_box->text(), QStringLiteral("Use utterances with unintelligible words"));
    QCOMPARE(dialog->top5_box->text(), QStringLiteral("Count only five longest utterances"));
    QVERIFY(!dialog->unint_box->isChecked());
    QVERIFY(!dialog->top5_box->isChecked());
    QCOMPARE(dialog->skip_label->text(), QStringLiteral("Skip first"));
    QCOMPARE(dialog->skip_box->text(), QStringLiteral("0"));
    QCOMPARE(dialog->utts_label->text(), QStringLiteral("utterances"));
    QCOMPARE(dialog->max_label->text(), QStringLiteral("Read a maximum of"));
    QCOMPARE(dialog->max_box->text(), QString());
    QCOMPARE(dialog->utts2_label->text(), QStringLiteral("utterances"));
    QCOMPARE(dialog->tier_combo->currentText(), QStringLiteral("Child"));

    // Top to bottom: Read from, Output to, Count, speaker, the two boxes,
    // the skip row, the maximum row, Go / Cancel / Help.
    QVBoxLayout *rows = dialog->main_layout;
    // Counted exactly, so that an extra or missing row fails here and does not just shift the
    // indexes below.
    QCOMPARE(rows->count(), 9);
    QCOMPARE(rows->itemAt(0)->widget(), dialog->input_group);
    QCOMPARE(rows->itemAt(1)->widget(), dialog->output_group);
    QCOMPARE(rows->itemAt(2)->widget(), dialog->count_group);
    QVERIFY(rows->itemAt(3)->layout()->indexOf(dialog->tier_combo) >= 0);
    QCOMPARE(rows->itemAt(4)->widget(), dialog->unint_box);
    QCOMPARE(rows->itemAt(5)->widget(), dialog->top5_box);
    QCOMPARE(rows->itemAt(6)->layout(), dialog->skip_layout);
    QCOMPARE(dialog->skip_layout->indexOf(dialog->skip_label), 0);
    QCOMPARE(dialog->skip_layout->indexOf(dialog->skip_box), 1);
    QCOMPARE(dialog->skip_layout->indexOf(dialog->utts_label), 2);
    QCOMPARE(rows->itemAt(7)->layout(), dialog->max_layout);
    QCOMPARE(dialog->max_layout->indexOf(dialog->max_label), 0);
    QCOMPARE(dialog->max_layout->indexOf(dialog->max_box), 1);
    QCOMPARE(dialog->max_layout->indexOf(dialog->utts2_label), 2);
    QVERIFY(rows->itemAt(8)->layout()->indexOf(dialog->go_button) >= 0);
}

void MluDialogTest::reads_the_fields_data()
{
    // Shared rows, with the name that begins this dialog's messages. Their columns have to fit the
    // five QFETCH lines of reads_the_fields().
    skip_and_maximum_rows(QStringLiteral("MLU"));
}

void MluDialogTest::reads_the_fields()
{
    QFETCH(QString, skip_text);
    QFETCH(QString, max_text);
    QFETCH(qint64, skip);
    QFETCH(qint64, max_utts);
    QFETCH(QString, message);

    // Neither number is a starting value, so a refused field that leaves its number alone can be
    // told from one that resets it.
    dialog->skip = 5;
    dialog->max_utts = 7;
    dialog->skip_box->setText(skip_text);
    dialog->max_box->setText(max_text);
    // Runs the check of the fields alone, without an input and without Go.
    dialog->validate();

    QCOMPARE(dialog->skip, skip);
    QCOMPARE(dialog->max_utts, max_utts);
    // One message at most, even for a row in which both fields are bad.
    QCOMPARE(h->message_texts(), message.isEmpty() ? QStringList() : QStringList{message});
    for (const prompts::Message &m : h->messages) {
        QCOMPARE(m.icon, QMessageBox::NoIcon);
        QCOMPARE(m.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }
}

void MluDialogTest::writes_one_block_per_input_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("words");
    QTest::addColumn<int>("speaker");
    QTest::addColumn<bool>("top5");
    QTest::addColumn<QString>("figures");

    // 9 / 3 = 3.0. The squared distances 1, 0 and 1 are divided by n - 1 = 2, which gives a
    // deviation of exactly 1.0; dividing by 3 would give 0.816.
    QTest::newRow("2 3 4") << transcript({2, 3, 4}) << false << 0 << false
                           << "Utterances: 3, Morphemes: 9, MLU: 3.0, Std dev: 1.0";
    // 5 / 3 = 1.667, rounded to three decimals.
    QTest::newRow("1 2 2") << transcript({1, 2, 2}) << false << 0 << false
                           << "Utterances: 3, Morphemes: 5, MLU: 1.667, Std dev: 0.577";
    // With one utterance there is nothing to divide by, since n - 1 is 0, and the deviation is the
    // fixed text "0".
    QTest::newRow("one utterance") << transcript({4}) << false << 0 << false
                                   << "Utterances: 1, Morphemes: 4, MLU: 4.0, Std dev: 0";
    // Here the deviation is computed and comes out as zero, so it is written "0.0".
    QTest::newRow("3 3") << transcript({3, 3}) << false << 0 << false
                         << "Utterances: 2, Morphemes: 6, MLU: 3.0, Std dev: 0.0";
    // 17 / 16 = 1.0625 is exact in binary and so a true tie, which goes to the even 1.062 and not
    // to 1.063.
    QTest::newRow("17 in 16: tie to even")
        << transcript({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2}) << false << 0 << false
        << "Utterances: 16, Morphemes: 17, MLU: 1.062, Std dev: 0.25";
    // The lengths kept are 6, 5, 4, 3 and 2, which add up to 20. The length 2 occurs twice and one
    // of the two is dropped along with the 1, so the limit is on utterances and not on different
    // lengths. The squared distances add up to 10, and the root of 10 / 4 is 1.581.
    QTest::newRow("five longest") << transcript({3, 5, 2, 4, 1, 6, 2}) << false << 0 << true
                                  << "Utterances: 5, Morphemes: 20, MLU: 4.0, Std dev: 1.581";
    // Two lines in a row by the same speaker are two utterances, of 3 words and 1 word. The
    // closing "?" and "." are not counted.
    QTest::newRow("mother's words")
        << QStringLiteral("*CHI:\tme .\n*MOT:\tyou want more ?\n*MOT:\there .\n") << true << 1 << false
        << "Utterances: 2, Words: 4, MLU: 2.0, Std dev: 1.414";
    // No utterance of the chosen speaker gives a block of plain zeros, not a message.
    QTest::newRow("zero block, words")
        << QStringLiteral("*MOT:\tnothing from the child .\n") << true << 0 << false
        << "Utterances: 0, Words: 0, MLU: 0, Std dev: 0";
    // Morphemes are taken from the %mor line, so an utterance without one is left out of the
    // number of utterances too.
    QTest::newRow("zero block, morphemes: main lines without %mor")
        << QStringLiteral("*CHI:\tmore .\n*CHI:\tjuice .\n") << false << 0 << false
        << "Utterances: 0, Morphemes: 0, MLU: 0, Std dev: 0";
}

void MluDialogTest::writes_one_block_per_input()
{
    QFETCH(QString, text);
    QFETCH(bool, words);
    QFETCH(int, speaker);
    QFETCH(bool, top5);
    QFETCH(QString, figures);

    (words ? dialog->words_button : dialog->morphemes_button)->setChecked(true);
    dialog->tier_combo->setCurrentIndex(speaker);
    dialog->top5_box->setChecked(top5);
    run_input_tab(text);

    // The name of the input stands on its own line before the figures.
    QCOMPARE(h->console_text(), QStringLiteral("Input tab\n") + figures + u'\n');
    QVERIFY(h->messages.isEmpty());
}

void MluDialogTest::stored_values_carry_over_runs()
{
    const QString text = transcript({1, 2, 3, 4, 5, 6, 7});
    // Needed for the visibility check at the end, since run_input_tab() does not show the dialog.
    dialog->show();

    // A refused field on the first run: one message, and nothing runs.
    dialog->skip_box->setText(QStringLiteral("two"));
    // Bad as well, but not reported: the refused skip field comes first and ends the check.
    dialog->max_box->setText(QStringLiteral("also bad"));
    run_input_tab(text);
    QCOMPARE(h->message_texts(),
             QStringList{QStringLiteral("MLU: Please enter an integer or blank in the 'Skip first' field.")});
    QCOMPARE(h->console_text(), QString());

    // Good fields are stored...
    dialog->skip_box->setText(QStringLiteral("5"));
    // The spaces around the number are accepted.
    dialog->max_box->setText(QStringLiteral(" 1 "));
    run_input_tab(text);
    QCOMPARE(dialog->skip, 5);
    QCOMPARE(dialog->max_utts, 1);
    // Skipping five utterances and reading one leaves the sixth, which has 6 morphemes.
    QVERIFY(h->console_text().endsWith(QStringLiteral("Utterances: 1, Morphemes: 6, MLU: 6.0, Std dev: 0\n")));

    // ... and used by a later run whose skip field is refused.
    dialog->skip_box->setText(QStringLiteral("1e3"));
    dialog->max_box->setText(QString());
    run_input_tab(text);
    QCOMPARE(h->messages.size(), 2);
    QCOMPARE(dialog->skip, 5);
    // The field was blank, but the refused skip field kept it from being read, so the earlier 1
    // stands.
    QCOMPARE(dialog->max_utts, 1);
    QVERIFY(h->console_text().endsWith(QStringLiteral("Utterances: 1, Morphemes: 6, MLU: 6.0, Std dev: 0\n")));

    // The dialog stays open with the fields as the user left them.
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->skip_box->text(), QStringLiteral("1e3"));
}

void MluDialogTest::no_field_message_when_the_run_stops_first()
{
    dialog->skip_box->setText(QStringLiteral("bad"));
    // Spaces, a line feed and a tab count as a blank input tab.
    run_input_tab(QStringLiteral("  \n\t"));
    // The blank input is reported and the bad skip field is not, so the input is checked before
    // the fields are read.
    QCOMPARE(h->message_texts(),
             QStringList{QStringLiteral("Tolvi: The input tab is blank. Please add/open content and try again.")});
    QCOMPARE(dialog->skip, 0);
}

// The figures are computed before the console is brought forward, and the
// view comes back to the start of the new block afterwards.
void MluDialogTest::console_view_returns_to_the_new_block()
{
    // Gives the console something above the new block, so the cursor's place can't be right merely
    // because the console was empty.
    h->controller->get_console()->append(QStringLiteral("earlier results"));
    run_input_tab(transcript({2}));
    const QTextCursor cursor = h->controller->get_console()->textCursor();
    QCOMPARE(h->console_text(),
             QStringLiteral("earlier results\nInput tab\nUtterances: 1, Morphemes: 2, MLU: 2.0, Std dev: 0\n"));
    // The cursor is on the line of figures. The text ends with a line feed, so a cursor left at
    // the end would be in an empty block instead.
    QCOMPARE(cursor.block().text(), QStringLiteral("Utterances: 1, Morphemes: 2, MLU: 2.0, Std dev: 0"));
}

void MluDialogTest::results_file_gets_three_lines_per_input()
{
    // The names run against the alphabet, so the expected bytes also show that inputs keep the
    // order of the list.
    const QString first = h->write_file(QStringLiteral("b.cha"), transcript({2, 3, 4}).toUtf8());
    const QString second = h->write_file(QStringLiteral("a.cha"), "*MOT:\tno child here .\n");
    h->choose_files({first, second});
    const QString results = h->dir.filePath(QStringLiteral("results.txt"));
    // The comparison below is exact, so any rest of this text would fail it: the run has to
    // replace the file and not add to it.
    h->write_file(QStringLiteral("results.txt"), "old content that must go\n");
    dialog->output_file = results;
    dialog->output_file_button->setChecked(true);

    QTest::mouseClick(dialog->go_button, Qt::LeftButton);

    // Compared as bytes, which also fixes the line ends as single line feeds and the encoding as
    // UTF-8. Each block, the last one included, ends with an empty line.
    const QByteArray expected = (first + QStringLiteral("\nUtterances: 3, Morphemes: 9, MLU: 3.0, Std dev: 1.0\n\n")
                                 + second + QStringLiteral("\nUtterances: 0, Morphemes: 0, MLU: 0, Std dev: 0\n\n"))
                                    .toUtf8();
    QCOMPARE(read_bytes(results), expected);
    // With a results file the figures stay off the console, and this one line takes their place.
    QCOMPARE(h->console_text(), QStringLiteral("Results written to file ") + results);
}

// A transcript as a researcher has it: headers, a wrapped comment header,
// continuation lines of a main line and of a %mor tier, retracing and
// replacement codes, pauses, events, time marks, commas and an
// unintelligible utterance.
void MluDialogTest::end_to_end_on_a_transcript()
{
    h->choose_files({family_transcript()});
    const QString results = h->dir.filePath(QStringLiteral("mlu.txt"));
    dialog->output_file = results;
    dialog->output_file_button->setChecked(true);

    // As built: morphemes of the child, unintelligible utterances left out.
    QTest::mouseClick(dialog->go_button, Qt::LeftButton);
    // 16 / 4 = 4.0.
    QCOMPARE(QString::fromUtf8(read_bytes(results)),
             family_transcript() + QStringLiteral("\nUtterances: 4, Morphemes: 16, MLU: 4.0, Std dev: 1.633\n\n"));

    // Words of the child on the console.
    dialog->console_button->setChecked(true);
    dialog->words_button->setChecked(true);
    QTest::mouseClick(dialog->go_button, Qt::LeftButton);
    // 17 / 4 = 4.25.
    QVERIFY(h->console_text().endsWith(family_transcript()
                                       + QStringLiteral("\nUtterances: 4, Words: 17, MLU: 4.25, Std dev: 2.872\n")));

    // Words of the mother, the unintelligible utterance of the child kept
    // (it is not hers), skipping her first utterance.
    dialog->tier_combo->setCurrentIndex(1);
    dialog->unint_box->setChecked(true);
    dialog->skip_box->setText(QStringLiteral("1"));
    QTest::mouseClick(dialog->go_button, Qt::LeftButton);
    // Two utterances with 6 words and a deviation of 1.414 have 4 and 2 words.
    QVERIFY(h->console_text().endsWith(family_transcript()
                                       + QStringLiteral("\nUtterances: 2, Words: 6, MLU: 3.0, Std dev: 1.414\n")));

    // Morphemes of the child with the unintelligible utterance: its %mor
    // line "unk|xxx co|yes" counts 2 (only a bare xxx counts nothing).
    dialog->tier_combo->setCurrentIndex(0);
    dialog->morphemes_button->setChecked(true);
    // A blank field skips nothing and so takes back the 1 of the run before. If that 1 stayed in
    // force, one utterance fewer would be counted.
    dialog->skip_box->setText(QString());
    QTest::mouseClick(dialog->go_button, Qt::LeftButton);
    // The four utterances of the first run had 16 morphemes, and the fifth adds 2: 18 / 5 = 3.6.
    QVERIFY(h->console_text().endsWith(family_transcript()
                                       + QStringLiteral("\nUtterances: 5, Morphemes: 18, MLU: 3.6, Std dev: 1.673\n")));
    // Holds for all four runs, since messages and log records gather over the whole test.
    QVERIFY(h->messages.isEmpty());
    QVERIFY(h->controller->logger.records().filter(QStringLiteral("ERROR")).isEmpty());
}

QTEST_MAIN(MluDialogTest)
#include "tst_mlu_dialog.moc"

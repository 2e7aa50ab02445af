// The MLT dialog: its widgets, its two number fields (and closing itself
// when both are good), its result blocks, and whole runs driven as a user
// would (open the dialog, set the widgets, press Go, read the console or the
// results file).

#include "LengthTestKit.h"
#include "MLTDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

// An MLT dialog that notes whether it was on the screen when each input
// reached it.
class WatchedMLT : public MLTDialog {
public:
    using MLTDialog::MLTDialog;

    // One entry for each call of proc_views, in the order of the inputs. An empty list therefore
    // proves that a run stopped before it reached an input.
    QList<bool> visible_at_input;

    // The override must match the virtual signature of the dialog, because the run reaches this
    // class through that call.
    void proc_views(const chat::Lines &lines, const QString &file) override
    {
        // Sampled before the base class does its work, so the value tells what was on the screen
        // when the input arrived and not what the processing left behind.
        visible_at_input.append(isVisible());
        MLTDialog::proc_views(lines, file);
    }
};

const QString skip_message = QStringLiteral("MLT: Please enter an integer or blank in the 'Skip first' field.");
const QString max_message = QStringLiteral("MLT: Please enter an integer or blank in the 'Maximum' field.");

} // namespace

// The test object lives through all the tests, while init() and cleanup() give each test, and each
// data row, a new fixture and a new dialog. Changes to widgets or stored numbers therefore can't
// leak from one test into the next.
class MltDialogTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void builds_its_widgets_in_order();
    void reads_the_fields_data();
    void reads_the_fields();
    void hides_itself_before_the_first_input();
    void stays_open_after_a_field_message();
    void stays_open_when_the_run_stops_first();
    void boxes_say_what_is_counted_data();
    void boxes_say_what_is_counted();
    void writes_one_block_per_input_data();
    void writes_one_block_per_input();
    void stored_values_carry_over_runs();
    void results_file_gets_three_lines_per_input();
    void end_to_end_on_a_transcript();

private:
    // Owns the controller that the dialog is built on, so it has to outlive the dialog.
    std::unique_ptr<DialogFixture> h;
    // A plain owning pointer: made in init(), deleted in cleanup().
    WatchedMLT *dialog = nullptr;
    // How often the dialog has emitted accepted() in the current test, which tells a real
    // acceptance from a dialog that is merely hidden.
    int accepted = 0;

    // The menu shows the dialog again; the user presses Go.
    void press_go()
    {
        // A good run closes the dialog, so a second press in the same test needs it shown again.
        // Showing it also gives the visibility checks their meaning, since a dialog that was not
        // shown would count as hidden from the start.
        dialog->show();
        QTest::mouseClick(dialog->go_button, Qt::LeftButton);
    }

    void run_input_tab(const QString &text)
    {
        // The source must be switched to the input tab, or the run would look at the file list,
        // which is empty in these tests.
        dialog->input_button->setChecked(true);
        h->set_input_tab(text);
        press_go();
    }
};

void MltDialogTest::init()
{
    h = std::make_unique<DialogFixture>();
    dialog = new WatchedMLT(h->controller.get());
    // Reset by hand because this member belongs to the long-lived test object and not to the
    // fixture.
    accepted = 0;
    // The connection ends with the dialog, so the count comes from the current dialog alone.
    connect(dialog, &QDialog::accepted, this, [this] { ++accepted; });
}

void MltDialogTest::cleanup()
{
    // The dialog goes first because it was given a pointer to the fixture's controller; resetting
    // h first would leave it with a dangling pointer during its own destruction.
    delete dialog;
    dialog = nullptr;
    h.reset();
}

void MltDialogTest::builds_its_widgets_in_order()
{
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Mean Length of Turn"));
    QCOMPARE(dialog->skip, 0);
    QCOMPARE(dialog->max_utts, 999999);

    QCOMPARE(dialog->count_group->title(), QStringLiteral("Count"));
    QCOMPARE(dialog->words_button->text(), QStringLiteral("Words"));
    QCOMPARE(dialog->ms_button->text(), QStringLiteral("Seconds"));
    QVERIFY(dialog->words_button->isChecked());
    QVERIFY(!dialog->ms_button->isChecked());
    // Checking one radio button has to clear the other, which shows that the two exclude each
    // other.
    dialog->ms_button->setChecked(true);
    QVERIFY(!dialog->words_button->isChecked());
    QCOMPARE(dialog->count_box_layout->alignment(), Qt::AlignCenter);

    QCOMPARE(dialog->unint_words_box->text(), QStringLiteral("Count unintelligible words"));
    QCOMPARE(dialog->unint_utts_box->text(), QStringLiteral("Count utterances with unintelligible words"));
    QCOMPARE(dialog->no_words_box->text(), QStringLiteral("Count utterances with no words"));
    QVERIFY(!dialog->unint_words_box->isChecked());
    QVERIFY(dialog->unint_utts_box->isChecked());
    QVERIFY(dialog->no_words_box->isChecked());
    QCOMPARE(dialog->skip_label->text(), QStringLiteral("Skip first"));
    QCOMPARE(dialog->skip_box->text(), QStringLiteral("0"));
    QCOMPARE(dialog->utts_label->text(), QStringLiteral("utterances"));
    QCOMPARE(dialog->max_label->text(), QStringLiteral("Read a maximum of"));
    // The maximum starts blank although max_utts starts at 999999: the stored number is not shown
    // to the user, unlike the 0 of the skip field.
    QCOMPARE(dialog->max_box->text(), QString());
    QCOMPARE(dialog->utts2_label->text(), QStringLiteral("utterances"));
    QCOMPARE(dialog->tier_combo->currentText(), QStringLiteral("Child"));

    QVBoxLayout *rows = dialog->main_layout;
    // The exact count catches a row added or removed anywhere. The checks below then fix the place
    // of each row by index, so a new row means new numbers here.
    QCOMPARE(rows->count(), 10);
    QCOMPARE(rows->itemAt(0)->widget(), dialog->input_group);
    QCOMPARE(rows->itemAt(1)->widget(), dialog->output_group);
    QCOMPARE(rows->itemAt(2)->widget(), dialog->count_group);
    QVERIFY(rows->itemAt(3)->layout()->indexOf(dialog->tier_combo) >= 0);
    QCOMPARE(rows->itemAt(4)->widget(), dialog->unint_words_box);
    QCOMPARE(rows->itemAt(5)->widget(), dialog->unint_utts_box);
    QCOMPARE(rows->itemAt(6)->widget(), dialog->no_words_box);
    QCOMPARE(rows->itemAt(7)->layout(), dialog->skip_layout);
    QCOMPARE(dialog->skip_layout->indexOf(dialog->skip_box), 1);
    QCOMPARE(rows->itemAt(8)->layout(), dialog->max_layout);
    QCOMPARE(dialog->max_layout->indexOf(dialog->max_box), 1);
    QVERIFY(rows->itemAt(9)->layout()->indexOf(dialog->go_button) >= 0);
}

void MltDialogTest::reads_the_fields_data()
{
    // The rows are shared with the other length dialog; the argument is the name that its messages
    // begin with. They must supply the five columns fetched by reads_the_fields(), with the same
    // names and types.
    skip_and_maximum_rows(QStringLiteral("MLT"));
}

void MltDialogTest::reads_the_fields()
{
    QFETCH(QString, skip_text);
    QFETCH(QString, max_text);
    QFETCH(qint64, skip);
    QFETCH(qint64, max_utts);
    QFETCH(QString, message);

    dialog->show();
    // Values that differ from the starting 0 and 999999, so a row can tell a number that was left
    // alone from one that was set back to its default.
    dialog->skip = 5;
    dialog->max_utts = 7;
    dialog->skip_box->setText(skip_text);
    dialog->max_box->setText(max_text);
    // Called directly and not through Go, so the result depends on the two fields and not on an
    // input being there.
    dialog->validate();

    QCOMPARE(dialog->skip, skip);
    QCOMPARE(dialog->max_utts, max_utts);
    // A refused row expects exactly one message, a good row none.
    QCOMPARE(h->message_texts(), message.isEmpty() ? QStringList() : QStringList{message});
    for (const prompts::Message &m : h->messages) {
        QCOMPARE(m.icon, QMessageBox::NoIcon);
        QCOMPARE(m.parent, nullptr);
    }
    // Closed (accepted) exactly when both fields are good.
    QCOMPARE(dialog->isVisible(), !message.isEmpty());
    // Checked besides visibility, because a dialog that was hidden or rejected would also be off
    // the screen.
    QCOMPARE(accepted, message.isEmpty() ? 1 : 0);
}

void MltDialogTest::hides_itself_before_the_first_input()
{
    // The names run against the alphabet, so the expected text below also shows that inputs keep
    // the order of the list.
    const QString first = h->write_file(QStringLiteral("z.cha"), "*CHI:\tone two .\n");
    const QString second = h->write_file(QStringLiteral("y.cha"), "*CHI:\tthree .\n");
    h->choose_files({first, second});

    press_go();

    // Two entries, both false: the dialog was gone before the first input and stayed gone for the
    // second.
    QCOMPARE(dialog->visible_at_input, (QList<bool>{false, false}));
    QCOMPARE(accepted, 1);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    // A deviation needs two turns, so one turn gives a plain "0" while its mean keeps a decimal.
    // Blocks are parted by an empty line, and the last ends with one line feed.
    QCOMPARE(h->console_text(), first + QStringLiteral("\nTurns: 1, Words: 2, MLT: 2.0, Std dev: 0\n\n") + second
                                    + QStringLiteral("\nTurns: 1, Words: 1, MLT: 1.0, Std dev: 0\n"));

    // Shown again from the menu, it closes again on the next good run.
    press_go();
    QCOMPARE(accepted, 2);
    QVERIFY(!dialog->isVisible());
}

void MltDialogTest::stays_open_after_a_field_message()
{
    // The skip field keeps its "0", which is good, so the message has to be about the maximum.
    dialog->max_box->setText(QStringLiteral("lots"));
    run_input_tab(QStringLiteral("*CHI:\tone two .\n*MOT:\tyes .\n*CHI:\tthree .\n"));
    QCOMPARE(h->message_texts(), QStringList{max_message});
    QVERIFY(dialog->visible_at_input.isEmpty()); // the run stopped before any input
    QVERIFY(dialog->isVisible());
    QCOMPARE(accepted, 0);
    QCOMPARE(h->console_text(), QString());
}

void MltDialogTest::stays_open_when_the_run_stops_first()
{
    // A field that would be refused if it were read. The one message below is about the file list,
    // which shows that the input is checked before the fields.
    dialog->skip_box->setText(QStringLiteral("bad"));
    press_go(); // the file list is empty
    QCOMPARE(h->message_texts(), QStringList{QStringLiteral("Tolvi: Please select one or more files to process.")});
    QVERIFY(dialog->isVisible());
    QCOMPARE(accepted, 0);
    QCOMPARE(dialog->skip, 0);
}

void MltDialogTest::boxes_say_what_is_counted_data()
{
    // The rows work on three turns of the child: "a xxx b", "xxx" and "0".
    QTest::addColumn<bool>("unint_words");
    QTest::addColumn<bool>("unint_utts");
    QTest::addColumn<bool>("no_words");
    QTest::addColumn<QString>("figures");

    // The turns count 2, 0 and 0 words: 2 / 3 = 0.667. The squared distances add up to 2.667, and
    // divided by n - 1 = 2 they give the root 1.155.
    QTest::newRow("as built") << false << true << true << "Turns: 3, Words: 2, MLT: 0.667, Std dev: 1.155";
    // Now each xxx is a word, so the turns count 3, 1 and 0: 4 / 3 = 1.333.
    QTest::newRow("count unintelligible words")
        << true << true << true << "Turns: 3, Words: 4, MLT: 1.333, Std dev: 1.528";
    // Both utterances with xxx go, and the "0" turn stays. One turn of no words has the mean
    // "0.0", unlike the "0" of a block without turns.
    QTest::newRow("leave out unintelligible utterances")
        << false << false << true << "Turns: 1, Words: 0, MLT: 0.0, Std dev: 0";
    // The "xxx" turn goes as well as the "0" turn, because its unintelligible word is not counted
    // and so leaves it with no words.
    QTest::newRow("leave out turns without words")
        << false << true << false << "Turns: 1, Words: 2, MLT: 2.0, Std dev: 0";
}

void MltDialogTest::boxes_say_what_is_counted()
{
    QFETCH(bool, unint_words);
    QFETCH(bool, unint_utts);
    QFETCH(bool, no_words);
    QFETCH(QString, figures);

    dialog->unint_words_box->setChecked(unint_words);
    dialog->unint_utts_box->setChecked(unint_utts);
    dialog->no_words_box->setChecked(no_words);
    // The mother's lines part the child's utterances into three turns; without them they would run
    // together into one.
    run_input_tab(QStringLiteral("*CHI:\ta xxx b .\n*MOT:\tok .\n*CHI:\txxx .\n*MOT:\tok .\n"
                                 "*CHI:\t0 .\n*MOT:\tok .\n"));
    QCOMPARE(h->console_text(), QStringLiteral("Input tab\n") + figures + u'\n');
}

void MltDialogTest::writes_one_block_per_input_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("seconds");
    QTest::addColumn<int>("speaker");
    QTest::addColumn<QString>("figures");

    // Fifteen turns of 2 words and one of 3 make 33 words in 16 turns, a mean of exactly 2.0625.
    // Sixteenths are exact in binary, so this is a true tie at the third decimal.
    QString sixteen;
    for (int i = 0; i < 15; ++i)
        sixteen += QStringLiteral("*CHI:\tw w .\n*MOT:\tok .\n");
    sixteen += QStringLiteral("*CHI:\tw w w .\n");

    // Turns of 3, 3 and 2 words: 8 / 3 = 2.667.
    QTest::newRow("8 words in 3 turns")
        << QStringLiteral("*CHI:\ta b c .\n*MOT:\tx .\n*CHI:\td e f .\n*MOT:\ty .\n*CHI:\tg h .\n") << false << 0
        << "Turns: 3, Words: 8, MLT: 2.667, Std dev: 0.577";
    // Equal turns have a computed deviation of "0.0", whereas a single turn has the fixed "0".
    QTest::newRow("6 words in 2 equal turns")
        << QStringLiteral("*CHI:\ta b c .\n*MOT:\tx .\n*CHI:\td e f .\n") << false << 0
        << "Turns: 2, Words: 6, MLT: 3.0, Std dev: 0.0";
    // The line that begins with a tab continues the utterance above it, so its two words belong to
    // the same turn.
    QTest::newRow("5 words in 1 turn") << QStringLiteral("*CHI:\ta b c\n\td e .\n") << false << 0
                                       << "Turns: 1, Words: 5, MLT: 5.0, Std dev: 0";
    // 2.0625 goes to 2.062, the even neighbour; rounding halves up would give 2.063.
    QTest::newRow("33 words in 16 turns: tie to even") << sixteen << false << 0
                                                       << "Turns: 16, Words: 33, MLT: 2.062, Std dev: 0.25";
    // The times are in milliseconds: 1.5 s and 2.25 s add up to 3.75 s. The literals are split
    // after \x15 because a hex escape would otherwise swallow the digits that follow. The
    // deviation 0.5303 is written as 0.53, without a trailing zero.
    QTest::newRow("3.75 seconds in 2 turns")
        << QStringLiteral("*CHI:\ta . \x15" "0_1500\x15\n*MOT:\tx .\n*CHI:\tc . \x15" "2000_4250\x15\n") << true
        << 0 << "Turns: 2, Seconds: 3.75, MLT: 1.875, Std dev: 0.53";
    QTest::newRow("seconds of the mother")
        << QStringLiteral("*MOT:\tlook . \x15" "0_4000\x15\n*CHI:\toh . \x15" "4000_5000\x15\n") << true << 1
        << "Turns: 1, Seconds: 4.0, MLT: 4.0, Std dev: 0";
    // The end lies before the start, and the difference of 1000 - 3500 ms is reported as -2.5 s,
    // neither dropped nor raised to zero.
    QTest::newRow("negative seconds")
        << QStringLiteral("*CHI:\ta . \x15" "3500_1000\x15\n") << true << 0
        << "Turns: 1, Seconds: -2.5, MLT: -2.5, Std dev: 0";
    // An utterance without a time mark makes no turn when seconds are counted, so all four figures
    // are a plain "0".
    QTest::newRow("zero block, seconds") << QStringLiteral("*CHI:\tno time marks here .\n") << true << 0
                                         << "Turns: 0, Seconds: 0, MLT: 0, Std dev: 0";
    QTest::newRow("zero block, words") << QStringLiteral("*MOT:\tonly the mother .\n") << false << 0
                                       << "Turns: 0, Words: 0, MLT: 0, Std dev: 0";
}

void MltDialogTest::writes_one_block_per_input()
{
    QFETCH(QString, text);
    QFETCH(bool, seconds);
    QFETCH(int, speaker);
    QFETCH(QString, figures);

    (seconds ? dialog->ms_button : dialog->words_button)->setChecked(true);
    // Index 0 is the child and index 1 the mother.
    dialog->tier_combo->setCurrentIndex(speaker);
    run_input_tab(text);
    QCOMPARE(h->console_text(), QStringLiteral("Input tab\n") + figures + u'\n');
    QVERIFY(h->messages.isEmpty());
}

void MltDialogTest::stored_values_carry_over_runs()
{
    const QString text = QStringLiteral("*CHI:\ta .\n*MOT:\tx .\n*CHI:\tb b .\n*MOT:\tx .\n*CHI:\tc c c .\n");

    // Both fields are bad, yet one message is expected: the skip field is read first, and its
    // refusal ends the check.
    dialog->skip_box->setText(QStringLiteral("abc"));
    dialog->max_box->setText(QStringLiteral("also bad"));
    run_input_tab(text);
    QCOMPARE(h->message_texts(), QStringList{skip_message});
    QCOMPARE(h->console_text(), QString());

    // The turns have 1, 2 and 3 words. Skipping one utterance and reading one leaves "b b", so 2
    // words in 1 turn.
    dialog->skip_box->setText(QStringLiteral("1"));
    dialog->max_box->setText(QStringLiteral("1"));
    run_input_tab(text);
    QCOMPARE(dialog->skip, 1);
    QCOMPARE(dialog->max_utts, 1);
    QVERIFY(h->console_text().endsWith(QStringLiteral("Turns: 1, Words: 2, MLT: 2.0, Std dev: 0\n")));

    // "2.0" is refused although its value is whole. The blank maximum is not taken up either, so
    // both stored numbers stay at 1.
    dialog->skip_box->setText(QStringLiteral("2.0"));
    dialog->max_box->setText(QString());
    run_input_tab(text);
    QCOMPARE(h->messages.size(), 2);
    QCOMPARE(dialog->skip, 1);
    QCOMPARE(dialog->max_utts, 1);
    QVERIFY(h->console_text().endsWith(QStringLiteral("Turns: 1, Words: 2, MLT: 2.0, Std dev: 0\n")));
}

void MltDialogTest::results_file_gets_three_lines_per_input()
{
    const QString first = h->write_file(QStringLiteral("one.cha"), "*CHI:\ta b .\n*MOT:\tx .\n*CHI:\tc .\n");
    // An empty file still gets its block, made of zeros.
    const QString second = h->write_file(QStringLiteral("two.cha"), "");
    h->choose_files({first, second});
    const QString results = h->dir.filePath(QStringLiteral("results.txt"));
    // Set directly, in place of a choice in the save dialog.
    dialog->output_file = results;
    dialog->output_file_button->setChecked(true);

    press_go();

    // In the file the last block also ends with an empty line, which the console text does not
    // have.
    QCOMPARE(QString::fromUtf8(read_bytes(results)),
             first + QStringLiteral("\nTurns: 2, Words: 3, MLT: 1.5, Std dev: 0.707\n\n") + second
                 + QStringLiteral("\nTurns: 0, Words: 0, MLT: 0, Std dev: 0\n\n"));
    QCOMPARE(h->console_text(), QStringLiteral("Results written to file ") + results);
}

// A transcript as a researcher has it: headers, a wrapped comment header,
// continuation lines of a main line and of a %mor tier, retracing and
// replacement codes, pauses, events, time marks, commas and an
// unintelligible utterance.
void MltDialogTest::end_to_end_on_a_transcript()
{
    h->choose_files({family_transcript()});

    // As built: words of the child.
    press_go();
    // The first run can be compared whole because the console was empty. Later runs add to it, so
    // they are checked by their ending.
    QCOMPARE(h->console_text(),
             family_transcript() + QStringLiteral("\nTurns: 3, Words: 19, MLT: 6.333, Std dev: 5.774\n"));

    // Seconds of the child, from the time marks.
    dialog->ms_button->setChecked(true);
    press_go();
    // 8.5 s / 3 = 2.833.
    QVERIFY(h->console_text().endsWith(family_transcript()
                                       + QStringLiteral("\nTurns: 3, Seconds: 8.5, MLT: 2.833, Std dev: 2.021\n")));

    // Seconds of the child without the unintelligible utterance.
    dialog->unint_utts_box->setChecked(false);
    press_go();
    // The utterance took 1 s, from 8.5 to 7.5. The number of turns stays at 3, so its turn still
    // has other timed speech.
    QVERIFY(h->console_text().endsWith(family_transcript()
                                       + QStringLiteral("\nTurns: 3, Seconds: 7.5, MLT: 2.5, Std dev: 2.179\n")));

    // Words of the mother into a results file.
    const QString results = h->dir.filePath(QStringLiteral("mlt.txt"));
    dialog->output_file = results;
    dialog->output_file_button->setChecked(true);
    // The dialog keeps its widgets from run to run, so counting has to be set back from seconds to
    // words.
    dialog->words_button->setChecked(true);
    dialog->tier_combo->setCurrentIndex(1);
    press_go();
    QCOMPARE(QString::fromUtf8(read_bytes(results)),
             family_transcript() + QStringLiteral("\nTurns: 3, Words: 10, MLT: 3.333, Std dev: 1.155\n\n"));

    // One acceptance for each of the four runs.
    QCOMPARE(accepted, 4);
    QVERIFY(h->messages.isEmpty());
    QVERIFY(h->controller->logger.records().filter(QStringLiteral("ERROR")).isEmpty());
}

QTEST_MAIN(MltDialogTest)
#include "tst_mlt_dialog.moc"

// The word frequency dialog: its widgets, the top field's check (closing
// the dialog or stopping the run with its one message), the word-list file
// and its questions, and whole runs driven as a user would (set the
// widgets, press Go, read the console or the results file).

#include "FreqDialog.h"

#include "DialogFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {

const QString top_message =
    QStringLiteral("Frequency: Please enter an integer or blank in the 'Top results' field.");
// The ratio for texts with three tokens of two types, such as "the dog the". Several tests share
// it, so those texts must keep this shape.
const QString ratio_2_3 = QStringLiteral("Type/token ratio (TTR) = 2 / 3 = 0.6666666666666666");

// A frequency dialog that notes whether it was on the screen when each
// input reached it.
class WatchedFreq : public FreqDialog {
public:
    using FreqDialog::FreqDialog;

    // Holds one entry per input, in order. An empty list therefore means that no input was handed
    // on at all.
    QList<bool> visible_at_input;

    // Visibility is noted before the base class does its work, so the entry shows the state at the
    // moment the input arrives. The count itself is left unchanged.
    void proc_views(const chat::Lines &lines, const QString &file) override
    {
        visible_at_input.append(isVisible());
        FreqDialog::proc_views(lines, file);
    }
};

} // namespace

// Qt Test calls init() before and cleanup() after each test function, and for data-driven ones
// around each row. Every row therefore starts with a new fixture, an untouched dialog and an empty
// console.
class FreqDialogTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void builds_its_widgets_in_order();
    void top_field_data();
    void top_field();
    void one_message_however_many_files();
    void options_reach_the_count_data();
    void options_reach_the_count();
    void results_file_holds_every_block();
    void console_shows_each_block_from_its_start();
    void invalid_pattern_ends_the_run();
    void word_list_read_and_used();
    void word_list_without_words_asks_again();
    void word_list_that_cannot_be_read();
    void end_to_end_on_a_transcript();

private:
    std::unique_ptr<DialogFixture> h;
    // Owned by this class through init() and cleanup(). It works on the fixture's controller, so
    // it must be deleted before `h`.
    WatchedFreq *dialog = nullptr;
    int accepted = 0;
    // Consumed from the front. Once the queue is empty the question is answered No, so a test that
    // queues nothing can't be caught in a loop of repeated questions.
    QList<int> answers; // to the Yes/No question, in order

    // The menu shows the dialog again; the user presses Go.
    void press_go()
    {
        // A run that passes the field check closes the dialog, so tests that press Go twice need
        // it shown again before the click.
        dialog->show();
        QTest::mouseClick(dialog->go_button, Qt::LeftButton);
    }

    QString run_input_tab(const QString &text)
    {
        // Returns the whole console, including text from earlier runs in the same test. Callers
        // that run twice therefore compare the end of the string.
        dialog->input_button->setChecked(true);
        h->set_input_tab(text);
        press_go();
        return h->console_text();
    }

    void choose_word_list(const QString &path)
    {
        // The path is what the file dialog will answer, and an empty one stands for Cancel. It
        // must be set before the click, because the click opens the dialog and handles its answer.
        h->open_answer = path;
        QTest::mouseClick(dialog->choose_words_button, Qt::LeftButton);
    }
};

void FreqDialogTest::init()
{
    h = std::make_unique<DialogFixture>();
    // Message boxes as the fixture answers them, but the Yes/No question
    // takes the next answer queued.
    answers.clear();
    // Set after the fixture is built, so that this handler is the one in force. It records each
    // message first, which lets tests count and inspect boxes whatever the answer was.
    prompts::hooks().message = [this](const prompts::Message &m) {
        h->messages.append(m);
        if (m.buttons == (QMessageBox::Yes | QMessageBox::No))
            return answers.isEmpty() ? int(QMessageBox::No) : answers.takeFirst();
        return int(QMessageBox::Ok);
    };
    dialog = new WatchedFreq(h->controller.get());
    accepted = 0;
    // The connection goes away with the dialog that sends the signal. As init() makes a new dialog
    // each time, the counter rises once per acceptance and not once per earlier connection.
    connect(dialog, &QDialog::accepted, this, [this] { ++accepted; });
}

void FreqDialogTest::cleanup()
{
    // The dialog goes first because it was built on the fixture's controller; resetting `h` before
    // it would leave the dialog with a dangling pointer during its destruction.
    delete dialog;
    dialog = nullptr;
    h.reset();
}

void FreqDialogTest::builds_its_widgets_in_order()
{
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Frequencies"));
    // No list at all is a state of its own, different from a list that was read and held no words.
    QVERIFY(!dialog->word_list);
    QCOMPARE(dialog->output_file_button->text(), QStringLiteral("Text File"));

    QCOMPARE(dialog->count_group->title(), QStringLiteral("Count"));
    QCOMPARE(dialog->words_button->text(), QStringLiteral("Words"));
    QCOMPARE(dialog->lemmas_button->text(), QStringLiteral("Lemmas"));
    QCOMPARE(dialog->morph_button->text(), QStringLiteral("Morphemes"));
    QCOMPARE(dialog->sort_group->title(), QStringLiteral("Sort results"));
    QCOMPARE(dialog->freq_button->text(), QStringLiteral("By frequency"));
    QCOMPARE(dialog->alpha_button->text(), QStringLiteral("Alphabetically"));
    QVERIFY(dialog->words_button->isChecked());
    QVERIFY(!dialog->lemmas_button->isChecked());
    QVERIFY(!dialog->morph_button->isChecked());
    QVERIFY(dialog->freq_button->isChecked());
    QVERIFY(!dialog->alpha_button->isChecked());
    QCOMPARE(dialog->count_group->layout()->alignment(), Qt::AlignCenter);
    QCOMPARE(dialog->sort_group->layout()->alignment(), Qt::AlignCenter);

    // One radio button per box; the two boxes are independent.
    dialog->morph_button->setChecked(true);
    // Choosing Morphemes clears Words but leaves By frequency alone. If all the radio buttons
    // shared one group, this choice would clear the sort order too.
    QVERIFY(!dialog->words_button->isChecked());
    QVERIFY(dialog->freq_button->isChecked());
    dialog->alpha_button->setChecked(true);
    QVERIFY(!dialog->freq_button->isChecked());
    QVERIFY(dialog->morph_button->isChecked());

    QCOMPARE(dialog->words_box->text(), QStringLiteral("Count only words from file"));
    QCOMPARE(dialog->choose_words_button->text(), QStringLiteral("Choose..."));
    QCOMPARE(dialog->pat_box->text(), QStringLiteral("Count words matching pattern"));
    QCOMPARE(dialog->top_label->text(), QStringLiteral("Display only the top"));
    QCOMPARE(dialog->res_label->text(), QStringLiteral("results"));
    QVERIFY(!dialog->words_box->isChecked());
    QVERIFY(!dialog->pat_box->isChecked());
    QCOMPARE(dialog->pat_edit->text(), QString());
    QCOMPARE(dialog->top_box->text(), QString());
    QCOMPARE(dialog->tier_combo->currentText(), QStringLiteral("Child"));

    QVBoxLayout *rows = dialog->main_layout;
    // The positions below rely on this count. A row added to the dialog shifts those after it, so
    // the indexes here have to move along with it.
    QCOMPARE(rows->count(), 9);
    QCOMPARE(rows->itemAt(0)->widget(), dialog->input_group);
    QCOMPARE(rows->itemAt(1)->widget(), dialog->output_group);
    QCOMPARE(rows->itemAt(2)->widget(), dialog->count_group);
    QCOMPARE(rows->itemAt(3)->widget(), dialog->sort_group);
    QVERIFY(rows->itemAt(4)->layout()->indexOf(dialog->tier_combo) == 1);
    QCOMPARE(rows->itemAt(5)->layout()->indexOf(dialog->words_box), 0);
    QCOMPARE(rows->itemAt(5)->layout()->indexOf(dialog->choose_words_button), 1);
    QCOMPARE(rows->itemAt(6)->layout()->indexOf(dialog->pat_box), 0);
    QCOMPARE(rows->itemAt(6)->layout()->indexOf(dialog->pat_edit), 1);
    QCOMPARE(rows->itemAt(7)->layout()->indexOf(dialog->top_label), 0);
    QCOMPARE(rows->itemAt(7)->layout()->indexOf(dialog->top_box), 1);
    QCOMPARE(rows->itemAt(7)->layout()->indexOf(dialog->res_label), 2);
    QVERIFY(rows->itemAt(8)->layout()->indexOf(dialog->go_button) >= 0);
}

void FreqDialogTest::top_field_data()
{
    QTest::addColumn<QString>("top");
    QTest::addColumn<bool>("good");

    QTest::newRow("empty") << "" << true;
    QTest::newRow("blanks") << "   " << true;
    QTest::newRow("whole number") << "12" << true;
    QTest::newRow("blanks around") << " 12 " << true;
    // Signs are accepted by the field check, even a minus. These rows show that the run goes
    // ahead, not how many results such a number leaves.
    QTest::newRow("minus") << "-3" << true;
    QTest::newRow("plus") << "+7" << true;
    QTest::newRow("decimal fraction") << "1.5" << false;
    QTest::newRow("letters") << "abc" << false;
    QTest::newRow("digits and a letter") << "12a" << false;
    QTest::newRow("two numbers") << "1 2" << false;
    // Digits alone aren't enough: this value is larger than 18446744073709551615, the largest
    // unsigned 64-bit integer, and must be refused like any other text that is no integer.
    QTest::newRow("beyond 64 bits") << "99999999999999999999" << false;
}

void FreqDialogTest::top_field()
{
    QFETCH(QString, top);
    QFETCH(bool, good);

    // The results file is set up for the refused rows as well, so that they can show it was never
    // created.
    const QString results = h->dir.filePath(QStringLiteral("results.txt"));
    dialog->output_file = results;
    dialog->output_file_button->setChecked(true);
    dialog->top_box->setText(top);
    run_input_tab(QStringLiteral("*CHI:\tthe dog the .\n"));

    if (good) {
        QVERIFY(h->messages.isEmpty());
        QCOMPARE(accepted, 1);
        QVERIFY(!dialog->isVisible());
        // One input was read, and the dialog was already off the screen by then: it closes before
        // the run starts, not after it.
        QCOMPARE(dialog->visible_at_input, QList<bool>{false});
        // Only the start is compared, since what follows depends on the number in the field. In
        // the results file a comma separates word and count, where the console has a colon.
        QVERIFY(QString::fromUtf8(read_bytes(results)).startsWith(QStringLiteral("File: Input tab\nthe, 2\n")));
    } else {
        // One field message, the dialog open, nothing read or written.
        QCOMPARE(h->message_texts(), QStringList{top_message});
        QCOMPARE(h->messages[0].icon, QMessageBox::NoIcon);
        QCOMPARE(h->messages[0].parent, nullptr);
        QCOMPARE(accepted, 0);
        QVERIFY(dialog->isVisible());
        // The field is checked before any input is handed on, so a bad value can't leave half a
        // run behind.
        QVERIFY(dialog->visible_at_input.isEmpty());
        QVERIFY(!QFileInfo::exists(results));
        QCOMPARE(h->console_text(), QString());
        // The rejected text stays in the field, so the user can correct it instead of typing it
        // again.
        QCOMPARE(dialog->top_box->text(), top);
    }
}

void FreqDialogTest::one_message_however_many_files()
{
    // Two files would give two messages if the check were made for each input. The single message
    // shows that it is made once for the whole run.
    h->choose_files({h->write_file(QStringLiteral("a.cha"), "*CHI:\ta .\n"),
                     h->write_file(QStringLiteral("b.cha"), "*CHI:\tb .\n")});
    dialog->top_box->setText(QStringLiteral("x"));
    press_go();
    QCOMPARE(h->message_texts(), QStringList{top_message});
    QCOMPARE(h->console_text(), QString());
}

void FreqDialogTest::options_reach_the_count_data()
{
    // `setting` is a keyword which the test function turns into widget changes. A new row needs a
    // matching branch there, or it silently runs with the defaults.
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("console");

    // Words, morphemes and lemmas each give three tokens of two types for the child, so one ratio
    // serves all these rows. The leading line break makes the empty line after the counts.
    const QString ratio = QLatin1Char('\n') + ratio_2_3 + QLatin1Char('\n');
    QTest::newRow("as built: words of the child by frequency")
        << "" << "the: 2\ndogs: 1\n" + ratio;
    QTest::newRow("alphabetically") << "alpha" << "dogs: 1\nthe: 2\n" + ratio;
    QTest::newRow("speaker: mother") << "mother" << "ball: 1\n\nType/token ratio (TTR) = 1 / 1 = 1.0\n";
    QTest::newRow("morphemes") << "morphemes"
                               << "det:art|the: 2\nn|dog-PL: 1\n" + ratio;
    QTest::newRow("lemmas") << "lemmas" << "the: 2\ndog: 1\n" + ratio;
    // The pattern "o" is found in "dogs" but not in "the". The ratio is left out because the
    // counts no longer cover all the child's words.
    QTest::newRow("pattern: no ratio") << "pattern" << "dogs: 1\n";
    QTest::newRow("pattern of blanks: no pattern") << "blank pattern" << "the: 2\ndogs: 1\n" + ratio;
    QTest::newRow("pattern typed but not ticked") << "unticked pattern" << "the: 2\ndogs: 1\n" + ratio;
    QTest::newRow("top 1: no ratio") << "top" << "the: 2\n";
    // Zero means no limit here, so the full list and the ratio appear, just as with an empty
    // field.
    QTest::newRow("top 0: the ratio") << "top 0" << "the: 2\ndogs: 1\n" + ratio;
}

void FreqDialogTest::options_reach_the_count()
{
    QFETCH(QString, setting);
    QFETCH(QString, console);

    if (setting == QLatin1String("alpha"))
        dialog->alpha_button->setChecked(true);
    if (setting == QLatin1String("mother"))
        dialog->tier_combo->setCurrentIndex(1);
    if (setting == QLatin1String("morphemes"))
        dialog->morph_button->setChecked(true);
    if (setting == QLatin1String("lemmas"))
        dialog->lemmas_button->setChecked(true);
    // Matches three keywords: "pattern", "blank pattern" and "unticked pattern". The box is ticked
    // for the first two, and the edit gets "o" except in the blank case, so box and text are
    // tested apart.
    if (setting.endsWith(QLatin1String("pattern"))) {
        dialog->pat_box->setChecked(setting != QLatin1String("unticked pattern"));
        dialog->pat_edit->setText(setting == QLatin1String("blank pattern") ? QStringLiteral("  ")
                                                                            : QStringLiteral("o"));
    }
    if (setting.startsWith(QLatin1String("top")))
        dialog->top_box->setText(setting == QLatin1String("top") ? QStringLiteral("1") : QStringLiteral("0"));

    const QString text = run_input_tab(QStringLiteral(
        "*CHI:\tthe dogs the .\n%mor:\tdet:art|the n|dog-PL det:art|the .\n*MOT:\tball .\n%mor:\tn|ball .\n"));
    // The console is compared as a whole, which is possible because each row has its own fixture
    // and nothing was written before.
    QCOMPARE(text, QStringLiteral("File: Input tab\n") + console);
    QVERIFY(h->messages.isEmpty());
}

void FreqDialogTest::results_file_holds_every_block()
{
    const QString first = h->write_file(QStringLiteral("one.cha"), "@Begin\n*CHI:\tthe dog the .\n@End\n");
    // This file has no line by the child, who is the chosen speaker. It covers the empty count,
    // where the ratio must come out as "0 / 0 = 0" and not end in a division by zero.
    const QString second = h->write_file(QStringLiteral("two.cha"), "*MOT:\thello .\n");
    h->choose_files({first, second});
    const QString results = h->dir.filePath(QStringLiteral("results.txt"));
    dialog->output_file = results;
    dialog->output_file_button->setChecked(true);

    press_go();
    // Each block is closed by an empty line, the last one included. The second block has no word
    // lines, so the empty line before the ratio follows its file name directly.
    QCOMPARE(QString::fromUtf8(read_bytes(results)),
             QStringLiteral("File: ") + first + QStringLiteral("\nthe, 2\ndog, 1\n\n") + ratio_2_3
                 + QStringLiteral("\n\nFile: ") + second
                 + QStringLiteral("\n\nType/token ratio (TTR) = 0 / 0 = 0\n\n"));
    // The counts go to the file alone; the console gets just this notice.
    QCOMPARE(h->console_text(), QStringLiteral("Results written to file ") + results);

    // Cut to the top line: the cut's line break and the closing one.
    dialog->top_box->setText(QStringLiteral("1"));
    press_go();
    // Comparing the whole content shows that the second run replaced the file of the first instead
    // of adding to it. The cut also removes the ratio from both blocks, even from the one without
    // words.
    QCOMPARE(QString::fromUtf8(read_bytes(results)),
             QStringLiteral("File: ") + first + QStringLiteral("\nthe, 2\n\n\nFile: ") + second
                 + QStringLiteral("\n\n"));
}

void FreqDialogTest::console_shows_each_block_from_its_start()
{
    const QString first = h->write_file(QStringLiteral("one.cha"), "*CHI:\tthe dog the .\n");
    const QString second = h->write_file(QStringLiteral("two.cha"), "*CHI:\thello .\n");
    h->choose_files({first, second});
    // Text already in the console must survive the run, and the first new block has to start on a
    // line of its own after it.
    h->controller->get_console()->append(QStringLiteral("earlier results"));

    press_go();
    QCOMPARE(h->console_text(), QStringLiteral("earlier results\nFile: ") + first
                                    + QStringLiteral("\nthe: 2\ndog: 1\n\n") + ratio_2_3 + QStringLiteral("\n\nFile: ")
                                    + second + QStringLiteral("\nhello: 1\n\nType/token ratio (TTR) = 1 / 1 = 1.0\n"));
    // The view was brought back to where the last block begins.
    QCOMPARE(h->controller->get_console()->textCursor().block().text(), QStringLiteral("hello: 1"));
}

void FreqDialogTest::invalid_pattern_ends_the_run()
{
    dialog->pat_box->setChecked(true);
    // The group is never closed, so the regular expression cannot be compiled.
    dialog->pat_edit->setText(QStringLiteral("(dog"));
    const QString console = run_input_tab(QStringLiteral("*CHI:\tthe dog .\n"));

    // Nothing was written for the input; the frame reports the failure.
    QCOMPARE(console, QString());
    // The expected reason is taken from the engine itself, so the test doesn't depend on how a Qt
    // version words it.
    const QString engine_error = QRegularExpression(QStringLiteral("(dog")).errorString();
    QCOMPARE(h->warnings().size(), 1);
    QVERIFY2(h->warnings()[0].contains(QStringLiteral("(dog")), qPrintable(h->warnings()[0]));
    // Exactly one error: the failure is reported once, with the name of the step it came from in
    // front and the engine's reason after it.
    QCOMPARE(h->errors().size(), 1);
    QVERIFY(h->errors()[0].startsWith(QStringLiteral("ERROR: get_input: ")));
    QVERIFY(h->errors()[0].contains(engine_error));
}

void FreqDialogTest::word_list_read_and_used()
{
    // A byte-order mark, CR LF line ends, blank lines, blanks and a TAB
    // around a word.
    const QString path = h->write_file(QStringLiteral("words.txt"), "\xEF\xBB\xBF" "dog\r\n\r\n  the\t\r\n\r\n");
    // The literal above is split after the third byte because "d" is a hexadecimal digit and would
    // otherwise be read as part of the escape.
    choose_word_list(path);
    QCOMPARE(h->opens.size(), 1);
    QCOMPARE(h->opens[0].caption, QStringLiteral("Choose a word list file"));
    QCOMPARE(h->opens[0].directory, QString());
    QCOMPARE(h->opens[0].name_filters, QStringList{QStringLiteral("All Files (*.*)")});
    QCOMPARE(h->opens[0].parent, dialog);
    // The words keep the order of the file and are not sorted. The byte-order mark must not stick
    // to "dog", or that word would match nothing in a transcript.
    QCOMPARE(dialog->word_list, std::optional<QStringList>(QStringList{"dog", "the"}));
    QVERIFY(!dialog->words_box->isChecked()); // reading a list does not tick the box
    QVERIFY(h->messages.isEmpty());

    // Cancel keeps the list read before.
    choose_word_list(QString());
    QCOMPARE(dialog->word_list, std::optional<QStringList>(QStringList{"dog", "the"}));

    const QString text = QStringLiteral("*CHI:\tthe Dog dog cat the .\n");
    // The list is loaded but its box is not ticked, so all words count. "Dog" and "dog" are
    // separate types, giving 4 types in 5 tokens, and words with equal counts are sorted with
    // capitals first.
    QCOMPARE(run_input_tab(text), QStringLiteral("File: Input tab\nthe: 2\nDog: 1\ncat: 1\ndog: 1\n\n"
                                                 "Type/token ratio (TTR) = 4 / 5 = 0.8\n"));
    dialog->words_box->setChecked(true);
    // With the box ticked, "cat" goes and so does "Dog", as the list is matched with regard to
    // case. The ratio disappears, as it does with a pattern.
    QVERIFY(run_input_tab(text).endsWith(QStringLiteral("File: Input tab\nthe: 2\ndog: 1\n")));
}

void FreqDialogTest::word_list_without_words_asks_again()
{
    const QString blank = h->write_file(QStringLiteral("blank.txt"), " \n\t\n\n");
    const QString empty = h->write_file(QStringLiteral("empty.txt"), "");

    // No: no list.
    dialog->word_list = QStringList{QStringLiteral("old")};
    // No answer is queued, so the question gets No. A file of nothing but blanks, TABs and line
    // ends counts as having no words.
    choose_word_list(blank);
    QCOMPARE(h->messages.size(), 1);
    const prompts::Message &question = h->messages[0];
    QCOMPARE(question.title, QStringLiteral("Choose word list"));
    QCOMPARE(question.text, QStringLiteral("The file didn't contain any words\u2014try again?"));
    QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(question.parent, dialog);
    // Declining drops even the list held before, unlike a cancelled file dialog, which keeps it.
    QVERIFY(!dialog->word_list);

    // Yes, then a cancel in the second file dialog: the empty list stays,
    // and with the box ticked it filters nothing and keeps the ratio.
    answers = {int(QMessageBox::Yes)};
    h->open_answer = empty;
    // The first choice above already recorded one request. The second request therefore gets the
    // empty file, and the third, made after the Yes, gets an empty path, which is a cancel.
    prompts::hooks().open_file = [this](const prompts::FileRequest &r) {
        h->opens.append(r);
        return h->opens.size() == 2 ? h->open_answer : QString();
    };
    QTest::mouseClick(dialog->choose_words_button, Qt::LeftButton);
    QCOMPARE(h->opens.size(), 3);
    // One question from each file without words; the cancel in the last dialog asks nothing
    // further.
    QCOMPARE(h->messages.size(), 2);
    // The optional holds a value here, an empty list, whereas after the No it held none.
    QCOMPARE(dialog->word_list, std::optional<QStringList>(QStringList()));
    dialog->words_box->setChecked(true);
    QVERIFY(run_input_tab(QStringLiteral("*CHI:\tthe dog the .\n")).endsWith(ratio_2_3 + u'\n'));
}

void FreqDialogTest::word_list_that_cannot_be_read()
{
    dialog->word_list = QStringList{QStringLiteral("old")};
    // In UTF-8 the byte E9 starts a sequence of three, and the line break after it can't continue
    // that sequence. The file opens but can't be decoded.
    const QString bad = h->write_file(QStringLiteral("latin1.txt"), "caf\xE9\n");
    const QString missing = h->dir.filePath(QStringLiteral("missing.txt"));

    for (const QString &path : {bad, missing}) {
        // Cleared for each path, so that the count of one below belongs to this failure alone.
        h->messages.clear();
        choose_word_list(path);
        QCOMPARE(h->messages.size(), 1);
        const prompts::Message &box = h->messages[0];
        QCOMPARE(box.title, QStringLiteral("Open File"));
        QCOMPARE(box.icon, QMessageBox::NoIcon);
        QCOMPARE(box.parent, nullptr);
        QCOMPARE(box.buttons, QMessageBox::Ok);
        QVERIFY2(box.text.startsWith(QStringLiteral("Could not read from file ") + path + QStringLiteral("\nError: ")),
                 qPrintable(box.text));
        // The text must be longer than its fixed parts and the path together, so a reason really
        // follows "Error: ".
        QVERIFY(box.text.size() > QStringLiteral("Could not read from file \nError: ").size() + path.size());
        QVERIFY2(box.text.contains(path == bad ? QStringLiteral("UTF-8") : QStringLiteral("cannot open")),
                 qPrintable(box.text));
        // A failed read leaves the earlier list in place, for the undecodable file as well as for
        // the missing one.
        QCOMPARE(dialog->word_list, std::optional<QStringList>(QStringList{"old"}));
    }
}

// The shared transcript with headers, a wrapped comment, wrapped main and
// %mor lines, retracings, a replacement, pauses, events, commas, time marks
// without their marks and an unintelligible word.
void FreqDialogTest::end_to_end_on_a_transcript()
{
    const QString family = QStringLiteral(TOLVI_SOURCE_DIR "/tests/analyses/length/data/family.cha");
    h->choose_files({family});

    press_go();
    // The counts add up as 3 + 4 * 2 + 8 * 1 = 19 tokens, and the 13 lines are the types. Words
    // with equal counts are in order with "I" before the lower-case ones.
    QCOMPARE(h->console_text(),
             QStringLiteral("File: ") + family
                 + QStringLiteral("\nthe: 3\nI: 2\nbig: 2\nbye: 2\nwant: 2\nbox: 1\ncookie: 1\ngoing: 1\nin: 1\n"
                                  "mommy's: 1\none: 1\nuh: 1\nyes: 1\n\n"
                                  "Type/token ratio (TTR) = 13 / 19 = 0.6842105263157895\n"));

    dialog->lemmas_button->setChecked(true);
    dialog->alpha_button->setChecked(true);
    dialog->top_box->setText(QStringLiteral("4"));
    press_go();
    // The cut comes after the alphabetical sort: "bye" has the highest count of the four and still
    // stands last. As with any cut list, no ratio follows.
    QVERIFY2(h->console_text().endsWith(QStringLiteral("File: ") + family
                                        + QStringLiteral("\nbe: 1\nbig: 1\nbox: 1\nbye: 2\n")),
             qPrintable(h->console_text()));
}

// The tests create widgets, which need a QApplication; this macro sets one up before it runs them.
QTEST_MAIN(FreqDialogTest)
#include "test_freq_dialog.moc"

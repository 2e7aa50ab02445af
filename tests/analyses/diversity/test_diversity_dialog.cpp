// The lexical-diversity dialog as a user meets it: its rows, and runs
// started with Go over the input tab and over files, to the console and to
// a results file.

#include "DialogFixture.h"
#include "DiversityDialog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// `count` CHI utterances "w0 ... w4 ." with their %mor lines.
QByteArray transcript(int utterances, int distinct)
{
    QByteArray text = "@Begin\n@Participants:\tCHI Target_Child\n";
    // `k` runs on across utterances, so the words cycle through `distinct` instead of restarting
    // on each line. With 12 utterances and 30 distinct words, the 60 tokens hold w0 to w29 twice
    // each; with 2 and 10, w0 to w9 occur once.
    int k = 0;
    for (int u = 0; u < utterances; ++u) {
        QByteArray main = "*CHI:\t";
        QByteArray mor = "%mor:\t";
        for (int i = 0; i < 5; ++i, ++k) {
            const QByteArray w = "w" + QByteArray::number(k % distinct);
            main += w + ' ';
            // The stem equals the word on the main line, with a suffix added. The default Stems
            // count must drop "n|" and "-PL" to give the plain "w0 w1 ..." lines expected in the
            // results file.
            mor += "n|" + w + "-PL ";
        }
        // The mother's line between the child's utterances must stay out of the results. If her
        // "yes" were counted, the fixed line positions in the results file test would shift.
        text += main + ".\n" + mor + ".\n*MOT:\tyes .\n";
    }
    return text + "@End\n";
}

} // namespace

class TestDiversityDialog : public QObject {
    Q_OBJECT
private slots:
    // The hooks are shared by the whole program and outlive the fixture local to each test.
    // Resetting them keeps handlers set during one test from answering prompts in the next.
    void cleanup() { prompts::hooks() = prompts::Hooks(); }

    void construction()
    {
        DialogFixture f;
        DiversityDialog dialog(f.controller.get());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Lexical diversity"));
        QCOMPARE(dialog.count_group->title(), QStringLiteral("Count"));
        QCOMPARE(dialog.stems_button->text(), QStringLiteral("Stems"));
        QCOMPARE(dialog.words_button->text(), QStringLiteral("Words"));
        QCOMPARE(dialog.lemmas_button->text(), QStringLiteral("Lemmas"));
        QVERIFY(dialog.stems_button->isChecked());
        QVERIFY(!dialog.words_button->isChecked() && !dialog.lemmas_button->isChecked());
        dialog.lemmas_button->setChecked(true);
        QVERIFY(!dialog.stems_button->isChecked());
        // Read from, Output to, Count, Speaker (Tier):, the buttons.
        QCOMPARE(dialog.main_layout->count(), 5);
        QCOMPARE(dialog.main_layout->itemAt(2)->widget(), dialog.count_group);
        QCOMPARE(dialog.tier_label->text(), QStringLiteral("Speaker (Tier):"));
        QCOMPARE(dialog.tier_combo->currentText(), QStringLiteral("Child"));
        QVERIFY(dialog.go_button);
    }

    void too_few_words_on_the_console()
    {
        DialogFixture f;
        DiversityDialog dialog(f.controller.get());
        dialog.words_button->setChecked(true);
        // Three words are well under the 50 that a fit needs, so the run ends after the word line
        // with a plain notice in the console, and no message box appears.
        const QString console =
            f.run_tab(dialog, QStringLiteral("*CHI:\tI want cookie .\n*MOT:\tyou want cookie ?"));
        QCOMPARE(console,
                 QStringLiteral("Input tab\nI want cookie \n"
                                "Transcript Input tab does not contain enough words (50) to calculate diversity."));
        QCOMPARE(dialog.all_words.list(), (QStringList{"I", "want", "cookie"}));
        QVERIFY(f.messages.isEmpty());

        // The mother's words, by the speaker chooser.
        dialog.tier_combo->setCurrentIndex(1);
        // The console still holds the first run, hence the comparison of its end only. Starting at
        // "diversity." also pins the single line break between the two runs.
        QVERIFY(f.run_tab(dialog, f.controller->get_input()->toPlainText())
                    .endsWith(QStringLiteral("diversity.\nInput tab\nyou want cookie \n"
                                             "Transcript Input tab does not contain enough words (50) to calculate diversity.")));
        // The list holds the second run's words alone, so a run starts from an empty list and
        // doesn't add to the one before.
        QCOMPARE(dialog.all_words.list(), (QStringList{"you", "want", "cookie"}));
    }

    void fits_to_a_results_file()
    {
        DialogFixture f;
        DiversityDialog dialog(f.controller.get());
        // The source has to be replaced before Go is pressed. A fixed starting value makes the
        // random samples repeatable, though the checks below look at the layout and not at the
        // fitted numbers.
        dialog.random_source = std::make_unique<diversity::GeneratorSource>(4);
        // 60 tokens pass the limit of 50 and get fitted; the second file's 10 tokens do not. One
        // run thus covers both outcomes and shows that a short file doesn't disturb the one before
        // it.
        const QString a = f.write_file(QStringLiteral("a.cha"), transcript(12, 30));
        const QString b = f.write_file(QStringLiteral("b.cha"), transcript(2, 10));
        f.choose_files({a, b});
        dialog.input_files_button->setChecked(true);
        dialog.output_file_button->setChecked(true);
        dialog.output_file = f.dir.filePath(QStringLiteral("results.txt"));
        QTest::mouseClick(dialog.go_button, Qt::LeftButton);
        QVERIFY(f.messages.isEmpty());
        QVERIFY(f.errors().isEmpty());

        const QStringList lines = QString::fromUtf8(read_bytes(dialog.output_file)).split(u'\n');
        // a.cha: its name, 12 token lines, then three fits of title,
        // header, rule, 16 rows, an empty line, the best-fit line and two
        // empty lines; then b.cha with too few words.
        QCOMPARE(lines[0], a);
        QCOMPARE(lines[1], QStringLiteral("w0 w1 w2 w3 w4 "));
        // One name line plus 12 token lines put the first fit's title at index 13.
        qsizetype at = 13;
        for (int fit = 0; fit < 3; ++fit) {
            QCOMPARE(lines[at], QStringLiteral("Summary per N (least-squares fitted D):"));
            QCOMPARE(lines[at + 1], QStringLiteral("   N  TTR (avg)       \u03C3(T)           Best-fit D"));
            // Rows start after title, header and rule. N runs from 35 at offset 3 to 50 at offset
            // 18, which makes the 16 rows.
            QVERIFY(lines[at + 3].startsWith(QLatin1String("  35 ")));
            QVERIFY(lines[at + 18].startsWith(QLatin1String("  50 ")));
            QCOMPARE(lines[at + 19], QString());
            QVERIFY(lines[at + 20].startsWith(QLatin1String("Best-fit D = ")));
            QCOMPARE(lines[at + 21], QString());
            QCOMPARE(lines[at + 22], QString());
            // 3 heading lines, 16 rows, 1 empty line, 1 best-fit line and 2 empty lines make 23.
            // After three fits `at` is 13 + 69 = 82, where the second file's block begins.
            at += 23;
        }
        // Taking everything to the end makes a surplus line fail too. The last empty string comes
        // from splitting after the file's closing line break.
        QCOMPARE(lines.mid(at), (QStringList{b, "w0 w1 w2 w3 w4 ", "w5 w6 w7 w8 w9 ",
                                            "Transcript " + b + " does not contain enough words (50) to calculate diversity.",
                                            ""}));
        QCOMPARE(f.console_text(), QStringLiteral("Results written to file ") + dialog.output_file);
    }
};

QTEST_MAIN(TestDiversityDialog)
#include "test_diversity_dialog.moc"

// The tier filter's dialog: its widgets, the options it reads from them,
// and whole runs started with Go over the input tab and transcript files,
// to the console and to a results file.

#include "DialogFixture.h"
#include "FilterDialog.h"

#include "TextRules.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// One small transcript: two utterances of the child, one of the mother, and
// a continuation line in the child's last utterance.
const QByteArray transcript = "@Begin\n"
                              "@Participants:\tCHI Target_Child, MOT Mother\n"
                              "*CHI:\tmore cookie .\n"
                              "%mor:\tqn|more n|cookie .\n"
                              "%pho:\tm\xc9\x94 k\xca\x8aki\n"
                              "*MOT:\tyou want juice ?\n"
                              "%mor:\tpro|you v|want n|juice ?\n"
                              "*CHI:\tjuice please\n"
                              "\tnow .\n"
                              "%mor:\tn|juice co|please adv|now .\n"
                              "%gra:\t1|0|ROOT 2|1|COM 3|1|JCT\n"
                              "@End\n";

// The widgets' state for one run. A default Setting stands for a freshly built dialog: the first
// speaker, which is the child, no main text, three rows on the empty item, and Any.
struct Setting {
    int speaker = 0;
    QString main;
    // Positions in the three sub-tier boxes, given with the names of the enum below; texts holds
    // the match text of the row with the same index.
    int tiers[3] = {0, 0, 0};
    QString texts[3];
    bool all = false;
};

// Sets each widget that a Setting covers, so nothing from an earlier state remains. The two radio
// buttons exclude each other, which is why Any is chosen by checking its own button and not by
// unchecking All.
void apply(FilterDialog &d, const Setting &s)
{
    d.main_tier_combo->setCurrentIndex(s.speaker);
    d.main_search_box->setText(s.main);
    QComboBox *combos[] = {d.sub_tier1_combo, d.sub_tier2_combo, d.sub_tier3_combo};
    QLineEdit *boxes[] = {d.sub1_search_box, d.sub2_search_box, d.sub3_search_box};
    for (int i = 0; i < 3; ++i) {
        combos[i]->setCurrentIndex(s.tiers[i]);
        boxes[i]->setText(s.texts[i]);
    }
    (s.all ? d.all_button : d.any_button)->setChecked(true);
}

// Positions of the items in the sub-tier boxes, in the order of the dialog's sub_tiers list, with
// the empty item at 0. If that list is reordered, these values must follow. The enum is unscoped
// so that its names can be used directly as int indexes.
enum { None = 0, Pho = 1, Mor = 2, Gra = 3, Mod = 4 };

} // namespace

Q_DECLARE_METATYPE(Setting)

class TestFilterDialog : public QObject {
    Q_OBJECT

private slots:
    // The hooks are shared by the whole program and outlive a test's fixture. Qt Test calls this
    // after each function and each data row, also after a failed one, so no test starts with hooks
    // left by another.
    void cleanup() { prompts::hooks() = prompts::Hooks(); }

    void construction()
    {
        DialogFixture f;
        FilterDialog d(f.controller.get());
        QCOMPARE(d.windowTitle(), QStringLiteral("Filter"));
        QVERIFY(!d.tier_combo); // the frame's speaker row is not built
        QCOMPARE(d.main_tier_label->text(), QStringLiteral("Speaker (Tier):"));
        QCOMPARE(d.main_tier_combo->count(), 6);
        QCOMPARE(d.main_tier_combo->currentText(), QStringLiteral("Child"));
        QCOMPARE(d.main_tier_combo->itemText(5), QStringLiteral("Operator"));
        QCOMPARE(d.main_search_label->text(), QStringLiteral("Match:"));
        // Entry 0 is skipped because it goes with the empty item. The codes must line up with the
        // labels checked below: position 2 is "mor" and "Morpheme", position 4 is "mod" and
        // "Model".
        QCOMPARE(d.sub_tiers.mid(1), (QStringList{"pho", "mor", "gra", "mod"}));
        for (QComboBox *box : {d.sub_tier1_combo, d.sub_tier2_combo, d.sub_tier3_combo}) {
            QCOMPARE(box->count(), 5);
            QCOMPARE(box->currentIndex(), 0);
            QCOMPARE(box->itemText(0), QString());
            QCOMPARE(box->itemText(2), QStringLiteral("Morpheme"));
            QCOMPARE(box->itemText(4), QStringLiteral("Model"));
        }
        for (QLabel *label : {d.sub_tier1_label, d.sub_tier2_label, d.sub_tier3_label})
            QCOMPARE(label->text(), QStringLiteral("Sub-tier:"));
        for (QLabel *label : {d.sub1_search_label, d.sub2_search_label, d.sub3_search_label})
            QCOMPARE(label->text(), QStringLiteral("Match:"));
        for (QLineEdit *box : {d.main_search_box, d.sub1_search_box, d.sub2_search_box, d.sub3_search_box})
            QVERIFY(box->text().isEmpty());
        QCOMPARE(d.and_or_group->title(), QStringLiteral("Match"));
        QCOMPARE(d.any_button->text(), QStringLiteral("Any sub-tier"));
        QCOMPARE(d.all_button->text(), QStringLiteral("All sub-tiers"));
        QVERIFY(d.any_button->isChecked());
        d.all_button->setChecked(true);
        QVERIFY(!d.any_button->isChecked()); // one group: exactly one is checked
        QVERIFY(d.go_button);
    }

    // The options as the widgets hold them: rows left on the empty item
    // add nothing, whatever their boxes hold.
    void options_from_widgets()
    {
        DialogFixture f;
        FilterDialog d(f.controller.get());
        Setting s;
        // Index 3 must come back as the code INV: the options carry the speaker's code, not the
        // label or the position.
        s.speaker = 3;
        s.main = QStringLiteral("ball");
        s.tiers[1] = Gra;
        // The first row has a text but stays on the empty item, so it is dropped and the others
        // move up. The second row becomes entry 0 with gra and SUBJ; the third becomes entry 1
        // with mod and an empty text.
        s.texts[0] = QStringLiteral("ignored");
        s.texts[1] = QStringLiteral("SUBJ");
        s.tiers[2] = Mod;
        s.all = true;
        apply(d, s);
        const filtering::FilterOptions o = d.options();
        QCOMPARE(o.speaker, QStringLiteral("INV"));
        QCOMPARE(o.main_text, QStringLiteral("ball"));
        QCOMPARE(o.sub_tiers.size(), 2);
        QCOMPARE(o.sub_tiers[0].code, QStringLiteral("gra"));
        QCOMPARE(o.sub_tiers[0].text, QStringLiteral("SUBJ"));
        QCOMPARE(o.sub_tiers[1].code, QStringLiteral("mod"));
        QVERIFY(o.sub_tiers[1].text.isEmpty());
        QVERIFY(o.match_all);
    }

    // One transcript under several settings; the exact lines in the console
    // and in a results file, after the input's name line.
    void runs_data()
    {
        QTest::addColumn<Setting>("setting");
        QTest::addColumn<QStringList>("expected");
        const QString more = QStringLiteral("*CHI:\tmore cookie .");
        const QString more_mor = QStringLiteral("%mor:\tqn|more n|cookie .");
        // The phonetic letters are written as UTF-8 bytes. A hex escape runs on while hex digits
        // follow, so the blank after \x94 and the k after \x8a are what end these two.
        const QString more_pho = QString::fromUtf8("%pho:\tm\xc9\x94 k\xca\x8aki");
        // The continuation is expected with its line feed and tab, as it stands in the transcript,
        // although it is matched as one line.
        const QString juice = QStringLiteral("*CHI:\tjuice please\n\tnow .");
        const QString juice_mor = QStringLiteral("%mor:\tn|juice co|please adv|now .");
        const QString juice_gra = QStringLiteral("%gra:\t1|0|ROOT 2|1|COM 3|1|JCT");

        // One Setting is changed from row to row, and each row stores a copy of it as it is then.
        // Rows without a fresh Setting() before them build on the previous one, so moving or
        // removing a row can change those after it.
        Setting s;
        QTest::newRow("speaker only, the last utterance too") << s << QStringList{more, juice};
        s.speaker = 1;
        QTest::newRow("the mother") << s << QStringList{"*MOT:\tyou want juice ?"};
        s = Setting();
        s.tiers[0] = Mor;
        QTest::newRow("one sub-tier") << s << QStringList{more, more_mor, juice, juice_mor};
        s.texts[0] = QStringLiteral("COOKIE");
        QTest::newRow("sub-tier text, ignoring case") << s << QStringList{more, more_mor};
        s = Setting();
        s.main = QStringLiteral("cookie|juice");
        QTest::newRow("a | in the main text: the child's lines only") << s << QStringList{more, juice};
        s = Setting();
        s.tiers[0] = Pho;
        s.tiers[1] = Gra;
        QTest::newRow("two sub-tiers, Any") << s << QStringList{more, more_pho, juice, juice_gra};
        // Pho and Gra are still set from the row before. The first child utterance has %pho
        // without %gra and the second %gra without %pho, so All finds nothing. With Mor in place
        // of Pho, the second utterance has both.
        s.all = true;
        QTest::newRow("two sub-tiers, All") << s << QStringList{};
        s.tiers[0] = Mor;
        QTest::newRow("two sub-tiers, All, both found") << s << QStringList{juice, juice_mor, juice_gra};
        s = Setting();
        // In the transcript "please" ends one line and "now" begins the next. The text is found
        // because the two are joined with a blank before matching.
        s.main = QStringLiteral("please now");
        QTest::newRow("a joined continuation") << s << QStringList{juice};
        s = Setting();
        s.main = QStringLiteral("zebra");
        QTest::newRow("nothing found: the name line alone") << s << QStringList{};
    }
    void runs()
    {
        QFETCH(Setting, setting);
        QFETCH(QStringList, expected);
        DialogFixture f;
        const QString path = f.write_file(QStringLiteral("child.cha"), transcript);
        f.choose_files({path});
        FilterDialog d(f.controller.get());
        apply(d, setting);

        QTest::mouseClick(d.go_button, Qt::LeftButton);
        // Each console paragraph is one line; a continuation is a line of its own.
        QCOMPARE(f.console_text(), (QStringList{path} + expected).join(u'\n'));

        const QString results = f.dir.filePath(QStringLiteral("results.txt"));
        // The same dialog runs a second time, now into a file. The lines must be the same as on
        // the console, but the file also ends its last line with a line break. The checks for
        // messages and errors at the end cover both runs.
        d.output_file_button->setChecked(true);
        d.output_file = results;
        QTest::mouseClick(d.go_button, Qt::LeftButton);
        QCOMPARE(QString::fromUtf8(read_bytes(results)), (QStringList{path} + expected).join(u'\n') + u'\n');
        QVERIFY(f.messages.isEmpty());
        QVERIFY(f.errors().isEmpty());
    }

    // The input tab: its lines carry no line breaks, and a continuation is
    // already joined with a blank.
    void input_tab()
    {
        DialogFixture f;
        FilterDialog d(f.controller.get());
        d.sub_tier1_combo->setCurrentIndex(Mor);
        const QString console = f.run_tab(d, QString::fromUtf8(transcript));
        // The joined line holds a plain blank with no line feed, so the filter cannot tell where
        // the break was and writes the utterance on one line. The %pho and %gra lines are missing
        // because only the Mor row is set.
        QCOMPARE(console, QStringLiteral("Input tab\n*CHI:\tmore cookie .\n%mor:\tqn|more n|cookie .\n"
                                         "*CHI:\tjuice please now .\n%mor:\tn|juice co|please adv|now ."));
    }

    // Several inputs: each starts with its name line, also when nothing
    // of it is copied.
    void two_files_to_results_file()
    {
        DialogFixture f;
        // Both files end their lines with a carriage return and a line feed, while the results
        // hold line feeds alone. The first file has no line of the child, so its name is followed
        // directly by the second name. In the second file "bye" has no %mor line and is left out,
        // though it is the last line and has no break.
        const QString a = f.write_file(QStringLiteral("a.cha"), "*MOT:\thi .\r\n%mor:\tco|hi .\r\n");
        const QString b = f.write_file(QStringLiteral("b.cha"), "*CHI:\thi .\r\n%mor:\tco|hi .\r\n*CHI:\tbye .");
        f.choose_files({a, b});
        FilterDialog d(f.controller.get());
        d.sub_tier1_combo->setCurrentIndex(Mor);
        d.output_file_button->setChecked(true);
        d.output_file = f.dir.filePath(QStringLiteral("out.txt"));
        QTest::mouseClick(d.go_button, Qt::LeftButton);
        QCOMPARE(read_bytes(d.output_file), (a + u'\n' + b + u'\n' + "*CHI:\thi .\n%mor:\tco|hi .\n").toUtf8());
        QCOMPARE(f.console_text(), QStringLiteral("Results written to file ") + d.output_file);
    }

    // An invalid match text ends the run before anything of the input is
    // written, and the frame reports the pattern's error.
    void invalid_match_text()
    {
        DialogFixture f;
        const QString a = f.write_file(QStringLiteral("a.cha"), transcript);
        const QString b = f.write_file(QStringLiteral("b.cha"), transcript);
        f.choose_files({a, b});
        FilterDialog d(f.controller.get());
        // The faulty text sits in the third row while the first two stay empty, so the error must
        // come from a row that is not the first.
        d.sub_tier3_combo->setCurrentIndex(Gra);
        d.sub3_search_box->setText(QStringLiteral("ROOT("));
        d.output_file_button->setChecked(true);
        d.output_file = f.dir.filePath(QStringLiteral("out.txt"));
        QTest::mouseClick(d.go_button, Qt::LeftButton);
        // Not even the name line of the first file is written, so the patterns must be built
        // before the output of an input begins.
        QCOMPARE(read_bytes(d.output_file), QByteArray());

        // The engine is asked for its own wording, so the test does not depend on the phrases of
        // one Qt version.
        const QString engine_error = QRegularExpression(QStringLiteral("ROOT(")).errorString();
        // Two files are chosen but one message is expected: the run ends at the first input and
        // does not report the same pattern again for the second.
        QCOMPARE(f.messages.size(), 1);
        QCOMPARE(f.messages[0].icon, QMessageBox::Warning);
        QCOMPARE(f.messages[0].title, QStringLiteral("Tolvi"));
        QVERIFY2(f.messages[0].text.contains(QStringLiteral("\"ROOT(\"")), qPrintable(f.messages[0].text));
        QVERIFY2(f.messages[0].text.contains(engine_error), qPrintable(f.messages[0].text));
        QCOMPARE(f.errors().size(), 1);
        QVERIFY(f.errors()[0].startsWith(QStringLiteral("ERROR: get_input: ")));
    }
};

QTEST_MAIN(TestFilterDialog)
#include "test_filter_dialog.moc"

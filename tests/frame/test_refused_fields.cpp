// A refused option field ends the run in every analysis, driven as a user
// would: the one field message, and nothing read or written (the console as
// it was, a results file of an earlier run byte for byte the same). Then the
// field is put right and the same run writes its results as before.

#include "DialogFixture.h"
#include "LengthsDialog.h"
#include "MLTDialog.h"
#include "MLUDialog.h"
#include "ModelDialog.h"

#include <QComboBox>
#include <QLineEdit>

#include <functional>
#include <memory>

namespace {

// One analysis with one refused field: how to make it, how to spoil and
// mend the field, and what the message and a good run say.
struct Case {
    // Starts the row name; cases() has more than one entry for the same dialog, so the refused
    // field is named too.
    const char *name;
    // Gives a fresh dialog owned by the caller. The test calls it once per row, so a spoiled field
    // does not carry over to the next row.
    std::function<std::unique_ptr<Wendrel>(Controller *)> make;
    std::function<void(Wendrel &)> spoil;
    std::function<void(Wendrel &)> mend;
    // Compared together with text as one string, "title: text", in the form the fixture reports
    // messages.
    QString title;
    QString text;
    QString first_result; // the first results line of a good run
    // True when the dialog hides itself after a good run; the refused run must leave it visible
    // either way.
    bool hides_when_good;
};

// The cast is unchecked, so spoil and mend must name the same dialog type that make in their own
// entry builds.
template <typename Dialog>
Dialog &as(Wendrel &w)
{
    return static_cast<Dialog &>(w);
}

const QString skip_text = QStringLiteral("Please enter an integer or blank in the 'Skip first' field.");
const QString max_text = QStringLiteral("Please enter an integer or blank in the 'Maximum' field.");

// The list is built on the first call, when the tests already run, so skip_text and max_text are
// initialised by then. Later calls return the same list, which lets a data row refer to a case by
// its index.
const QList<Case> &cases()
{
    // Mended values differ on purpose: a padded zero, a signed zero, a cleared field and a plain
    // number are all accepted, and a limit of 12 is wide enough to leave the MLT figures
    // unchanged.
    static const QList<Case> all = {
        {"MLU skip first",
         [](Controller *c) { return std::make_unique<MLUDialog>(c); },
         [](Wendrel &w) { as<MLUDialog>(w).skip_box->setText(QStringLiteral("abc")); },
         [](Wendrel &w) { as<MLUDialog>(w).skip_box->setText(QStringLiteral(" 0 ")); },
         QStringLiteral("MLU"), skip_text, QStringLiteral("Utterances: 2, Morphemes: 6, MLU: 3.0, Std dev: 1.414"),
         false},
        {"MLU maximum",
         [](Controller *c) { return std::make_unique<MLUDialog>(c); },
         [](Wendrel &w) { as<MLUDialog>(w).max_box->setText(QStringLiteral("1.5")); },
         [](Wendrel &w) { as<MLUDialog>(w).max_box->clear(); },
         QStringLiteral("MLU"), max_text, QStringLiteral("Utterances: 2, Morphemes: 6, MLU: 3.0, Std dev: 1.414"),
         false},
        {"MLT skip first",
         [](Controller *c) { return std::make_unique<MLTDialog>(c); },
         [](Wendrel &w) { as<MLTDialog>(w).skip_box->setText(QStringLiteral("1e3")); },
         [](Wendrel &w) { as<MLTDialog>(w).skip_box->setText(QStringLiteral("+0")); },
         QStringLiteral("MLT"), skip_text, QStringLiteral("Turns: 2, Words: 5, MLT: 2.5, Std dev: 0.707"), true},
        {"MLT maximum",
         [](Controller *c) { return std::make_unique<MLTDialog>(c); },
         [](Wendrel &w) { as<MLTDialog>(w).max_box->setText(QStringLiteral("twelve")); },
         [](Wendrel &w) { as<MLTDialog>(w).max_box->setText(QStringLiteral("12")); },
         QStringLiteral("MLT"), max_text, QStringLiteral("Turns: 2, Words: 5, MLT: 2.5, Std dev: 0.707"), true},
        {"length tables maximum",
         [](Controller *c) { return std::make_unique<LengthsDialog>(c); },
         [](Wendrel &w) { as<LengthsDialog>(w).max_box->setText(QStringLiteral("2 3")); },
         [](Wendrel &w) { as<LengthsDialog>(w).max_box->setText(QStringLiteral("3")); },
         QStringLiteral("Length"), max_text, QStringLiteral("Words by length in characters"), false},
        {"comparison match, equal tiers",
         [](Controller *c) { return std::make_unique<ModelDialog>(c); },
         [](Wendrel &w) {
             // Both combos go to index 2 to make the tiers equal; mend moves only the first to 0,
             // which is enough to make them differ.
             as<ModelDialog>(w).sub_tier1_combo->setCurrentIndex(2);
             as<ModelDialog>(w).sub_tier2_combo->setCurrentIndex(2);
         },
         [](Wendrel &w) { as<ModelDialog>(w).sub_tier1_combo->setCurrentIndex(0); },
         QStringLiteral("Model"), QStringLiteral("The model and comparison tiers must be different."),
         QStringLiteral("go"), false},
    };
    return all;
}

const QByteArray earlier = "results of an earlier run\nsecond line, no line end";

} // namespace

class TestRefusedFields : public QObject {
    Q_OBJECT
private slots:
    void refused_field_stops_run_data();
    void refused_field_stops_run();
};

// Makes three rows from each case, so six cases give 18 runs.
void TestRefusedFields::refused_field_stops_run_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("to_file");
    QTest::addColumn<bool>("from_tab");
    for (int i = 0; i < cases().size(); ++i) {
        // A QByteArray lets + join the name and the suffix, which two plain C strings cannot do.
        const QByteArray name = cases()[i].name;
        QTest::newRow(name + ", files to a results file") << i << true << false;
        QTest::newRow(name + ", files to the console") << i << false << false;
        QTest::newRow(name + ", input tab to a results file") << i << true << true;
    }
}

void TestRefusedFields::refused_field_stops_run()
{
    QFETCH(int, index);
    QFETCH(bool, to_file);
    QFETCH(bool, from_tab);
    const Case &c = cases()[index];

    DialogFixture f;
    // The expected figures come from the two *CHI lines of one copy. Morphemes are 2 and 4 (up-PL
    // counts as two): sum 6, mean 3.0, deviation sqrt(2) = 1.414. Words are 2 and 3: sum 5, mean
    // 2.5, deviation sqrt(0.5) = 0.707.
    const QByteArray transcript = "@UTF8\n@Begin\n*CHI:\tgo home .\n%mor:\tv|go n|home .\n*MOT:\tyes .\n"
                                  "*CHI:\tgo up now .\n%mor:\tv|go adv|up-PL adv|now .\n@End\n";
    const QString a = f.write_file(QStringLiteral("a.cha"), transcript);
    const QString b = f.write_file(QStringLiteral("b.cha"), transcript);
    f.choose_files({a, b});
    // Files and input tab are both filled in every row, so the checked button alone decides which
    // one is read.
    f.set_input_tab(QString::fromUtf8(transcript));
    const QString out = f.write_file(QStringLiteral("results.txt"), earlier);
    // With a line already there, clearing the console shows up as a change just as adding to it
    // does.
    f.controller->get_console()->append(QStringLiteral("an earlier line"));
    const QString console_before = f.console_text();

    // Declared after the fixture, so the dialog is destroyed before the controller it was given.
    std::unique_ptr<Wendrel> dialog = c.make(f.controller.get());
    (from_tab ? dialog->input_button : dialog->input_files_button)->setChecked(true);
    (to_file ? dialog->output_file_button : dialog->console_button)->setChecked(true);
    // Set in the console rows too, so they also show that the file stays untouched.
    dialog->output_file = out;
    c.spoil(*dialog);
    dialog->show();
    QTest::mouseClick(dialog->go_button, Qt::LeftButton);

    // Comparing the whole list also proves that there was exactly one message, which makes
    // messages[0] valid below.
    QCOMPARE(f.message_texts(), QStringList{c.title + QStringLiteral(": ") + c.text});
    QCOMPARE(f.messages[0].icon, QMessageBox::NoIcon);
    QCOMPARE(f.console_text(), console_before);
    QCOMPARE(read_bytes(out), earlier);
    QVERIFY(f.errors().isEmpty());
    QVERIFY(dialog->isVisible()); // still there to put the field right

    // Put right, the same run writes its results.
    f.messages.clear();
    // The same dialog is used again and only the spoiled field changes, so the buttons and the
    // output file chosen above still hold.
    c.mend(*dialog);
    QTest::mouseClick(dialog->go_button, Qt::LeftButton);
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.message_texts().join(u'\n')));
    QVERIFY(f.errors().isEmpty());
    QCOMPARE(dialog->isVisible(), !c.hides_when_good);
    const QString written = to_file ? QString::fromUtf8(read_bytes(out)) : f.console_text();
    QVERIFY2(written.contains(c.first_result), qPrintable(written));
    if (to_file) {
        // The new results replace the old contents; appending to them would leave the earlier text
        // in the file.
        QVERIFY(!written.contains(QString::fromUtf8(earlier)));
        QVERIFY(f.console_text().endsWith(QStringLiteral("Results written to file ") + out));
    } else {
        // The console, unlike the file, keeps its earlier lines, and the results follow them.
        QVERIFY(written.startsWith(console_before));
    }
}

QTEST_MAIN(TestRefusedFields)
#include "test_refused_fields.moc"

// The comparison match with the %gra tier, run as a user would: the items
// of the terminator (PUNCT) and of commas (LP) go with the punctuation in
// cleaning, so %gra pairs position by position with %mor and with the main
// line.

#include "DialogFixture.h"
#include "ModelDialog.h"

#include <QComboBox>

class TestModelGrammar : public QObject {
    Q_OBJECT
private slots:
    void pairs_with_grammar_data();
    void pairs_with_grammar();
};

namespace {

// A comma in the first utterance, none in the second.
const QString transcript = QStringLiteral(
    "@UTF8\n@Begin\n"
    "*CHI:\tno , I want it .\n"
    "%mor:\tco|no cm|cm pro:sub|I v|want pro:obj|it .\n"
    "%gra:\t1|3|COM 2|1|LP 3|4|SUBJ 4|0|ROOT 5|4|OBJ 6|4|PUNCT\n"
    "*MOT:\tyes .\n"
    "%gra:\t1|0|ROOT 2|1|PUNCT\n"
    "*CHI:\tgo .\n"
    "%mor:\tv|go .\n"
    "%gra:\t1|0|ROOT 2|1|PUNCT\n"
    "@End\n");

enum { Main = 0, Mor = 2, Gra = 3 };

} // namespace

void TestModelGrammar::pairs_with_grammar_data()
{
    QTest::addColumn<int>("base");
    QTest::addColumn<int>("comparison");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("Morpheme with Grammar")
        << +Mor << +Gra
        << QStringList{"Input tab", "co|no", "\t1 1|3|COM", "pro:obj|it", "\t1 5|4|OBJ", "pro:sub|I",
                       "\t1 3|4|SUBJ", "v|go", "\t1 1|0|ROOT", "v|want", "\t1 4|0|ROOT"};
    QTest::newRow("Grammar with Main")
        << +Gra << +Main
        << QStringList{"Input tab", "1|0|ROOT", "\t1 go", "1|3|COM", "\t1 no", "3|4|SUBJ", "\t1 I",
                       "4|0|ROOT", "\t1 want", "5|4|OBJ", "\t1 it"};
}

void TestModelGrammar::pairs_with_grammar()
{
    QFETCH(int, base);
    QFETCH(int, comparison);
    QFETCH(QStringList, expected);
    DialogFixture f;
    ModelDialog dialog(f.controller.get());
    dialog.sub_tier1_combo->setCurrentIndex(base);
    dialog.sub_tier2_combo->setCurrentIndex(comparison);
    QCOMPARE(f.run_tab(dialog, transcript).split(u'\n'), expected);
    QVERIFY(f.messages.isEmpty());
    QVERIFY(f.errors().isEmpty());
}

QTEST_MAIN(TestModelGrammar)
#include "test_model_grammar.moc"

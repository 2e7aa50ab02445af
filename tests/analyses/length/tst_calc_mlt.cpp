// Turn counting: the core's calc_mlt over small transcripts, one table of
// cases.

#include "ChatLines.h"
#include "LineViews.h"
#include "MltCount.h"

#include <QTest>

namespace {

using Options = length::MltOptions;

} // namespace

// The macro specialises a Qt template, so it has to stand at global scope, outside the unnamed
// namespace. It lets a whole Options value travel through QVariant, which the options column and
// QFETCH rely on.
Q_DECLARE_METATYPE(Options)

class CalcMltTest : public QObject {
    Q_OBJECT
private slots:
    void counts_data();
    void counts();
    void defaults();
};

// Qt Test calls this before counts() and then runs counts() once per row. A row streams its values
// in the order of the addColumn calls, and their types must match the columns, hence the
// qint64(...) around plain numbers.
void CalcMltTest::counts_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<Options>("options");
    // Held as text because the written form is part of the expectation: "0" and "0.0" are
    // different results in this table.
    QTest::addColumn<QString>("total");
    QTest::addColumn<qint64>("turns");
    QTest::addColumn<QString>("std_dev");

    const Options words;
    Options seconds;
    seconds.count_ms = true;

    // ---- Turn ends -------------------------------------------------------------
    QTest::newRow("empty input") << QStringList() << words << "0" << qint64(0) << "0";
    QTest::newRow("no main line of the speaker")
        << cha({"*MOT:\thi .", "*FAT:\thello there ."}) << words << "0" << qint64(0) << "0";
    // Both CHI lines belong to one turn: 3 + 2 = 5 words. With a single turn there is no spread to
    // compute, so the deviation is the whole "0".
    QTest::newRow("another speaker ends the turn; the last line adds nothing")
        << cha({"*CHI:\tI want it .", "%mor:\tpro|I v|want pro|it .", "*CHI:\tmore juice .",
                "*MOT:\there you go .", "%com:\tlaughs"})
        << words << "5" << qint64(1) << "0";
    QTest::newRow("a turn that runs to the last line counts it")
        << cha({"*MOT:\thi .", "*CHI:\thi there .", "%mor:\tco|hi adv|there .", "*CHI:\tbig dog ."})
        << words << "4" << qint64(1) << "0";
    // Turns of 2 and 3 words have mean 2.5, and dividing by n - 1 gives sqrt((0.25 + 0.25) / 1) =
    // 0.707. The second turn is closed by the end of the input, not by a speaker.
    QTest::newRow("a turn open at a last dependent tier or blank line counts")
        << cha({"*CHI:\ta b .", "*MOT:\tx .", "*CHI:\tc d e .", "%mor:\tn|c n|d n|e .", ""}) << words << "5"
        << qint64(2) << "0.707";
    // Two turns are enough for a computed deviation, so zero spread reads "0.0" here and not "0".
    QTest::newRow("two turns of equal length")
        << cha({"*CHI:\ta b c .", "*MOT:\tx .", "*CHI:\td e f .", "*MOT:\ty ."}) << words << "6" << qint64(2)
        << "0.0";
    // Turns of 3, 3 and 2 words: the squared distances from 2.667 add up to 0.667, and sqrt(0.667
    // / 2) = 0.577.
    QTest::newRow("8 words in 3 turns")
        << cha({"*CHI:\ta b c .", "*MOT:\tx .", "*CHI:\td e f .", "*MOT:\ty .", "*CHI:\tg h ."}) << words
        << "8" << qint64(3) << "0.577";

    // ---- Words -----------------------------------------------------------------------
    QTest::newRow("fillers count, clitics split at ~")
        << cha({"*CHI:\thm uh it~is .", "*MOT:\tok ."}) << words << "4" << qint64(1) << "0";
    QTest::newRow("excluded words")
        << cha({"*CHI:\t0is &um *x -ing $a ok ."}) << words << "1" << qint64(1) << "0";
    QTest::newRow("markup is no word")
        << cha({"*CHI:\t<I want> [/] I want (.) a cookie , please [+ bch] ."}) << words << "7" << qint64(1)
        << "0";
    // The literal is split after \x15 because a hex escape takes in every hex digit that follows;
    // joined up, the digits of the time mark would become part of the escape.
    QTest::newRow("codes, time mark and continuation line")
        << cha({"*CHI:\tI want cookie [: cookies] [*]\n the big one . \x15" "100_2100\x15"}) << words << "6"
        << qint64(1) << "0";
    // The first line gives 10: opq~rst and big~dog count two each, while &um, xxx and 0it count
    // nothing. The second line adds 2.
    QTest::newRow("long lines: words far into the line, blanks at either end of a block")
        << cha({"*CHI:\tabcdefg hijklmn opq~rst uvwxyz0 &um xxx 0it big~dog more please now .",
                "*CHI:\tone two", "*MOT:\tok ."})
        << words << "12" << qint64(1) << "0";
    // "*CHI:" is dropped as a label, and "*CHIX" goes uncounted like other words with a leading
    // asterisk, which leaves a, b, c and d.
    QTest::newRow("the label again inside the line is removed too")
        << cha({"*CHI:\ta *CHI: b c *CHIX d .", "*MOT:\tok ."}) << words << "4" << qint64(1) << "0";
    // Pieces have to be trimmed of Unicode blanks also after the split at ~, and a piece made only
    // of such blanks is no word.
    QTest::newRow("non-ASCII blanks at the ends of words")
        << cha({"*CHI:\ta\u00A0 \u2003b c\u3000~\u00A0d \u00A0 e .", "*MOT:\tok ."}) << words << "5"
        << qint64(1) << "0";
    // Only the %mor line under CHI is counted: n|a, n|b and n|c make 3, cm|cm counts nothing, and
    // the tier under MOT is left alone.
    QTest::newRow("a dependent tier can be the counted tier")
        << cha({"*CHI:\ta b .", "%mor:\tn|a n|b cm|cm n|c .", "*MOT:\tok .", "%mor:\tco|ok ."})
        << Options{.sub_tier = QStringLiteral("mor")} << "3" << qint64(1) << "0";

    // ---- Turns without words and unintelligible speech -----------------------------------
    QTest::newRow("a turn without counted words counts with 0")
        << cha({"*CHI:\t0 .", "*CHI:\t&uh xxx .", "*MOT:\tok ."}) << words << "0" << qint64(1) << "0";
    QTest::newRow("... and is left out with ignore_no_words")
        << cha({"*CHI:\t0 .", "*CHI:\t&uh xxx .", "*MOT:\tok ."}) << Options{.ignore_no_words = true} << "0"
        << qint64(0) << "0";
    // The middle line drops out whole, its "c" included, yet the lines around it stay one turn: 2
    // + 1 = 3.
    QTest::newRow("unintelligible line inside a turn neither counts nor ends it")
        << cha({"*CHI:\ta b .", "*CHI:\txxx c .", "*CHI:\td .", "*MOT:\tok ."})
        << Options{.ignore_unint_utts = true} << "3" << qint64(1) << "0";
    QTest::newRow("unintelligible line kept, xxx uncounted")
        << cha({"*CHI:\ta b .", "*CHI:\txxx c .", "*CHI:\td .", "*MOT:\tok ."}) << words << "4" << qint64(1)
        << "0";
    QTest::newRow("unintelligible words counted")
        << cha({"*CHI:\ta b .", "*CHI:\txxx c .", "*CHI:\td .", "*MOT:\tok ."})
        << Options{.ignore_unint_words = false} << "5" << qint64(1) << "0";
    QTest::newRow("unintelligible line does not open a turn")
        << cha({"*CHI:\txxx .", "*MOT:\tok ."}) << Options{.ignore_unint_utts = true} << "0" << qint64(0)
        << "0";
    // The end of the input ends the open turn also when the last line is a
    // left-out utterance, as it does when a dependent tier follows that line.
    QTest::newRow("unintelligible last line still ends the open turn")
        << cha({"*CHI:\ta b .", "*CHI:\txxx ."}) << Options{.ignore_unint_utts = true} << "2" << qint64(1)
        << "0";
    QTest::newRow("... as a tier after it does")
        << cha({"*CHI:\ta b .", "*CHI:\txxx .", "%mor:\tunk|xxx ."}) << Options{.ignore_unint_utts = true}
        << "2" << qint64(1) << "0";
    QTest::newRow("unintelligible last line alone opens no turn")
        << cha({"*MOT:\tok .", "*CHI:\txxx ."}) << Options{.ignore_unint_utts = true} << "0" << qint64(0)
        << "0";
    // A skipped line must not leave an empty turn behind, or the end of the input would close it
    // and report one turn of 0.
    QTest::newRow("a passed-over last line opens no turn")
        << cha({"*MOT:\tok .", "*CHI:\ta b ."}) << Options{.skip = 1} << "0" << qint64(0) << "0";

    // ---- Skip and maximum -----------------------------------------------------------------
    QTest::newRow("max 4 over turns of 2 and 3 lines")
        << cha({"*CHI:\ta .", "*CHI:\tb .", "*MOT:\tx .", "*CHI:\tc .", "*CHI:\td .", "*CHI:\te .",
                "*MOT:\ty ."})
        << Options{.max_utts = 4} << "2" << qint64(1) << "0";
    QTest::newRow("skip 1: the turn counts from its second line")
        << cha({"*CHI:\ta b .", "*CHI:\tc .", "*MOT:\tok ."}) << Options{.skip = 1} << "1" << qint64(1) << "0";
    // Utterances are read up to number skip + max_utts = -1 + 2 = 1. The second CHI line is number
    // 2, so only the first turn, already closed by MOT, remains.
    QTest::newRow("negative skip shortens the maximum")
        << cha({"*CHI:\ta b .", "*MOT:\tx .", "*CHI:\tc .", "*MOT:\ty ."}) << Options{.skip = -1, .max_utts = 2}
        << "2" << qint64(1) << "0";
    // The smallest and the largest qint64 add up to -1, so even utterance 1 lies beyond the limit.
    QTest::newRow("extreme skip does not overflow")
        << cha({"*CHI:\ta b ."})
        << Options{.skip = std::numeric_limits<qint64>::min(), .max_utts = std::numeric_limits<qint64>::max()}
        << "0" << qint64(0) << "0";

    // ---- Speaker labels ----------------------------------------------------------------------
    QTest::newRow("CHIX continues the turn without being counted")
        << cha({"*CHI:\ta b .", "*CHIX:\tc d .", "*CHI:\te .", "*MOT:\tx ."}) << words << "3" << qint64(1)
        << "0";
    // Here "e" is utterance 3 and passes the maximum while the turn is still open. Unlike the end
    // of the input, reaching the maximum discards the open turn, so even "a b" is lost.
    QTest::newRow("CHIX takes an utterance number")
        << cha({"*CHI:\ta b .", "*CHIX:\tc d .", "*CHI:\te .", "*MOT:\tx ."}) << Options{.max_utts = 2} << "0"
        << qint64(0) << "0";
    // A sub_tier equal to the speaker code selects the words of the main line, so both fields have
    // to change together for another speaker.
    QTest::newRow("mother's turns")
        << cha({"*CHI:\ta .", "*MOT:\tone two .", "%mor:\tn|one n|two .", "*MOT:\tthree .", "*CHI:\tb ."})
        << Options{.main_tier = QStringLiteral("MOT"), .sub_tier = QStringLiteral("MOT")} << "3" << qint64(1)
        << "0";

    // ---- Seconds -------------------------------------------------------------------------------
    QTest::newRow("1000_3500 is 2.5 seconds")
        << cha({"*CHI:\tI want it . \x15" "1000_3500\x15", "*MOT:\tok ."}) << seconds << "2.5" << qint64(1)
        << "0";
    // A mark is worth its second number minus its first, in thousandths: (1000 - 3500) / 1000. A
    // negative result is kept, not clamped to 0.
    QTest::newRow("3500_1000 is -2.5 seconds")
        << cha({"*CHI:\tI want it . \x15" "3500_1000\x15", "*MOT:\tok ."}) << seconds << "-2.5" << qint64(1)
        << "0";
    QTest::newRow("only the first time mark of a line")
        << cha({"*CHI:\ta . \x15" "1000_2000\x15 \x15" "5000_9000\x15"}) << seconds << "1.0" << qint64(1) << "0";
    // The first digits_digits match in the line wins, whether or not \x15 surrounds it: 1012 - 12
    // = 1000 ms, and 0_5000 is never used.
    QTest::newRow("digits_digits in a word come first")
        << cha({"*CHI:\tsee 12_1012 . \x15" "0_5000\x15"}) << seconds << "1.0" << qint64(1) << "0";
    QTest::newRow("no time mark, no turn")
        << cha({"*CHI:\ta b .", "*MOT:\tok ."}) << seconds << "0" << qint64(0) << "0";
    // The unmarked middle turn is left out, which leaves 1.5 and 2.25. Their deviation is 0.75 /
    // sqrt(2) = 0.530, written without the trailing zero.
    QTest::newRow("turns with and without time marks")
        << cha({"*CHI:\ta . \x15" "0_1500\x15", "*MOT:\tx .", "*CHI:\tb .", "*MOT:\ty .",
                "*CHI:\tc . \x15" "2000_4250\x15", "*MOT:\tz ."})
        << seconds << "3.75" << qint64(2) << "0.53";
    QTest::newRow("the seconds of a turn add up")
        << cha({"*CHI:\ta . \x15" "0_1000\x15", "*CHI:\tb . \x15" "1000_1500\x15"}) << seconds << "1.5"
        << qint64(1) << "0";
    // In seconds mode a turn is judged by its sum, so 2.5 - 2.5 = 0 is treated like a turn without
    // time marks.
    QTest::newRow("time marks that cancel out give no turn")
        << cha({"*CHI:\ta . \x15" "1000_3500\x15", "*CHI:\tb . \x15" "3500_1000\x15"}) << seconds << "0"
        << qint64(0) << "0";
    QTest::newRow("seconds without words count")
        << cha({"*CHI:\t0 . \x15" "0_1000\x15", "*MOT:\tok ."}) << seconds << "1.0" << qint64(1) << "0";
    // The word condition holds in seconds mode too: the turn has 1.0 second but no counted word,
    // so it is dropped.
    QTest::newRow("seconds without words left out with ignore_no_words")
        << cha({"*CHI:\t0 . \x15" "0_1000\x15", "*MOT:\tok ."})
        << Options{.ignore_no_words = true, .count_ms = true} << "0" << qint64(0) << "0";
    // The turns are 0.001, 0.002 and 0.001 seconds. Their deviation of about 0.00058 is rounded up
    // to 0.001.
    QTest::newRow("seconds: total rounded to 3 places")
        << cha({"*CHI:\ta . \x15" "0_1\x15", "*MOT:\tx .", "*CHI:\tb . \x15" "0_2\x15", "*MOT:\ty .",
                "*CHI:\tc . \x15" "0_1\x15"})
        << seconds << "0.004" << qint64(3) << "0.001";
    QTest::newRow("a digit run beyond 64 bits is no time mark")
        << cha({"*CHI:\ta . \x15" "99999999999999999999_1\x15"}) << seconds << "0" << qint64(0) << "0";
}

void CalcMltTest::counts()
{
    QFETCH(QStringList, lines);
    QFETCH(Options, options);
    QFETCH(QString, total);
    QFETCH(qint64, turns);
    QFETCH(QString, std_dev);

    const length::MltFigures f = length::calc_mlt(lines, options);
    // Comparing the text checks rounding and number form along with the value. A failing QCOMPARE
    // leaves the function, so the later checks do not run for that row.
    QCOMPARE(f.total.text(), total);
    QCOMPARE(f.turns, turns);
    QCOMPARE(f.std_dev.text(), std_dev);

    // The same lines as the frame's views count the same.
    const chat::Lines views = line_views(lines);
    // This guards the helper first: if the views did not hold the same lines, the comparison after
    // it would say nothing about calc_mlt.
    QCOMPARE(views.to_list(), lines);
    QCOMPARE(length::calc_mlt(views, options), f);
}

void CalcMltTest::defaults()
{
    // Words of CHI; xxx uncounted but its line kept; empty turns counted.
    const QStringList lines = cha({"*CHI:\txxx .", "*MOT:\tok .", "*CHI:\ta xxx b .", "*CHI:\t0 ."});
    const length::MltFigures f = length::calc_mlt(lines);
    // The turns are 0 (only xxx) and 2 (a, b, then a line with no word), so the deviation is 2 /
    // sqrt(2) = 1.414. The extra parentheses keep the commas inside the braces from splitting the
    // macro's arguments.
    QCOMPARE(f, (length::MltFigures{rules::Figure(2), 2, rules::Figure(1.414)}));
}

// Runs the slots under a QCoreApplication, so no display is needed. The moc file has to be
// included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(CalcMltTest)
#include "tst_calc_mlt.moc"

// Utterance counting: the core's calc_mlu over small transcripts, one table
// of cases.

#include "ChatLines.h"
#include "LineViews.h"
#include "MluCount.h"

#include <QTest>

#include <limits>

namespace {

// A main line of CHI with `n` plain words, and its %mor line with `n` items.
QStringList utterance(int n)
{
    // Both strings grow in step, so an utterance gives the same count whether the main line or the
    // %mor line is counted. Rows can therefore switch mode and keep their expected numbers.
    QString words;
    QString items;
    for (int i = 0; i < n; ++i) {
        words += QStringLiteral(" w");
        items += QStringLiteral(" n|w");
    }
    // Each item was added with a leading blank, and mid(1) removes the first one so that the text
    // starts right after the tab. For n = 0 it yields an empty string, leaving only the final
    // period.
    return {QStringLiteral("*CHI:\t") + words.mid(1) + QStringLiteral(" .\n"),
            QStringLiteral("%mor:\t") + items.mid(1) + QStringLiteral(" .\n")};
}

// Builds a transcript with one CHI utterance per number. For example, {2, 3} gives six lines: main
// line, %mor line and a MOT line, twice.
QStringList utterances(std::initializer_list<int> counts)
{
    QStringList out;
    for (int n : counts) {
        out += utterance(n);
        // The line of another speaker closes the utterance before it. It has no %mor line, and its
        // own word must not show up in any total for CHI.
        out += QStringLiteral("*MOT:\tokay .\n");
    }
    return out;
}

} // namespace

// Checks calc_mlu in two ways: counts() runs over the table that counts_data() fills, and the two
// other slots cover what the table leaves out, namely the call without options and a speaker code
// used as a pattern.
class CalcMluTest : public QObject {
    Q_OBJECT
private slots:
    void counts_data();
    void counts();
    void defaults_are_morphemes_of_the_child();
    void regex_speaker_code();
};

// Each row spells out all six option values and then the three expected figures. The streamed
// order must follow the columns, and the qint64(...) casts keep plain int values from mismatching
// the column type.
void CalcMluTest::counts_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("main_tier");
    QTest::addColumn<QString>("sub_tier");
    QTest::addColumn<qint64>("skip");
    QTest::addColumn<qint64>("max_utts");
    QTest::addColumn<bool>("ignore_unint");
    QTest::addColumn<bool>("top5");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("utterances");
    // Only the deviation is compared as text, since "0" (fewer than two utterances) and "0.0"
    // (equal counts) have to be told apart. The total and the utterance number are whole numbers.
    QTest::addColumn<QString>("std_dev");

    const QString chi = QStringLiteral("CHI");
    const QString mor = QStringLiteral("mor");

    // ---- Figures and the standard deviation ---------------------------------
    QTest::newRow("counts 2 3 4") << utterances({2, 3, 4}) << chi << mor << qint64(0) << qint64(999999)
                                  << true << false << qint64(9) << qint64(3) << "1.0";
    // The mean is 1.667 and the squared distances add up to 0.667. Divided by n - 1 = 2, the root
    // is 0.577.
    QTest::newRow("counts 1 2 2") << utterances({1, 2, 2}) << chi << mor << qint64(0) << qint64(999999)
                                  << true << false << qint64(5) << qint64(3) << "0.577";
    QTest::newRow("one utterance: whole 0") << utterances({4}) << chi << mor << qint64(0) << qint64(999999)
                                            << true << false << qint64(4) << qint64(1) << "0";
    QTest::newRow("equal counts: real 0.0") << utterances({3, 3}) << chi << mor << qint64(0) << qint64(999999)
                                            << true << false << qint64(6) << qint64(2) << "0.0";
    // Passing the speaker code as the sub tier as well selects words mode; the %mor lines that
    // utterances() adds are then ignored.
    QTest::newRow("words mode counts the main line") << utterances({2, 3, 4}) << chi << chi << qint64(0)
                                                     << qint64(999999) << true << false << qint64(9)
                                                     << qint64(3) << "1.0";

    // ---- Nothing counted -------------------------------------------------------
    QTest::newRow("empty input") << QStringList() << chi << mor << qint64(0) << qint64(999999) << true
                                 << false << qint64(0) << qint64(0) << "0";
    QTest::newRow("no main line of the speaker")
        << cha({"*MOT:\twhat is that ?", "%mor:\tpro:int|what cop|be&3S pro:dem|that ?"}) << chi << mor
        << qint64(0) << qint64(999999) << true << false << qint64(0) << qint64(0) << "0";
    // In morpheme mode an utterance exists only through its %mor line. A different dependent tier
    // such as %pho does not stand in for it.
    QTest::newRow("main lines without %mor lines")
        << cha({"*CHI:\tmore juice .", "%pho:\tmO dus", "*CHI:\tall gone ."}) << chi << mor << qint64(0)
        << qint64(999999) << true << false << qint64(0) << qint64(0) << "0";
    // The %mor line follows the MOT line and so belongs to MOT. Counting it would credit CHI with
    // another speaker's morphemes.
    QTest::newRow("another speaker closes the utterance before its %mor")
        << cha({"*CHI:\tmore .", "*MOT:\tmore juice ?", "%mor:\tqn|more n|juice ?"}) << chi << mor
        << qint64(0) << qint64(999999) << true << false << qint64(0) << qint64(0) << "0";
    // ignore_unint is off, so the first line is not left out for its xxx; it drops out because its
    // count is 0. calc_mlt differs here, where a turn of 0 counts by default.
    QTest::newRow("a line that counts nothing is no utterance")
        << cha({"*CHI:\t0 &uh xxx hm oh .", "*CHI:\ta b c d ."}) << chi << chi << qint64(0)
        << qint64(999999) << false << false << qint64(4) << qint64(1) << "0";

    // ---- Items ---------------------------------------------------------------------
    QTest::newRow("the %mor example counts 4")
        << cha({"*CHI:\tI want cookies oh .", "%mor:\tpro|I v|want n|cookie-PL co|oh ."}) << chi << mor
        << qint64(0) << qint64(999999) << true << false << qint64(4) << qint64(1) << "0";
    // An item counts 1, plus 1 if it has a suffix after a hyphen, however many there are: 2 + 2 +
    // 1 + 2 = 7. go&PAST gets no extra.
    QTest::newRow("suffixes: one extra at most, not after &")
        << cha({"*CHI:\tx .", "%mor:\tv|walk-PASTP n|dog-PL-POSS v|go&PAST v|run-PRESP"}) << chi << mor
        << qint64(0) << qint64(999999) << true << false << qint64(7) << qint64(1) << "0";
    // The split comes before the suffix check, so each piece is judged by itself: pro|it 1,
    // aux|be&3S 1, part|go-PRESP 2.
    QTest::newRow("clitics split at ~")
        << cha({"*CHI:\tit's going .", "%mor:\tpro|it~aux|be&3S part|go-PRESP ."}) << chi << mor
        << qint64(0) << qint64(999999) << true << false << qint64(4) << qint64(1) << "0";
    QTest::newRow("fillers count nothing in words mode")
        << cha({"*CHI:\thm I oh want uh ah rah it ."}) << chi << chi << qint64(0) << qint64(999999) << true
        << false << qint64(3) << qint64(1) << "0";
    // "Hm" and "ohh" count, because case and full length matter. "co|uh" is a filler in its tagged
    // form, and "uh~oh" splits into two fillers, so the total is 2.
    QTest::newRow("fillers are compared exactly")
        << cha({"*CHI:\tHm ohh co|uh uh~oh ."}) << chi << chi << qint64(0) << qint64(999999) << true
        << false << qint64(2) << qint64(1) << "0";
    QTest::newRow("excluded items")
        << cha({"*CHI:\t0is &um *x -ing $a +b ok ."}) << chi << chi << qint64(0) << qint64(999999) << true
        << false << qint64(1) << qint64(1) << "0";
    QTest::newRow("codes leave empty pieces that count nothing")
        << cha({"*CHI:\tI want cookie [: cookies] [*] ."}) << chi << chi << qint64(0) << qint64(999999)
        << true << false << qint64(3) << qint64(1) << "0";
    // The bracketed codes go together with their contents, while the angle marks go but leave
    // "home" standing. "goed@c" stays one word, which makes 3.
    QTest::newRow("explanation, best guess, angle marks, marker kept")
        << cha({"*CHI:\the goed@c [= went] \u2039home\u203A [?] ."}) << chi << chi << qint64(0)
        << qint64(999999) << true << false << qint64(3) << qint64(1) << "0";
    QTest::newRow("time mark, postcode and continuation line")
        << cha({"*CHI:\tI want\n the big one . [+ bch] \x15" "1200_2400\x15"}) << chi << chi << qint64(0)
        << qint64(999999) << true << false << qint64(5) << qint64(1) << "0";
    QTest::newRow("markup is no word")
        << cha({"*CHI:\t<I want> [/] I want (.) a cookie , please [+ bch] ."}) << chi << chi << qint64(0)
        << qint64(999999) << true << false << qint64(7) << qint64(1) << "0";
    // The first %mor line gives 13: 1 + 1 + 2 + 1 for the items up to there, 2 + 2 for the dog and
    // cat pieces, 2 for walk and 2 for big, with nothing for the fillers. The second gives 2, so
    // the deviation is 11 / sqrt(2) = 7.778.
    QTest::newRow("long items: suffixes, fillers and clitics far into the line")
        << cha({"*CHI:\tx .", "%mor:\tpro:sub|I~aux|be&1S part|go-PRESP adv:loc|there co|hm n|dog-PL~n|cat-POSS"
                " v|walk-PASTP rah uh~oh adj|big-SP .",
                "*CHI:\ty .", "%mor:\tn|doggie-PL-CP"})
        << chi << mor << qint64(0) << qint64(999999) << true << false << qint64(15) << qint64(2) << "7.778";
    // Only the exact label "%mor:" is removed. "%mori|c" merely begins like it and counts as an
    // item: 1 + 2 + 1 + 1 = 5.
    QTest::newRow("the label again inside the line is removed too")
        << cha({"*CHI:\tx .", "%mor:\tn|a %mor: n|b-PL v|go %mori|c ."}) << chi << mor << qint64(0)
        << qint64(999999) << true << false << qint64(5) << qint64(1) << "0";
    // Trimming has to come before the filler check: "co|oh" follows a no-break space after the ~
    // and would otherwise count, giving 6 instead of 5.
    QTest::newRow("non-ASCII blanks at the ends of items")
        << cha({"*CHI:\tx .", "%mor:\tn|a\u00A0 \u2003n|b-PL n|c\u3000~\u00A0co|oh n|d ."}) << chi << mor
        << qint64(0) << qint64(999999) << true << false << qint64(5) << qint64(1) << "0";
    QTest::newRow("cm|cm is no morpheme")
        << cha({"*CHI:\tno , I want .", "%mor:\tco|no cm|cm pro:sub|I v|want ."}) << chi << mor << qint64(0)
        << qint64(999999) << true << false << qint64(3) << qint64(1) << "0";

    // ---- Unintelligible utterances -------------------------------------------------
    QTest::newRow("unintelligible utterance left out with its %mor")
        << cha({"*CHI:\tdoggie .", "%mor:\tn|doggie .", "*CHI:\txxx doggie .", "%mor:\tunk|xxx n|doggie .",
                "*MOT:\tyes .", "*CHI:\tyyy .", "%mor:\tunk|yyy .", "*CHI:\tbig doggie .",
                "%mor:\tadj|big n|doggie ."})
        << chi << mor << qint64(0) << qint64(999999) << true << false << qint64(3) << qint64(2) << "0.707";
    // The two rules are separate: switching ignore_unint off keeps the line, but the item xxx
    // itself still adds nothing, so "want it" gives 2.
    QTest::newRow("unintelligible kept: its items still count nothing")
        << cha({"*CHI:\txxx want it ."}) << chi << chi << qint64(0) << qint64(999999) << false << false
        << qint64(2) << qint64(1) << "0";
    // The search for unintelligible marks covers the whole line text, including what looks like a
    // tier label in the middle of it.
    QTest::newRow("www anywhere in the line leaves it out")
        << cha({"*CHI:\tI want . %com: www", "*CHI:\ta b ."}) << chi << chi << qint64(0) << qint64(999999)
        << true << false << qint64(2) << qint64(1) << "0";

    // ---- Skip and maximum count every main line of the speaker -----------------------
    QTest::newRow("max 2 with an unintelligible first line")
        << cha({"*CHI:\txxx .", "*CHI:\ta b .", "*CHI:\tc d e ."}) << chi << chi << qint64(0) << qint64(2)
        << true << false << qint64(2) << qint64(1) << "0";
    QTest::newRow("max 0 stops at the first main line")
        << utterances({2, 3}) << chi << mor << qint64(0) << qint64(0) << true << false << qint64(0)
        << qint64(0) << "0";
    // The last utterance read is number skip + max_utts = -2 + 3 = 1, so only the utterance of 2
    // counts.
    QTest::newRow("negative skip shortens the maximum")
        << utterances({2, 3, 4}) << chi << mor << qint64(-2) << qint64(3) << true << false << qint64(2)
        << qint64(1) << "0";
    QTest::newRow("skip 1 passes over the first utterance")
        << utterances({2, 3, 4}) << chi << mor << qint64(1) << qint64(999999) << true << false << qint64(7)
        << qint64(2) << "0.707";
    // The maximum is counted from the end of the skip: utterances 2 and 3 are read, 3 + 4 = 7, and
    // the fourth lies beyond 1 + 2 = 3.
    QTest::newRow("skip and maximum together")
        << utterances({2, 3, 4, 5}) << chi << mor << qint64(1) << qint64(2) << true << false << qint64(7)
        << qint64(2) << "0.707";
    QTest::newRow("skip past every utterance")
        << utterances({2, 3}) << chi << mor << qint64(5) << qint64(999999) << true << false << qint64(0)
        << qint64(0) << "0";
    // The two extremes add up to -1, which puts the limit before the first utterance.
    QTest::newRow("extreme skip and maximum do not overflow")
        << utterances({2, 3}) << chi << mor << qint64(std::numeric_limits<qint64>::min())
        << qint64(std::numeric_limits<qint64>::max()) << true << false << qint64(0) << qint64(0) << "0";
    QTest::newRow("largest maximum reads everything")
        << utterances({2, 3}) << chi << mor << qint64(0) << qint64(std::numeric_limits<qint64>::max())
        << true << false << qint64(5) << qint64(2) << "0.707";

    // ---- Five-longest mode --------------------------------------------------------------
    QTest::newRow("five longest of 3 5 2 4 1 6 2")
        << utterances({3, 5, 2, 4, 1, 6, 2}) << chi << chi << qint64(0) << qint64(999999) << true << true
        << qint64(20) << qint64(5) << "1.581";
    // With fewer than five utterances the mode takes what there is: 3 + 1 + 2 = 6, with the
    // deviation computed over three values.
    QTest::newRow("five longest of three")
        << utterances({3, 1, 2}) << chi << mor << qint64(0) << qint64(999999) << true << true << qint64(6)
        << qint64(3) << "1.0";
    QTest::newRow("five longest of none") << utterances({}) << chi << mor << qint64(0) << qint64(999999)
                                          << true << true << qint64(0) << qint64(0) << "0";

    // ---- Speaker labels ---------------------------------------------------------------
    QTest::newRow("CHIX opens an utterance: its %mor counts")
        << cha({"*CHIX:\ta b .", "%mor:\tn|a n|b ."}) << chi << mor << qint64(0) << qint64(999999) << true
        << false << qint64(2) << qint64(1) << "0";
    // A longer label that begins with the speaker code can open an utterance for a %mor line, but
    // its own words are not the speaker's, so only "c" counts.
    QTest::newRow("CHIX main line is not counted in words mode")
        << cha({"*CHIX:\ta b .", "*CHI:\tc ."}) << chi << chi << qint64(0) << qint64(999999) << true << false
        << qint64(1) << qint64(1) << "0";
    // The CHIX line is number 1 and "c" is number 2, so "d e" falls past the maximum although just
    // one CHI line was counted.
    QTest::newRow("CHIX takes an utterance number")
        << cha({"*CHIX:\ta b .", "*CHI:\tc .", "*CHI:\td e ."}) << chi << chi << qint64(0) << qint64(2)
        << true << false << qint64(1) << qint64(1) << "0";
    // The utterances have 3 and 1 words, giving a deviation of 2 / sqrt(2) = 1.414. The %mor line
    // between them neither counts nor gets in the way.
    QTest::newRow("mother's words")
        << cha({"*CHI:\tone .", "*MOT:\tone two three .", "%mor:\tx|1 .", "*MOT:\tfour ."})
        << QStringLiteral("MOT") << QStringLiteral("MOT") << qint64(0) << qint64(999999) << true << false
        << qint64(4) << qint64(2) << "1.414";
    // These lines are built directly instead of through cha(), without a final newline, and the
    // list ends in a null string, which has to be harmless.
    QTest::newRow("input tab lines have no line breaks")
        << QStringList{QStringLiteral("*CHI:\tI want the big one ."), QStringLiteral("%mor:\tpro|I v|want ."),
                       QString()}
        << chi << mor << qint64(0) << qint64(999999) << true << false << qint64(2) << qint64(1) << "0";
}

void CalcMluTest::counts()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, main_tier);
    QFETCH(QString, sub_tier);
    QFETCH(qint64, skip);
    QFETCH(qint64, max_utts);
    QFETCH(bool, ignore_unint);
    QFETCH(bool, top5);
    QFETCH(qint64, total);
    QFETCH(qint64, utterances);
    QFETCH(QString, std_dev);

    // Keeps the input as it was, so that the check after the call can show that calc_mlu leaves
    // the caller's list unchanged.
    const QStringList before = lines;
    // The fields are filled by position, so this order must follow the declaration of MluOptions.
    // Swapping skip with max_utts, or the two bools, would still compile.
    const length::MluOptions options{main_tier, sub_tier, skip, max_utts, ignore_unint, top5};
    const length::MluFigures f = length::calc_mlu(lines, options);
    QCOMPARE(f.total, total);
    QCOMPARE(f.utterances, utterances);
    QCOMPARE(f.std_dev.text(), std_dev);
    QCOMPARE(lines, before);

    // The same lines as the frame's views count the same.
    const chat::Lines views = line_views(lines);
    // Confirms that the views carry the same text before they are counted; otherwise a difference
    // in the next line could come from the helper.
    QCOMPARE(views.to_list(), lines);
    QCOMPARE(length::calc_mlu(views, options), f);
}

void CalcMluTest::defaults_are_morphemes_of_the_child()
{
    const QStringList lines = cha({"*CHI:\tthe big dog .", "%mor:\tdet|the adj|big n|dog .",
                                   "*CHI:\txxx dog .", "%mor:\tunk|xxx n|dog .", "*MOT:\tyes .",
                                   "%mor:\tco|yes ."});
    const length::MluFigures f = length::calc_mlu(lines);
    // Only "the big dog" remains, giving 3 in 1 utterance: the xxx line takes its %mor line out
    // with it, and MOT is not the default speaker.
    QCOMPARE(f, (length::MluFigures{3, 1, rules::Figure(0)}));
}

// A speaker code is part of a pattern; a code holding pattern characters
// acts as a pattern (here "." stands for any character).
void CalcMluTest::regex_speaker_code()
{
    const QStringList lines = cha({"*CHI:\ta b .", "*MOT:\tc .", "*CXI:\td e f .", "*CHX:\tg ."});
    // "C.I" matches CHI and CXI, so 2 + 3 = 5 words in 2 utterances. CHX fails on its last letter.
    // The code serves as sub tier too, which selects words mode.
    const auto words = length::calc_mlu(lines, length::MluOptions{QStringLiteral("C.I"), QStringLiteral("C.I")});
    QCOMPARE(words, (length::MluFigures{5, 2, rules::Figure(0.707)}));
}

// Starts the test with a QCoreApplication only. The moc include after it supplies the meta-object
// code for the Q_OBJECT class above, through which Qt Test finds the slots.
QTEST_GUILESS_MAIN(CalcMluTest)
#include "tst_calc_mlu.moc"

// The result block of the word frequency analysis: heading, word lines in
// both orders, the top-N cut, and the type/token ratio in its exact forms,
// on the console and in the results file.

#include "FrequencyReport.h"

#include <QTest>

using frequency::Order;

// Hands small, hand-made Counts to frequency::report and compares the block it returns, as a list
// of console lines and as one string for the file. No transcript is read, so a failure here points
// to the report and not to the counting. The tables vary one thing at a time: the ratio, the top
// limit or the order. Order is made a metatype so that it can be a column of such a table.
Q_DECLARE_METATYPE(frequency::Order)

namespace {

// Both lists must have the same length, as n[i] is the count of words[i]. tokens is summed from n
// so that the ratio has a matching divisor: {2, 1} gives 3.
frequency::Counts counts(const QStringList &words, const QList<std::int64_t> &n)
{
    frequency::Counts c;
    c.words = words;
    c.counts = n;
    for (const std::int64_t k : n)
        c.tokens += k;
    return c;
}

// "the" twice and "dog" once, as first counted.
frequency::Counts the_dog_the()
{
    return counts({"the", "dog"}, {2, 1});
}

} // namespace

// The orders of the report are set by its options; the Counts passed in are always in
// first-counted order, which decides ties when case is ignored.
class FrequencyReportTest : public QObject {
    Q_OBJECT
private slots:
    void ratio_forms_data();
    void ratio_forms();
    void whole_block_on_console_and_in_file();
    void top_limit_data();
    void top_limit();
    void filters_leave_out_the_ratio();
    void orders_data();
    void orders();
};

void FrequencyReportTest::ratio_forms_data()
{
    QTest::addColumn<QList<std::int64_t>>("n");
    QTest::addColumn<QString>("line");

    // The number of entries is the types and their sum the tokens: {1, 1, 2} is three words in
    // four tokens, so 3 / 4.
    QTest::newRow("three quarters") << QList<std::int64_t>{1, 1, 2} << "3 / 4 = 0.75";
    QTest::newRow("1/2") << QList<std::int64_t>{2} << "1 / 2 = 0.5";
    // A whole ratio keeps one decimal, "1.0", unlike the plain "0" used when nothing was counted.
    QTest::newRow("every word once") << QList<std::int64_t>{1, 1, 1} << "3 / 3 = 1.0";
    // These are the fewest digits that read back as the same double. Rounding to fewer would end
    // in 7, and printing seventeen would add a 3.
    QTest::newRow("two thirds: sixteen sixes") << QList<std::int64_t>{2, 1} << "2 / 3 = 0.6666666666666666";
    QTest::newRow("below 0.0001: exponent form") << QList<std::int64_t>{20000} << "1 / 20000 = 5e-05";
    // With no tokens there is nothing to divide by, so this form has to be chosen before the
    // division.
    QTest::newRow("nothing counted") << QList<std::int64_t>{} << "0 / 0 = 0";
}

void FrequencyReportTest::ratio_forms()
{
    QFETCH(QList<std::int64_t>, n);
    QFETCH(QString, line);
    QStringList words;
    // The words only have to be there, one for each count; their text does not enter the ratio
    // line.
    for (qsizetype i = 0; i < n.size(); ++i)
        words.append(QStringLiteral("w%1").arg(i));
    QCOMPARE(frequency::ratio_line(counts(words, n)), QStringLiteral("Type/token ratio (TTR) = ") + line);
}

void FrequencyReportTest::whole_block_on_console_and_in_file()
{
    const frequency::Block block = frequency::report(QStringLiteral("/data/a.cha"), the_dog_the(), {});
    // The ratio is a single console item that carries its own breaks, one before it for the blank
    // line and one after. The file form ends with one more break, which sets this block apart from
    // the next.
    QCOMPARE(block.console, (QStringList{"File: /data/a.cha", "the: 2", "dog: 1",
                                         "\nType/token ratio (TTR) = 2 / 3 = 0.6666666666666666\n"}));
    QCOMPARE(block.file, QStringLiteral("File: /data/a.cha\nthe, 2\ndog, 1\n\n"
                                        "Type/token ratio (TTR) = 2 / 3 = 0.6666666666666666\n\n"));

    // Nothing counted: the heading and the "0 / 0 = 0" form.
    const frequency::Block empty = frequency::report(QStringLiteral("Input tab"), {}, {});
    QCOMPARE(empty.console, (QStringList{"File: Input tab", "\nType/token ratio (TTR) = 0 / 0 = 0\n"}));
    QCOMPARE(empty.file, QStringLiteral("File: Input tab\n\nType/token ratio (TTR) = 0 / 0 = 0\n\n"));
}

void FrequencyReportTest::top_limit_data()
{
    QTest::addColumn<std::optional<std::int64_t>>("top");
    QTest::addColumn<QStringList>("console");
    QTest::addColumn<QString>("file");

    using Top = std::optional<std::int64_t>;
    const QString ratio = QStringLiteral("\nType/token ratio (TTR) = 2 / 3 = 0.6666666666666666\n");
    // When the limit is reached, the ratio gives way to an empty console line, and the file gets
    // two breaks after the last word line. Without a cut, as with 5, it gets only one.
    QTest::newRow("1: cut after the first line")
        << Top(1) << QStringList{"File: in", "the: 2", ""} << "File: in\nthe, 2\n\n\n";
    // Nothing is left out here, yet reaching the limit counts as a cut, so the file still has the
    // additional break.
    QTest::newRow("2: the cut falls on the last line")
        << Top(2) << QStringList{"File: in", "the: 2", "dog: 1", ""} << "File: in\nthe, 2\ndog, 1\n\n\n";
    QTest::newRow("5, more than the words: no cut, no ratio")
        << Top(5) << QStringList{"File: in", "the: 2", "dog: 1", ""} << "File: in\nthe, 2\ndog, 1\n\n";
    // "+" binds tighter than "<<", so the pieces are joined into one string before it enters the
    // row. ratio begins with a break, which gives the blank line after "dog, 1".
    QTest::newRow("0: no cut, the ratio")
        << Top(0) << QStringList{"File: in", "the: 2", "dog: 1", ratio} << "File: in\nthe, 2\ndog, 1\n" + ratio + "\n";
    QTest::newRow("negative: no cut, no ratio")
        << Top(-3) << QStringList{"File: in", "the: 2", "dog: 1", ""} << "File: in\nthe, 2\ndog, 1\n\n";
}

void FrequencyReportTest::top_limit()
{
    QFETCH(std::optional<std::int64_t>, top);
    QFETCH(QStringList, console);
    QFETCH(QString, file);

    frequency::Options o;
    o.top = top;
    // Without a fourth argument both forms are filled. The two calls below ask for one each and
    // must give the same text as here.
    const frequency::Block block = frequency::report(QStringLiteral("in"), the_dog_the(), o);
    QCOMPARE(block.console, console);
    QCOMPARE(block.file, file);

    // A run asks for the one form it writes; the other stays empty.
    const frequency::Block on_console
        = frequency::report(QStringLiteral("in"), the_dog_the(), o, frequency::Forms::Console);
    QCOMPARE(on_console.console, console);
    QVERIFY(on_console.file.isEmpty());
    const frequency::Block in_file = frequency::report(QStringLiteral("in"), the_dog_the(), o, frequency::Forms::File);
    QCOMPARE(in_file.file, file);
    QVERIFY(in_file.console.isEmpty());
}

void FrequencyReportTest::filters_leave_out_the_ratio()
{
    // A pattern or a list with entries leaves the ratio out even when it
    // filtered nothing; a list without entries keeps it.
    frequency::Options o;
    // "." matches every word that has a character, so it filters nothing; the ratio is left out
    // because a pattern is set, not because words were lost.
    o.pattern = QStringLiteral(".");
    QVERIFY(!frequency::shows_ratio(o));
    o.pattern.clear();
    o.word_list = QStringList{QStringLiteral("the")};
    QVERIFY(!frequency::shows_ratio(o));
    // The pattern was cleared above, so the list alone keeps the ratio out here. Its single word
    // "the" does not remove "dog" either: the report prints the Counts as given and leaves
    // filtering to the count.
    QCOMPARE(frequency::report(QStringLiteral("in"), the_dog_the(), o).file,
             QStringLiteral("File: in\nthe, 2\ndog, 1\n\n"));
    o.word_list = QStringList();
    QVERIFY(frequency::shows_ratio(o));
    o.word_list.reset();
    QVERIFY(frequency::shows_ratio(o));
}

void FrequencyReportTest::orders_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QList<std::int64_t>>("n");
    QTest::addColumn<Order>("order");
    QTest::addColumn<QStringList>("lines");

    const QStringList case_words{"the", "The", "apple"};
    const QList<std::int64_t> ones{1, 1, 1};
    // All counts are equal, so code points decide: "T" is 54 in hex, "a" 61 and "t" 74.
    QTest::newRow("by frequency: capitals first among equals")
        << case_words << ones << Order::ByFrequency << QStringList{"The: 1", "apple: 1", "the: 1"};
    // "the" and "The" are equal once case is ignored, so the order in which they were counted must
    // survive the sort.
    QTest::newRow("alphabetically: case ignored, first counted first")
        << case_words << ones << Order::Alphabetically << QStringList{"apple: 1", "the: 1", "The: 1"};
    QTest::newRow("by frequency: counts descending, ties by code point")
        << QStringList{"b", "c", "a", "d"} << QList<std::int64_t>{1, 3, 1, 3} << Order::ByFrequency
        << QStringList{"c: 3", "d: 3", "a: 1", "b: 1"};
    QTest::newRow("alphabetically: counts play no part")
        << QStringList{"b", "c", "a"} << QList<std::int64_t>{1, 3, 2} << Order::Alphabetically
        << QStringList{"a: 2", "b: 1", "c: 3"};
    QTest::newRow("code points above U+FFFF after U+FFFD")
        << QStringList{"\U0001F600", "\uFFFD"} << QList<std::int64_t>{1, 1} << Order::ByFrequency
        << QStringList{"\uFFFD: 1", "\U0001F600: 1"};
    // The first four units are the same in all four words, so the rest decides: the shortest comes
    // first, then E000, FFFD and 1F600. By UTF-16 unit the last would come second, as it starts
    // with D83D.
    QTest::newRow("by frequency: the same after the fourth unit")
        << QStringList{"aaaa\U0001F600", "aaaa\uFFFD", "aaaa", "aaaa\uE000"} << QList<std::int64_t>{1, 1, 1, 1}
        << Order::ByFrequency << QStringList{"aaaa: 1", "aaaa\uE000: 1", "aaaa\uFFFD: 1", "aaaa\U0001F600: 1"};
    // With case ignored, "ABCDe" and "abCDe" are equal and keep their counted order, between
    // "abcd" and "abcdz". Words alike in four units have to be compared further before they count
    // as equal.
    QTest::newRow("alphabetically: forms alike in their first four units")
        << QStringList{"abcdz", "ABCDe", "abcd", "abCDe", "abc"} << QList<std::int64_t>{1, 1, 1, 1, 1}
        << Order::Alphabetically << QStringList{"abc: 1", "abcd: 1", "ABCDe: 1", "abCDe: 1", "abcdz: 1"};
    // Counts are compared as numbers, so 10 comes before 9, and the largest does not fit in 32
    // bits.
    QTest::newRow("by frequency: counts of many digits in full")
        << QStringList{"x", "y", "z"} << QList<std::int64_t>{10, 1234567890123, 9} << Order::ByFrequency
        << QStringList{"y: 1234567890123", "x: 10", "z: 9"};
}

void FrequencyReportTest::orders()
{
    QFETCH(QStringList, words);
    QFETCH(QList<std::int64_t>, n);
    QFETCH(Order, order);
    QFETCH(QStringList, lines);

    frequency::Options o;
    o.order = order;
    o.top = 0;
    const frequency::Block block = frequency::report(QStringLiteral("in"), counts(words, n), o);
    // mid(1, ...) steps over the heading and stops before the ratio, so only the word lines are
    // compared.
    QCOMPARE(block.console.mid(1, lines.size()), lines);
    // The file has the same lines with ", " in place of ": ".
    QStringList file_lines = block.file.split(u'\n').mid(1, lines.size());
    QStringList expected = lines;
    // This changes the list in place. It works because no word in the table contains ": " itself.
    expected.replaceInStrings(QStringLiteral(": "), QStringLiteral(", "));
    QCOMPARE(file_lines, expected);
}

QTEST_APPLESS_MAIN(FrequencyReportTest)
#include "test_frequency_report.moc"

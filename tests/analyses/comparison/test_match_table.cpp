// The match table on its own: words of any length kept, counts as they
// stand when read, and counts of several digits in the result lines; and
// the filters' answers, which are kept from one match to the next.

#include "ComparisonMatch.h"

#include <QTest>

class TestMatchTable : public QObject {
    Q_OBJECT
private slots:
    void words_of_any_length_kept();
    void counts_read_after_more_pairs();
    void counts_of_several_digits();
    void filters_from_match_to_match();
    void filter_over_many_words();
};

void TestMatchTable::words_of_any_length_kept()
{
    // Longer than the blocks the words are kept in, between short words.
    const QString long_word(40000, u'w');
    comparison::MatchTable table;
    table.add(QStringLiteral("a"), long_word);
    table.add(long_word, QStringLiteral("b"));
    table.add(QStringLiteral("c"), QStringLiteral("d"));
    table.add(long_word, QStringLiteral("b"));
    QCOMPARE(table.bases(), (QStringList{"a", long_word, "c"}));
    QCOMPARE(table.pairs(long_word), (comparison::MatchTable::Pairs{{"b", 2}}));
    QCOMPARE(table.pairs(QStringLiteral("a")), (comparison::MatchTable::Pairs{{long_word, 1}}));
    QVERIFY(table.pairs(QStringLiteral("b")).isEmpty());
}

void TestMatchTable::counts_read_after_more_pairs()
{
    comparison::MatchTable table;
    table.add(QStringLiteral("go"), QStringLiteral("v|go"));
    QCOMPARE(table.bases(), QStringList{"go"});
    QCOMPARE(table.pairs_at(0), (comparison::MatchTable::Pairs{{"v|go", 1}}));
    table.add(QStringLiteral("go"), QStringLiteral("n|go"));
    table.add(QStringLiteral("go"), QStringLiteral("v|go"));
    table.add(QStringLiteral("up"), QStringLiteral("adv|up"));
    QCOMPARE(table.bases(), (QStringList{"go", "up"}));
    QCOMPARE(table.pairs_at(0), (comparison::MatchTable::Pairs{{"v|go", 2}, {"n|go", 1}}));
}

void TestMatchTable::counts_of_several_digits()
{
    comparison::MatchTable table;
    for (int i = 0; i < 1000; ++i)
        table.add(QStringLiteral("go"), i < 12 ? QStringLiteral("n|go") : QStringLiteral("v|go"));
    QCOMPARE(comparison::result_lines(table), (QStringList{"go", "\t988 v|go", "\t12 n|go"}));
}

// One match after another, the filters' patterns coming back, changing
// places and giving way to new ones: each match as its own filters have it.
void TestMatchTable::filters_from_match_to_match()
{
    const QStringList lines{"*CHI:\tapple banana cherry .", "%mor:\tn|apple n|banana n|cherry ."};
    const struct {
        const char *base;
        const char *comparison;
        QStringList bases;
    } runs[] = {
        {"^a", "", {"apple"}},        {"^a", "ch", {}},           {"e", "ch", {"cherry"}},
        {"ch", "e", {"cherry"}},      {"^a", "e", {"apple"}},     {"n", "n", {"banana"}},
        {"^a", "zz", {}},             {"", "n\\|b", {"banana"}}, {" e ", "^n", {"apple", "cherry"}},
    };
    for (const auto &run : runs) {
        comparison::MatchOptions o;
        o.comparison_tier = QStringLiteral("mor");
        o.base_filter = QString::fromLatin1(run.base);
        o.comparison_filter = QString::fromLatin1(run.comparison);
        QCOMPARE(comparison::match(lines, o).bases(), run.bases);
    }
}

// More distinct words than the filter keeps answers for, in one input and
// then in the next.
void TestMatchTable::filter_over_many_words()
{
    QStringList lines;
    for (int i = 0; i < 40000; ++i)
        lines << QStringLiteral("*CHI:\tw%1 .").arg(i) << QStringLiteral("%mor:\tn|w%1 .").arg(i);
    comparison::MatchOptions o;
    o.comparison_tier = QStringLiteral("mor");
    o.base_filter = QStringLiteral("7$");
    for (int pass = 0; pass < 2; ++pass) {
        const comparison::MatchTable table = comparison::match(lines, o);
        QCOMPARE(table.size(), 4000);
        QCOMPARE(table.bases().constFirst(), QStringLiteral("w7"));
        QCOMPARE(table.bases().constLast(), QStringLiteral("w39997"));
    }
}

QTEST_APPLESS_MAIN(TestMatchTable)
#include "test_match_table.moc"

// The match table on its own: words of any length kept and told apart,
// counts as they stand when read, and counts of several digits in the
// result lines; and the filters' answers, which are kept from one match to
// the next; and the words of a dependent tier, as the line cleaning leaves
// them, with the quick first-unit test that lets every token the cleaning
// cuts through; and the lines a match chooses to read, which pair as all
// the lines do.

#include "ComparisonMatch.h"
#include "Lines.h"
#include "Normalize.h"
#include "TokenSplit.h"
#include "TokenSteps.h"

#include <QTest>

class TestMatchTable : public QObject {
    Q_OBJECT
private slots:
    void words_of_any_length_kept();
    void words_differing_in_one_unit_apart();
    void same_units_split_otherwise_apart();
    void counts_read_after_more_pairs();
    void counts_of_several_digits();
    void bases_in_code_point_order();
    void filters_from_match_to_match();
    void filter_over_many_words();
    void tier_words_as_cleaned();
    void first_unit_passes_every_cut_token();
    void lines_chosen_pair_as_all_lines_data();
    void lines_chosen_pair_as_all_lines();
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

// Words are hashed and compared a few units at a time, in pieces that
// overlap differently for each length: a word that differs from another
// only in one unit, wherever it stands, is a word of its own, and the
// same word found again is counted with it.
void TestMatchTable::words_differing_in_one_unit_apart()
{
    comparison::MatchTable table;
    QStringList words;
    for (int n = 1; n <= 20; ++n) {
        words.append(QString(n, u'a'));
        for (int i = 0; i < n; ++i) {
            QString word(n, u'a');
            word[i] = u'b';
            words.append(word);
        }
    }
    for (int round = 0; round < 2; ++round)
        for (const QString &word : words)
            table.add(word, word);
    QCOMPARE(table.bases(), words);
    for (qsizetype i = 0; i < words.size(); ++i)
        QCOMPARE(table.pairs_at(i), (comparison::MatchTable::Pairs{{words[i], 2}}));
}

// A pair is kept as its two words one after the other: the same units
// split otherwise between base and comparison word make another pair.
void TestMatchTable::same_units_split_otherwise_apart()
{
    const std::pair<QString, QString> pairs[] = {
        {"ab", "c"}, {"a", "bc"}, {"abc", ""}, {"", "abc"}, {"abcdefgh", "ijkl"}, {"abcdefghi", "jkl"}, {"abcd", "efghijkl"}};
    comparison::MatchTable table;
    for (int round = 0; round < 2; ++round)
        for (const auto &[base, word] : pairs)
            table.add(base, word);
    QCOMPARE(table.size(), qsizetype{std::size(pairs)});
    for (const auto &[base, word] : pairs)
        QCOMPARE(table.pairs(base), (comparison::MatchTable::Pairs{{word, 2}}));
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

// The base words of the result lines in code-point order, whether they
// differ within their first four units or only after them, one starting
// another, with units past U+D7FF (surrogates come after U+E000 to U+FFFF)
// and U+0000 among them.
void TestMatchTable::bases_in_code_point_order()
{
    QStringList words{"gone", "go", "goner", "gon", "goa", "g", "", "abcdY", "abcdX", "abcd", "abc",
                      QStringLiteral("abc") + QChar(0), QStringLiteral("ab") + QChar(0) + QChar(0) + "z",
                      QString::fromUtf8("a\xf0\x9d\x92\x9c"), QString::fromUtf8("a\xef\xbd\x9a"),
                      QString::fromUtf8("a\xed\x9f\xbf"), QString::fromUtf8("\xf0\x9d\x92\x9c" "b"),
                      QString::fromUtf8("\xf0\x9d\x92\x9c"), QString::fromUtf8("\xef\xbf\xbdxyz1"),
                      QString::fromUtf8("\xef\xbf\xbdxyz0")};
    comparison::MatchTable table;
    for (const QString &word : words)
        table.add(word, QStringLiteral("x"));
    std::sort(words.begin(), words.end(), comparison::code_point_less);
    QStringList bases;
    const QStringList lines = comparison::result_lines(table);
    for (qsizetype i = 0; i < lines.size(); i += 2)
        bases << lines[i];
    QCOMPARE(bases, words);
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

// A dependent tier's words are the tokens that the cleaning of its text
// (after a blank) leaves: each text below, as %mor and as %gra, paired with
// a main line of as many distinct words. Items that the cleaning cuts and
// tokens that only look like them, terminators with and without a rest
// after them, and markup the cleaning takes apart, at places around the
// ends of eight and sixteen units.
void TestMatchTable::tier_words_as_cleaned()
{
    const QString texts[] = {
        "pro|I v|want n|cookie .",
        "1|2|SUBJ 2|0|ROOT 3|2|PUNCT",
        "1|3|COM 2|1|LP 3|0|ROOT 4|3|PUNCT 5|3|PUNCT",
        "12|3|PUNCTX 1|2|LPs a1|2|PUNCT 1||PUNCT |2|LP 1|2|3|PUNCT 1|x|LP 1|2|punct 1|2PUNCT",
        "co|no cm|cm beg|beg end|end cm|cmx xcm|cm beg|end cm| , \u2021 \u201e ,x x,",
        "+... +/. &=laughs &-uh & &x n|a+b a&=b n|c",
        "n|dog . 1|2|PUNCT",
        "v|go ? n|more . \x15" "12_34\x15",
        "a.b n|x ?x n|y",
        "n|a . n|x",
        "n|x .",
        "n|a [: b] n|c",
        "<n|a n|b> [/] n|c",
        "n|a (.) n|b",
        "n|a@b n|c",
        "n|a^b n|c",
        "n|a \u2039x\u203a",
        "n|a . b\nc .",
        "n|a\nb 1|2|PUNCT",
        "n|\u00e9 \u2021 1|2|PUNCT \u201cx\u201d",
        "n|a\t1|2|PUNCT\t.",
        "n|a\u00a01|2|PUNCT\u3000n|b\u00a0.",
        "1234567(",
        "12345678(",
        "123456789(",
        "n|aaaaaaaaaaaaaaa[",
        "n|aaaaaaaaaaaaaaaa@ n|b",
        "n|aaaaaaaaaaaaaa n|b . [x] (y) <z>",
    };
    for (const QString &text : texts) {
        const QString cleaned = chat::normalize_line(QLatin1Char(' ') + text);
        chat::TokenSplit split;
        split.split(cleaned);
        QStringList words;
        for (qsizetype i = 0; i < split.size(); ++i)
            words << split[i].toString();
        QStringList main;
        comparison::MatchTable want;
        for (qsizetype i = 0; i < words.size(); ++i) {
            main << QStringLiteral("m%1").arg(i);
            want.add(main.constLast(), words[i]);
        }
        for (const QString &tier : {QStringLiteral("mor"), QStringLiteral("gra")}) {
            comparison::MatchOptions o;
            o.comparison_tier = tier;
            const QStringList lines{"*CHI:\t" + main.join(QLatin1Char(' ')) + " .", QLatin1Char('%') + tier + ":\t" + text};
            const QStringList got = comparison::result_lines(comparison::match(lines, o));
            if (got != comparison::result_lines(want))
                QFAIL(qPrintable(tier + ": " + text + " gives " + got.join(u'|') + "; the cleaning has "
                                 + words.join(u' ')));
        }
    }
}

// chat::may_be_cut turns a token away by its first unit alone: every unit,
// followed by each way a cut token can go on, is let through whenever the
// whole test cuts the token.
void TestMatchTable::first_unit_passes_every_cut_token()
{
    const QString rests[] = {"", "=", "=x", "x", "m|cm", "eg|beg", "nd|end", "|2|PUNCT", "2|34|LP", "|0|LP"};
    int cut = 0;
    for (char32_t u = 0; u <= 0xFFFF; ++u) {
        const QChar first(static_cast<char16_t>(u));
        for (const QString &rest : rests) {
            const QString token = first + rest;
            if (!chat::token_cut(token))
                continue;
            ++cut;
            if (!chat::may_be_cut(first.unicode()))
                QFAIL(qPrintable(QStringLiteral("U+%1 then \"%2\" is cut but turned away").arg(u, 4, 16, QLatin1Char('0')).arg(rest)));
        }
    }
    QVERIFY(cut > 10); // the rests do make cut tokens
    // and the test does turn words away
    for (const char16_t c : {u'n', u'v', u'p', u'a', u'd', u'x', u'.', u'?', u'|', char16_t{0xE9}})
        QVERIFY(!chat::may_be_cut(c));
}

// The lines a match reads, the others cut to their labels as a file is
// decoded for it, give the same table as every line: speakers' codes in any
// case and longer codes that start with the chosen one, a code with a ":",
// tiers whose codes start with the chosen one or differ in case,
// continuation lines, headers between a main line and its tiers, and main
// lines without a label.
void TestMatchTable::lines_chosen_pair_as_all_lines_data()
{
    QTest::addColumn<QString>("speaker");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("comparison");
    for (const char16_t *speaker : {u"CHI", u"MOT", u"mot", u"MO", u"Moth", u"M\u00d6T", u"MO:T", u""}) {
        const QString code = QString::fromUtf16(speaker);
        QTest::newRow(qPrintable(code + " main/mor")) << code << QString() << QStringLiteral("mor");
        QTest::newRow(qPrintable(code + " mor/gra")) << code << QStringLiteral("mor") << QStringLiteral("gra");
        QTest::newRow(qPrintable(code + " pho/main")) << code << QStringLiteral("pho") << QString();
    }
}

void TestMatchTable::lines_chosen_pair_as_all_lines()
{
    QFETCH(QString, speaker);
    QFETCH(QString, base);
    QFETCH(QString, comparison);
    const QByteArray file = "@UTF8\n@Begin\n"
                            "*CHI:\tmore cookie .\n%mor:\tqn|more n|cookie .\n%gra:\t1|2|QUANT 2|0|ROOT 3|2|PUNCT\n"
                            "*MOT:\tyou want\n\tmore ?\n%mor:\tpro|you v|want\n\tqn|more ?\n%pho:\tju wan m\xC9\x94\n"
                            "*MOT:\tbig dog .\n@Comment:\tlater\n%mor:\tadj|big n|dog .\n%MOR:\tadj|small n|cat .\n"
                            "*mot:\tno .\n%mor:\tco|no .\n"
                            "*MOT:\tgood .\n%mor:\tadj|good .\n%gra:\t1|0|ROOT 2|1|PUNCT\n"
                            "*MOTHER:\tgo on .\n%morx:\tv|go adv|on .\n%mor:\tv|go prep|on .\n"
                            "*M\xC3\x96T:\tja .\n%mor:\tco|ja .\n%pho:\tja\n"
                            "*MO\tno label .\n%mor:\tn|label .\n"
                            "*MO:TH:\tgo .\n%mor:\tv|go .\n%gra:\t1|0|ROOT\n"
                            "*CHI:\tdoggie .\n%pho:\td\xC9\x94gi\n%mor:\tn|doggie .\n@End\n";
    comparison::MatchOptions o;
    o.speaker = speaker;
    o.base_tier = base;
    o.comparison_tier = comparison;
    const auto table = [&o](const chat::Lines &lines) {
        return comparison::result_lines(comparison::match(chat::normalize_lines(lines), o));
    };
    const QStringList all = table(chat::Lines::decode(file, QStringLiteral("t.cha")));
    const QStringList chosen = table(chat::Lines::decode(file, QStringLiteral("t.cha"), comparison::tiers_read(o)));
    QCOMPARE(chosen, all);
    if (speaker == u"MOT" && base.isEmpty())
        QVERIFY(all.contains(QStringLiteral("big"))); // a tier after a header pairs
}

QTEST_APPLESS_MAIN(TestMatchTable)
#include "test_match_table.moc"

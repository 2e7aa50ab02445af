// The tier filter's core: which utterances and dependent lines one set of
// options selects over small transcripts, one table of cases; the forms in
// which lines are matched and written; invalid match texts.

#include "TierFilter.h"

#include "TextRules.h"

#include <QTest>

#include <initializer_list>

using filtering::FilterOptions;
using filtering::SubTierRule;
using filtering::TierFilter;

namespace {

// Lines as the frame hands them over from a file: each keeps its line break.
QStringList cha(std::initializer_list<const char *> lines)
{
    QStringList out;
    // The literals are read as UTF-8 because some hold phonetic letters outside ASCII. Cases about
    // a last line without a break, or about input tab lines, list their lines directly instead of
    // calling this helper.
    for (const char *line : lines)
        out.append(QString::fromUtf8(line) + u'\n');
    return out;
}

// The defaults describe a plain speaker search: no sub-tier rows, and Any rather than All. The
// order of the fields in the braces must follow the order in which FilterOptions declares them.
FilterOptions opts(const QString &speaker, const QString &main_text, const QList<SubTierRule> &rows = {},
                   bool match_all = false)
{
    return FilterOptions{speaker, main_text, rows, match_all};
}

// Two utterances of the child and one of the mother, each with its tiers.
const QStringList family = cha({
    "%mor:\tn|stray .",
    "*CHI:\tmore cookie .",
    "%mor:\tqn|more n|cookie .",
    "%pho:\tmɔ kʊki",
    "*MOT:\tyou want juice ?",
    "%mor:\tpro|you v|want n|juice ?",
    "*CHI:\tjuice please .",
    "%mor:\tn|juice co|please .",
    "%gra:\t1|0|ROOT 2|1|COM",
});

} // namespace

// Qt Test keeps each table cell as a QVariant, so the type must be declared as a metatype at
// global scope, before addColumn and QFETCH use it.
Q_DECLARE_METATYPE(FilterOptions)

class TestFilterCore : public QObject {
    Q_OBJECT

private slots:
    // Each row streams its cells in the order of the columns: lines, options, expected. The
    // expected lines carry no final line break although the input from cha() has one, because the
    // filter returns lines in their written form.
    void selection_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<FilterOptions>("options");
        QTest::addColumn<QStringList>("expected");
        // An empty text accepts each line of the tier, so a rule of this kind asks only whether
        // the tier is there.
        const SubTierRule mor{"mor", ""}, pho{"pho", ""}, gra{"gra", ""};

        // The %mor line at the head of family stands before the first main line, so it belongs to
        // no utterance and must not appear. The last utterance is closed by the end of the input
        // rather than by another main line, so it has to be settled after the loop over the lines
        // as well.
        QTest::newRow("speaker only: main lines alone, the last one too")
            << family << opts("CHI", "") << QStringList{"*CHI:\tmore cookie .", "*CHI:\tjuice please ."};
        // With no rows there is nothing for All to miss, so an utterance must not be dropped for
        // an empty list.
        QTest::newRow("speaker only, All: the same")
            << family << opts("CHI", "", {}, true)
            << QStringList{"*CHI:\tmore cookie .", "*CHI:\tjuice please ."};
        QTest::newRow("another speaker")
            << family << opts("MOT", "") << QStringList{"*MOT:\tyou want juice ?"};
        QTest::newRow("main text, ignoring case")
            << family << opts("CHI", "COOKIE") << QStringList{"*CHI:\tmore cookie ."};
        // CHI stands in these lines only as the speaker code. A search over the whole line would
        // return both of the child's utterances.
        QTest::newRow("main text sought after the code only")
            << family << opts("CHI", "CHI") << QStringList{};
        // The alternatives must be held together behind the speaker prefix. If the bar split the
        // whole pattern, its second half would be a bare "juice", and the mother's "you want juice
        // ?" could be selected too.
        QTest::newRow("a | in the main text: alternatives within the chosen speaker's lines")
            << family << opts("CHI", "cookie|juice")
            << QStringList{"*CHI:\tmore cookie .", "*CHI:\tjuice please ."};
        // The alternative after the bar is empty and matches anywhere, so the missing "zebra" does
        // not matter. The speaker prefix still applies, which keeps the mother's line out.
        QTest::newRow("a main text ending in |: every main line of the speaker")
            << family << opts("CHI", "zebra|")
            << QStringList{"*CHI:\tmore cookie .", "*CHI:\tjuice please ."};
        QTest::newRow("white space around the text is dropped")
            << family << opts("CHI", "  please \t") << QStringList{"*CHI:\tjuice please ."};
        QTest::newRow("one sub-tier, no text: every line of that tier")
            << family << opts("CHI", "", {mor})
            << QStringList{"*CHI:\tmore cookie .", "%mor:\tqn|more n|cookie .", "*CHI:\tjuice please .",
                           "%mor:\tn|juice co|please ."};
        QTest::newRow("one sub-tier with text: no match, not even the main line")
            << family << opts("CHI", "", {{"mor", "cookie"}})
            << QStringList{"*CHI:\tmore cookie .", "%mor:\tqn|more n|cookie ."};
        QTest::newRow("a | in a sub-tier text stays within that tier")
            << family << opts("CHI", "", {{"mor", "cookie|juice"}})
            << QStringList{"*CHI:\tmore cookie .", "%mor:\tqn|more n|cookie .", "*CHI:\tjuice please .",
                           "%mor:\tn|juice co|please ."};
        QTest::newRow("a sub-tier text ending in |: the tier's lines only")
            << family << opts("CHI", "", {{"gra", "ROOT|"}})
            << QStringList{"*CHI:\tjuice please .", "%gra:\t1|0|ROOT 2|1|COM"};
        QTest::newRow("two sub-tiers, Any: lines of either")
            << family << opts("CHI", "", {pho, gra})
            << QStringList{"*CHI:\tmore cookie .", "%pho:\tmɔ kʊki", "*CHI:\tjuice please .",
                           "%gra:\t1|0|ROOT 2|1|COM"};
        // The rows ask for pho first and mor second, yet the result has %mor before %pho, as in
        // the transcript. The child's second utterance has a %mor line but no %pho line, so all of
        // it is left out.
        QTest::newRow("two sub-tiers, All: only where both are found, in input order")
            << family << opts("CHI", "", {pho, mor}, true)
            << QStringList{"*CHI:\tmore cookie .", "%mor:\tqn|more n|cookie .", "%pho:\tmɔ kʊki"};
        QTest::newRow("All: one line matching both rows of one tier, written once")
            << family << opts("CHI", "", {{"mor", "more"}, {"mor", "cookie"}}, true)
            << QStringList{"*CHI:\tmore cookie .", "%mor:\tqn|more n|cookie ."};
        // Counting hits would go wrong here: two rows and two matching lines look complete, but
        // both hits belong to the mor row and pho has none. Under All, each row needs a hit of its
        // own.
        QTest::newRow("All: two lines matching one row do not stand in for the other")
            << cha({"*CHI:\tgo .", "%mor:\tv|go .", "%mor:\tv|go now .", "*CHI:\tok ."})
            << opts("CHI", "", {{"mor", "go"}, {"pho", ""}}, true) << QStringList{};
        QTest::newRow("three rows, All")
            << family << opts("CHI", "", {{"mor", "juice"}, {"gra", "root"}, mor}, true)
            << QStringList{"*CHI:\tjuice please .", "%mor:\tn|juice co|please .", "%gra:\t1|0|ROOT 2|1|COM"};
        // The doubled backslash reaches the engine as one, so the bar is a literal character and
        // not an alternative. The code MOR is in upper case as well, which shows that the tier's
        // code ignores case just as its text does.
        QTest::newRow("sub-tier texts ignore case")
            << family << opts("CHI", "", {{"MOR", "N\\|COOKIE"}})
            << QStringList{"*CHI:\tmore cookie .", "%mor:\tqn|more n|cookie ."};
        QTest::newRow("the speaker code is a prefix that ignores case")
            << cha({"*chi:\tone .", "*CHIX:\ttwo .", "*CH:\tthree .", "* CHI:\tfour ."}) << opts("CHI", "")
            << QStringList{"*chi:\tone .", "*CHIX:\ttwo ."};
        // "*C1" ends right after the code and still counts, since an empty main text asks for
        // nothing more. "*c1x" passes because the code is a prefix; "*C2" and "*C:" differ from it
        // at the digit.
        QTest::newRow("a code with a digit, on short lines and long ones")
            << cha({"*C1", "*C1:\t.", "*c1:\tgo .", "*C2:\tgo .", "*C:\tgo on .", "*c1x:\tgo on ."})
            << opts("c1", "") << QStringList{"*C1", "*C1:\t.", "*c1:\tgo .", "*c1x:\tgo on ."};
        QTest::newRow("equal dependent lines written once, where the first stands")
            << cha({"*CHI:\tgo .", "%mor:\tv|go .", "%pho:\tgo", "%mor:\tv|go .", "*MOT:\tok ."})
            << opts("CHI", "", {mor, pho})
            << QStringList{"*CHI:\tgo .", "%mor:\tv|go .", "%pho:\tgo"};
        // Lines are compared without their final break. Compared as they came in, the two %mor
        // lines would differ by one line feed and both would be written.
        QTest::newRow("the last line without its line break equals the one before")
            << QStringList{"*CHI:\tgo .\n", "%mor:\tv|go .\n", "%mor:\tv|go ."} << opts("CHI", "", {mor})
            << QStringList{"*CHI:\tgo .", "%mor:\tv|go ."};
        // The first utterance has the %mor line but not the main text, the second has the main
        // text but no %mor line. Hits must not be carried from one utterance to the next, so
        // nothing is selected.
        QTest::newRow("the dependent lines of a main line that does not match are never tested")
            << cha({"*CHI:\tmore .", "%mor:\tn|cookie .", "*CHI:\tcookie ."}) << opts("CHI", "cookie", {mor})
            << QStringList{};
        QTest::newRow("a line that is no tier line is never a hit")
            << cha({"*CHI:\tgo .", "mor: v|go", "", "%com:\tmor", "*CHI:\tok ."}) << opts("CHI", "", {{"mor", ""}})
            << QStringList{};
        QTest::newRow("no lines") << QStringList{} << opts("CHI", "", {mor}) << QStringList{};
        QTest::newRow("input tab lines, no line breaks")
            << QStringList{"*CHI:\tgo home .", "%mor:\tv|go n|home ."} << opts("CHI", "home", {mor})
            << QStringList{"*CHI:\tgo home .", "%mor:\tv|go n|home ."};
        // A joined continuation arrives as a line feed and a blank. It is matched as a single
        // blank, so "want the" is found across it, and written as a line feed and a tab, as
        // continuation lines stand in a transcript.
        QTest::newRow("a joined continuation matched across the join and written as in the transcript")
            << QStringList{"*CHI:\tI want\n the big cookie .\n", "%mor:\tpro|I v|want\n det|the adj|big\n n|cookie .\n",
                           "*MOT:\tokay .\n"}
            << opts("CHI", "want the", {{"mor", "big n\\|cookie"}})
            << QStringList{"*CHI:\tI want\n\tthe big cookie .", "%mor:\tpro|I v|want\n\tdet|the adj|big\n\tn|cookie ."};
        QTest::newRow("text of a joined continuation is matched as on one line")
            << QStringList{"*CHI:\tI want\n cookie .\n"} << opts("CHI", "want cookie")
            << QStringList{"*CHI:\tI want\n\tcookie ."};
        QTest::newRow("literal alternatives found only after a joined continuation")
            << QStringList{"*CHI:\tI want\n cookie .\n", "%mor:\tpro|I v|want\n n|cookie .\n"}
            << opts("CHI", "", {{"mor", "juice|cookie"}})
            << QStringList{"*CHI:\tI want\n\tcookie .", "%mor:\tpro|I v|want\n\tn|cookie ."};
        // No blank follows this line feed, so it is not a join and stays a line feed when the line
        // is matched. The part of the pattern between code and text cannot cross it, and "cookie"
        // behind it is not reached.
        QTest::newRow("literal alternatives not found after a line feed that joins nothing")
            << QStringList{"*CHI:\tI want cookie .\n", "%mor:\tpro|I v|want\nn|cookie .\n"}
            << opts("CHI", "", {{"mor", "juice|cookie"}}) << QStringList{};
        // The matched form keeps the final line break. The engine lets $ match just before a line
        // feed that ends the subject, so the anchor works as a user expects. The next case shows
        // the other side: a dot needs a character after the full stop, and the line feed does not
        // serve.
        QTest::newRow("$ before the final line break")
            << cha({"*CHI:\tgo ."}) << opts("CHI", "go \\.$") << QStringList{"*CHI:\tgo ."};
        QTest::newRow("a dot does not match the final line break")
            << cha({"*CHI:\tgo ."}) << opts("CHI", "go \\..") << QStringList{};
    }
    void selection()
    {
        QFETCH(QStringList, lines);
        QFETCH(FilterOptions, options);
        QTEST(filtering::filter_lines(lines, options), "expected");
    }

    void forms()
    {
        // The two forms differ at both kinds of break. Matching turns each join into a blank and
        // keeps the final break; writing turns each join into a line feed and a tab and drops the
        // final break. A lone line feed is thus written as an empty line.
        QCOMPARE(TierFilter::matched_form("*CHI:\ta\n b\n c .\n"), QStringLiteral("*CHI:\ta b c .\n"));
        QCOMPARE(TierFilter::matched_form("*CHI:\ta .\n"), QStringLiteral("*CHI:\ta .\n"));
        QCOMPARE(TierFilter::written_form("*CHI:\ta\n b\n c .\n"), QStringLiteral("*CHI:\ta\n\tb\n\tc ."));
        QCOMPARE(TierFilter::written_form("*CHI:\ta ."), QStringLiteral("*CHI:\ta ."));
        QCOMPARE(TierFilter::written_form("\n"), QString());
    }

    // A joined continuation is found wherever its line break stands, near
    // a line's start, end or anywhere between, in short and long lines; a
    // final line break alone joins nothing.
    void forms_at_every_place()
    {
        // The join stands at positions 0 to 20 with 0 to 10 characters after it, which makes 231
        // pairs. With its two characters and a final break, the longest line has 33 characters.
        for (int before = 0; before <= 20; ++before) {
            for (int after = 0; after <= 10; ++after) {
                const QString a(before, u'a'), b(after, u'b');
                QCOMPARE(TierFilter::written_form(a + QStringLiteral("\n ") + b + u'\n'), a + QStringLiteral("\n\t") + b);
                QCOMPARE(TierFilter::matched_form(a + QStringLiteral("\n ") + b), a + u' ' + b);
                QCOMPARE(TierFilter::written_form(a + b + u'\n'), a + b);
            }
        }
    }

    // The hand comparison of a code's letters agrees with the engine's
    // case-insensitive match: no character outside ASCII matches one of
    // the letters it is used for (k and s are left to the engine).
    void plain_codes_have_no_case_partners_outside_ascii()
    {
        QString all;
        for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
            // Surrogates are halves of UTF-16 pairs and not characters. One standing alone would
            // make the string invalid UTF-16, and the result of a match over it could not be
            // relied on.
            if (c >= 0xD800 && c <= 0xDFFF)
                continue;
            all += QString::fromUcs4(&c, 1);
        }
        // The class leaves out k and s because each has a partner outside ASCII that matches when
        // case is ignored: the Kelvin sign U+212A and the long s U+017F. A letter may be compared
        // by hand only while this search finds nothing.
        const QRegularExpression letters = rules::regex(QStringLiteral("[a-jl-rt-z0-9]"),
                                                        QRegularExpression::CaseInsensitiveOption);
        QVERIFY(!rules::contains(letters, all));
        const QRegularExpression kelvin = rules::regex(QStringLiteral("k"), QRegularExpression::CaseInsensitiveOption);
        QVERIFY(rules::contains(kelvin, all)); // why k goes to the engine

        // A code with k or s is matched through the engine, like any other.
        const QStringList lines{QString::fromUtf8("*\u212A\u017FA:\tgo ."), QStringLiteral("*ksa:\tgo .")};
        // The first line spells its code with the Kelvin sign and the long s, and both lines must
        // come back unchanged. The code is tried without a main text and then with one, since a
        // text must not change how the code is matched.
        QCOMPARE(filtering::filter_lines(lines, opts("KSA", "")), lines);
        QCOMPARE(filtering::filter_lines(lines, opts("KSA", "go")), lines);
    }

    // A text of literal alternatives is searched on its own after the
    // prefix; it must give what the whole pattern gives, also where the
    // text stands after a line break that ".*" cannot cross, after a
    // separator the engine does not count as one, right at the prefix,
    // with letters that match outside ASCII, and for texts with syntax.
    void text_after_prefix_data()
    {
        // The table holds no expected result. A row's name describes the situation, and the
        // outcome to be met is worked out in the test from the whole pattern.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("line");
        const auto row = [](const char *name, const char *text, const char *line) {
            QTest::newRow(name) << QString::fromUtf8(text) << QString::fromUtf8(line);
        };
        row("found", "cookie|juice", "%mor:\tn|juice .\n");
        row("not found", "cookie|juice", "%mor:\tn|milk .\n");
        row("other case", "COOKIE", "%mor:\tn|cookie .\n");
        row("only after a line break", "cookie", "%mor:\tn|milk\nn|cookie .\n");
        row("after a carriage return", "cookie", "%mor:\tn|milk\rn|cookie .");
        row("after a line separator", "cookie", "%mor:\tn|milk\u2028n|cookie .");
        row("after a next line", "cookie", "%mor:\tn|milk\u0085n|cookie .");
        // The prefix ends with the code and does not include the colon, so a text may begin at the
        // very next character with nothing in between.
        row("right after the code", ":", "%mor:\tgo .");
        row("at the line break", "milk", "%mor:\tn|milk\n");
        row("empty alternative", "a|", "%mor:\n");
        row("kelvin sign", "k", "%mor:\t\u212a .");
        row("long s", "S", "%mor:\t\u017f .");
        // Ignoring case pairs one character with one character. The sharp s is therefore not found
        // in the two letters SS.
        row("sharp s", "\u00df", "%mor:\tSS .");
        row("anchor in the text", "^%mor", "%mor:\tgo .");
        row("dot in the text", "g.", "%mor:\tgo .");
        // The lookbehind needs the r of the code. If the search were given only the rest of the
        // line, cut off after the prefix, that letter would be gone and the result would change.
        row("lookbehind into the code", "(?<=r):", "%mor:\tgo .");
        row("kelvin sign inside a word", "cookie", "%mor:\tn|coo\u212aie .");
        row("long s and upper case", "juice|ss", "%mor:\tn|\u017fS .");
        row("other case in the line", "cookie|juice", "%mor:\tn|JUICE .");
        row("empty alternative first", "|zz", "%mor:\n");
        // The first j is followed by another j, so neither alternative holds there. The search
        // must go on from the very next character, because the match starts at the second j.
        row("a start that fails, then a match", "jam|juice", "%mor:\tn|jjuice .");
        // From the c, six characters are left for a text of seven. The comparison must end with
        // the line and not read past it.
        row("text longer than the rest", "cookies", "%mor:\tn|cookie");
        row("found far into a long line", "cookie|juice", "%mor:\tn|milk n|milk n|milk v|want n|JUICE .\n");
        row("found in the last characters", "juice", "%mor:\tn|milk n|milk n|milk n|jam n|juice");
        row("kelvin sign far into a long line", "kit", "%mor:\tn|milk n|milk n|milk n|\u212aIT .");
        row("long s far into a long line", "sun", "%mor:\tn|milk n|milk n|milk n|\u017fun .");
        row("line feed far into a long line", "juice", "%mor:\tn|milk n|milk n|milk\nn|juice .");
    }
    void text_after_prefix()
    {
        QFETCH(QString, text);
        QFETCH(QString, line);
        const filtering::LinePattern pattern(u'%', QStringLiteral("mor"), text);
        // The whole pattern, run by the engine from the start of the line, is the yardstick for
        // the shorter way that test() may take. The line goes to both unchanged, with its line
        // feeds.
        const QRegularExpression whole = rules::regex(pattern.pattern(), QRegularExpression::CaseInsensitiveOption);
        QCOMPARE(pattern.test(line), rules::matches_at_start(whole, line));
    }

    void invalid_match_text_data()
    {
        QTest::addColumn<FilterOptions>("options");
        QTest::addColumn<QString>("named");
        QTest::newRow("main text") << opts("CHI", "cookie(") << "cookie(";
        QTest::newRow("sub-tier text") << opts("CHI", "", {{"mor", ""}, {"pho", "[a"}}) << "[a";
        // Put inside a group this text would give "(a)|(b)", which compiles but means something
        // else. It is caught only if the text is also checked on its own.
        QTest::newRow("a text that would close the group early") << opts("CHI", "a)|(b") << "a)|(b";
        // The reverse case: alone the text is valid, as \Q without \E quotes to the end. Inside a
        // group it would quote the closing parenthesis too, so checking the text alone is not
        // enough.
        QTest::newRow("a text that swallows the group's end") << opts("CHI", "\\Qa") << "\\Qa";
    }
    void invalid_match_text()
    {
        QFETCH(FilterOptions, options);
        QFETCH(QString, named);
        try {
            // The constructor must throw, before a line is handed over. If it does not, QFAIL
            // records the failure and leaves the function.
            TierFilter filter(options);
            QFAIL("no error");
        } catch (const rules::PatternError &e) {
            const QString what = QString::fromUtf8(e.what());
            QVERIFY2(what.contains(named), qPrintable(what));
        }
    }

    // A sub-tier row's text is checked even when no line reaches it.
    void invalid_text_fails_before_any_line()
    {
        QVERIFY_THROWS_EXCEPTION(rules::PatternError,
                                 filtering::filter_lines({}, opts("CHI", "", {{"mod", "("}})));
    }
};

QTEST_MAIN(TestFilterCore)
#include "test_filter_core.moc"

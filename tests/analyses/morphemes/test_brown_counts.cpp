// Brown's morphemes without widgets: the fourteen item tests, which lines
// of an input are counted and how they are cleaned, the header row, and the
// rows with their quoted names.

#include "BrownCounts.h"
#include "Csv.h"
#include "Normalize.h"
#include "TextRules.h"

#include <QTest>

namespace {

// The counts that are not zero, as "column=count" in column order ("-" when
// every count is zero), named as in the header row.
QString nonzero(const morphemes::Counts &counts)
{
    // The first header field, "File", is dropped so that names[c] belongs to column c. This relies
    // on the header and the column enumerators having the same order; the header's text is pinned
    // by its own test.
    const QStringList names = morphemes::header_row().split(u',').mid(1);
    QStringList shown;
    for (int c = 0; c < morphemes::ColumnCount; ++c)
        if (counts[c] != 0)
            shown.append(names[c] + u'=' + QString::number(counts[c]));
    // The "-" keeps an expected "nothing" apart from an empty string left in a row by mistake.
    return shown.isEmpty() ? QStringLiteral("-") : shown.join(u' ');
}

// A transcript's text as the frame hands it over from a file: lines keep
// their breaks, headers go, continuation lines are joined.
QStringList file_lines(const QString &text)
{
    // Splitting has to keep the ends, as the default way of splitting would lose the breaks that
    // lines from a file carry.
    return chat::normalize_lines(rules::split_lines_keep_ends(text));
}

// The same text as the input tab hands it over: no line breaks kept.
QStringList tab_lines(const QString &text)
{
    // A text that ends in a line break would give one more, empty line here, so the row that uses
    // this helper leaves the last break out.
    return chat::normalize_lines(text.split(u'\n'));
}

} // namespace

// As Qt Test does it, each slot ending in _data supplies the rows for the slot named before it,
// and the remaining slots run once.
class BrownCountsTest : public QObject {
    Q_OBJECT
private slots:
    void item_tests_data();
    void item_tests();
    void counted_lines_data();
    void counted_lines();
    void counted_lines_at_every_offset();
    void header_row();
    void rows_data();
    void rows();
    void csv_fields_data();
    void csv_fields();
};

void BrownCountsTest::item_tests_data()
{
    // The expected text is the output of nonzero, so a row also states that every column it does
    // not name stays at zero.
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("counted");

    QTest::newRow("present progressive") << "part|go-PRESP" << "PRESP=1";
    QTest::newRow("letter case counts") << "part|go-presp" << "-";
    // The prepositions are compared with the whole item. "prep|inside" contains "prep|in" and
    // "v|go~prep|on" ends in "prep|on", yet neither counts.
    QTest::newRow("in, whole item") << "prep|in" << "prep:in=1";
    QTest::newRow("on, whole item") << "prep|on" << "prep:on=1";
    QTest::newRow("in, only inside an item") << "prep|inside" << "-";
    QTest::newRow("on, after a clitic") << "v|go~prep|on" << "-";
    QTest::newRow("plural") << "n|dog-PL" << "PL=1";
    // The tests are independent of each other, so one item may add to several columns.
    QTest::newRow("plural and possessive in one item") << "n|dog-PL~poss|s" << "PL=1 poss=1";
    QTest::newRow("irregular past") << "v|go&PAST" << "irr_PAST=1";
    // Suffixes are searched for as plain text inside the item, so a longer code that begins with
    // the same letters counts as well.
    QTest::newRow("&PASTP holds &PAST") << "v|take&PASTP" << "irr_PAST=1";
    QTest::newRow("regular past") << "v|walk-PAST" << "PAST=1";
    QTest::newRow("-PASTP holds -PAST") << "v|walk-PASTP" << "PAST=1";
    QTest::newRow("uncontractible copula") << "cop|be&3S" << "un_cop=1";
    // "~cop|be" also contains "cop|be", so the contractible form has to rule out the other;
    // otherwise one copula would count in two columns.
    QTest::newRow("contractible copula, not also uncontractible") << "pro|it~cop|be&3S" << "con_cop=1";
    // Both forms are present, and the contractible one wins. No "&3S" is needed for the copula.
    QTest::newRow("clitic and plain copula: the pair counts once") << "cop|be~cop|be" << "con_cop=1";
    QTest::newRow("uncontractible auxiliary") << "aux|be&3S" << "un_aux=1";
    QTest::newRow("contractible auxiliary, not also uncontractible") << "pro|he~aux|be&3S" << "con_aux=1";
    // Unlike the copula, the auxiliary needs its "&3S": with "&1S" neither auxiliary column is
    // raised.
    QTest::newRow("auxiliary of another person") << "pro|I~aux|be&1S" << "-";
    QTest::newRow("article a") << "det:art|a" << "det:art=1";
    QTest::newRow("article the") << "det:art|the" << "det:art=1";
    QTest::newRow("article an") << "det:art|an" << "-";
    // The item must end in the article. "det:art|an" above fails for the same reason, as
    // "det:art|a" is only its beginning.
    QTest::newRow("article only at the end") << "det:art|a~n|x" << "-";
    QTest::newRow("third person") << "v|walk-3S" << "3S=1";
    QTest::newRow("irregular third person, verb") << "v|have&3S" << "irr_3S=1";
    QTest::newRow("irregular third person, auxiliary") << "aux|have&3S" << "irr_3S=1";
    QTest::newRow("irregular third person, do") << "v|do&3S" << "irr_3S=1";
    // Eight columns from one item: the suffixes -PRESP, -PL, -PAST and -3S, then &PAST, "~poss|"
    // and the two contracted verbs. un_cop and un_aux stay at zero because the contracted forms
    // exclude them.
    QTest::newRow("one item, many columns")
        << "pro|it~cop|be&3S~aux|be&3S-PRESP-PL-PAST-3S&PAST~poss|x" << "PRESP=1 PL=1 irr_PAST=1 poss=1 PAST=1 3S=1 con_cop=1 con_aux=1";
    QTest::newRow("no item") << "n|cookie" << "-";
}

void BrownCountsTest::item_tests()
{
    QFETCH(QString, item);
    QFETCH(QString, counted);
    // The braces set all columns to zero; count_item writes into this object, so leftover values
    // would show up in the result.
    morphemes::Counts counts{};
    morphemes::count_item(item, counts);
    QCOMPARE(nonzero(counts), counted);
    // The same item on a counted line of the child gives the same counts.
    QCOMPARE(nonzero(morphemes::count_lines(file_lines(QStringLiteral("*CHI:\tx .\n%mor:\t") + item + QStringLiteral(" .\n")))), counted);
}

void BrownCountsTest::counted_lines_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("counted");

    // Fourteen items, one for each of the fourteen columns, so an item that raised a second column
    // would make that one 2. The @Begin and @End headers are removed by file_lines before
    // counting.
    QTest::newRow("each column once")
        << file_lines("@Begin\n*CHI:\twords .\n"
                      "%mor:\tpart|go-PRESP prep|in prep|on n|dog-PL v|go&PAST n|mom~poss|s cop|be&3S det:art|a"
                      " v|walk-PAST v|walk-3S v|have&3S aux|be&3S pro|it~cop|be&3S pro|he~aux|be&3S .\n@End\n")
        << "PRESP=1 prep:in=1 prep:on=1 PL=1 irr_PAST=1 poss=1 un_cop=1 det:art=1 PAST=1 3S=1 irr_3S=1 "
           "un_aux=1 con_cop=1 con_aux=1";
    QTest::newRow("input tab lines")
        << tab_lines("*CHI:\tit's a dogs .\n%mor:\tpro|it~cop|be&3S det:art|a n|dog-PL .")
        << "PL=1 det:art=1 con_cop=1";
    QTest::newRow("other speakers' lines count nothing")
        << file_lines("*MOT:\tdogs .\n%mor:\tn|dog-PL .\n*INV:\tthe .\n%mor:\tdet:art|the .\n") << "-";
    // The speaker test looks at how the line begins, so *CHILD and *CHI2 both open an utterance of
    // the child.
    QTest::newRow("a code that begins with CHI is the child's")
        << file_lines("*CHILD:\tdogs .\n%mor:\tn|dog-PL .\n*CHI2:\tcats .\n%mor:\tn|cat-PL .\n") << "PL=2";
    // Two %mor lines follow the *MOT line and both are skipped; only the plural after the next
    // *CHI line counts.
    QTest::newRow("another speaker closes the child's utterance")
        << file_lines("*CHI:\tdog .\n*MOT:\tdogs .\n%mor:\tn|dog-PL .\n%mor:\tn|cat-PL .\n*CHI:\tcats .\n"
                      "%mor:\tn|cat-PL .\n")
        << "PL=1";
    // Tiers between the main line and %mor do not close the utterance.
    QTest::newRow("other tiers before %mor")
        << file_lines("*CHI:\tdogs .\n%pho:\tdɔgz\n%com:\tpoints\n%mor:\tn|dog-PL .\n%gra:\t1|0|ROOT\n") << "PL=1";
    // A blank behind the colon serves as well as a TAB, but "%mor:n|dog-PL" with neither is passed
    // over.
    QTest::newRow("a %mor label needs white space")
        << file_lines("*CHI:\tdogs .\n%mor:n|dog-PL .\n%mor: n|cat-PL .\n") << "PL=1";
    QTest::newRow("only %mor lines: not %morx or %MOR")
        << file_lines("*CHI:\tdogs .\n%morx:\tn|dog-PL .\n%MOR:\tn|dog-PL .\n%pho:\tn|dog-PL\n") << "-";
    // normalize_lines joins the continuation before the count, so "v|run&PAST" is found although
    // it stood on a line of its own.
    QTest::newRow("continuation of the %mor line counts with it")
        << file_lines("*CHI:\tthe dogs\n\tran .\n%mor:\tdet:art|the n|dog-PL\n\tv|run&PAST .\n")
        << "PL=1 irr_PAST=1 det:art=1";
    // The "-PL" of "n|dog-PL@c" stands before the marker and survives when the marker is removed.
    QTest::newRow("a special-form marker goes with its item only")
        << file_lines("*CHI:\tdada@f the dogs .\n%mor:\tn|dada@f det:art|the n|dog-PL@c .\n")
        << "PL=1 det:art=1";
    // Everything from the "@" to the end of the item goes, so "n|dog@s:eng-PL" becomes "n|dog" and
    // only the cat is plural.
    QTest::newRow("a marker before a suffix takes the suffix with it")
        << file_lines("*CHI:\tdogs .\n%mor:\tn|dog@s:eng-PL n|cat-PL .\n") << "PL=1";
    // The "-PL" inside the brackets goes with them, and "n|cat-PL" goes because it stands behind
    // the final ".". The dog is left.
    QTest::newRow("markup and the terminator's tail are cleaned away")
        << file_lines("*CHI:\tdogs .\n%mor:\tn|dog-PL [* m] [= x-PL] cm|cm (.) . n|cat-PL\n") << "PL=1";
    // Each of the excluded items carries something that would count if it were let through, apart
    // from the "?" and the three unintelligible words. The "?" at the start does not cut the line
    // off, as "n|cat-PL" at its end is still counted.
    QTest::newRow("excluded, unintelligible and punctuation items")
        << file_lines("*CHI:\txxx .\n%mor:\t? 0det:art|a &n|dog-PL *n|dog-PL -PL $n|x-PL +n|x-PL xxx yyy www "
                      "n|cat-PL\n")
        << "PL=1";
    // "n|cat-PL\tn|cow-PL" is one item holding "-PL" twice, and a column rises by at most one for
    // an item. With the dog that makes two.
    QTest::newRow("runs of blanks give no items; a TAB splits nothing")
        << file_lines("*CHI:\tdogs .\n%mor:\t  n|dog-PL   n|cat-PL\tn|cow-PL  \n") << "PL=2";
    // The last item matches only because the TAB and the line break behind it are stripped. In the
    // others white space splits the very text that a test looks for.
    QTest::newRow("no name is matched across a blank or a TAB")
        << file_lines("*CHI:\tdogs .\n%mor:\tn|poss |s n|cop |be pro|he~aux |be&3S v|have &3S n|cat-\tPL "
                      "det:art |a det:art|a\t\n")
        << "det:art=1";
    // "*MOT" itself is no counted item, but the dog behind it still counts, since the line was
    // open when it was read. Only the next %mor line is lost.
    QTest::newRow("a cleaned line that begins with * of another code closes")
        << file_lines("*CHI:\tdogs .\n%mor:\t*MOT n|dog-PL\n%mor:\tn|cat-PL .\n") << "PL=1";
    QTest::newRow("a cleaned line that begins with *CHI keeps it open")
        << file_lines("*CHI:\tdogs .\n%mor:\t*CHI n|dog-PL\n%mor:\tn|cat-PL .\n") << "PL=2";
    QTest::newRow("no child: fourteen zeros") << file_lines("*MOT:\tdogs .\n%mor:\tn|dog-PL .\n") << "-";
    // Main lines alone give nothing; the counts come from the %mor lines.
    QTest::newRow("child without %mor lines") << file_lines("*CHI:\tdogs .\n*CHI:\tcats .\n") << "-";
    QTest::newRow("empty input") << QStringList() << "-";
}

void BrownCountsTest::counted_lines()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, counted);
    QCOMPARE(nonzero(morphemes::count_lines(lines)), counted);
}

// The same items counted wherever they stand in a long line: each mark,
// blank and special-form marker lands once on every place of a block of
// characters.
void BrownCountsTest::counted_lines_at_every_offset()
{
    // The padding grows one letter at a time, so the rest of the line moves through 25 successive
    // positions.
    for (int pad = 0; pad <= 24; ++pad) {
        // The padded noun counts nothing at any length. The dog's plural is lost with its marker,
        // so PL stays at 1 from the cat, whatever the offset.
        const QString line = QStringLiteral("%mor:\tn|") + QString(pad, u'o') +
                             QStringLiteral(" n|dog@s:eng-PL pro|it~cop|be&3S v|go&PAST n|cat-PL det:art|the ?");
        QCOMPARE(nonzero(morphemes::count_lines(file_lines(QStringLiteral("*CHI:\tx .\n") + line + u'\n'))),
                 QStringLiteral("PL=1 irr_PAST=1 det:art=1 con_cop=1"));
    }
}

void BrownCountsTest::header_row()
{
    // This header has no line break at its end, unlike the lexical one. nonzero takes its column
    // names from it, so a renamed column changes the expected texts of the other tests too.
    QCOMPARE(morphemes::header_row(),
             QStringLiteral("File,PRESP,prep:in,prep:on,PL,irr_PAST,poss,un_cop,det:art,PAST,3S,irr_3S,un_aux,"
                            "con_cop,con_aux"));
}

void BrownCountsTest::rows_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("row");

    // "Input tab" contains no slash and is used as it is.
    QTest::newRow("input tab") << "Input tab" << "Input tab,1,2,3,4,5,6,7,8,9,10,11,12,13,1234567890";
    QTest::newRow("a file: its name without the folder")
        << "/data/anne/anne 01.cha" << "anne 01.cha,1,2,3,4,5,6,7,8,9,10,11,12,13,1234567890";
    QTest::newRow("a comma in the name: quoted")
        << "/data/a,b/smith, anne.cha" << "\"smith, anne.cha\",1,2,3,4,5,6,7,8,9,10,11,12,13,1234567890";
    QTest::newRow("a quote in the name: doubled inside quotes")
        << "/data/say \"hi\".cha" << "\"say \"\"hi\"\".cha\",1,2,3,4,5,6,7,8,9,10,11,12,13,1234567890";
}

void BrownCountsTest::rows()
{
    QFETCH(QString, input);
    QFETCH(QString, row);
    morphemes::Counts counts{};
    // A different value in each column shows a swapped pair, which equal values would hide.
    for (int c = 0; c < morphemes::ColumnCount; ++c)
        counts[c] = c + 1;
    // ConAux is the last column. Ten digits check that a large count is written in full, without
    // grouping or an exponent.
    counts[morphemes::ConAux] = 1234567890;
    QCOMPARE(morphemes::result_row(input, counts), row);
    counts = {};
    // Zeros are written out, not left empty. Only the end is compared because the name in front
    // differs from row to row.
    QVERIFY(morphemes::result_row(input, counts).endsWith(QStringLiteral(",0,0,0,0,0,0,0,0,0,0,0,0,0,0")));
}

void BrownCountsTest::csv_fields_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");

    QTest::newRow("plain") << "anne.cha" << "anne.cha";
    // An empty text stays empty and gets no pair of quotes.
    QTest::newRow("empty") << "" << "";
    QTest::newRow("blanks and semicolons stay") << " a; b " << " a; b ";
    QTest::newRow("comma") << "a,b" << "\"a,b\"";
    // Two quotes are doubled to four, and the enclosing pair makes six.
    QTest::newRow("only quotes") << "\"\"" << "\"\"\"\"\"\"";
    QTest::newRow("line feed") << "a\nb" << "\"a\nb\"";
    QTest::newRow("carriage return") << "a\rb" << "\"a\rb\"";
}

void BrownCountsTest::csv_fields()
{
    QFETCH(QString, text);
    QFETCH(QString, field);
    QCOMPARE(chat::csv_field(text), field);
    // The display name of an input: the text after the last "/".
    QCOMPARE(chat::input_display_name(QStringLiteral("/x/y/") + text), text);
    // A text without a slash is its own display name. This and the check before it hold only while
    // no row of the data contains a "/".
    QCOMPARE(chat::input_display_name(text), text);
}

// This main creates no application object at all, so nothing tested here may depend on one, such
// as an event loop.
QTEST_APPLESS_MAIN(BrownCountsTest)
#include "test_brown_counts.moc"

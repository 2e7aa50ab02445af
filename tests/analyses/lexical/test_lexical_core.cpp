// Lexical classes without widgets: the class of an item, the counting over
// an input's lines, the percentages and the report texts, exact to the
// character.

#include "LexicalClasses.h"
#include "LexicalReport.h"
#include "TextRules.h"

#include <QTest>

#include <initializer_list>

namespace {

using lexical::Class;
using lexical::Counts;

// Transcript lines as the frame hands them over from a file: each keeps its
// line break.
QStringList cha(std::initializer_list<const char *> lines)
{
    // A row that needs a line without its break, or with a break inside a line, cannot use this
    // helper, since it adds one to the end of each line; such rows build their QStringList by
    // hand.
    QStringList out;
    for (const char *line : lines)
        out.append(QString::fromUtf8(line) + u'\n');
    return out;
}

// Indexed by the value of Class, so this order must follow the enumerators: reordering them
// without this table gives every expectation a wrong name. It is not the order of the report's
// columns, where adjectives come before adverbs and quantifiers before onomatopoeia.
const char *const class_names[lexical::class_count] = {
    "nouns", "verbs", "advs", "adjs", "dets", "mods", "conjs", "coords",
    "prons", "preps", "onoms", "quants", "cos", "negs", "sings", "others",
};

// "words: class count, ..." with the classes that are not 0, in count order.
QString summary(const Counts &counts)
{
    // For eight_words() this gives "8: nouns 4, verbs 2, dets 1, others 1". The word total is
    // printed from its own field, not summed from the classes, so a row's text checks both.
    QString text = QString::number(counts.words) + u':';
    for (int c = 0; c < lexical::class_count; ++c)
        if (counts.classes[c] != 0)
            text += u' ' + QLatin1String(class_names[c]) + u' ' + QString::number(counts.classes[c]) + u',';
    // Each class leaves a comma behind it and the last one goes here. With no class at all the
    // text ends in the colon, so an empty count reads "0:".
    if (text.endsWith(u','))
        text.chop(1);
    return text;
}

// An empty optional means that the item is no word at all, which differs from Others: an item of
// that class still adds to the word total.
QString class_name(std::optional<Class> kind)
{
    return kind ? QLatin1String(class_names[*kind]) : QStringLiteral("not counted");
}

// The counts of the report's own example: 4 nouns, 2 verbs, 1 determiner and
// 1 other of 8 words.
Counts eight_words()
{
    // Classes that are not set below must start at zero, as the expected texts show "0 (0.0%)" for
    // them. The word total is set by hand and has to stay the sum of the classes, 4 + 2 + 1 + 1,
    // because the percentages divide by it. The console block, the file row and the quoting test
    // all use these numbers, so a change here changes their expected texts too.
    Counts counts;
    counts.words = 8;
    counts.classes[lexical::Nouns] = 4;
    counts.classes[lexical::Verbs] = 2;
    counts.classes[lexical::Dets] = 1;
    counts.classes[lexical::Others] = 1;
    return counts;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration. A slot whose name ends in
// _data is not a test itself: it fills the table for the slot of the same name without the ending,
// which then runs once for each row.
class LexicalCoreTest : public QObject {
    Q_OBJECT
private slots:
    void item_class_data();
    void item_class();
    void counts_data();
    void counts();
    void speaker_switches_between_lines();
    void percentages_data();
    void percentages();
    void header_line();
    void console_block_and_row_of_a_mor_line();
    void nothing_counted_gives_zeros();
    void row_names_its_input_data();
    void row_names_its_input();
};

void LexicalCoreTest::item_class_data()
{
    // The expected class is held as its name from class_names, or "not counted", so that a failure
    // prints words and not enumerator values.
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("kind");

    // The class table: every code, and codes that are in no row.
    const std::pair<const char *, const char *> table[] = {
        {"v|go", "verbs"},      {"cop|be", "verbs"},     {"part|go-PRESP", "verbs"},
        {"inf|to", "verbs"},    {"aux|be", "verbs"},     {"n|dog", "nouns"},
        {"adv|up", "advs"},     {"adj|big", "adjs"},     {"det|the", "dets"},
        {"mod|can", "mods"},    {"conj|if", "conjs"},    {"coord|and", "coords"},
        {"pro|it", "prons"},    {"prep|in", "preps"},    {"qn|more", "quants"},
        {"on|woof", "onoms"},   {"co|yes", "cos"},       {"sing|la", "sings"},
        {"neg|not", "negs"},    {"unk|xxx", "others"},   {"|x", "others"},
        {"N|dog", "others"},    {"nn|dog", "others"},    {"dog", "others"},
    };
    // The item doubles as the name of its row, so a failure shows directly which code was classed
    // wrongly. "|x" has an empty code and "dog" has no bar; both are still words, of class others.
    for (const auto &[item, kind] : table)
        QTest::newRow(item) << QString::fromUtf8(item) << QString::fromUtf8(kind);

    // The code: before "|" and ":", trimmed, without prefixes; one item is
    // one word whatever follows its first code.
    QTest::newRow("subcategory") << "n:prop|Mary" << "nouns";
    // The text before the bar is "adv:tem", and the cut at the colon leaves "adv".
    QTest::newRow("subcategory of adverb") << "adv:tem|now" << "advs";
    QTest::newRow("prefix") << "un#adj|happy" << "adjs";
    QTest::newRow("two prefixes: up to the last #") << "a#re#v|do" << "verbs";
    // The first bar ends the code, so the copula behind the clitic mark is neither looked at nor
    // counted as a second word.
    QTest::newRow("clitic") << "pro|it~cop|be&3S" << "prons";
    // Three noun codes stand in this item, yet it is one noun: only the code before the first bar
    // decides.
    QTest::newRow("compound") << "n|+n|tooth+n|brush" << "nouns";
    // Fillers are matched as whole items. "co|hm" alone is dropped, but with a clitic attached it
    // no longer equals the filler and counts as a communicator.
    QTest::newRow("filler with clitic") << "co|hm~pro|it" << "cos";
    QTest::newRow("code with a line break before it") << "n|dog\n" << "nouns";
    QTest::newRow("terminator stuck to the item") << "n|cookie." << "nouns";
    // item_class knows nothing of terminators. Dropping the final one is the work of count, and
    // one left in the middle of a line ends up in class others.
    QTest::newRow("terminator alone") << "." << "others";
    // White space goes from the ends first, then the prefix: "\tre#v" becomes "re#v" and then "v".
    // In the next two rows the white space stands behind the "#", where trimming does not reach
    // it, so the code is "\tv" or "\nv" and matches no class.
    QTest::newRow("trimmed before the prefixes go") << "\tre#v|play" << "verbs";
    QTest::newRow("white space after a prefix stays") << "re#\tv|play" << "others";
    QTest::newRow("line break inside the code") << "re#\nv|play" << "others";
    QTest::newRow("near filler") << "co|hmm" << "cos";

    // Not counted.
    for (const char *item : {"0det|a", "&uh", "*x", "-PL", "$x", "+...", "co|hm", "co|oh", "co|uh",
                             "cm|cm", "beg|beg", "end|end"})
        QTest::newRow(item) << QString::fromUtf8(item) << "not counted";
    // A line break at the end must not turn an excluded item into a word, so the comparison has to
    // disregard it. The same holds for the comma item in the next row.
    QTest::newRow("filler with a line break") << "co|uh\n" << "not counted";
    QTest::newRow("comma item with a line break") << "cm|cm\n" << "not counted";
    // Nothing but white space is no word, unlike "|x" above, where only the code is empty.
    QTest::newRow("empty item") << "" << "not counted";
    QTest::newRow("line break alone") << "\n" << "not counted";
    // "Co|hm" is not the filler, and its code "Co" is not "co" either, so it falls through to
    // others and counts as a word.
    QTest::newRow("filler is compared case-sensitively") << "Co|hm" << "others";
}

void LexicalCoreTest::item_class()
{
    // QFETCH finds a column by the variable's name, so these names and types must match the
    // addColumn calls of the data slot.
    QFETCH(QString, item);
    QFETCH(QString, kind);
    QCOMPARE(class_name(lexical::item_class(item)), kind);
}

void LexicalCoreTest::counts_data()
{
    // The lines are given as count receives them, and the result is the text that summary makes of
    // it.
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("speaker");
    QTest::addColumn<QString>("counted");

    const QString chi = QStringLiteral("CHI");
    // "qn|more" is a quantifier and "n|cookie" a noun, and the final "." is dropped, which leaves
    // two words. Nouns are listed first because summary follows the class order, not the order in
    // the line.
    QTest::newRow("two words") << cha({"*CHI:\tmore cookie .", "%mor:\tqn|more n|cookie ."}) << chi
                               << "2: nouns 1, quants 1";
    QTest::newRow("the input tab's lines have no line break")
        << QStringList{"*CHI:\tmore cookie .", "%mor:\tqn|more n|cookie ."} << chi << "2: nouns 1, quants 1";
    QTest::newRow("question") << cha({"*CHI:\tmore ?", "%mor:\tqn|more ?"}) << chi << "1: quants 1";
    // A final "!" goes like "." and "?", and is no item of class other.
    QTest::newRow("exclamation") << cha({"*CHI:\tmore cookie !", "%mor:\tqn|more n|cookie !"}) << chi
                                 << "2: nouns 1, quants 1";
    // White space on both sides of the "." must go along with it; otherwise the terminator would
    // not be found at the end or empty items would be left over.
    QTest::newRow("white space around the terminator")
        << cha({"*CHI:\tmore .", "%mor:\t qn|more \t.  "}) << chi << "1: quants 1";
    // Without a blank before it the "." belongs to "n|cookie.", whose code is still "n", so the
    // total stays at two.
    QTest::newRow("terminator stuck to the last item stays in it")
        << cha({"*CHI:\tmore cookie.", "%mor:\tqn|more n|cookie."}) << chi << "2: nouns 1, quants 1";
    // The items are "n|a", "." and "n|b": the inner "." has no bar and lands in others.
    QTest::newRow("only the final terminator goes")
        << cha({"*CHI:\ta . b .", "%mor:\tn|a . n|b ."}) << chi << "3: nouns 2, others 1";
    // Empty items are no words: two blanks in a row, a line of nothing but
    // its label, a blank before the line break.
    QTest::newRow("two blanks between items") << cha({"*CHI:\tmore cookie .", "%mor:\tqn|more  n|cookie ."})
                                              << chi << "2: nouns 1, quants 1";
    QTest::newRow("nothing but the label") << cha({"*CHI:\t0 .", "%mor:\t ."}) << chi << "0:";
    // The line ends in a blank and a line break, and what stands after the blank must not count as
    // a word.
    QTest::newRow("blank and line break at the end")
        << cha({"*CHI:\tdog", "%mor:\tn|dog "}) << chi << "1: nouns 1";
    QTest::newRow("no terminator") << cha({"*CHI:\tdog", "%mor:\tn|dog"}) << chi << "1: nouns 1";
    // Only blanks separate items here. The whole "det|my\tn|dog" is classed by its first code, so
    // the noun is lost and one determiner remains.
    QTest::newRow("items apart by a TAB are one item")
        << cha({"*CHI:\tmy dog .", "%mor:\tdet|my\tn|dog ."}) << chi << "1: dets 1";
    // Joining leaves the line break inside the line, in front of the blank, so the first item
    // arrives with a break attached and must still be a determiner. The list is written out
    // because cha sets breaks only at line ends.
    QTest::newRow("continuation joined to the %mor line")
        << QStringList{"*CHI:\tthe big dog .\n", "%mor:\tdet|the\n adj|big n|dog .\n"} << chi
        << "3: nouns 1, adjs 1, dets 1";

    // Which lines count.
    QTest::newRow("%mor before the speaker's first main line")
        << cha({"%mor:\tn|a .", "*CHI:\tb .", "%mor:\tn|b ."}) << chi << "1: nouns 1";
    // The *MOT line closes what the *CHI line opened, so the noun below it belongs to the other
    // speaker.
    QTest::newRow("another speaker's main line ends the speaker's tiers")
        << cha({"*CHI:\tb .", "*MOT:\tc .", "%mor:\tn|c ."}) << chi << "0:";
    QTest::newRow("other tiers change nothing")
        << cha({"*CHI:\tb .", "%pho:\tbi", "%com:\tlaughs", "%mor:\tn|b ."}) << chi << "1: nouns 1";
    // A %mor line does not close the utterance; the speaker's state stays open until a line of
    // another speaker.
    QTest::newRow("a second %mor line of the utterance counts too")
        << cha({"*CHI:\tb .", "%mor:\tn|b .", "%mor:\tv|go ."}) << chi << "2: nouns 1, verbs 1";
    // The label has to be exactly "%mor:", in small letters and with the colon directly behind it.
    QTest::newRow("the label in capitals, or without its colon")
        << cha({"*CHI:\tb .", "%MOR:\tn|b .", "%mor\tn|b .", "%mor :\tn|b ."}) << chi << "0:";
    // "*CHIP" begins with "*CHI" and therefore opens the tiers for the speaker CHI.
    QTest::newRow("the speaker test is a prefix test")
        << cha({"*CHIP:\tb .", "%mor:\tn|b ."}) << chi << "1: nouns 1";
    QTest::newRow("the speaker code is case-sensitive")
        << cha({"*chi:\tb .", "%mor:\tn|b ."}) << chi << "0:";
    // The cleaned %mor line stands for the line: one that now begins with
    // "*" and another code ends the speaker's tiers.
    QTest::newRow("cleaned %mor line that looks like a main line")
        << cha({"*CHI:\tb .", "%mor:\t*MOT n|b .", "%mor:\tv|go ."}) << chi << "1: nouns 1";
    QTest::newRow("no main line of the speaker") << cha({"*MOT:\tb .", "%mor:\tn|b ."}) << chi << "0:";
    // Each item fails for its own reason: "&" and "0" at the start, the two fillers, and the comma
    // item. Nothing is left to count.
    QTest::newRow("every item excluded or a filler")
        << cha({"*CHI:\tuh .", "%mor:\t&uh 0v|go co|hm co|uh cm|cm ."}) << chi << "0:";
    QTest::newRow("no lines") << QStringList() << chi << "0:";
    // Counted are "co|hm~pro|it" as a communicator, "re#v|play" as a verb, "dog" as other and
    // "n|x" as a noun. "co|hm", "cm|cm", "beg|beg" and "end|end" drop out, so eight items give
    // four words.
    QTest::newRow("kinds of items")
        << cha({"*CHI:\tx .", "%mor:\tco|hm co|hm~pro|it re#v|play cm|cm dog beg|beg n|x end|end ."}) << chi
        << "4: nouns 1, verbs 1, cos 1, others 1";
}

void LexicalCoreTest::counts()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, speaker);
    QFETCH(QString, counted);

    const Counts counts = lexical::count(lines, lexical::Options{speaker});
    QCOMPARE(summary(counts), counted);
    // Lines that are one file's lines count the same as views of its
    // decoded text.
    const chat::Lines views = chat::Lines::decode(lines.join(QString()).toUtf8(), QStringLiteral("test"));
    // The comparison with the views applies only when decoding gives back the same list. Rows
    // whose lines have no breaks run together when joined, and a break inside a joined line splits
    // it, so those rows skip this check.
    if (views.to_list() == lines)
        QCOMPARE(lexical::count(views, lexical::Options{speaker}), counts);
    // Every counted word belongs to exactly one class, so the classes must add up to the total.
    // This runs for each row, whatever its expected text says.
    std::int64_t sum = 0;
    for (const std::int64_t n : counts.classes)
        sum += n;
    QCOMPARE(sum, counts.words);
}

void LexicalCoreTest::speaker_switches_between_lines()
{
    // One transcript is counted once for each speaker. CHI has 3 words, MOT 4 + 3 = 7 and FAT 1,
    // which together are all 11 items, so no line is given to two speakers or to none.
    const QStringList lines = cha({
        "*CHI:\tmore juice .", "%mor:\tqn|more n|juice .",
        "*MOT:\tyou want more juice ?", "%mor:\tpro|you v|want qn|more n|juice ?",
        "%com:\tpoints", "*CHI:\tyes .", "%mor:\tco|yes .",
        "*FAT:\there .", "%mor:\tadv|here .",
        "*MOT:\tthere you go !", "%mor:\tadv|there pro|you v|go !",
    });
    QCOMPARE(summary(lexical::count(lines, {QStringLiteral("CHI")})), QStringLiteral("3: nouns 1, quants 1, cos 1"));
    QCOMPARE(summary(lexical::count(lines, {QStringLiteral("MOT")})),
             QStringLiteral("7: nouns 1, verbs 2, advs 1, prons 2, quants 1"));
    QCOMPARE(summary(lexical::count(lines, {QStringLiteral("FAT")})), QStringLiteral("1: advs 1"));
    QCOMPARE(summary(lexical::count(lines, {QStringLiteral("INV")})), QStringLiteral("0:"));
    // Later tests pass {} as options and rely on this default speaker.
    QCOMPARE(lexical::Options().main_tier, QStringLiteral("CHI"));
}

void LexicalCoreTest::percentages_data()
{
    QTest::addColumn<qint64>("count");
    QTest::addColumn<qint64>("words");
    QTest::addColumn<QString>("text");

    // A whole number keeps one decimal: 4 of 8 reads "50.0", not "50" or "50.00".
    QTest::newRow("half") << qint64(4) << qint64(8) << "50.0";
    QTest::newRow("eighth") << qint64(1) << qint64(8) << "12.5";
    QTest::newRow("one of twelve") << qint64(1) << qint64(12) << "8.33";
    QTest::newRow("two thirds") << qint64(2) << qint64(3) << "66.67";
    // Exact ties go to the even second decimal.
    QTest::newRow("1 of 800") << qint64(1) << qint64(800) << "0.12";
    // 3.125 is a tie and goes down to 3.12, as the 2 is even.
    QTest::newRow("1 of 32") << qint64(1) << qint64(32) << "3.12";
    // 1.5625 is no tie and is rounded down in the ordinary way.
    QTest::newRow("1 of 64") << qint64(1) << qint64(64) << "1.56";
    // 0.375 is a tie that goes up, because 8 is the even neighbour of 7. Together with 1 of 800
    // this tells rounding to even from always rounding up or always down.
    QTest::newRow("3 of 800") << qint64(3) << qint64(800) << "0.38";
    // The double product lies just above 0.005.
    QTest::newRow("1 of 20000") << qint64(1) << qint64(20000) << "0.01";
    QTest::newRow("1 of 2000") << qint64(1) << qint64(2000) << "0.05";
    // 0.0025 rounds to zero, so a class that does occur can still show "0.0".
    QTest::newRow("1 of 40000") << qint64(1) << qint64(40000) << "0.0";
    QTest::newRow("none") << qint64(0) << qint64(8) << "0.0";
    QTest::newRow("all") << qint64(8) << qint64(8) << "100.0";
    // With no words there is nothing to divide by, and the result has to be zero and not NaN.
    QTest::newRow("nothing counted") << qint64(0) << qint64(0) << "0.0";
}

void LexicalCoreTest::percentages()
{
    QFETCH(qint64, count);
    QFETCH(qint64, words);
    QFETCH(QString, text);
    // Rounding and formatting are checked in one step, because the reports print exactly this
    // text.
    QCOMPARE(rules::shortest(lexical::percentage(count, words)), text);
}

void LexicalCoreTest::header_line()
{
    const QString header = lexical::header_line();
    QCOMPARE(header, QStringLiteral("File,#nouns,%nouns,#verbs,%verbs,#adj,%adj,#adv,%adv,#det,%det,#mod,%mod,"
                                    "#conj,%conj,#coord,%coord,#pro,%pro,#prep,%prep,#quan,%quan,#onom,%onom,"
                                    "#neg,%neg,#sing,%sing,#co,%co,#oth,%oth\n"));
    // The size includes the line break at the end, which is part of the header.
    QCOMPARE(header.size(), 185);
    // File plus a number and a percentage for each of 16 classes makes 33 fields, hence 32 commas.
    QCOMPARE(header.count(u','), 32);
}

void LexicalCoreTest::console_block_and_row_of_a_mor_line()
{
    // The four classes that occur show their share of 8 words, such as 1 of 8 as 12.5%; classes
    // with a zero count are printed too, never left out.
    QCOMPARE(lexical::console_block(eight_words()),
             QStringLiteral("total words = 8.\n"
                            "nouns: 4 (50.0%), verbs: 2 (25.0%), adjectives: 0 (0.0%), adverbs: 0 (0.0%),\n"
                            "determiners: 1 (12.5%), modifiers: 0 (0.0%), conjunctions: 0 (0.0%), "
                            "coordinators: 0 (0.0%),\n"
                            "pronouns: 0 (0.0%), prepositions: 0 (0.0%), quantifiers: 0 (0.0%), "
                            "onomatopoeia: 0 (0.0%),\n"
                            "negators: 0 (0.0%), singing: 0 (0.0%), communicators: 0 (0.0%), other: 1 (12.5%)\n"));
    // The row holds the file name without its folder and then count and percentage in the order of
    // header_line.
    QCOMPARE(lexical::file_row(QStringLiteral("/corpus/eve01.cha"), eight_words()),
             QStringLiteral("eve01.cha,4,50.0,2,25.0,0,0.0,0,0.0,1,12.5,0,0.0,0,0.0,0,0.0,0,0.0,0,0.0,0,0.0,0,0.0,"
                            "0,0.0,0,0.0,0,0.0,1,12.5\n"));

    // Every class in its own place, from a %mor line.
    const Counts counts = lexical::count(
        cha({"*CHI:\tx .", "%mor:\tn|a v|b adj|c adv|d det|e mod|f conj|g coord|h pro|i prep|j qn|k on|l neg|m "
                           "sing|n co|o x|p n|q ."}),
        {});
    // The line has one item for each class and a second noun, 17 words in all: 2 of 17 is 11.76%
    // and 1 of 17 is 5.88%. Each share is rounded by itself, so the printed percentages add up to
    // 99.96 and not to 100.
    QCOMPARE(lexical::console_block(counts),
             QStringLiteral("total words = 17.\n"
                            "nouns: 2 (11.76%), verbs: 1 (5.88%), adjectives: 1 (5.88%), adverbs: 1 (5.88%),\n"
                            "determiners: 1 (5.88%), modifiers: 1 (5.88%), conjunctions: 1 (5.88%), "
                            "coordinators: 1 (5.88%),\n"
                            "pronouns: 1 (5.88%), prepositions: 1 (5.88%), quantifiers: 1 (5.88%), "
                            "onomatopoeia: 1 (5.88%),\n"
                            "negators: 1 (5.88%), singing: 1 (5.88%), communicators: 1 (5.88%), other: 1 (5.88%)\n"));
    QCOMPARE(lexical::file_row(QStringLiteral("Input tab"), counts),
             QStringLiteral("Input tab,2,11.76,1,5.88,1,5.88,1,5.88,1,5.88,1,5.88,1,5.88,1,5.88,1,5.88,1,5.88,"
                            "1,5.88,1,5.88,1,5.88,1,5.88,1,5.88,1,5.88\n"));
}

void LexicalCoreTest::nothing_counted_gives_zeros()
{
    // The only %mor line belongs to MOT, while the default options ask for CHI, so nothing is
    // opened and nothing counted.
    const Counts none = lexical::count(cha({"*MOT:\tb .", "%mor:\tn|b ."}), {});
    QCOMPARE(none, Counts{});
    QCOMPARE(lexical::console_block(none),
             QStringLiteral("total words = 0.\n"
                            "nouns: 0 (0.0%), verbs: 0 (0.0%), adjectives: 0 (0.0%), adverbs: 0 (0.0%),\n"
                            "determiners: 0 (0.0%), modifiers: 0 (0.0%), conjunctions: 0 (0.0%), "
                            "coordinators: 0 (0.0%),\n"
                            "pronouns: 0 (0.0%), prepositions: 0 (0.0%), quantifiers: 0 (0.0%), "
                            "onomatopoeia: 0 (0.0%),\n"
                            "negators: 0 (0.0%), singing: 0 (0.0%), communicators: 0 (0.0%), other: 0 (0.0%)\n"));
    // An input without words still gets a full row, sixteen pairs of zeros, so that its columns
    // line up with the header.
    QCOMPARE(lexical::file_row(QStringLiteral("a.cha"), none),
             QStringLiteral("a.cha") + QStringLiteral(",0,0.0").repeated(16) + u'\n');
}

void LexicalCoreTest::row_names_its_input_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("field");

    QTest::newRow("path") << "/home/ana/eve/eve01.cha" << "eve01.cha";
    QTest::newRow("input tab") << "Input tab" << "Input tab";
    QTest::newRow("no folder") << "eve01.cha" << "eve01.cha";
    // The folder is cut off before quoting is decided, so a comma in it does not matter.
    QTest::newRow("comma in a folder only") << "/data/a,b/eve.cha" << "eve.cha";
    QTest::newRow("comma") << "/data/eve, 2;1.cha" << "\"eve, 2;1.cha\"";
    // Each quote inside the name is doubled, and the whole field is then wrapped in another pair.
    QTest::newRow("double quotes") << "/data/the \"big\" one.cha" << "\"the \"\"big\"\" one.cha\"";
    QTest::newRow("line break") << "/data/two\nlines.cha" << "\"two\nlines.cha\"";
    QTest::newRow("carriage return") << "/data/two\rlines.cha" << "\"two\rlines.cha\"";
    QTest::newRow("semicolon and blanks stay bare") << "/data/a; b c.cha" << "a; b c.cha";
    // Nothing follows the last slash, so the first field is empty and the row begins with its
    // comma.
    QTest::newRow("ends in a slash") << "/data/" << "";
}

void LexicalCoreTest::row_names_its_input()
{
    QFETCH(QString, input);
    QFETCH(QString, field);
    const QString row = lexical::file_row(input, eight_words());
    // The sixteen pairs of eight_words(): five from nouns to determiners, ten zero pairs, and
    // others last. They must be the same for every name, quoted or not.
    const QString rest = QStringLiteral(",4,50.0,2,25.0,0,0.0,0,0.0,1,12.5") + QStringLiteral(",0,0.0").repeated(10)
        + QStringLiteral(",1,12.5\n");
    QCOMPARE(row, field + rest);
}

// This main creates a QCoreApplication and no GUI, so the tests run without a display. The moc
// file has to be included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(LexicalCoreTest)
#include "test_lexical_core.moc"

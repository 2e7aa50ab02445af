// The counting core of the lexical-diversity analysis: the tokens of %mor
// items and of whole inputs, the drawing of sample positions, the ratios of
// samples, and the run over one input with an injected random source.

#include "Alignment.h"
#include "DiversityCore.h"
#include "Normalize.h"
#include "Words.h"

#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <limits>
#include <map>
#include <set>
#include <stdexcept>

using diversity::Mode;

// Lets a Mode travel as a column of test data: addColumn<Mode> and QFETCH work through Qt's
// meta-type system. The macro has to stay outside any namespace.
Q_DECLARE_METATYPE(diversity::Mode)

namespace {

// Lines as the frame hands them over: each ends with its line break.
QStringList file_lines(const QString &text)
{
    // split keeps empty parts. A text that already ends in a line break therefore gives one more
    // line holding just a break, and an empty text gives a list with that single blank line, not
    // an empty list.
    QStringList lines = text.split(u'\n');
    for (QString &l : lines)
        l += u'\n';
    return lines;
}

// Collects what a run writes, in order, so that tests can check texts by index. Both sinks capture
// `this`: the object has to outlive them and must not be moved while a run still holds them.
struct Recorded {
    QStringList out;
    QStringList log;
    diversity::LineSink out_sink() { return [this](const QString &t) { out.append(t); }; }
    diversity::LineSink log_sink() { return [this](const QString &t) { log.append(t); }; }
};

// `count` tokens "w0", "w1", ... as main lines of CHI, five to a line.
QString words_input(int count, int distinct)
{
    // The blank and stop that end a line are added when the next line begins, and the return adds
    // the last ones. With count 7 and distinct 3 the text is "*CHI:\tw0 w1 w2 w0 w1 .\n*CHI:\tw2
    // w0 .".
    QString text;
    for (int i = 0; i < count; ++i) {
        if (i % 5 == 0)
            text += (i ? QStringLiteral(" .\n") : QString()) + QStringLiteral("*CHI:\t");
        else
            text += u' ';
        // The remainder makes the texts repeat in a cycle, so `distinct` is the number of types as
        // long as it is not above `count`.
        text += u'w' + QString::number(i % distinct);
    }
    return text + QStringLiteral(" .");
}

} // namespace

// QTest runs the private slots as tests. A slot whose name ends in _data is no test of its own: it
// fills the table for the slot named before the suffix, which then runs once per row. Renaming one
// of a pair without the other cuts that link.
class TestDiversityCore : public QObject {
    Q_OBJECT
private slots:
    void items_data();
    void items();
    void words_data();
    void words();
    void lines_chosen_give_all_lines_words_data();
    void lines_chosen_give_all_lines_words();
    void main_words_with_replacements_data();
    void main_words_with_replacements();
    void items_at_any_length_data();
    void items_at_any_length();
    void numbers_data();
    void numbers();
    void numbers_are_uniform();
    void bounded_draws_redraw_exactly();
    void ratios();
    void ratios_follow_the_draws();
    void too_few_tokens();
    void fits();
    void failed_fit_is_logged();
};

// Rows give one %mor item, the mode, the main word it is paired with and the tokens expected. The
// values of a row must follow the order of the addColumn calls, while QFETCH finds them by column
// name.
void TestDiversityCore::items_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<Mode>("use");
    QTest::addColumn<QString>("main");
    QTest::addColumn<QStringList>("tokens");
    const Mode S = Mode::Stems;
    const Mode Le = Mode::Lemmas;
    // The part before the tilde gives "she" and the clitic after it gives "be", with the marker
    // after & cut off. One item can thus give several tokens.
    QTest::newRow("clitic be") << "pro|she~aux|be&3S" << S << "she's" << QStringList{"she", "be"};
    QTest::newRow("suffix") << "part|go-PRESP" << S << "going" << QStringList{"go"};
    QTest::newRow("past, stems") << "v|go&PAST" << S << "went" << QStringList{"go"};
    // The same item as in the row before: the mode alone decides between the stem "go" and the
    // main word "went".
    QTest::newRow("past, lemmas: the main word") << "v|go&PAST" << Le << "went" << QStringList{"went"};
    QTest::newRow("diminutive, stems") << "n|dog-DIM" << S << "doggie" << QStringList{"dog"};
    QTest::newRow("diminutive, lemmas") << "n|dog-DIM" << Le << "doggie" << QStringList{"doggie"};
    QTest::newRow("plural, stems") << "n|child&PL" << S << "children" << QStringList{"child"};
    QTest::newRow("plural, lemmas") << "n|child&PL" << Le << "children" << QStringList{"children"};
    QTest::newRow("be keeps a later not") << "pro|it~cop|be&3S~neg|not" << S << "it's" << QStringList{"it", "be", "not"};
    QTest::newRow("will with COND") << "pro:sub|I~mod|will&COND" << S << "I'd" << QStringList{"I", "will"};
    QTest::newRow("will at the end") << "pro|I~mod|will" << S << "I'll" << QStringList{"I", "will"};
    // The stem genmod is not passed on as it stands; it counts as "will", so this item and the one
    // in the row before count alike.
    QTest::newRow("genmod is will") << "pro|I~mod|genmod" << S << "I'll" << QStringList{"I", "will"};
    QTest::newRow("not") << "mod|can~neg|not" << S << "can't" << QStringList{"can", "not"};
    QTest::newRow("to") << "v|want~inf|to" << S << "wanna" << QStringList{"want", "to"};
    // Clitic tokens come in a fixed order of the rules, not in the order of the item: "us" stands
    // before "have" in the item but after it in the result.
    QTest::newRow("clitic words in rule order") << "v|let~pro:obj|us~aux|have" << S << "x"
                                                << QStringList{"let", "have", "us"};
    // The parts of a compound lose their own parts of speech and are joined into one token, birth
    // and day giving "birthday".
    QTest::newRow("compound") << "n|+n|birth+n|day" << S << "birthday" << QStringList{"birthday"};
    QTest::newRow("derived adverb") << "adv|quick&dadj-LY" << S << "quickly" << QStringList{"quick"};
    // The possessive clitic gives no token of its own, unlike the not, to and will clitics above.
    QTest::newRow("possessive") << "n|Mommy~poss|s" << S << "Mommy's" << QStringList{"Mommy"};
    QTest::newRow("fusion left: cut") << "v|be&1S" << S << "am" << QStringList{"be"};
    // Lemma mode does not take the main word for every fusion: &1S is cut and leaves "be", where
    // &PAST above gives the main word.
    QTest::newRow("fusion left, lemmas: cut") << "v|be&1S" << Le << "am" << QStringList{"be"};
    QTest::newRow("suffix left: cut") << "adj|big-CP" << S << "bigger" << QStringList{"big"};
    QTest::newRow("duplication: cut") << "on|choo&DUP" << Le << "choochoo" << QStringList{"choo"};
    // A hyphen does not end the stem by itself. "-Ann" stays while "-CP" two rows up is cut, so
    // cutting at the first hyphen would break names.
    QTest::newRow("hyphen in a name stays") << "n:prop|Mary-Ann" << S << "Mary-Ann" << QStringList{"Mary-Ann"};
    QTest::newRow("lemma taken whole") << "n|foot&PL-POSS" << Le << "feet's" << QStringList{"feet's"};
    QTest::newRow("no part of speech") << "okay" << S << "okay" << QStringList{"okay"};
    // item_tokens does not trim: the blank before the cut suffix stays in the token. Splitting at
    // white space has to be done before an item gets here.
    QTest::newRow("white space is part of an item") << "n|dog -PL" << S << "dogs" << QStringList{"dog "};
    // With nothing before the bar there is no part of speech to take off, so the text is kept
    // whole, bar included.
    QTest::newRow("bar first stays") << "|x" << S << "x" << QStringList{"|x"};
    // Cutting at & leaves an empty stem, which must not become an empty token; the clitic is still
    // counted.
    QTest::newRow("emptied item, clitic kept") << "v|&PAST~neg|not" << S << "x" << QStringList{"not"};
    QTest::newRow("exempt mm") << "co|mm" << S << "mm" << QStringList{};
    QTest::newRow("exempt hm") << "co|hm" << S << "hm" << QStringList{};
    // The main word decides here: the item "co|no" looks ordinary, but it is paired with a comma
    // and so gives nothing.
    QTest::newRow("exempt comma") << "co|no" << S << "," << QStringList{};
    QTest::newRow("omitted word") << "v|be&3S" << S << "0is" << QStringList{};
    QTest::newRow("exempt drops clitics too") << "pro|it~cop|be&3S" << S << "xxx" << QStringList{};
}

void TestDiversityCore::items()
{
    QFETCH(QString, item);
    QFETCH(Mode, use);
    QFETCH(QString, main);
    QFETCH(QStringList, tokens);
    QCOMPARE(diversity::item_tokens(item, use, &main), tokens);
    // A null pointer means that no main word belongs to the item. Whatever the item and mode, the
    // result must then be empty.
    QCOMPARE(diversity::item_tokens(item, use, nullptr), QStringList{});
}

// Whole inputs for the speaker CHI. An expected line holds the tokens of one line read, each
// followed by a blank, which is why the texts end in one.
void TestDiversityCore::words_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<Mode>("use");
    QTest::addColumn<QStringList>("lines"); // the result lines
    const Mode S = Mode::Stems;
    const Mode W = Mode::Words;
    const Mode Le = Mode::Lemmas;
    QTest::newRow("words") << "*CHI:\tI want cookie ." << W << QStringList{"I want cookie "};
    QTest::newRow("words: comma and markers are no tokens")
        << "*CHI:\tno , xxx want it ." << W << QStringList{"no want it "};
    // Word mode counts what was said, "goed", and not the replacement. Taking out the code leaves
    // two blanks side by side, which must not give an empty token.
    QTest::newRow("words: replacement leaves no empty token") << "*CHI:\tI goed [: went] ." << W
                                                              << QStringList{"I goed "};
    QTest::newRow("words: trailing off") << "*CHI:\tI want +..." << W << QStringList{"I want "};
    // The second main line holds no countable word, so no line is written for it, not even an
    // empty one: two main lines, one result line.
    QTest::newRow("words: excluded pieces") << "*CHI:\t&=laughs 0is &-uh -um $x +< ok .\n*CHI:\t0 ." << W
                                            << QStringList{"ok "};
    // abcdXwxyz and abcdYwxyz agree in length and in their first and last four characters and
    // differ in the middle one alone; the 13-character pair differs in one place as well. Telling
    // texts apart by length and ends would merge them. The closing "ab a" checks that repeated
    // texts are still given again.
    QTest::newRow("words: texts alike at their ends, each its own")
        << "*CHI:\ta ab aba abb abcd abcde abcdXwxyz abcdYwxyz abcdXwxyz abcdefghXwxyz abcdefghYwxyz ab a ." << W
        << QStringList{"a ab aba abb abcd abcde abcdXwxyz abcdYwxyz abcdXwxyz abcdefghXwxyz abcdefghYwxyz ab a "};
    QTest::newRow("words: other speakers") << "*MOT:\thi .\n*CHI:\tbye ." << W << QStringList{"bye "};
    QTest::newRow("stems") << "*CHI:\tshe's going .\n%mor:\tpro|she~aux|be&3S part|go-PRESP ." << S
                           << QStringList{"she be go "};
    QTest::newRow("lemmas") << "*CHI:\tshe's going .\n%mor:\tpro|she~aux|be&3S part|go-PRESP ." << Le
                            << QStringList{"she be go "};
    QTest::newRow("stems: past") << "*CHI:\tI went .\n%mor:\tpro:sub|I v|go&PAST ." << S << QStringList{"I go "};
    QTest::newRow("lemmas: past") << "*CHI:\tI went .\n%mor:\tpro:sub|I v|go&PAST ." << Le
                                  << QStringList{"I went "};
    // Both %mor lines are identical, but the main words differ, so go&PAST must give "went" first
    // and "goed" second. A result remembered by item text alone would give "went" twice.
    QTest::newRow("lemmas: a repeated item takes each line's main word")
        << "*CHI:\tI went .\n%mor:\tpro:sub|I v|go&PAST .\n*CHI:\tI goed .\n%mor:\tpro:sub|I v|go&PAST ." << Le
        << QStringList{"I went ", "I goed "};
    // The main word "n|" leaves no token, so just the clitic's "not" remains, while "goedn't"
    // gives two tokens. The third block repeats the first, to show that nothing from the second
    // one sticks to the item.
    QTest::newRow("lemmas: a repeated item with a clitic, main words with and without a token")
        << "*CHI:\tn| .\n%mor:\tv|go&PAST~neg|not .\n*CHI:\tgoedn't .\n%mor:\tv|go&PAST~neg|not .\n"
           "*CHI:\tn| .\n%mor:\tv|go&PAST~neg|not ."
        << Le << QStringList{"not ", "goedn't not ", "not "};
    QTest::newRow("stems: repeated items, each with its tokens")
        << "*CHI:\tshe's going .\n%mor:\tpro|she~aux|be&3S part|go-PRESP .\n*CHI:\tgoing she's .\n"
           "%mor:\tpart|go-PRESP pro|she~aux|be&3S ."
        << S << QStringList{"she be go ", "go she be "};
    // The comma and its item cm|cm drop out without shifting the words and items after them.
    QTest::newRow("comma on both tiers")
        << "*CHI:\tno , I want it .\n%mor:\tco|no cm|cm pro:sub|I v|want pro:obj|it ." << S
        << QStringList{"no I want it "};
    QTest::newRow("unintelligible and retracing: aligned")
        << "*CHI:\t<I want> [/] xxx I want cakes .\n%mor:\tpro:sub|I v|want n|cake-PL ." << S
        << QStringList{"I want cake "};
    // Lemma mode makes the pairing visible: if the retraced "I" were still counted, go&PAST would
    // meet the second "I" and give that instead of "went".
    QTest::newRow("lemma after a retraced word")
        << "*CHI:\tI [/] I went .\n%mor:\tpro:sub|I v|go&PAST ." << Le << QStringList{"I went "};
    // Here the omitted word has its own item, which is dropped with it; in the next row it has
    // none. Both ways of coding have to end in the same tokens, so 0is cannot simply be counted or
    // skipped in all cases.
    QTest::newRow("omitted word with an item") << "*CHI:\tokay 0is cat .\n%mor:\tco|okay cop|be&3S n|cat ." << S
                                               << QStringList{"okay cat "};
    QTest::newRow("omitted word without an item") << "*CHI:\tokay 0is cat .\n%mor:\tco|okay n|cat ." << S
                                                  << QStringList{"okay cat "};
    QTest::newRow("mm at its place") << "*CHI:\tmm I do .\n%mor:\tco|mm pro|I v|do ." << S
                                     << QStringList{"I do "};
    // One word but two items: the item left over has no main word and gives nothing, as with the
    // null pointer in items().
    QTest::newRow("item without a word: dropped") << "*CHI:\tgo .\n%mor:\tv|go adv|now ." << S
                                                  << QStringList{"go "};
    // Another dependent tier does not end the block: the %mor line after %gra still belongs to the
    // main line above both.
    QTest::newRow("gra between, block goes on")
        << "*CHI:\tgo .\n%gra:\t1|0|ROOT\n%mor:\tv|go ." << S << QStringList{"go "};
    QTest::newRow("mor before the speaker's line") << "%mor:\tv|go .\n*CHI:\tgo ." << S << QStringList{};
    QTest::newRow("mor after another speaker")
        << "*CHI:\tgo .\n*MOT:\tno .\n%mor:\tco|no ." << S << QStringList{};
    // A %mor line does not use up the main line. Both are paired with "go now" from its start, and
    // each writes its own result line.
    QTest::newRow("each mor line against the block's main line")
        << "*CHI:\tgo now .\n%mor:\tv|go .\n%mor:\tv|run adv|now ." << S << QStringList{"go ", "run now "};
    QTest::newRow("words: the label again inside the line") << "*CHI:\tno *CHI: more ." << W
                                                            << QStringList{"no more "};
    QTest::newRow("mor label again inside the line, a code at the end of a long main line")
        << "*CHI:\tgo now and then and then and then [/] and then goed [: went]\n"
           "%mor:\tv|go adv|now %mor: coord|and adv|then coord|and adv|then v|go&PAST ."
        << S << QStringList{"go now and then and then go "};
    // Stem mode does not fall back on the main line when there is no %mor line.
    QTest::newRow("no mor lines") << "*CHI:\tI want it ." << S << QStringList{};
    QTest::newRow("empty input") << "" << W << QStringList{};
}

void TestDiversityCore::words()
{
    QFETCH(QString, input);
    QFETCH(Mode, use);
    QFETCH(QStringList, lines);
    QStringList written;
    // The tokens come back as one flat list, while the sink gets them line by line. Both outputs
    // are checked against the same column.
    const QStringList tokens = diversity::get_words(file_lines(input), QStringLiteral("CHI"), use,
                                                    [&written](const QString &l) { written.append(l); });
    QCOMPARE(written, lines);
    QCOMPARE(tokens, lines.join(QString()).split(u' ', Qt::SkipEmptyParts));

    // The same lines as views into one decoded text give the same.
    QStringList from_views;
    // The added line break makes the bytes end as file_lines ends its last line, so both forms
    // hold the same lines.
    const chat::Lines views = chat::Lines::decode((input + u'\n').toUtf8(), QStringLiteral("input"));
    QCOMPARE(diversity::get_words(views, QStringLiteral("CHI"), use,
                                  [&from_views](const QString &l) { from_views.append(l); }),
             tokens);
    QCOMPARE(from_views, lines);
}

// The lines a run reads, the others cut to their labels as a file is
// decoded for it, give the same tokens and lines as every line: speakers'
// codes in other cases, shorter and longer, tiers whose codes start alike,
// headers and other tiers inside a block, continuation lines, main lines
// without a label, and a %mor line after another speaker.
void TestDiversityCore::lines_chosen_give_all_lines_words_data()
{
    QTest::addColumn<QString>("speaker");
    QTest::addColumn<Mode>("use");
    for (const char16_t *speaker : {u"CHI", u"MOT", u"mot", u"MO", u"MOTH", u"M\u00d6T", u""}) {
        const QString code = QString::fromUtf16(speaker);
        QTest::newRow(qPrintable(code + " stems")) << code << Mode::Stems;
        QTest::newRow(qPrintable(code + " lemmas")) << code << Mode::Lemmas;
        QTest::newRow(qPrintable(code + " words")) << code << Mode::Words;
    }
}

void TestDiversityCore::lines_chosen_give_all_lines_words()
{
    QFETCH(QString, speaker);
    QFETCH(Mode, use);
    // The bytes are UTF-8; \xC3\x96 is the letter of the speaker code beyond ASCII. A hex escape
    // in C++ swallows any hex digits that follow, so text right after one must not begin with 0-9
    // or a-f; the T, the g and the line breaks used here are fine.
    const QByteArray file = "@UTF8\n@Begin\n"
                            "*CHI:\tmore cookie .\n%mor:\tqn|more n|cookie .\n%gra:\t1|2|QUANT 2|0|ROOT 3|2|PUNCT\n"
                            "*MOT:\tyou want\n\tmore ?\n%mor:\tpro|you v|want\n\tqn|more ?\n%pho:\tju wan m\xC9\x94\n"
                            "*MOT:\tbig dog .\n@Comment:\tlater\n%mor:\tadj|big n|dog .\n%MOR:\tadj|small n|cat .\n"
                            "*mot:\tno .\n%mor:\tco|no .\n"
                            "*MOTH:\tgo on .\n%morx:\tv|go adv|on .\n%mor:\tv|go prep|on .\n%mo:\tv|went .\n"
                            "*M\xC3\x96T:\tja .\n%mor:\tco|ja .\n%pho:\tja\n"
                            "*MO\tno label .\n%mor:\tn|label .\n"
                            "*CHI:\tdoggie went .\n%pho:\td\xC9\x94gi\n%mor:\tn|doggie v|go&PAST .\n"
                            "*MOT:\tsee .\n%mor:\tv|see .\n@End\n";
    // Both sets of lines take the same steps, so a difference in the results can come only from
    // the choice of lines made while decoding.
    const auto words = [&](const chat::Lines &lines) {
        QStringList written;
        QStringList tokens = diversity::get_words(chat::normalize_lines(lines), speaker, use,
                                                  [&written](const QString &l) { written.append(l); });
        return std::pair{tokens, written};
    };
    const auto all = words(chat::Lines::decode(file, QStringLiteral("t.cha")));
    // tiers_read turns the speaker and mode into the choice of lines that decode is to keep whole.
    const auto chosen = words(chat::Lines::decode(file, QStringLiteral("t.cha"), diversity::tiers_read({speaker, use})));
    QCOMPARE(chosen.first, all.first);
    QCOMPARE(chosen.second, all.second);
    // Two empty results would compare equal too. For MOT a real word is asked for, so that the
    // comparison cannot pass on nothing.
    if (speaker == u"MOT")
        QVERIFY(all.first.contains(QStringLiteral("big"))); // a %mor line after a header counts
}

// Rows hold the input alone. The expected words are worked out in the test from
// chat::aligned_main_words, so a new case needs just a name and a text.
void TestDiversityCore::main_words_with_replacements_data()
{
    QTest::addColumn<QString>("main"); // the main line's text after its label
    QTest::newRow("one") << "I goed [: went] home .";
    QTest::newRow("two, one in a row") << "she goed [: went] and [: or] runned [: ran] .";
    QTest::newRow("several words kept") << "he gots [: has got] it .";
    QTest::newRow("empty replacement") << "um [:] ok .";
    QTest::newRow("joined to the word before") << "x[:y] [:z] w .";
    QTest::newRow("next word right after the code") << "a [: b]c [: d] .";
    QTest::newRow("no word before") << "[: alone] word .";
    QTest::newRow("not closed") << "I goed [: went home .";
    QTest::newRow("terminator inside") << "I goed [: went ?] now .";
    QTest::newRow("terminator before") << "I go . goed [: went] now";
    QTest::newRow("terminator in the replaced word") << "I ?go [: went] now";
    QTest::newRow("terminator without blank") << "goed [: went].";
    QTest::newRow("a new replacement made") << "a [: b [: c] d .";
    QTest::newRow("line break and wide blank") << QString("I goed\n[: went] and\u00a0[: then] so .");
    QTest::newRow("line break after a terminator") << "go ?\nnow goed [: went] .";
    QTest::newRow("with a retracing") << "<I goed> [/] I goed [: went] .";
    QTest::newRow("with other codes") << "I goed [: went] [* m] [= past] it [?] .";
    QTest::newRow("retracings of every kind")
        << "I [//] we [///] they [/-] you [/?] he goed [: went] .";
    QTest::newRow("retraced word with its codes") << "goed [: went] [* m] [/] went home .";
    QTest::newRow("nested groups retraced") << "<a <b c> [/] d> [//] e <f> [/] f .";
    QTest::newRow("group left open by the cut") << "<a b> c> [/] c d .";
    QTest::newRow("retracing first, unclosed code last") << "[/] a b [/] b [: c";
    QTest::newRow("a later cut over earlier ones") << "<a [/] a b> [/] a b .";
}

// In lemma mode an item with a tense marker gives its main word: such items
// show the main words as they were cleaned, which must be those of
// chat::aligned_main_words (a few more items show any extra word).
void TestDiversityCore::main_words_with_replacements()
{
    QFETCH(QString, main);
    const QStringList words = chat::aligned_main_words(main);
    QString mor = QStringLiteral("%mor:\t");
    // There are three items more than words: four words get seven items. If get_words found up to
    // three words too many, they would show up in the written line instead of vanishing unseen.
    for (qsizetype i = 0; i < words.size() + 3; ++i) // items beyond the words give nothing
        mor += QStringLiteral("v|x&PAST ");
    QStringList written;
    // The list is built by hand and not with file_lines, because some rows have a line break
    // inside the main text, and splitting there would make two lines of one.
    const QStringList lines{QStringLiteral("*CHI:\t") + main + u'\n', mor + QStringLiteral(".\n")};
    diversity::get_words(lines, QStringLiteral("CHI"), Mode::Lemmas,
                         [&written](const QString &l) { written.append(l); });
    // With no words at all nothing is written, so an empty list is expected and not a list with an
    // empty line.
    QCOMPARE(written, words.isEmpty() ? QStringList{} : QStringList{words.join(u' ') + u' '});
}

// The %mor line is split into items and the main line into words by
// classing several characters at a time, a line's last few among them:
// lines of many lengths, with marks, bars, tabs, wide blanks and letters
// beyond ASCII at varying places, read as item_tokens reads each item of
// the lines split one character at a time.
void TestDiversityCore::items_at_any_length_data()
{
    QTest::addColumn<QString>("mor");
    const QString pieces[] = {"n|dog-PL", "v|go", "x", "pro|it~cop|be&3S", "adv|now\t", "|a", "n|+n|birth+n|day",
                              "n|a [: n|b]"};
    // The lengths lie on and next to 4, 8, 16, 32, 64 and 128, where a step over several
    // characters ends and the leftover characters begin.
    for (int length : {4, 5, 7, 8, 9, 12, 15, 16, 17, 31, 33, 63, 64, 65, 66, 67, 68, 90, 127, 128, 129, 200}) {
        for (int shift = 0; shift < 3; ++shift) {
            QString text;
            // Pieces are added in turn from `shift` on, and the text is then cut to the exact
            // length, often in the middle of an item. For length 4 the three shifts give "n|do",
            // "v|go" and "x pr".
            for (int k = shift; text.size() < length; ++k)
                text += pieces[k % std::size(pieces)] + u' ';
            text.truncate(length);
            QTest::addRow("%d characters, from piece %d", length, shift) << text;
        }
    }
    QTest::newRow("beyond ASCII early") << QStringLiteral("n|caf\u00e9 v|go adv|now");
    QTest::newRow("beyond ASCII in the last characters") << QStringLiteral("v|go adv|now n|caf\u00e9");
    QTest::newRow("wide blank") << QStringLiteral("v|go\u00a0adv|now n|cat-PL n|dog");
    // Fourteen times five characters puts the wide blank at index 70, with nothing but ASCII
    // before it.
    QTest::newRow("wide blank past 64") << QString(QStringLiteral("v|go ").repeated(14) + QStringLiteral("\u3000n|a"));
}

void TestDiversityCore::items_at_any_length()
{
    QFETCH(QString, mor);
    QString cleaned;
    // The expected tokens are built from the plain functions one after another: clean the line,
    // split it, leave out excluded items, then ask item_tokens for each one left.
    chat::normalize_line(mor, cleaned, true);
    QStringList items;
    for (const QString &item : chat::tokens(cleaned))
        if (!chat::is_excluded(item))
            items.append(item);
    QStringList words;
    // One word is made per item, so item k is paired with word k. Words 1, 4, 7 and so on carry a
    // letter beyond ASCII, which puts such letters at varying places in the main line as well.
    for (qsizetype k = 0; k < items.size(); ++k)
        words.append(k % 3 == 1 ? QStringLiteral("caf\u00e9") : QStringLiteral("w%1").arg(k));
    QStringList want;
    for (qsizetype k = 0; k < items.size(); ++k)
        want += diversity::item_tokens(items[k], Mode::Stems, &words[k]);
    const QString input = QStringLiteral("*CHI:\t") + words.join(u' ') + QStringLiteral("\n%mor:\t") + mor + u'\n';
    QCOMPARE(diversity::get_words(file_lines(input), QStringLiteral("CHI"), Mode::Stems, [](const QString &) {}),
             want);
}

// Both ends belong to the range: 0 to 9 holds ten numbers. An empty `all` means that the exact
// numbers are not checked, just their count, range and difference from one another.
void TestDiversityCore::numbers_data()
{
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("end");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QList<qint64>>("all"); // every number, when the count takes them all
    QTest::newRow("the whole range") << qint64(0) << qint64(9) << qint64(10) << QList<qint64>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    QTest::newRow("one of one") << qint64(5) << qint64(5) << qint64(1) << QList<qint64>{5};
    QTest::newRow("none") << qint64(3) << qint64(7) << qint64(0) << QList<qint64>{};
    QTest::newRow("50 of 50") << qint64(0) << qint64(49) << qint64(50) << QList<qint64>{};
    QTest::newRow("50 of many") << qint64(0) << qint64(99999) << qint64(50) << QList<qint64>{};
    QTest::newRow("many of many") << qint64(-100) << qint64(899) << qint64(700) << QList<qint64>{};
    // This range holds 2^64 numbers, one more than a 64-bit unsigned integer can express, so a
    // size computed as end - start + 1 would wrap to 0.
    QTest::newRow("the widest range") << std::numeric_limits<qint64>::min() << std::numeric_limits<qint64>::max()
                                      << qint64(3) << QList<qint64>{};
}

void TestDiversityCore::numbers()
{
    QFETCH(qint64, start);
    QFETCH(qint64, end);
    QFETCH(qint64, count);
    QFETCH(QList<qint64>, all);
    // One source with a fixed seed serves all 50 rounds: the rounds draw different numbers, yet a
    // failure can be repeated.
    diversity::GeneratorSource random(7);
    for (int round = 0; round < 50; ++round) {
        const std::vector<std::int64_t> got = diversity::get_numbers(start, end, count, random);
        QCOMPARE(qint64(got.size()), count);
        // A set drops duplicates, so its size equals the count only if no number was drawn twice.
        // It is also sorted, which lets it be compared with the ascending list in `all`.
        const std::set<std::int64_t> distinct(got.begin(), got.end());
        QCOMPARE(qint64(distinct.size()), count);
        QVERIFY(std::all_of(got.begin(), got.end(), [&](std::int64_t n) { return n >= start && n <= end; }));
        if (!all.isEmpty())
            QCOMPARE(QList<qint64>(distinct.begin(), distinct.end()), all);
    }
    // For the widest range end - start + 2 would overflow a signed 64-bit integer, so the row is
    // left out here. Elsewhere the sum is one more than the range holds: 0 to 9 gives 11.
    if (start != std::numeric_limits<qint64>::min()) {
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, diversity::get_numbers(start, end, end - start + 2, random));
        // The macro above checks the exception's type alone, so the text is compared separately:
        // 11 numbers are asked of a range of ten.
        try {
            diversity::get_numbers(0, 9, 11, random);
        } catch (const std::invalid_argument &e) {
            QCOMPARE(QString::fromUtf8(e.what()),
                     QStringLiteral("Cannot generate more unique numbers than available in the range."));
        }
    }
}

void TestDiversityCore::numbers_are_uniform()
{
    // Each of the 10 pairs of 0..4, and each single number, equally often.
    diversity::GeneratorSource random(11);
    std::map<std::pair<std::int64_t, std::int64_t>, int> pairs;
    const int draws = 20000;
    for (int i = 0; i < draws; ++i) {
        auto got = diversity::get_numbers(0, 4, 2, random);
        // The order of drawing does not matter here: sorting puts 3, 1 and 1, 3 under the same
        // key, which leaves 5 * 4 / 2 = 10 possible pairs.
        std::sort(got.begin(), got.end());
        ++pairs[{got[0], got[1]}];
    }
    // The map holds just the pairs that came up, so one never drawn shows here as a missing entry
    // and not as a count of 0 below.
    QCOMPARE(pairs.size(), std::size_t(10));
    // Each pair is expected 2000 times and may be off by less than 250. The standard deviation is
    // about 42, so an even draw stays well inside while a clear bias does not.
    for (const auto &[pair, n] : pairs)
        QVERIFY2(std::abs(n - draws / 10) < draws / 10 / 8, qPrintable(QString::number(n)));
}

void TestDiversityCore::bounded_draws_redraw_exactly()
{
    // Bounds near 2^64 make the rare redraw of a bounded draw common: the
    // generator gives the numbers of its plain steps (splitmix64 seeding,
    // xoshiro256**, the high half of the product, drawn again while the
    // low half is below 2^64 mod n), redraws included.
    std::uint64_t s[4];
    std::uint64_t x = 42;
    // Four splitmix64 steps fill the state. The start value of x must equal the seed given to the
    // GeneratorSource below, or the two sequences have nothing in common.
    for (std::uint64_t &w : s) {
        std::uint64_t z = (x += 0x9e3779b97f4a7c15u);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
        w = z ^ (z >> 31);
    }
    auto rotl = [](std::uint64_t v, int k) { return (v << k) | (v >> (64 - k)); };
    auto next = [&] {
        // The result and t are taken from the state before it changes, and the steps below use
        // values already updated by the ones before, so their order cannot be changed.
        const std::uint64_t result = rotl(s[1] * 5, 7) * 9, t = s[1] << 17;
        s[2] ^= s[0], s[3] ^= s[1], s[1] ^= s[2], s[0] ^= s[3], s[2] ^= t, s[3] = rotl(s[3], 45);
        return result;
    };
    // The 128-bit type is a compiler extension; __extension__ keeps pedantic warnings quiet about
    // it.
    __extension__ using uint128 = unsigned __int128;
    // The high half of next() * n lies in 0 to n - 1. In unsigned arithmetic (0 - n) % n is 2^64
    // mod n: for n = 7 it is 2, so a draw is repeated only when the low half is 0 or 1. Without
    // the repeat some results would come slightly more often.
    auto below = [&](std::uint64_t n) {
        uint128 m = uint128(next()) * n;
        while (static_cast<std::uint64_t>(m) < (0 - n) % n)
            m = uint128(next()) * n;
        return static_cast<std::uint64_t>(m >> 64);
    };
    diversity::GeneratorSource random(42);
    // For 2^63 + 1 the limit is 2^63 - 1, so nearly every second draw is repeated; for 1 it is 0
    // and none is. Both generators run on across the bounds, so one draw too many or too few at a
    // bound shifts the numbers that follow.
    for (const std::uint64_t n : {std::uint64_t(1), std::uint64_t(7), std::uint64_t(1000), (std::uint64_t(1) << 63) + 1,
                                  std::numeric_limits<std::uint64_t>::max() - 1})
        for (int i = 0; i < 100; ++i)
            QCOMPARE(random.below(n), below(n));
}

void TestDiversityCore::ratios()
{
    diversity::GeneratorSource random(3);
    QStringList tokens;
    // Forty texts, each three times, make 120 tokens.
    for (int i = 0; i < 120; ++i)
        tokens << QStringLiteral("t%1").arg(i % 40);
    diversity::Sampler sampler(tokens);
    QCOMPARE(sampler.type_count(), 40);
    for (int n : {1, 35, 50, 120}) {
        const QList<double> got = sampler.calc_t(n, random);
        QCOMPARE(got.size(), 100);
        for (double r : got) {
            // Multiplying by the sample size gives back the number of types, which must be whole
            // apart from rounding, at least 1, and no more than the sample size or the 40 types
            // there are.
            const double types = r * n;
            QVERIFY(std::abs(types - std::round(types)) < 1e-9);
            QVERIFY(types >= 1 && types <= std::min(n, 40));
        }
        // A sample as large as the input takes each token once, as positions are not repeated, so
        // all 40 types are in it. The exact comparison holds because the same division is done on
        // both sides.
        if (n == 120)
            QVERIFY(std::all_of(got.begin(), got.end(), [](double r) { return r == 40.0 / 120; }));
    }
    // One text: 1 / N; all different: 1.0; letter case makes a type.
    diversity::Sampler same(QStringList(60, QStringLiteral("a")));
    QVERIFY(std::ranges::all_of(same.calc_t(35, random), [](double r) { return r == 1.0 / 35; }));
    QStringList cases;
    // There are 30 of each letter. A sample of 50 out of 60 leaves out ten tokens, too few to lose
    // either one, so the ratio is 2 / 50 whatever is drawn.
    for (int i = 0; i < 60; ++i)
        cases << (i % 2 ? QStringLiteral("A") : QStringLiteral("a"));
    QVERIFY(std::ranges::all_of(diversity::Sampler(cases).calc_t(50, random), [](double r) { return r == 2.0 / 50; }));
}

// A source that only passes the generator's numbers on, so that the
// sampler takes its path for any source.
class Forwarding final : public diversity::RandomSource {
public:
    // With the same seed this gives the same numbers as a GeneratorSource used directly, provided
    // both are asked for the same bounds in the same order.
    explicit Forwarding(quint32 seed) : inner(seed) {}
    std::uint64_t below(std::uint64_t n) override { return inner.below(n); }

private:
    diversity::GeneratorSource inner;
};

void TestDiversityCore::ratios_follow_the_draws()
{
    // Each sample is the positions get_numbers draws, sample after sample
    // and call after call: from the generator itself, through any other
    // source, and counted by hand, the same ratios to the bit.
    QStringList tokens;
    // 7 and 97 have no common factor, so the first 97 tokens all differ and the cycle then starts
    // again: 300 tokens of 97 types, with equal texts lying far apart.
    for (int i = 0; i < 300; ++i)
        tokens << QStringLiteral("t%1").arg((i * 7) % 97);
    diversity::Sampler direct(tokens);
    diversity::Sampler forwarded(tokens);
    diversity::GeneratorSource own(21);
    Forwarding other(21);
    diversity::GeneratorSource reference(21);
    // The sizes go up and down, one comes twice in a row and one takes all tokens. The samplers
    // are kept throughout, so anything left over from a larger sample would spoil the next ratios.
    for (int n : {35, 1, 50, 50, 300, 2}) {
        const QList<double> got = direct.calc_t(n, own);
        QCOMPARE(forwarded.calc_t(n, other), got);
        QList<double> want;
        for (int s = 0; s < diversity::samples_per_size; ++s) {
            // The count by hand: the texts at the drawn positions go into a set, whose size is the
            // number of types. The upper end is size - 1 because get_numbers includes both ends.
            std::set<QString> types;
            for (const std::int64_t at : diversity::get_numbers(0, tokens.size() - 1, n, reference))
                types.insert(tokens[static_cast<qsizetype>(at)]);
            want.append(static_cast<double>(types.size()) / n);
        }
        QCOMPARE(got, want);
    }
    // The three sources stand at the same place afterwards.
    const std::uint64_t next = reference.below(1000000);
    // An equal next number shows that the three sources used up the same draws. Equal ratios alone
    // would not show a draw too many after the last sample.
    QCOMPARE(own.below(1000000), next);
    QCOMPARE(other.below(1000000), next);
}

// 49 tokens are one short of the 50 needed. The tokens are still returned and written; just the
// fits are left out.
void TestDiversityCore::too_few_tokens()
{
    Recorded r;
    diversity::GeneratorSource random(1);
    const diversity::Tokens tokens = diversity::run_input(file_lines(words_input(49, 49)), QStringLiteral("Input tab"),
                                                          {QStringLiteral("CHI"), Mode::Words}, random, r.out_sink(),
                                                          r.log_sink());
    QCOMPARE(tokens.size(), 49);
    QStringList words;
    for (int i = 0; i < 49; ++i)
        words.append(u'w' + QString::number(i));
    QCOMPARE(tokens.list(), words);
    // The name of the input, ten lines of words (nine of five and one of four), and the message in
    // place of the fits.
    QCOMPARE(r.out.size(), 1 + 10 + 1);
    QCOMPARE(r.out.first(), QStringLiteral("Input tab"));
    QCOMPARE(r.out[1], QStringLiteral("w0 w1 w2 w3 w4 "));
    QCOMPARE(r.out.last(),
             QStringLiteral("Transcript Input tab does not contain enough words (50) to calculate diversity."));
    // Too few tokens is a regular result: the message goes to the output, not to the log.
    QVERIFY(r.log.isEmpty());
}

void TestDiversityCore::fits()
{
    // 50 tokens, all different: every ratio is 1.0, beyond the model's
    // reach at 250, so each fit lands on the bound.
    Recorded r;
    diversity::GeneratorSource random(5);
    const QStringList lines = file_lines(words_input(50, 50));
    diversity::run_input(lines, QStringLiteral("a.cha"), {QStringLiteral("CHI"), Mode::Words}, random,
                         r.out_sink(), r.log_sink());
    QVERIFY(r.log.isEmpty());
    // After the name and ten lines of words come three fits of three texts: the table, the best D
    // and a line break. Fit number `fit` therefore begins at index 11 + 3 * fit.
    QCOMPARE(r.out.size(), 1 + 10 + 3 * 3);
    for (int fit = 0; fit < 3; ++fit) {
        const QStringList table = r.out[11 + 3 * fit].split(u'\n');
        // Three lines of heading and one row for each size from 35 to 50, so the row of size n is
        // at index n - 32: 35 at 3 and 50 at 18.
        QCOMPARE(table.size(), 3 + 16);
        QCOMPARE(table[3], QStringLiteral("  35      1.000      0.000        250.000"));
        QCOMPARE(table[18], QStringLiteral("  50      1.000      0.000        250.000"));
        QCOMPARE(r.out[12 + 3 * fit], QStringLiteral("\nBest-fit D = 250.000"));
        QCOMPARE(r.out[13 + 3 * fit], QStringLiteral("\n"));
    }

    // 60 tokens of 20 types: the sizes 35 to 50 in order, ratios spread
    // (the row of 50 of 60 is no longer fixed); the same seed gives the
    // same results, another seed other ones.
    auto run = [](quint32 seed) {
        // The record and the source are made anew for each call, so two runs have nothing but the
        // seed in common.
        Recorded rec;
        diversity::GeneratorSource source(seed);
        diversity::run_input(file_lines(words_input(60, 20)), QStringLiteral("b.cha"), {QStringLiteral("CHI"), Mode::Words},
                             source, rec.out_sink(), rec.log_sink());
        return rec.out;
    };
    const QStringList first = run(9);
    QCOMPARE(first, run(9));
    QVERIFY(first != run(10));
    // Over views, the tokens numbered as they come: the same draws, the
    // same texts.
    Recorded from_views;
    diversity::GeneratorSource source(9);
    diversity::run_input(chat::Lines::decode(words_input(60, 20).toUtf8(), QStringLiteral("b.cha")),
                         QStringLiteral("b.cha"), {QStringLiteral("CHI"), Mode::Words}, source,
                         from_views.out_sink(), from_views.log_sink());
    QCOMPARE(from_views.out, first);
    // Sixty words fill twelve lines, which with the name before them puts the first table at index
    // 13 and its best D at 14.
    const QStringList table = first[13].split(u'\n');
    // Both ratio columns must start with 0 here: with 20 types a ratio is at most 20 / 35, about
    // 0.571. The last column may vary in its digits, and the check of 41 characters below makes
    // sure that the padding makes up for it.
    static const QRegularExpression row(QStringLiteral(R"(^  (\d\d)      0\.\d{3}      0\.\d{3} +\d+\.\d{3}$)"));
    for (int n = 35; n <= 50; ++n) {
        const auto m = row.match(table[n - 32]);
        QVERIFY2(m.hasMatch(), qPrintable(table[n - 32]));
        QCOMPARE(m.captured(1).toInt(), n);
        QCOMPARE(table[n - 32].size(), 41);
    }
    QVERIFY(first[14].startsWith(QLatin1String("\nBest-fit D = ")));
}

void TestDiversityCore::failed_fit_is_logged()
{
    // The second fit's table cannot be written: its text goes to the log,
    // nothing more of that fit is written, and the third fit follows.
    Recorded r;
    int tables = 0;
    diversity::GeneratorSource random(2);
    diversity::run_input(
        file_lines(words_input(50, 50)), QStringLiteral("a.cha"), {QStringLiteral("CHI"), Mode::Words}, random,
        [&](const QString &t) {
            // The counter goes up only for texts that start with "Summary", as && leaves the
            // second part alone otherwise. The throw comes before the append, so the failed table
            // leaves no trace in r.out.
            if (t.startsWith(QLatin1String("Summary")) && ++tables == 2)
                throw std::runtime_error("disk full");
            r.out.append(t);
        },
        r.log_sink());
    QCOMPARE(r.log, QStringList{QStringLiteral("disk full")});
    // Two fits remain instead of three: the first at 11 to 13 and the third directly after it at
    // 14 to 16, with no gap for the second.
    QCOMPARE(r.out.size(), 1 + 10 + 2 * 3);
    QVERIFY(r.out[14].startsWith(QLatin1String("Summary")));
    QCOMPARE(r.out[16], QStringLiteral("\n"));

    // A failure while the tokens are written is not caught here.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             diversity::run_input(file_lines(words_input(50, 50)), QStringLiteral("a.cha"),
                                                  {QStringLiteral("CHI"), Mode::Words}, random,
                                                  [](const QString &t) {
                                                      // The name "a.cha" passes and the first line of
                                                      // words throws. The exception has to leave
                                                      // run_input, unlike one thrown within a fit.
                                                      if (t.startsWith(u'w'))
                                                          throw std::runtime_error("disk full");
                                                  },
                                                  r.log_sink()));
}

// Gives a main function that creates no application object, as these tests need no event loop. The
// moc output is included after it because a class with Q_OBJECT is defined in this source file and
// not in a header.
QTEST_APPLESS_MAIN(TestDiversityCore)
#include "test_diversity_core.moc"

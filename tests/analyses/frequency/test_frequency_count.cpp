// The counting core of the word frequency analysis: which lines count, the
// cleaning and token rules, the clitic split, the lemma rules, the filters
// and the count map in first-counted order.

#include "FrequencyCount.h"

#include "Normalize.h"
#include "TextRules.h"

#include <QTest>

using frequency::Mode;

// Feeds short literal transcripts to frequency::count and compares what comes back, written as
// "word=count" strings, with the order and totals expected. The slots ending in _data fill tables
// of rows, and the slot of the same name then runs once for each row; Mode has to be a known
// metatype to travel in such a table. Most transcripts are counted twice, as a list of strings and
// as views of decoded text, and both forms must give the same result. The last tests cover the
// reading of a word list and the comparison by code point, which need no transcript.
Q_DECLARE_METATYPE(frequency::Mode)

namespace {

// The lines of a transcript file (each keeps its line break) or of the
// input tab, as the frame hands them over.
QStringList file_lines(const QString &text)
{
    // The line breaks are kept, so a time mark or terminator at the end of a line is met here with
    // a "\n" after it. tab_lines gives the same text without breaks.
    return chat::normalize_lines(rules::split_lines_keep_ends(text));
}

// The same lines as views of one decoded text, as the frame hands them over
// on a run.
chat::Lines file_views(const QString &text)
{
    // decode takes bytes, so the text is turned into UTF-8 first. Rows with letters beyond ASCII,
    // such as ‹ok›, thereby pass through the decoder as well as the count.
    return chat::normalize_lines(chat::Lines::decode(text.toUtf8(), QStringLiteral("test")));
}

QStringList tab_lines(const QString &text)
{
    // Splitting drops each break, and a text that ends in "\n" gives one more, empty, string at
    // the end: "a\n" becomes "a" and "". The count has to accept that empty line.
    return chat::normalize_lines(text.split(QLatin1Char('\n')));
}

// "word=count" in first-counted order.
QStringList entries(const frequency::Counts &c)
{
    QStringList out;
    // Walks words and counts by one index, so the two lists must run parallel: counts[i] belongs
    // to words[i].
    for (qsizetype i = 0; i < c.words.size(); ++i)
        out.append(c.words[i] + QLatin1Char('=') + QString::number(c.counts[i]));
    return out;
}

// Sets only the mode and the speaker. The pattern and the word list keep their defaults, so the
// rows of counts_a_transcript do not depend on the filters.
frequency::Options options(Mode mode, const QString &speaker = QStringLiteral("CHI"))
{
    frequency::Options o;
    o.mode = mode;
    o.speaker = speaker;
    return o;
}

// Shorthand for the string-list form alone. The form that takes views is called as
// frequency::count with options() beside it.
frequency::Counts count(const QStringList &lines, Mode mode, const QString &speaker = QStringLiteral("CHI"))
{
    return frequency::count(lines, options(mode, speaker));
}

} // namespace

// Qt Test finds the private slots through the meta-object, which is why the class needs Q_OBJECT
// and the .moc include at the end. A slot named x_data is not run as a test but called before x to
// fill its table.
class FrequencyCountTest : public QObject {
    Q_OBJECT
private slots:
    void counts_a_transcript_data();
    void counts_a_transcript();
    void input_tab_and_file_agree();
    void filters_data();
    void filters();
    void invalid_pattern_fails_only_when_reached();
    void counts_repeats_in_first_counted_order();
    void a_word_is_one_however_its_line_is_cleaned_data();
    void a_word_is_one_however_its_line_is_cleaned();
    void word_list_file_text_data();
    void word_list_file_text();
    void code_point_order();
};

// Transcripts as files (each line ends with its line break); the expected
// entries in first-counted order. Rows marked "now" count what was said
// where a plain reading of the cleaning would lose or invent words.
void FrequencyCountTest::counts_a_transcript_data()
{
    // QFETCH looks a column up by name and type, so these four must stay in step with the fetches
    // in counts_a_transcript, and each row must stream its values in this order.
    QTest::addColumn<QString>("text");
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QString>("speaker");
    QTest::addColumn<QStringList>("expected");

    const QString chi = QStringLiteral("CHI");
    QTest::newRow("words with suffixes")
        << "*CHI:\tI want-ed the cookie-s .\n" << Mode::Words << chi
        << QStringList{"I=1", "want-ed=1", "the=1", "cookie-s=1"};
    QTest::newRow("now: a comma is no token and cuts nothing")
        << "*CHI:\tyes , I want it .\n" << Mode::Words << chi << QStringList{"yes=1", "I=1", "want=1", "it=1"};
    QTest::newRow("now: a special-form marker goes alone")
        << "*CHI:\tdoggie@c go home .\n" << Mode::Words << chi << QStringList{"doggie=1", "go=1", "home=1"};
    QTest::newRow("a doubt mark leaves nothing")
        << "*CHI:\tthe doggie [?] .\n" << Mode::Words << chi << QStringList{"the=1", "doggie=1"};
    QTest::newRow("now: the word said, not its replacement")
        << "*CHI:\tgoed [: went] home .\n" << Mode::Words << chi << QStringList{"goed=1", "home=1"};
    // The angle brackets and [/] go but the retraced words stay, so "I" and "want" are each
    // counted from both halves. The search for the word said in Lemmas mode treats a retraced
    // group differently.
    QTest::newRow("now: retracing markup is no token")
        << "*CHI:\t<I want> [/] I want .\n" << Mode::Words << chi << QStringList{"I=2", "want=2"};
    QTest::newRow("omitted, unintelligible and filler words")
        << "*CHI:\t0is xxx &-uh dog yyy www .\n" << Mode::Words << chi << QStringList{"dog=1"};
    // Only three tokens survive: "no:" loses its colon, "(be)cause" loses its parentheses and
    // keeps the letters, and "‹ok›" loses its quotes. The event, both pauses and "+..." leave
    // nothing.
    QTest::newRow("pauses, events, lengthening and shortening")
        << "*CHI:\t&=laughs (.) no: (be)cause ‹ok› (1.5) +... \n" << Mode::Words << chi
        << QStringList{"no=1", "because=1", "ok=1"};
    QTest::newRow("now: a comma at the end of a wrapped line")
        << "*CHI:\tyes I ,\n\tgo now .\n" << Mode::Words << chi << QStringList{"yes=1", "I=1", "go=1", "now=1"};
    QTest::newRow("two blanks give no token")
        << "*CHI:\ta  b .\n" << Mode::Words << chi << QStringList{"a=1", "b=1"};
    // The literal is in two pieces because a hex escape takes in all hex digits that follow it:
    // "\x15" with "1000" directly behind it would be read as one number. The other rows split
    // their literals for the same reason.
    QTest::newRow("now: a time mark is removed whole")
        << "*CHI:\tword \x15" "1000_2000\x15\n" << Mode::Words << chi << QStringList{"word=1"};
    QTest::newRow("now: a stray mark character is no token")
        << "*CHI:\tword \x15" " more\n" << Mode::Words << chi << QStringList{"word=1", "more=1"};
    QTest::newRow("a time mark without its marks cuts its line")
        << "*CHI:\tup 100_200 down\n" << Mode::Words << chi << QStringList{"up=1"};
    // The second line has ordinary words before the bare 100_200, which cuts off "more". "up" and
    // "down" must gain exactly one from that line, giving 2; a 3 would mean that the words before
    // the cut were added twice.
    QTest::newRow("words seen before, then a time mark without its marks: each counted once")
        << "*CHI:\tup xxx down .\n*CHI:\tnew up xxx down 100_200 more\n" << Mode::Words << chi
        << QStringList{"up=2", "down=2", "new=1"};
    QTest::newRow("the terminator cuts what follows it")
        << "*CHI:\tgo ! now\n" << Mode::Words << chi << QStringList{"go=1"};
    // Removing (.) closes the gap, so "ba" and "by" become "baby". Removing (1.) leaves "+x",
    // which starts with a plus and is therefore dropped.
    QTest::newRow("a pause inside a word joins it, one before a plus makes a plus token")
        << "*CHI:\tba(.)by (1.)+x go .\n" << Mode::Words << chi << QStringList{"baby=1", "go=1"};
    QTest::newRow("a code in brackets inside a word joins it")
        << "*CHI:\tbi[x]rd go .\n" << Mode::Words << chi << QStringList{"bird=1", "go=1"};
    // Tokens are split at blanks only, so the tab stays inside "cat\tbird" and the two make one
    // entry. The tab left behind "big" once its marker and the pause are gone does not stay on the
    // word.
    QTest::newRow("tokens apart by a tab are one word")
        << "*CHI:\t<cat>\tbird big@x\t(.) .\n" << Mode::Words << chi << QStringList{"cat\tbird=1", "big=1"};
    QTest::newRow("a marker cuts to white space, a code in brackets across it")
        << "*CHI:\tdog@x [= a dog] cat\tbird [?] .\n" << Mode::Words << chi
        << QStringList{"dog=1", "cat\tbird=1"};
    // Shows the order of the steps: "(1[x]2)" is not a pause while [x] stands in it. Once the code
    // is gone it reads "(12)", but pauses have been dealt with by then, so only the parentheses go
    // and "12" counts.
    QTest::newRow("pauses go before codes in brackets")
        << "*CHI:\t(1[x]2) go .\n" << Mode::Words << chi << QStringList{"12=1", "go=1"};
    QTest::newRow("codes in brackets beside pauses and pause characters")
        << "*CHI:\tab1[x]c (2) (.)[x]d 4[x](5) .\n" << Mode::Words << chi << QStringList{"ab1c=1", "d=1", "4=1"};
    // The same order with a dot: taking out [x] and [y] leaves "(1.)", too late to go as a pause,
    // and "1" is counted.
    QTest::newRow("codes in brackets between the parts of a pause")
        << "*CHI:\t(1[x][y].) go .\n" << Mode::Words << chi << QStringList{"1=1", "go=1"};
    QTest::newRow("a time mark between a code in brackets and the rest of a pause")
        << "*CHI:\t(3[x]\x15" "t\x15" ".) go .\n" << Mode::Words << chi << QStringList{"3=1", "go=1"};
    // The " ." inside the brackets cuts the line to "go [= a", so no closing bracket is left and
    // the code is not removed. Its pieces become tokens: the entry "==1" is the word "=" counted
    // once.
    QTest::newRow("a terminator inside a code in brackets cuts it open")
        << "*CHI:\tgo [= a . b] now\n" << Mode::Words << chi << QStringList{"go=1", "==1", "a=1"};
    // The marker takes "@[x" up to the blank, and with it the opening bracket. What is left is "a
    // y] go", so "y" counts as a word.
    QTest::newRow("a marker takes what follows it up to white space, brackets too")
        << "*CHI:\ta@[x y] go .\n" << Mode::Words << chi << QStringList{"a=1", "y=1", "go=1"};
    // The marker is removed first, from "@b" through the second mark character to the blank, which
    // takes "c" with it. If the time mark went first, the line would read "b c d" and give "c" in
    // place of "a".
    QTest::newRow("a marker goes before a time mark that it reaches into")
        << "*CHI:\tb \x15" "a@b\x15" "c d\n" << Mode::Words << chi << QStringList{"b=1", "a=1", "d=1"};
    QTest::newRow("a time mark inside a word joins it; one left open is a character")
        << "*CHI:\tup\x15" "1_2\x15" "on do\x15g .\n" << Mode::Words << chi << QStringList{"upon=1", "dog=1"};
    QTest::newRow("letter case counts")
        << "*CHI:\tThe the THE the .\n" << Mode::Words << chi << QStringList{"The=1", "the=2", "THE=1"};
    QTest::newRow("another speaker")
        << "*CHI:\tmine .\n*MOT:\tyours yours .\n" << Mode::Words << "MOT" << QStringList{"yours=2"};
    QTest::newRow("no line of the speaker")
        << "*MOT:\thello .\n%mor:\tco|hello .\n" << Mode::Words << chi << QStringList();
    // Two tests are at work: a line that starts with "*CHI" switches the speaker on, but its words
    // count only after the full "*CHI:". So "foo" is not counted here, while the Morphemes row
    // with the same text counts "n|foo".
    QTest::newRow("a longer code turns the speaker on, its words need the colon")
        << "*CHIX:\tfoo .\n%mor:\tn|foo .\n" << Mode::Words << chi << QStringList();
    // Only the last two lines with text give "yes". The tab after the colon is not required, and
    // the labels cut short, such as "*C", must be handled without reading past their end.
    QTest::newRow("words need the whole label: short lines, a code without its colon, an empty line")
        << "*C\n*CHI\n*CHI\tno .\n*CHI :\tno .\n%CHI:\tno .\n*CHI:\n*CHI:\tyes .\n*CHI:yes\n" << Mode::Words << chi
        << QStringList{"yes=2"};
    QTest::newRow("a code of four letters, and the three-letter code it starts with")
        << "*CHIX:\tfoo .\n*CHI:\tbar .\n*CHIXY:\tbaz .\n" << Mode::Words << "CHIX" << QStringList{"foo=1"};
    QTest::newRow("items need the whole label: short lines, a label without its colon or with more")
        << "*CHI:\tx .\n%mo\n%mor\n%mor\tn|no .\n%morx:\tn|no .\n%MOR:\tn|no .\n%mor:\tn|yes .\n%mor:n|yes\n"
        << Mode::Morphemes << chi << QStringList{"n|yes=2"};
    QTest::newRow("morphemes of a longer code's line")
        << "*CHIX:\tfoo .\n%mor:\tn|foo .\n" << Mode::Morphemes << chi << QStringList{"n|foo=1"};

    QTest::newRow("now: morphemes keep the colon of a code")
        << "*CHI:\tit's the dog .\n%mor:\tpro|it~cop|be&3S det:art|the n|dog .\n" << Mode::Morphemes << chi
        << QStringList{"pro|it=1", "~cop|be&3S=1", "det:art|the=1", "n|dog=1"};
    QTest::newRow("now: punctuation items are no morphemes")
        << "*CHI:\tyes , go .\n%mor:\tbeg|beg co|yes cm|cm v|go end|end .\n" << Mode::Morphemes << chi
        << QStringList{"co|yes=1", "v|go=1"};
    // The break and tab of the wrapped line end the item "~cop|be", but a tab within a line does
    // not separate items. "a~\tb" is thus one item and splits before its tilde into "a" and
    // "~\tb".
    QTest::newRow("a clitic group at the end of a wrapped line, and one with a tab after it")
        << "*CHI:\tx .\n%mor:\tpro|it~cop|be\n\tn|dog a~\tb .\n" << Mode::Morphemes << chi
        << QStringList{"pro|it=1", "~cop|be=1", "n|dog=1", "a=1", "~\tb=1"};
    // A tilde at the very start or end of an item splits nothing, however long the item is. With
    // two inner tildes, as in the last item, the second one decides and the first stays in the
    // front part.
    QTest::newRow("clitic split in long items, about the eighth and ninth units")
        << "*CHI:\tx .\n%mor:\tabcdefg~ijk abcdefgh~jk ~abcdefghijklmnop abcdefghijklmnop~ a~bcdefghijklmnopq~r .\n"
        << Mode::Morphemes << chi
        << QStringList{"abcdefg=1", "~ijk=1", "abcdefgh=1", "~jk=1", "~abcdefghijklmnop=1", "abcdefghijklmnop~=1",
                       "a~bcdefghijklmnopq=1", "~r=1"};
    QTest::newRow("the label goes wherever it stands")
        << "*CHI:\tx .\n%mor:\tn|a %mor:\tn|b .\n" << Mode::Morphemes << chi << QStringList{"n|a=1", "n|b=1"};
    // "a~b~c" splits at its second tilde into "a~b" and "~c". In "a~b~" nothing follows the last
    // tilde, so the one before it is used, giving "a" and "~b~".
    QTest::newRow("clitic split at the last tilde with a character on both sides")
        << "*CHI:\tx .\n%mor:\ta~b~c a~b~ ~a a~\n" << Mode::Morphemes << chi
        << QStringList{"a~b=1", "~c=1", "a=1", "~b~=1", "~a=1", "a~=1"};
    // The speaker stays on across other dependent lines such as %com and goes off at the next main
    // line of someone else. "co|again" therefore counts, while "co|hi" and "co|no" do not.
    QTest::newRow("mor lines count from the speaker's main line to another speaker's")
        << "*MOT:\thi .\n%mor:\tco|hi .\n*CHI:\tyes .\n%mor:\tco|yes .\n%com:\tx\n%mor:\tco|again .\n"
           "*MOT:\tno .\n%mor:\tco|no .\n"
        << Mode::Morphemes << chi << QStringList{"co|yes=1", "co|again=1"};

    // The lemma starts after the last bar, so "n|+n|bath+n|tub" gives "tub", and ends at the first
    // marker. The last two items are derived words, but the main line has no sixth or seventh
    // word, so they keep their stems.
    QTest::newRow("lemmas: markers and parts of speech go")
        << "*CHI:\tx .\n%mor:\tn|dog-PL v|eat-PRESP n|+n|bath+n|tub n|cat-DIM-PL v|go&PASTP adv|quick&dadj-LY "
           "n|play&dv-AGT\n"
        << Mode::Lemmas << chi << QStringList{"dog=1", "eat=1", "tub=1", "cat=1", "go=1", "quick=1", "play=1"};
    // "x|" has nothing after its bar and counts nothing. "hello-PL" has no bar and is read from
    // its start, and "a|b|c-PL&3S" runs from the last bar to the first marker, giving "c".
    QTest::newRow("lemmas of long items, the last bar and the first marker about the eighth unit")
        << "*CHI:\tx .\n%mor:\tn|abcdefghijklmnopqrstuvwxyzabcd n|abcdefghijklmnopqrstuvwxyzabcde pro:abcdef|ghijklm-PL "
           "abcdefghijklmnop|q&3S x| hello-PL a|b|c-PL&3S\n"
        << Mode::Lemmas << chi
        << QStringList{"abcdefghijklmnopqrstuvwxyzabcd=1", "abcdefghijklmnopqrstuvwxyzabcde=1", "ghijklm=1", "q=1",
                       "hello=1", "c=1"};
    // The group is split before the lemma is taken, so each part gives its own. "be" reaches 2
    // from "~cop|be&3S" and "~aux|be&1S", whose tildes go with the part of speech.
    QTest::newRow("now: lemmas of both parts of a clitic group")
        << "*CHI:\tit's .\n%mor:\tpro|it~cop|be&3S pro:sub|I~aux|be&1S .\n" << Mode::Lemmas << chi
        << QStringList{"it=1", "be=2", "I=1"};
    QTest::newRow("now: no marker stays on a lemma")
        << "*CHI:\tx .\n%mor:\tadj|big-CP v|go&COND n|dog&DUP adj|good&SP\n" << Mode::Lemmas << chi
        << QStringList{"big=1", "go=1", "dog=1", "good=1"};
    QTest::newRow("lemmas: a last marker goes whole, one followed by more goes with what follows")
        << "*CHI:\tx .\n%mor:\tv|be&1S pro|me&13S n|dog-PL&DIM adj|big-PL-\n" << Mode::Lemmas << chi
        << QStringList{"be=1", "me=1", "dog=1", "big=1"};
    QTest::newRow("an item with nothing left for a lemma counts nothing")
        << "*CHI:\tx .\n%mor:\tn| -PL v|&PAST v|go\n" << Mode::Lemmas << chi << QStringList{"go=1"};
    QTest::newRow("now: an omitted word has no lemma")
        << "*CHI:\tdog .\n%mor:\t0det:art|the n|dog .\n" << Mode::Lemmas << chi << QStringList{"dog=1"};
    // Items and words are matched by place: "n|dog&dn-Y" is the second item and "doggy" the second
    // word, so "doggy" counts instead of "dog". "v|go&PAST" is inflected, not derived, and keeps
    // "go" although "went" was said.
    QTest::newRow("a derived word takes the word said")
        << "*CHI:\tthe doggy went .\n%mor:\tdet:art|the n|dog&dn-Y v|go&PAST .\n" << Mode::Lemmas << chi
        << QStringList{"the=1", "doggy=1", "go=1"};
    // The derived item is third, so the third word has to be "doggy". That holds only if "xxx",
    // the pause, the filler and the whole retraced "<a dog>" are passed over, leaving "the the
    // doggy ate".
    QTest::newRow("now: the word said is found past pauses, retracings and markers")
        << "*CHI:\txxx the (.) <a dog> [//] &-um the doggy@c [!] ate .\n"
           "%mor:\tdet:art|the det:art|the n|dog&dn-Y v|eat&PAST .\n"
        << Mode::Lemmas << chi << QStringList{"the=2", "doggy=1", "eat=1"};
    // The item stands second but the main line has a single word. The lookup must not run past the
    // end of the words; it falls back to the stem "dog".
    QTest::newRow("a derived word with no word said at its place keeps its stem")
        << "*CHI:\tdoggy .\n%mor:\tdet|the n|dog&dn-Y .\n" << Mode::Lemmas << chi << QStringList{"the=1", "dog=1"};
    QTest::newRow("the word said comes from the speaker's latest main line")
        << "*CHI:\tsleepy .\n*MOT:\tyes .\n*CHI:\tdoggy .\n%mor:\tn|dog&dn-Y .\n" << Mode::Lemmas << chi
        << QStringList{"doggy=1"};
}

void FrequencyCountTest::counts_a_transcript()
{
    QFETCH(QString, text);
    QFETCH(Mode, mode);
    QFETCH(QString, speaker);
    QFETCH(QStringList, expected);

    const frequency::Counts c = count(file_lines(text), mode, speaker);
    QCOMPARE(entries(c), expected);
    // The views must give the same Counts as the strings, so a change to one way of counting has
    // to be made to the other as well.
    QCOMPARE(frequency::count(file_views(text), options(mode, speaker)), c);
    // tokens is kept apart from the list of counts, so it is added up again here to show that the
    // two agree in every row.
    std::int64_t sum = 0;
    for (const std::int64_t n : c.counts)
        sum += n;
    QCOMPARE(c.tokens, sum);
}

void FrequencyCountTest::input_tab_and_file_agree()
{
    // The input tab's lines hold no line break; the wrapped utterance counts
    // the same either way, and so does a line with a time mark.
    const QString text = QStringLiteral("@Begin\n*CHI:\tyes I ,\n\tgo now . \x15" "1_2\x15\n%mor:\tco|yes pro|I cm|cm v|go adv|now .\n*MOT:\tok .\n");
    for (const Mode mode : {Mode::Words, Mode::Morphemes, Mode::Lemmas}) {
        const frequency::Counts from_file = count(file_lines(text), mode);
        QCOMPARE(count(tab_lines(text), mode), from_file);
        QCOMPARE(from_file.tokens, 4);
    }
}

void FrequencyCountTest::filters_data()
{
    QTest::addColumn<QString>("pattern");
    // The optional tells a list that was not given from one that was given but is empty. The first
    // two rows show that neither of them filters.
    QTest::addColumn<std::optional<QStringList>>("word_list");
    QTest::addColumn<QStringList>("expected");

    using List = std::optional<QStringList>;
    QTest::newRow("none") << QString() << List() << QStringList{"dog=2", "Dog=1", "cat=1"};
    QTest::newRow("empty list and empty pattern filter nothing")
        << QString() << List(QStringList()) << QStringList{"dog=2", "Dog=1", "cat=1"};
    // "Dog" is not let in by "dog", and "bird", listed but not said, gets no entry with a zero
    // count.
    QTest::newRow("word list: exact comparison") << QString() << List(QStringList{"dog", "bird"})
                                                 << QStringList{"dog=2"};
    QTest::newRow("pattern found anywhere, case-sensitive") << "og" << List() << QStringList{"dog=2", "Dog=1"};
    // The blank is part of the pattern and is not trimmed away; without it, "og" would match as in
    // the row above.
    QTest::newRow("pattern with a blank matches no token") << " og" << List() << QStringList();
    // "^" is tied to the start of the token, not of the line. The list first leaves "dog" and
    // "Dog", then the pattern keeps only "Dog".
    QTest::newRow("list and pattern both apply") << "^D" << List(QStringList{"dog", "Dog"}) << QStringList{"Dog=1"};
    QTest::newRow("a listed excluded word stays excluded")
        << QString() << List(QStringList{"xxx", "&-uh"}) << QStringList();
}

void FrequencyCountTest::filters()
{
    QFETCH(QString, pattern);
    QFETCH(std::optional<QStringList>, word_list);
    QFETCH(QStringList, expected);

    // Mode and speaker are left alone here, so the expected entries also rely on the defaults
    // being words and CHI.
    frequency::Options o;
    o.pattern = pattern;
    o.word_list = word_list;
    const QString text = QStringLiteral("*CHI:\tdog Dog xxx &-uh cat dog .\n");
    QCOMPARE(entries(frequency::count(file_lines(text), o)), expected);
    QCOMPARE(entries(frequency::count(file_views(text), o)), expected);
}

void FrequencyCountTest::invalid_pattern_fails_only_when_reached()
{
    frequency::Options o;
    o.pattern = QStringLiteral("(dog");
    QVERIFY_THROWS_EXCEPTION(rules::PatternError,
                             frequency::count(file_lines(QStringLiteral("*CHI:\tdog .\n")), o));
    // No token reaches the pattern: nothing to fail on.
    QCOMPARE(frequency::count(file_lines(QStringLiteral("*MOT:\tdog .\n")), o), frequency::Counts());
    // The list is asked before the pattern: "dog" is not in it, so the broken pattern is never
    // tried and the result is empty instead of an exception.
    o.word_list = QStringList{QStringLiteral("cat")};
    QCOMPARE(frequency::count(file_lines(QStringLiteral("*CHI:\tdog .\n")), o), frequency::Counts());
}

void FrequencyCountTest::counts_repeats_in_first_counted_order()
{
    const frequency::Counts c =
        count(file_lines(QStringLiteral("*CHI:\tb a b .\n*MOT:\ta z .\n*CHI:\tc a .\n")), Mode::Words);
    // "a" stays second although its later repeats bring it level with "b", since a repeat only
    // raises the count. The parentheses keep the commas inside the braces from splitting the
    // macro's arguments.
    QCOMPARE(c.words, (QStringList{"b", "a", "c"}));
    QCOMPARE(c.counts, (QList<std::int64_t>{2, 2, 1}));
    QCOMPARE(c.tokens, 5);
    QCOMPARE(c.types(), 3);
}

void FrequencyCountTest::a_word_is_one_however_its_line_is_cleaned_data()
{
    QTest::addColumn<QString>("word");
    // Lengths around the groups of four and the blocks of eight units that
    // the count reads, the inner marks of a word, and letters beyond ASCII.
    for (const char *word : {"a", "dogs", "horse", "elephant", "elephants", "hippopotamus", "don't", "ice-cream",
                             "fire+truck", "Mommy's", "ni\u00f1o"})
        QTest::newRow(word) << QString::fromUtf8(word);
}

void FrequencyCountTest::a_word_is_one_however_its_line_is_cleaned()
{
    // The same word before a terminator, after a "_" (which has the line
    // cleaned step by step) and at the end of a line: one word, its counts
    // added up.
    QFETCH(QString, word);
    // arg() puts the word at every %1 and leaves "%mor" alone, because no digit follows its
    // percent sign.
    const QString text = QStringLiteral("*CHI:\t%1 .\n%mor:\tn|%1 .\n*CHI:\tx_y %1\n%mor:\tn|x_y n|%1\n"
                                        "*CHI:\tthe %1 %1 ?\n%mor:\tdet|the n|%1 n|%1 ?\n*CHI:\tthe %1\n")
                             .arg(word);
    // The four main lines hold the word 1, 1, 2 and 1 times, which makes 5. The last one has no
    // %mor line, so the items add up to 4.
    const QStringList words{word + "=5", "x_y=1", "the=2"};
    const QStringList items{"n|" + word + "=4", "n|x_y=1", "det|the=1"};
    QCOMPARE(entries(count(file_lines(text), Mode::Words)), words);
    QCOMPARE(entries(frequency::count(file_views(text), options(Mode::Words))), words);
    QCOMPARE(entries(count(file_lines(text), Mode::Morphemes)), items);
    QCOMPARE(entries(frequency::count(file_views(text), options(Mode::Morphemes))), items);
}

void FrequencyCountTest::word_list_file_text_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("words");

    QTest::newRow("blanks and a TAB around a word") << "  dog\t\ncat\n" << QStringList{"dog", "cat"};
    QTest::newRow("CR LF and lone CR line ends") << "dog\r\ncat\rbird\r\n" << QStringList{"dog", "cat", "bird"};
    QTest::newRow("blank lines hold no word") << "\n  \ndog\n\t\n\n" << QStringList{"dog"};
    QTest::newRow("repeats and letter case stay") << "Dog\ndog\ndog" << QStringList{"Dog", "dog", "dog"};
    // The line is dropped whole rather than split into "the" and "dog".
    QTest::newRow("a line with a blank inside is no word") << "the dog\ncat\n" << QStringList{"cat"};
    QTest::newRow("nothing at all") << "" << QStringList();
}

void FrequencyCountTest::word_list_file_text()
{
    QFETCH(QString, text);
    QFETCH(QStringList, words);
    QCOMPARE(frequency::word_list_words(text), words);
}

// U+1F600 is stored as the units D83D DE00, and D83D is below FFFD, so comparing unit by unit
// would give the wrong order. The last check holds the comparison strict: equal words are not less
// than each other, as a sort requires.
void FrequencyCountTest::code_point_order()
{
    // U+FFFD sorts before U+1F600 by code point, after it by UTF-16 unit.
    QVERIFY(frequency::code_point_less(u"\uFFFD", u"\U0001F600"));
    QVERIFY(!frequency::code_point_less(u"\U0001F600", u"\uFFFD"));
    QVERIFY(frequency::code_point_less(u"Zebra", u"apple"));
    QVERIFY(frequency::code_point_less(u"ab", u"abc"));
    QVERIFY(!frequency::code_point_less(u"abc", u"abc"));
}

QTEST_APPLESS_MAIN(FrequencyCountTest)
#include "test_frequency_count.moc"

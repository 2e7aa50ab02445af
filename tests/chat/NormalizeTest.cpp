// Tables for the text core's line and field rules: normalize_lines,
// normalize_line, remove_markup, validate_input and to_whole.

#include "Normalize.h"

#include "TextRules.h"
#include "TokenSteps.h"
#include "Words.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

#include <optional>

using Whole = std::optional<std::int64_t>;
Q_DECLARE_METATYPE(Whole)

namespace {

// The fourteen steps as plain substitutions, without the character tests
// the frame uses to skip them: the reference the frame must agree with.
QString reference_markup(QString s)
{
    static const QList<QRegularExpression> steps = {
        rules::regex(QStringLiteral(R"(\([.:0-9]+\))")),
        rules::regex(QStringLiteral(R"(\[[^\]]*\])")),
        rules::regex(QStringLiteral(R"((?<!\S)(?:\+|&=)\S*)")),
        rules::regex(QStringLiteral("(?<!\\S)(?:,|\u2021|\u201E|cm\\|cm|beg\\|beg|end\\|end|[0-9]+\\|[0-9]+\\|(?:PUNCT|LP))(?!\\S)")),
        rules::regex(QStringLiteral("[<>\u201C\u201D^]")),
    };
    for (const auto &re : steps)
        s.replace(re, QString());
    return s;
}

// The terminator steps, which only cut off the end of the text: the first,
// or both.
QString reference_terminator_steps(QString s, bool both = true)
{
    static const QRegularExpression r1 = rules::regex(QStringLiteral(R"(\s+[\.\?!]\s*$)"));
    static const QRegularExpression r2 = rules::regex(QStringLiteral(R"(\s+[\.\?!]\s*.*\s*$)"));
    s.replace(r1, QString());
    if (both)
        s.replace(r2, QString());
    return s;
}

QString reference_line(QString s, bool use_postcodes, bool remove_special_forms = true)
{
    static const QRegularExpression r3t = rules::regex(QStringLiteral(R"([^\s]+\s+\[:([^\]]*)\])"));
    static const QRegularExpression r3f = rules::regex(QStringLiteral(R"(\[:[^\]]*\])"));
    static const QList<QRegularExpression> rest = {
        rules::regex(QStringLiteral(R"(\[=[^\]]*\])")),
        rules::regex(QStringLiteral(R"(\[\?[^\]]*\])")),
        rules::regex(QStringLiteral(R"(\[\*[^\]]*\])")),
        rules::regex(QStringLiteral("[\u2039\u203A]")),
        rules::regex(QStringLiteral("\\x{15}.*")),
        rules::regex(QStringLiteral("@[^ ]+")),
    };
    s = reference_terminator_steps(s);
    if (use_postcodes)
        s.replace(r3t, QStringLiteral("\\1"));
    else
        s.replace(r3f, QString());
    for (qsizetype i = 0; i < rest.size(); ++i)
        if (i + 1 < rest.size() || remove_special_forms)
            s.replace(rest[i], QString());
    return reference_markup(s);
}

// Where the cleaning of `s` differs from the reference, or an empty string:
// both forms of normalize_line (the second into `buffer`) with either flag,
// the special forms kept, remove_markup, terminator_cut and
// final_terminator_cut; and on a text that only_token_steps passes once
// the terminators are cut, the tokens that token_cut leaves.
QString disagreement(const QString &s, QString &buffer)
{
    for (bool flag : {false, true}) {
        const QString want = reference_line(s, flag);
        chat::normalize_line(QStringView(s), buffer, flag);
        if (chat::normalize_line(s, flag) != want || buffer != want)
            return QStringLiteral("\"%1\" (flag %2)").arg(s).arg(flag);
    }
    if (chat::normalize_line(s, false, false) != reference_line(s, false, false))
        return QStringLiteral("\"%1\" (special forms kept)").arg(s);
    if (chat::remove_markup(s) != reference_markup(s))
        return QStringLiteral("remove_markup \"%1\"").arg(s);
    if (chat::terminator_cut(s) != reference_terminator_steps(s).size())
        return QStringLiteral("terminator_cut \"%1\"").arg(s);
    if (chat::final_terminator_cut(s) != reference_terminator_steps(s, false).size())
        return QStringLiteral("final_terminator_cut \"%1\"").arg(s);
    if (const QStringView kept = QStringView(s).first(chat::terminator_cut(s)); chat::only_token_steps(kept)) {
        QStringList left, want;
        chat::for_each_token(kept, [&left](QStringView t) {
            if (!chat::token_cut(t))
                left.append(t.toString());
        });
        chat::for_each_token(reference_line(s, false), [&want](QStringView t) { want.append(t.toString()); });
        if (left != want)
            return QStringLiteral("token steps alone \"%1\"").arg(s);
    }
    return QString();
}

QString data_dir()
{
    return QStringLiteral(TOLVI_SOURCE_DIR "/../shared/data/testchat");
}

} // namespace

class NormalizeTest : public QObject {
    Q_OBJECT
private slots:
    void lines_data();
    void lines();
    void lines_leaves_argument();
    void line_data();
    void line();
    void line_keeping_special_forms_data();
    void line_keeping_special_forms();
    void markup_data();
    void markup();
    void agrees_with_reference_on_corpus();
    void agrees_with_reference_on_random_text();
    void agrees_with_reference_on_random_items();
    void agrees_with_reference_on_long_random_lines();
    void agrees_with_reference_with_marks_at_every_place();
    void long_line();
    void validate_data();
    void validate();
    void whole_data();
    void whole();
};

void NormalizeTest::lines_data()
{
    QTest::addColumn<QStringList>("in");
    QTest::addColumn<QStringList>("out");

    // The continuation of the comment header goes with the header.
    QTest::newRow("file example (mended)")
        << QStringList{"@UTF8\n", "@Begin\n", "*CHI:\tI want\n", "\tthe big one .\n", "%pho:\tai wan\n",
                       "\tde bik wan\n", "@Comment:\tok\n", "\tmore comment\n", "*MOT:\tok .\n"}
        << QStringList{"*CHI:\tI want\n the big one .\n", "%pho:\tai wan\n de bik wan\n", "*MOT:\tok .\n"};
    QTest::newRow("input-tab example")
        << QStringList{"*CHI:\tI want", "\tthe big one .", "", "@End"}
        << QStringList{"*CHI:\tI want the big one .", ""};
    QTest::newRow("just @ is a header") << QStringList{"@", "*CHI:\ta"} << QStringList{"*CHI:\ta"};
    QTest::newRow("blank then @ stays") << QStringList{" @x", "*CHI:\ta"} << QStringList{" @x", "*CHI:\ta"};
    QTest::newRow("second TAB stays") << QStringList{"*CHI:\ta", "\t\tb"} << QStringList{"*CHI:\ta \tb"};
    QTest::newRow("several continuations")
        << QStringList{"*CHI:\ta\n", "\tb\n", "\tc"} << QStringList{"*CHI:\ta\n b\n c"};
    QTest::newRow("empty lines stay")
        << QStringList{"\n", "*CHI:\ta\n", "\n"} << QStringList{"\n", "*CHI:\ta\n", "\n"};
    QTest::newRow("empty last piece of the tab") << QStringList{"*CHI:\ta", ""} << QStringList{"*CHI:\ta", ""};
    QTest::newRow("header continuation at the top")
        << QStringList{"@UTF8\n", "@Participants:\tCHI Target_Child,\n", "\tMOT Mother\n", "*CHI:\thi .\n"}
        << QStringList{"*CHI:\thi .\n"};
    QTest::newRow("input begins with a continuation")
        << QStringList{"\tstray\n", "*CHI:\thi .\n"} << QStringList{"*CHI:\thi .\n"};
    QTest::newRow("header continuation in the middle")
        << QStringList{"*CHI:\ta\n", "@Comment:\tx\n", "\ty\n", "\tz\n", "*MOT:\tb\n", "\tc\n"}
        << QStringList{"*CHI:\ta\n", "*MOT:\tb\n c\n"};
    QTest::newRow("empty line after a header takes the continuation")
        << QStringList{"@Comment:\tx\n", "\n", "\ty\n"} << QStringList{"\n y\n"};
    QTest::newRow("byte-order mark line is kept (the run drops the mark)")
        << QStringList{QChar(0xFEFF) + QStringLiteral("@UTF8\n"), "\tx\n"}
        << QStringList{QChar(0xFEFF) + QStringLiteral("@UTF8\n x\n")};
    QTest::newRow("only headers") << QStringList{"@UTF8\n", "@Begin\n", "@End\n"} << QStringList{};
    QTest::newRow("nothing") << QStringList{} << QStringList{};
}

void NormalizeTest::lines()
{
    QFETCH(QStringList, in);
    QFETCH(QStringList, out);
    QCOMPARE(chat::normalize_lines(in), out);
}

void NormalizeTest::lines_leaves_argument()
{
    const QStringList in{"*CHI:\ta\n", "\tb\n"};
    const QStringList copy = in;
    chat::normalize_lines(in);
    QCOMPARE(in, copy);
}

void NormalizeTest::line_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<bool>("flag");
    QTest::addColumn<QString>("out");

    // Worked examples.
    QTest::newRow("replacement, flag false") << "*CHI:\tI want cookie [: cookies] [*] .\n" << false << "*CHI:\tI want cookie  ";
    QTest::newRow("replacement, flag true") << "*CHI:\tI want cookie [: cookies] [*] .\n" << true << "*CHI:\tI want  cookies ";
    for (bool flag : {false, true}) {
        const QByteArray f = flag ? " (true)" : " (false)";
        QTest::newRow("best guess and time mark" + f)
            << "*MOT:\tdo you want more [?] ? \u0015120_980\u0015\n" << flag << "*MOT:\tdo you want more ";
        QTest::newRow("marker and explanation" + f) << "*CHI:\the goed@c [= went] home ." << flag << "*CHI:\the goed  home";
        QTest::newRow("joined file line" + f) << "*CHI:\tI want\n the big one .\n" << flag << "*CHI:\tI want\n the big one";
        QTest::newRow("angle quotes" + f) << "*CHI:\t\u2039yes\u203A no ." << flag << "*CHI:\tyes no";
        QTest::newRow("unspaced terminator" + f) << "*CHI:\tno." << flag << "*CHI:\tno.";
        QTest::newRow("only a terminator" + f) << "*CHI:\t." << flag << "*CHI:";
        QTest::newRow("only a question mark" + f) << "*CHI:\t?" << flag << "*CHI:";
        QTest::newRow("nothing to clean" + f) << "*CHI:\tI want cookie\n" << flag << "*CHI:\tI want cookie\n";
        QTest::newRow("terminator takes the next physical line" + f)
            << "*CHI:\tyes .\n more text\n" << flag << "*CHI:\tyes";
        QTest::newRow("time mark in each physical line" + f)
            << "*CHI:\ta \u00151_2\u0015 x\n b \u00153_4\u0015\n" << flag << "*CHI:\ta \n b \n";
        QTest::newRow("marker takes the line break" + f) << "*CHI:\tgoed@c\n" << flag << "*CHI:\tgoed";
        QTest::newRow("@ before a blank or last stays" + f) << "*CHI:\ta @ b@" << flag << "*CHI:\ta @ b@";
        QTest::newRow("error code" + f) << "*CHI:\the [* m] go" << flag << "*CHI:\the  go";
        // The terminator that ends the utterance comes after others that
        // have no white space before them.
        QTest::newRow("terminators inside pauses and tokens" + f)
            << "*CHI:\ta (.) b +... c (..) d ! \u00151_2\u0015" << flag << "*CHI:\ta  b  c  d";
        QTest::newRow("terminator far after the first" + f)
            << "*CHI:\twhat (.) is this (.) thing over here ? really . \u00151_2\u0015" << flag
            << "*CHI:\twhat  is this  thing over here";
        // The markup steps.
        QTest::newRow("retracing, pause and postcode, main tier" + f)
            << "*CHI:\tI want [/] I want (.) a cookie [+ bch] ." << flag << "*CHI:\tI want  I want  a cookie ";
        QTest::newRow("comma item, %mor" + f)
            << "%mor:\tco|no cm|cm pro:sub|I v|want ." << flag << "%mor:\tco|no  pro:sub|I v|want";
        QTest::newRow("pauses" + f)
            << "*CHI:\ta (.) b (..) c (...) d (1.5) e (1:02.3) f" << flag << "*CHI:\ta  b  c  d  e  f";
        QTest::newRow("shortening stays" + f) << "*CHI:\t(be)cause ." << flag << "*CHI:\t(be)cause";
        QTest::newRow("retracing, overlap, stress" + f)
            << "*CHI:\t<I want> [//] I [<] go [>] now [!!] ." << flag << "*CHI:\tI want  I  go  now ";
        QTest::newRow("terminators and linkers" + f) << "*CHI:\t+< I want +..." << flag << "*CHI:\t I want ";
        QTest::newRow("quoted terminator" + f) << "*CHI:\tsays +\"/." << flag << "*CHI:\tsays ";
        QTest::newRow("simple event" + f) << "*CHI:\t&=laughs yes ." << flag << "*CHI:\t yes";
        QTest::newRow("filler stays" + f) << "*CHI:\t&-uh yes ." << flag << "*CHI:\t&-uh yes";
        // Only what stands before the cut counts: a "+" or "&=" token right
        // before it goes, one after it does not keep a filler.
        QTest::newRow("linker right before the cut" + f) << "*CHI:\t&-uh go +. ." << flag << "*CHI:\t&-uh go ";
        QTest::newRow("event right before the cut" + f) << "*CHI:\t&-uh &=a . +b &=c" << flag << "*CHI:\t&-uh ";
        QTest::newRow("filler, linker after the cut" + f) << "*CHI:\t&-uh go . +..." << flag << "*CHI:\t&-uh go";
        QTest::newRow("compound stays" + f) << "*CHI:\tice+cream ." << flag << "*CHI:\tice+cream";
        QTest::newRow("comma token" + f) << "*CHI:\tyes , no ." << flag << "*CHI:\tyes  no";
        QTest::newRow("attached comma stays" + f) << "*CHI:\tyes, no ." << flag << "*CHI:\tyes, no";
        QTest::newRow("satellite marks" + f) << "*CHI:\tyes \u2021 no \u201E ok ." << flag << "*CHI:\tyes  no  ok";
        QTest::newRow("%mor punctuation items" + f)
            << "%mor:\tbeg|beg co|yes cm|cm n|no end|end ." << flag << "%mor:\t co|yes  n|no ";
        QTest::newRow("%mor item that only looks alike stays" + f)
            << "%mor:\tn|cm|cm2 cm|cmx ." << flag << "%mor:\tn|cm|cm2 cm|cmx";
        // The %gra items of the terminator (PUNCT) and of commas (LP) go with
        // the punctuation, so %gra keeps step with the cleaned main line.
        QTest::newRow("%gra terminator item goes (punctuation step)" + f)
            << "%gra:\t1|2|SUBJ 2|0|ROOT 3|2|PUNCT\n" << flag << "%gra:\t1|2|SUBJ 2|0|ROOT \n";
        QTest::newRow("%gra comma item goes (punctuation step)" + f)
            << "%gra:\t1|3|LINK 2|1|LP 3|0|ROOT 12|10|PUNCT" << flag << "%gra:\t1|3|LINK  3|0|ROOT ";
        QTest::newRow("%gra items that only look alike stay (punctuation step)" + f)
            << "%gra:\t1|2|PUNCTX 1|2|punct a1|2|LP 1|2|3|LP 1||LP |2|LP 1|2|LP, 1|2|LP| \u0661|2|LP"
            << flag << "%gra:\t1|2|PUNCTX 1|2|punct a1|2|LP 1|2|3|LP 1||LP |2|LP 1|2|LP, 1|2|LP| \u0661|2|LP";
        // Codes and the steps between the code steps: most lines take
        // every code in one pass, which must not change what a code that
        // holds a "[", or one that a time mark, a marker or a pause step
        // reaches, leaves.
        QTest::newRow("code inside a code" + f) << "*CHI:\ta [b [= c] d] e ." << flag << "*CHI:\ta  e";
        QTest::newRow("code cut short by a time mark" + f)
            << "*CHI:\ta [+ b \u00151_2\u0015] c" << flag << "*CHI:\ta [+ b ";
        QTest::newRow("code cut short by a marker" + f) << "*CHI:\ta [x@y] z" << flag << "*CHI:\ta [x z";
        QTest::newRow("code inside a pause" + f) << "*CHI:\t(1[x].5) a (2[= y].5) b" << flag << "*CHI:\t(1.5) a  b";
        QTest::newRow("many codes" + f)
            << "*CHI:\ta [/] b [//] c [?] d [!] e [= x] f [/] g [*] h [/] i [>] j [<] k ." << flag
            << "*CHI:\ta  b  c  d  e  f  g  h  i  j  k";
        // Time marks after codes, inside one, before a line break or a
        // code: the time mark step comes after the code steps.
        QTest::newRow("codes, linker, time mark" + f)
            << "*CHI:\ta [: b] c [/] d [= e] <f> [?] g +... \u00151_2\u0015" << flag
            << (flag ? "*CHI:\t b c  d  f  g  " : "*CHI:\ta  c  d  f  g  ");
        QTest::newRow("time mark, then a \"[\" left open" + f)
            << "*CHI:\ta [/] b +//. \u00151_2\u0015 [: c" << flag << "*CHI:\ta  b  ";
        QTest::newRow("two time marks, codes between" + f)
            << "*CHI:\ta [/] b +/. \u00151_2\u0015 c [*] \u00153_4\u0015" << flag << "*CHI:\ta  b  ";
        QTest::newRow("time mark, line break, code" + f)
            << "*CHI:\ta [= b] +... \u00151_2\u0015\n c [/] d +... \u00153_4\u0015" << flag << "*CHI:\ta   \n c  d  ";
        QTest::newRow("time mark inside a code, code after" + f)
            << "*CHI:\ta [= b \u00151_2\u0015] c [/] +..." << flag << "*CHI:\ta  c  ";
        QTest::newRow("time mark first" + f) << "\u00151_2\u0015 [/] a" << flag << "";
        QTest::newRow("quotation marks and pause in a word" + f)
            << "*CHI:\t\u201Cba^nana\u201D ." << flag << "*CHI:\tbanana";
    }
    // Two replacement codes in a row: step 3 takes the first only, step 11
    // then removes the second.
    QTest::newRow("two replacements, flag true") << "*CHI:\ta b [: c] [: d] ." << true << "*CHI:\ta  c ";
    QTest::newRow("replacement that leaves nothing, flag true") << "x [:]" << true << "";
    QTest::newRow("two replacements, flag false") << "*CHI:\ta b [: c] [: d] ." << false << "*CHI:\ta b  ";
}

void NormalizeTest::line()
{
    QFETCH(QString, in);
    QFETCH(bool, flag);
    QFETCH(QString, out);
    QCOMPARE(chat::normalize_line(in, flag), out);
    QCOMPARE(chat::normalize_line(in, flag), reference_line(in, flag));

    // Into a buffer that holds an older text: replaced, and, when it is
    // large enough, not reallocated (the pattern of step 3 with the flag
    // set builds its own string).
    QString buffer = QStringLiteral("an older line [: x] .");
    buffer.reserve(in.size() + 64);
    const QChar *storage = buffer.constData();
    chat::normalize_line(QStringView(in), buffer, flag);
    QCOMPARE(buffer, out);
    if (!(flag && in.contains(QLatin1String("[:"))))
        QCOMPARE(buffer.constData(), storage);
    QCOMPARE(buffer.utf16()[buffer.size()], u'\0');

    // A buffer that shares its text with a copy, or holds static text, is
    // written only once it has a text of its own.
    QString shared = QStringLiteral("an older line that is long enough to hold the new one and more besides");
    const QString copy = shared;
    chat::normalize_line(QStringView(in), shared, flag);
    QCOMPARE(shared, out);
    QCOMPARE(copy, QStringLiteral("an older line that is long enough to hold the new one and more besides"));
}

void NormalizeTest::line_keeping_special_forms_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("special form stays") << "*CHI:\tgoed@c ." << "*CHI:\tgoed@c";
    QTest::newRow("markers and a bare @ stay") << "*CHI:\ta@b@c d@ e ." << "*CHI:\ta@b@c d@ e";
    QTest::newRow("every other step still runs")
        << "*CHI:\tdog@o [: dog] \u2039x\u203A (.) [*] ." << "*CHI:\tdog@o  x  ";
    QTest::newRow("time mark after a marker") << "*CHI:\thi@l . \x15" "1_2\x15" << "*CHI:\thi@l";
}

void NormalizeTest::line_keeping_special_forms()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(chat::normalize_line(in, false, false), out);
    QCOMPARE(chat::normalize_line(in, false, false), reference_line(in, false, false));
}

void NormalizeTest::markup_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("all five steps") << "I want [/] (.) <a> +... ,\n" << "I want   a  \n";
    QTest::newRow("terminator is not markup") << "I want it ." << "I want it .";
    QTest::newRow("other codes go too") << "a [: b] [= c] [*] d" << "a    d";
    QTest::newRow("nothing") << "" << "";
    QTest::newRow("event at the start") << "&=coughs" << "";
    QTest::newRow("%gra line keeps all but the terminator item (punctuation step)")
        << "1|2|SUBJ 2|0|ROOT 3|2|PUNCT" << "1|2|SUBJ 2|0|ROOT ";
    QTest::newRow("%gra items among other white space (punctuation step)")
        << "4|3|LP\t5|3|OBJ\u00A06|3|PUNCT\n" << "\t5|3|OBJ\u00A0\n";
    // The "|" that marks an item is the sixteenth character, and the
    // letter after it the seventeenth: the cleaning looks at sixteen
    // characters at a time.
    QTest::newRow("%gra item across sixteen (punctuation step)") << "abcdefghijk 1|2|PUNCT x" << "abcdefghijk  x";
    QTest::newRow("%mor item across sixteen (punctuation step)") << "abcdefghijkl cm|cm x" << "abcdefghijkl  x";
}

void NormalizeTest::markup()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(chat::remove_markup(in), out);
    QCOMPARE(chat::remove_markup(in), reference_markup(in));
}

void NormalizeTest::agrees_with_reference_on_corpus()
{
    QDirIterator it(data_dir(), {"*.cha", "*.cex"}, QDir::Files, QDirIterator::Subdirectories);
    int files = 0;
    qsizetype lines = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        const QByteArray bytes = rules::read_file(path);
        if (rules::first_invalid_utf8(bytes) >= 0)
            continue;
        ++files;
        const QStringList raw = rules::split_lines_keep_ends(QString::fromUtf8(bytes));
        QString buffer; // one buffer for every line
        for (const QStringList &set : {raw, chat::normalize_lines(raw)}) {
            for (const QString &l : set) {
                ++lines;
                for (bool flag : {false, true}) {
                    const QString want = reference_line(l, flag);
                    chat::normalize_line(QStringView(l), buffer, flag);
                    if (chat::normalize_line(l, flag) != want || buffer != want)
                        QFAIL(qPrintable(QStringLiteral("%1: %2 (flag %3)").arg(path, l).arg(flag)));
                }
                QCOMPARE(chat::remove_markup(l), reference_markup(l));
            }
        }
    }
    QVERIFY2(files > 100, "the test corpus was not found");
    qInfo("%d files, %lld lines", files, static_cast<long long>(lines));
}

void NormalizeTest::agrees_with_reference_on_random_text()
{
    // Short texts drawn from the characters every pattern cares about.
    // Every kind of white space the patterns' "\s" knows, and some that it
    // does not (U+001C..U+001F, U+200B, U+FEFF).
    const QString alphabet = QStringLiteral(
        " \t\n\r\v\f.?!:[]=*()0123456789+&,|@^<>ab\u2021\u201E\u201C\u201D\u2039\u203A\u0015"
        "\u0085\u00A0\u1680\u180E\u2000\u2007\u200A\u2028\u2029\u202F\u205F\u3000"
        "\u001C\u001F\u200B\uFEFFcmbegnd");
    QRandomGenerator rng(4242);
    QString buffer; // one buffer for every text
    for (int i = 0; i < 300000; ++i) {
        const int n = static_cast<int>(rng.bounded(1, 24));
        QString s;
        for (int k = 0; k < n; ++k)
            s += alphabet.at(rng.bounded(alphabet.size()));
        if (rng.bounded(3) == 0)
            s.prepend(QStringLiteral("*CHI:\t"));
        if (const QString wrong = disagreement(s, buffer); !wrong.isEmpty())
            QFAIL(qPrintable(wrong));
    }
}

void NormalizeTest::agrees_with_reference_on_random_items()
{
    // Lines of whole items, near misses and pieces of them, with and without
    // white space between them: the token boundaries of the punctuation step.
    const QStringList items = {
        "1|2|PUNCT", "12|0|LP", "3|2|SUBJ", "1|2|PUNCTX", "1|2|punct", "1|2|3|LP", "|2|LP", "1||LP", "1|2|",
        "1|2", "PUNCT", "LP", "|", "7", "a", "\u0661|2|LP", "cm|cm", "beg|beg", "end|end", ",", "\u2021",
        "n|cm|cm2", "+...", "&=laughs", ".", "[/]", "(.)", "<", "*CHI:", "%gra:",
    };
    const QStringList gaps = {" ", " ", "\t", "\n", "", "\u00A0", "\u200B", "  "};
    QRandomGenerator rng(1313);
    QString buffer;
    for (int i = 0; i < 100000; ++i) {
        const int n = static_cast<int>(rng.bounded(1, 9));
        QString s;
        for (int k = 0; k < n; ++k) {
            if (k > 0 || rng.bounded(4) == 0)
                s += gaps.at(rng.bounded(gaps.size()));
            s += items.at(rng.bounded(items.size()));
        }
        if (const QString wrong = disagreement(s, buffer); !wrong.isEmpty())
            QFAIL(qPrintable(wrong));
    }
}

void NormalizeTest::agrees_with_reference_on_long_random_lines()
{
    // Lines of 16 to 200 characters, mostly plain words with the marks the
    // steps look for strewn in, also far from either end: the cleaning looks
    // at many characters at a time, and a mark in any place of such a run
    // (or in the part after the last whole run) must be found. Terminators
    // are rare in half the lines (a line is cut short at the first one with
    // white space before it), and in the other half common, with line
    // breaks around them.
    const QString terminators = QStringLiteral(".?!");
    const QString marks = QStringLiteral(
        " \t\n:[]=*()0123456789+&,|@^<>\u2021\u201E\u201C\u201D\u2039\u203A\u0015\u00A0\u3000\u00E9\u0100\u7FFF"
        "\u8000\uFFFF\u007F\\cmbegnd");
    const QString plain = QStringLiteral("abcdefghij  ");
    QRandomGenerator rng(777);
    QString buffer;
    for (int i = 0; i < 40000; ++i) {
        const int n = static_cast<int>(rng.bounded(16, 201));
        const int density = static_cast<int>(rng.bounded(2, 40)); // one mark in so many characters
        const bool rare = rng.bounded(2) == 0;
        QString s;
        for (int k = 0; k < n; ++k)
            s += rng.bounded(rare ? 400 : 12) == 0 ? terminators.at(rng.bounded(terminators.size()))
                 : !rare && rng.bounded(12) == 0     ? QChar(u'\n')
                 : rng.bounded(density) == 0         ? marks.at(rng.bounded(marks.size()))
                                                     : plain.at(rng.bounded(plain.size()));
        if (const QString wrong = disagreement(s, buffer); !wrong.isEmpty())
            QFAIL(qPrintable(wrong));
    }
}

void NormalizeTest::agrees_with_reference_with_marks_at_every_place()
{
    // Texts of 1 to 70 characters with a code, a lone bracket or another
    // mark at every place, alone and before a code that ends the text: the
    // codes of texts up to 64 characters are found from masks of the whole
    // text, and what a cut leaves after it is moved down in pieces of every
    // length.
    const QStringList marks = {"[x]", "[: y]", "[", "]", "[]", "[=[z]", "[!] [?]", "(.)", "&=a", "<", "+b"};
    const QString words = QStringLiteral("a bc def ghij ");
    QString buffer;
    for (int n = 1; n <= 70; ++n) {
        QString plain;
        while (plain.size() < n)
            plain += words;
        plain.truncate(n);
        for (const QString &mark : marks) {
            for (int at = 0; at + mark.size() <= n; ++at) {
                QString s = plain;
                s.replace(at, mark.size(), mark);
                if (const QString wrong = disagreement(s, buffer); !wrong.isEmpty())
                    QFAIL(qPrintable(wrong));
                if (at + mark.size() + 3 <= n) {
                    s.replace(n - 3, 3, QStringLiteral("[*]"));
                    if (const QString wrong = disagreement(s, buffer); !wrong.isEmpty())
                        QFAIL(qPrintable(wrong));
                }
            }
        }
    }
}

void NormalizeTest::long_line()
{
    // A single line of several megabytes, full of codes and terminators.
    QString piece = QStringLiteral("want [/] (.) cookie [: cookies] . ? ! +... , &=laughs goed@c ");
    QString big = QStringLiteral("*CHI:\t");
    while (big.size() < 4 * 1024 * 1024)
        big += piece;
    big += QStringLiteral(".\n");
    QElapsedTimer timer;
    timer.start();
    for (bool flag : {false, true}) {
        const QString out = chat::normalize_line(big, flag);
        QCOMPARE(out, reference_line(big, flag));
        QVERIFY(out.size() < big.size());
    }
    const QStringList joined = chat::normalize_lines({big, QStringLiteral("\t") + big});
    QCOMPARE(joined.size(), 1);
    QVERIFY2(timer.elapsed() < 60000, "a long line took too long");
}

void NormalizeTest::validate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    for (const char *t : {"", "   ", " 12 ", "+3", "-0", "007", "1_000", "1_2_3", "\t5\n"})
        QTest::newRow(t) << QString::fromUtf8(t) << true;
    QTest::newRow("arabic-indic digits") << QStringLiteral("\u0663\u0664") << true;
    QTest::newRow("mathematical digit") << QString::fromUcs4(U"\U0001D7D7") << true;
    for (const char *t : {"12.0", "1e3", "0x10", "1 2", "+ 5", "twelve", "1__000", "_1", "1_", "+", "-",
                          "--1", "+-1", "1-", "\u00B2"})
        QTest::newRow(t) << QString::fromUtf8(t) << false;
}

void NormalizeTest::validate()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QCOMPARE(chat::validate_input(text), ok);
}

void NormalizeTest::whole_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Whole>("value");
    QTest::newRow("empty") << QString() << Whole();
    QTest::newRow("blank") << QStringLiteral("  ") << Whole();
    QTest::newRow("12") << QStringLiteral(" 12 ") << Whole(12);
    QTest::newRow("+3") << QStringLiteral("+3") << Whole(3);
    QTest::newRow("-0") << QStringLiteral("-0") << Whole(0);
    QTest::newRow("-45") << QStringLiteral("-45") << Whole(-45);
    QTest::newRow("007") << QStringLiteral("007") << Whole(7);
    QTest::newRow("1_000") << QStringLiteral("1_000") << Whole(1000);
    QTest::newRow("arabic-indic") << QStringLiteral("\u0663\u0664") << Whole(34);
    QTest::newRow("mathematical") << QString::fromUcs4(U"\U0001D7D7") << Whole(9);
    QTest::newRow("max") << QStringLiteral("9223372036854775807") << Whole(INT64_MAX);
    QTest::newRow("max+1") << QStringLiteral("9223372036854775808") << Whole();
    QTest::newRow("min") << QStringLiteral("-9223372036854775808") << Whole(INT64_MIN);
    QTest::newRow("min-1") << QStringLiteral("-9223372036854775809") << Whole();
    QTest::newRow("huge") << QStringLiteral("99999999999999999999999") << Whole();
    QTest::newRow("decimal") << QStringLiteral("12.0") << Whole();
    QTest::newRow("word") << QStringLiteral("twelve") << Whole();
}

void NormalizeTest::whole()
{
    QFETCH(QString, text);
    QFETCH(Whole, value);
    QCOMPARE(chat::to_whole(text), value);
}

QTEST_GUILESS_MAIN(NormalizeTest)
#include "NormalizeTest.moc"

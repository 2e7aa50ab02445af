// The lines of an input as views: the one-pass decoder against decoding and
// splitting as two steps (rules::decode_utf8, rules::split_lines_keep_ends),
// the input tab's split, and normalize_lines on views against the list form.

#include "Lines.h"
#include "Normalize.h"
#include "TextRules.h"

#include <QDirIterator>
#include <QRandomGenerator>
#include <QTest>

#include <functional>
#include <optional>

namespace {

// What decoding and splitting as two steps gives: the lines, or the text of
// the failure.
struct TwoSteps {
    QStringList lines;
    QString failure;
};

TwoSteps two_steps(const QByteArray &bytes)
{
    try {
        return {rules::split_lines_keep_ends(rules::decode_utf8(bytes, QStringLiteral("t.cha"))), {}};
    } catch (const rules::TextFileError &e) {
        return {{}, QString::fromUtf8(e.what())};
    }
}

TwoSteps one_pass(const QByteArray &bytes)
{
    try {
        return {chat::Lines::decode(bytes, QStringLiteral("t.cha")).to_list(), {}};
    } catch (const rules::TextFileError &e) {
        return {{}, QString::fromUtf8(e.what())};
    }
}

QStringList views(const chat::Lines &lines)
{
    QStringList list;
    for (const QStringView line : lines)
        list.append(line.toString());
    return list;
}

// An input of fewer than `most` pieces drawn from `pieces`; a piece that
// `rare` names (the invalid ones) is kept one time in eight, so that most
// inputs decode.
QByteArray random_input(QRandomGenerator &rng, const QList<QByteArray> &pieces, int most,
                        const std::function<bool(qsizetype)> &rare)
{
    QByteArray bytes;
    const int n = static_cast<int>(rng.bounded(0, most));
    for (int k = 0; k < n; ++k) {
        const qsizetype pick = rng.bounded(pieces.size());
        if (rare(pick) && rng.bounded(8) != 0)
            continue;
        bytes += pieces.at(pick);
    }
    return bytes;
}

QString data_dir()
{
    return QStringLiteral(TOLVI_SOURCE_DIR "/../shared/data/testchat");
}

} // namespace

class LinesTest : public QObject {
    Q_OBJECT
private slots:
    void tier_choice();
    void decode_data();
    void decode();
    void invalid_data();
    void invalid();
    void random_bytes();
    void input_tab_data();
    void input_tab();
    void normalize_data();
    void normalize();
    void normalize_leaves_a_copy();
    void corpus();
};

void LinesTest::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    const QByteArray ascii = "*CHI:\tmore cookies please"; // longer than one eight-byte step
    QTest::newRow("empty") << QByteArray() << QStringList{};
    QTest::newRow("LF") << QByteArray("a\nb\n") << QStringList{"a\n", "b\n"};
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QStringList{"a\n", "b\n"};
    QTest::newRow("lone CR") << QByteArray("a\rb\r") << QStringList{"a\n", "b\n"};
    QTest::newRow("mixed ends") << QByteArray("a\r\rb\n\r\nc") << QStringList{"a\n", "\n", "b\n", "\n", "c"};
    QTest::newRow("no final line end") << ascii << QStringList{QString::fromLatin1(ascii)};
    QTest::newRow("CR at the end") << ascii + "\r" << QStringList{QString::fromLatin1(ascii + "\n")};
    QTest::newRow("LF only") << QByteArray("\n") << QStringList{"\n"};
    QTest::newRow("empty lines") << QByteArray("\n\n\r\n\r") << QStringList{"\n", "\n", "\n", "\n"};
    // Line ends on each side of an eight-byte step and across it.
    QTest::newRow("LF at byte 7") << QByteArray("1234567\n89") << QStringList{"1234567\n", "89"};
    QTest::newRow("LF at byte 8") << QByteArray("12345678\n9") << QStringList{"12345678\n", "9"};
    QTest::newRow("CR LF across a step") << QByteArray("1234567\r\n9") << QStringList{"1234567\n", "9"};
    QTest::newRow("eight LFs") << QByteArray(8, '\n') << QStringList(8, QStringLiteral("\n"));
    QTest::newRow("NUL bytes") << QByteArray("a\0\0\0\0\0\0\0\0b\n", 11) << QStringList{QString::fromLatin1("a\0\0\0\0\0\0\0\0b\n", 11)};
    // Byte-order marks: only one at the very start goes.
    QTest::newRow("mark dropped") << QByteArray("\xEF\xBB\xBF@UTF8\n") << QStringList{"@UTF8\n"};
    QTest::newRow("second mark kept") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx") << QStringList{QStringLiteral("\uFEFFx")};
    QTest::newRow("mark alone") << QByteArray("\xEF\xBB\xBF") << QStringList{};
    QTest::newRow("mark later kept") << QByteArray("a\n\xEF\xBB\xBF" "b") << QStringList{"a\n", QStringLiteral("\uFEFFb")};
    // Characters beyond ASCII, among runs long enough for the fast steps.
    QTest::newRow("two, three and four bytes")
        << QByteArray("*CHI:\tcaf\xC3\xA9 \xE2\x80\xB9yes\xE2\x80\xBA \xF0\x9F\x98\x80 done .\r\n%pho:\t\xC9\x99\n")
        << QStringList{QString::fromUtf8("*CHI:\tcaf\xC3\xA9 \xE2\x80\xB9yes\xE2\x80\xBA \xF0\x9F\x98\x80 done .\n"),
                       QString::fromUtf8("%pho:\t\xC9\x99\n")};
    QTest::newRow("CR after a character beyond ASCII") << QByteArray("\xC3\xA9\r\xC3\xA9") << QStringList{"\u00E9\n", "\u00E9"};
}

void LinesTest::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    const chat::Lines got = chat::Lines::decode(bytes, QStringLiteral("t.cha"));
    QCOMPARE(got.to_list(), lines);
    QCOMPARE(views(got), lines);
    QCOMPARE(got.size(), lines.size());
    QCOMPARE(got.isEmpty(), lines.isEmpty());
    QCOMPARE(got.to_list(), two_steps(bytes).lines);
}

void LinesTest::invalid_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    const QString start = QStringLiteral("t.cha is not valid UTF-8: ");
    QTest::newRow("first byte") << QByteArray("\xFF") << start + "byte 0xff at offset 0 (line 1)";
    QTest::newRow("after line ends of every kind")
        << QByteArray("line one\r\nline two\nthree\rfour \x80") << start + "byte 0x80 at offset 30 (line 4)";
    QTest::newRow("inside a run of ASCII") << QByteArray("0123456789abc\xC0\xAF") << start + "byte 0xc0 at offset 13 (line 1)";
    QTest::newRow("latin-1 letter") << QByteArray("*CHI:\tcaf\xE9 .\n") << start + "byte 0xe9 at offset 9 (line 1)";
    QTest::newRow("surrogate") << QByteArray("a\n\xED\xA0\x80") << start + "byte 0xed at offset 2 (line 2)";
    QTest::newRow("above U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << start + "byte 0xf4 at offset 0 (line 1)";
    QTest::newRow("cut short at the end") << QByteArray("abcdefgh\xE2\x80") << start + "byte 0xe2 at offset 8 (line 1)";
    QTest::newRow("offset counts the mark") << QByteArray("\xEF\xBB\xBF" "ab\xFE") << start + "byte 0xfe at offset 5 (line 1)";
    QTest::newRow("CR at the end of a line before") << QByteArray("a\r\xBF") << start + "byte 0xbf at offset 2 (line 2)";
}

void LinesTest::invalid()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QCOMPARE(one_pass(bytes).failure, message);
    QCOMPARE(two_steps(bytes).failure, message);
}

void LinesTest::random_bytes()
{
    // Short inputs drawn from pieces that the decoder treats differently:
    // ASCII runs, line ends, marks, sequences of two to four bytes, and
    // bytes or cut sequences that are not UTF-8.
    const QList<QByteArray> pieces = {"a",          "*CHI:\tab ", "\n",         "\r",       "\r\n",
                                      "\xEF\xBB\xBF", "\xC3\xA9",  "\xE2\x80\xB9", "\xF0\x9F\x98\x80", "\t",
                                      "\x80",       "\xC3",      "\xED\xA0\x80", "\xF4\x90\x80\x80", "12345678"};
    QRandomGenerator rng(1919);
    for (int i = 0; i < 100000; ++i) {
        // the invalid pieces (the last but one four) rarely
        const QByteArray bytes = random_input(rng, pieces, 12, [&pieces](qsizetype pick) {
            return pick >= pieces.size() - 5 && pick < pieces.size() - 1;
        });
        const TwoSteps want = two_steps(bytes);
        const TwoSteps got = one_pass(bytes);
        if (got.lines != want.lines || got.failure != want.failure)
            QFAIL(qPrintable(QStringLiteral("input %1: got %2 / %3, want %4 / %5")
                                 .arg(QString::fromLatin1(bytes.toPercentEncoding()), got.lines.join(u'|'),
                                      got.failure, want.lines.join(u'|'), want.failure)));
    }
}

namespace {

// What a reader that refuses some dependent tiers or speakers is promised,
// from the whole lines: a line that starts with "%" or "*" and has a label
// (its first character up to a ":" among its first 32 characters, with no
// line end, blank or character from U+0080 up before it) that the choice
// refuses is its label, with a line end when it had one; the lines after a
// main line so cut are left out up to the next main line; every other line
// is whole.
QStringList as_chosen(const QStringList &lines, const chat::TierChoice &tiers)
{
    const auto label_of = [](const QString &line) {
        for (qsizetype k = 1; k < qMin<qsizetype>(line.size(), 32); ++k) {
            const char16_t c = line[k].unicode();
            if (c == u':')
                return line.left(k + 1);
            if (c == u'\n' || c == u'\r' || c == u'\t' || c == u' ' || c >= 0x80)
                break;
        }
        return QString();
    };
    QStringList chosen;
    bool utterance_refused = false;
    for (const QString &line : lines) {
        const bool main_line = line.startsWith(u'*');
        if (!main_line && (utterance_refused || tiers.main_lines_only()))
            continue;
        const QString label = main_line || line.startsWith(u'%') ? label_of(line) : QString();
        bool refused = false;
        if (main_line) {
            utterance_refused = !label.isEmpty() && !tiers.speaks(label);
            refused = utterance_refused || (!label.isEmpty() && tiers.cuts_main_lines());
        }
        else if (!label.isEmpty())
            refused = !tiers.reads(label);
        chosen.append(!refused ? line : line.endsWith(u'\n') ? label + u'\n' : label);
    }
    return chosen;
}

} // namespace

void LinesTest::tier_choice()
{
    // Inputs drawn from labels of every length around the eight bytes read
    // at once and the 32 searched, line ends of every kind, continuation
    // lines, non-ASCII text and invalid bytes, read with choices that
    // refuse everything, keep one label, keep labels by prefix or keep
    // only long ones, some of them keeping only some speakers or cutting
    // main lines, or keep main lines alone: the lines as normalised are the
    // whole lines as normalised with the refused ones cut to their labels
    // (and with main lines alone, those that are not main lines left out),
    // and a failure is the same failure.
    const QList<QByteArray> pieces = {
        "%mor:",  "%gra:\t",  "%MOR:",   "%xlongtier:", "%abcdefghijklmnopqrstuvwxyz0123:", "%no label",
        "%m",     "%mo:",    "%:",      "%",           "*CHI:\tab ",                       "@Begin",
        "\n",     "\r",      "\r\n",    "\t",          "n|dog v|go .",                     "\xC3\xA9",
        "\xE2\x80\xB9", "\xF0\x9F\x98\x80", "\x80", "\xC3", "12345678",                  "%pho:\t\xC9\x99",
        "*MOT:\t", "*mo:",      "*C:",     "*",            "*longspeakercode:"};
    const QList<std::pair<const char *, chat::TierChoice>> choices = {
        {"none", chat::TierChoice::none()},
        {"%mor: only", chat::TierChoice([](QStringView label) { return label == u"%mor:"; })},
        {"prefix %MO",
         chat::TierChoice([](QStringView label) { return label.startsWith(u"%MO", Qt::CaseInsensitive); })},
        {"long labels", chat::TierChoice([](QStringView label) { return label.size() > 8; })},
        {"speaker *CHI", chat::TierChoice().only_speakers([](QStringView label) {
             return label.startsWith(u"*CHI", Qt::CaseInsensitive);
         })},
        {"speakers *M and long, %mor: only",
         chat::TierChoice([](QStringView label) { return label == u"%mor:"; }).only_speakers([](QStringView label) {
             return label.startsWith(u"*M") || label.size() > 8;
         })},
        {"no tier, no speaker", chat::TierChoice::none().only_speakers([](QStringView) { return false; })},
        {"%mor: only, main lines cut",
         chat::TierChoice([](QStringView label) { return label == u"%mor:"; }).cut_main_lines()},
        {"speakers *M, main lines cut", chat::TierChoice::none()
                                            .only_speakers([](QStringView label) { return label.startsWith(u"*M"); })
                                            .cut_main_lines()},
        {"main lines", chat::TierChoice::main_lines()},
        {"main lines of *MOT", chat::TierChoice::main_lines().only_speakers([](QStringView label) {
             return label == u"*MOT:";
         })}};
    QRandomGenerator rng(2026);
    for (int i = 0; i < 165000; ++i) {
        const QByteArray bytes = random_input(rng, pieces, 16, [&pieces](qsizetype pick) {
            return pieces.at(pick) == "\x80" || pieces.at(pick) == "\xC3";
        });
        const auto &[name, tiers] = choices.at(i % choices.size());
        const TwoSteps whole = one_pass(bytes);
        const QStringList want = as_chosen(chat::normalize_lines(whole.lines), tiers);
        QStringList got;
        QString failure;
        try {
            got = chat::normalize_lines(chat::Lines::decode(bytes, QStringLiteral("t.cha"), tiers)).to_list();
        } catch (const rules::TextFileError &e) {
            failure = QString::fromUtf8(e.what());
        }
        if (failure != whole.failure || (failure.isEmpty() && got != want))
            QFAIL(qPrintable(QStringLiteral("%1, input %2: got %3 / %4, want %5 / %6")
                                 .arg(QLatin1String(name), QString::fromLatin1(bytes.toPercentEncoding()),
                                      got.join(u'|'), failure, want.join(u'|'), whole.failure)));
    }
}

void LinesTest::input_tab_data()
{
    QTest::addColumn<QString>("text");
    for (const char *t : {"", "a", "a\n", "\n\n", "\r\n", "*CHI:\ta\n\tb\n@End", "\ta\n\tb\nc\n\n\td",
                          "*CHI:\ta\n\tb\n\t\tc\n*MOT:\td\n@C\n\te\n\tf\n*CHI:\tg\n\th"})
        QTest::newRow(QByteArray(t).toPercentEncoding().constData()) << QString::fromLatin1(t);
}

void LinesTest::input_tab()
{
    QFETCH(QString, text);
    const QStringList want = text.split(u'\n', Qt::KeepEmptyParts);
    const chat::Lines lines = chat::Lines::split_at_line_feeds(text);
    QCOMPARE(lines.to_list(), want);
    QCOMPARE(views(lines), want);
    QCOMPARE(chat::normalize_lines(lines).to_list(), chat::normalize_lines(want));
}

void LinesTest::normalize_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("join in place")
        << QByteArray("@UTF8\n*CHI:\tI want\n\tthe big one .\n\tand more\r\n*MOT:\tok .\n")
        << QStringList{"*CHI:\tI want\n the big one .\n and more\n", "*MOT:\tok .\n"};
    QTest::newRow("continuations of a header go with it")
        << QByteArray("*CHI:\ta\n%pho:\tai\n\tde\n@Comment:\tok\n\tmore\n\tstill\n*MOT:\tb\n\tc")
        << QStringList{"*CHI:\ta\n", "%pho:\tai\n de\n", "*MOT:\tb\n c"};
    QTest::newRow("continuations before any kept line")
        << QByteArray("\tstray\n@Participants:\tCHI\n\tMOT\n*CHI:\thi .\n") << QStringList{"*CHI:\thi .\n"};
    QTest::newRow("empty continuation and second TAB")
        << QByteArray("*CHI:\ta\n\t\n\t\tb") << QStringList{"*CHI:\ta\n \n \tb"};
    QTest::newRow("mark line is kept and joined")
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF@UTF8\n\tx\n") << QStringList{QStringLiteral("\uFEFF@UTF8\n x\n")};
    QTest::newRow("only headers") << QByteArray("@UTF8\n@Begin\n@End\n") << QStringList{};
    QTest::newRow("nothing") << QByteArray() << QStringList{};
}

void LinesTest::normalize()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    const chat::Lines got = chat::normalize_lines(chat::Lines::decode(bytes, QStringLiteral("t.cha")));
    QCOMPARE(got.to_list(), lines);
    QCOMPARE(views(got), lines);
    QCOMPARE(lines, chat::normalize_lines(two_steps(bytes).lines));
}

void LinesTest::normalize_leaves_a_copy()
{
    // The lines passed by copy share their text with the original, which
    // a join in place must not change.
    const chat::Lines file = chat::Lines::decode("*CHI:\ta\n\tb\n@C\n\tc\n", QStringLiteral("t.cha"));
    const chat::Lines tab = chat::Lines::split_at_line_feeds(QStringLiteral("*CHI:\ta\n\tb\n\tc"));
    for (const chat::Lines &raw : {file, tab}) {
        const QStringList before = raw.to_list();
        const chat::Lines joined = chat::normalize_lines(raw);
        QCOMPARE(raw.to_list(), before);
        QCOMPARE(joined.size(), 1);
    }
}

void LinesTest::corpus()
{
    // Every file of the test corpus, as a file and as the input tab's text.
    QDirIterator it(data_dir(), {"*.cha", "*.cex"}, QDir::Files, QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        const QByteArray bytes = rules::read_file(path);
        const TwoSteps want = two_steps(bytes);
        const TwoSteps got = one_pass(bytes);
        QVERIFY2(got.lines == want.lines && got.failure == want.failure, qPrintable(path));
        ++files;
        if (!want.failure.isEmpty())
            continue;
        QVERIFY2(chat::normalize_lines(chat::Lines::decode(bytes, path)).to_list()
                     == chat::normalize_lines(want.lines),
                 qPrintable(path));
        const QString text = rules::decode_utf8(bytes, path);
        QVERIFY2(chat::normalize_lines(chat::Lines::split_at_line_feeds(text)).to_list()
                     == chat::normalize_lines(text.split(u'\n', Qt::KeepEmptyParts)),
                 qPrintable(path));
    }
    QVERIFY2(files > 100, "the test corpus was not found");
}

QTEST_GUILESS_MAIN(LinesTest)
#include "LinesTest.moc"

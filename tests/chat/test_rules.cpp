// The shared text rules: number forms, regular-expression conventions,
// UTF-8 reading and white space, and the unintelligible-marker search.

#include "TextRules.h"
#include "Words.h"

#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>
#include <stdexcept>

// Mostly tables of input and expected text, run row by row. Numbers are compared as text, since
// that shows what a comparison of doubles hides: the sign of a zero, the trailing ".0" and the
// switch to an exponent.
class TestRules : public QObject {
    Q_OBJECT
private slots:
    void unintelligible_data();
    void unintelligible();
    void shortest_data();
    void shortest();
    void rounding_data();
    void rounding();
    void fixed_data();
    void fixed();
    void stdev();
    void figures();
    void regex_conventions();
    void invalid_pattern();
    void utf8_validation_data();
    void utf8_validation();
    void decode_reports_position();
    void line_ends_data();
    void line_ends();
    void read_file_errors();
    void error_texts();
};

void TestRules::shortest_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 3.0 << "3.0";
    QTest::newRow("zero") << 0.0 << "0.0";
    // 0.0 and -0.0 compare equal as doubles, so only the text can show that the sign is kept.
    QTest::newRow("negative zero") << -0.0 << "-0.0";
    QTest::newRow("third") << 1.0 / 3.0 << "0.3333333333333333";
    QTest::newRow("rounded mean") << 1.667 << "1.667";
    QTest::newRow("tenth") << 0.1 << "0.1";
    // 0.1 + 0.2 is not the same double as 0.3. Seventeen digits are needed to read this value back
    // unchanged, and the text must not be shortened to "0.3".
    QTest::newRow("sum of tenths") << 0.1 + 0.2 << "0.30000000000000004";
    QTest::newRow("negative") << -2.5 << "-2.5";
    // The lower border between the two forms: 0.0001 is still written out, while 5e-05 in the next
    // row has an exponent, padded to two digits.
    QTest::newRow("small fixed") << 0.0001 << "0.0001";
    QTest::newRow("small exponent") << 5e-05 << "5e-05";
    // The upper border: sixteen digits before the point are written out, and from 1e16 on the text
    // has an exponent with its sign.
    QTest::newRow("large fixed") << 1234567890123456.0 << "1234567890123456.0";
    QTest::newRow("large exponent") << 1e16 << "1e+16";
    QTest::newRow("exponent with digits") << 1.5e-07 << "1.5e-07";
    QTest::newRow("big exponent") << 1e100 << "1e+100";
}

void TestRules::shortest()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(rules::shortest(value), text);
}

void TestRules::rounding_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("places");
    QTest::addColumn<QString>("text");
    // 2.0625 is 33/16 and stored exactly, so it lies precisely between 2.062 and 2.063; the even
    // last digit wins. Rounding halves up would give 2.063.
    QTest::newRow("exact tie to even down") << 2.0625 << 3 << "2.062";
    QTest::newRow("17/16") << 17.0 / 16.0 << 3 << "1.062";
    QTest::newRow("33/16") << 33.0 / 16.0 << 3 << "2.062";
    // 35/16, again an exact tie, between 2.187 and 2.188; here the even digit is the upper one.
    QTest::newRow("exact tie to even up") << 2.1875 << 3 << "2.188";
    // The nearest double to 2.675 is slightly smaller than 2.675, so this is no tie. Multiplying
    // by 100 first could round to 267.5 and make a false one.
    QTest::newRow("not a tie: 2.675 is below") << 2.675 << 2 << "2.67";
    // Rounds to 1.00, which the shortest form writes as "1.0"; the number of places does not pad
    // the text.
    QTest::newRow("not a tie: 1.005 is below") << 1.005 << 2 << "1.0";
    QTest::newRow("11/7") << 11.0 / 7.0 << 2 << "1.57";
    QTest::newRow("5/3") << 5.0 / 3.0 << 3 << "1.667";
    QTest::newRow("8/3") << 8.0 / 3.0 << 3 << "2.667";
    QTest::newRow("quarter tie to even") << 0.125 << 2 << "0.12";
    QTest::newRow("three eighths") << 0.375 << 2 << "0.38";
    QTest::newRow("whole stays") << 3.0 << 3 << "3.0";
    QTest::newRow("negative tie") << -2.0625 << 3 << "-2.062";
    QTest::newRow("rounds to zero") << 0.0004 << 3 << "0.0";
}

void TestRules::rounding()
{
    QFETCH(double, value);
    QFETCH(int, places);
    QFETCH(QString, text);
    // The rounded value is a double again. Its shortest text shows both the digits and that no
    // stray ones are left behind them.
    QCOMPARE(rules::shortest(rules::round_half_even(value, places)), text);
}

void TestRules::fixed_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("places");
    QTest::addColumn<QString>("text");
    // Unlike the shortest form, the fixed form keeps its trailing zeros: 64 with three places is
    // "64.000".
    QTest::newRow("whole") << 64.0 << 3 << "64.000";
    QTest::newRow("nearest to the exact value") << 0.0005 << 3 << "0.001"; // stored above 0.0005
    QTest::newRow("exact tie to even, down") << 2.0625 << 3 << "2.062";
    QTest::newRow("exact tie to even, up") << 0.375 << 2 << "0.38";
    QTest::newRow("below a tie") << 1.0005 << 3 << "1.000"; // stored below 1.0005
    QTest::newRow("negative") << -0.05 << 3 << "-0.050";
    // A tie between 2 and 3 goes to the even 2, and with no places there is no decimal point
    // either.
    QTest::newRow("no places") << 2.5 << 0 << "2";
    // 1e20 is beyond the range of a 64-bit integer, about 9.2e18, so the digits cannot come from a
    // value scaled into one.
    QTest::newRow("large") << 1e20 << 3 << "100000000000000000000.000";
    // Infinity and NaN have no digits to pad; the number of places makes no difference to their
    // text.
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << 3 << "inf";
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << 3 << "nan";
}

void TestRules::fixed()
{
    QFETCH(double, value);
    QFETCH(int, places);
    QFETCH(QString, text);
    QCOMPARE(rules::fixed(value, places), text);
}

// The sample standard deviation, divided by n - 1 and rounded to three places. For 3, 5, 2, 4, 6
// the mean is 4 and the squares add up to 10; 10 / 4 is 2.5, whose root is 1.581.
void TestRules::stdev()
{
    using W = QList<std::int64_t>;
    // With fewer than two values there is no deviation to compute and the result is the whole
    // number "0". Two equal values give a computed zero, written "0.0".
    QCOMPARE(rules::stdev3(W{}).text(), QStringLiteral("0"));
    QCOMPARE(rules::stdev3(W{4}).text(), QStringLiteral("0"));
    QCOMPARE(rules::stdev3(W{3, 3}).text(), QStringLiteral("0.0"));
    QCOMPARE(rules::stdev3(W{2, 3, 4}).text(), QStringLiteral("1.0"));
    QCOMPARE(rules::stdev3(W{1, 2, 2}).text(), QStringLiteral("0.577"));
    QCOMPARE(rules::stdev3(W{3, 5, 2, 4, 6}).text(), QStringLiteral("1.581"));
    using D = QList<double>;
    QCOMPARE(rules::stdev3(D{2.5}).text(), QStringLiteral("0"));
    QCOMPARE(rules::stdev3(D{1.5, 1.5}).text(), QStringLiteral("0.0"));
    // The mean is 1.875 and each value is 0.375 away from it: the root of 0.28125 is 0.5303,
    // rounded to 0.530 and written without the last zero.
    QCOMPARE(rules::stdev3(D{1.5, 2.25}).text(), QStringLiteral("0.53"));
}

void TestRules::figures()
{
    QCOMPARE(rules::Figure(std::int64_t{12}).text(), QStringLiteral("12"));
    QCOMPARE(rules::Figure(12.0).text(), QStringLiteral("12.0"));
    // 0 and 0.0 are equal in value, but the figure remembers which kind of number it was made
    // from, and its text depends on that.
    QVERIFY(rules::Figure(0).is_whole());
    QVERIFY(!rules::Figure(0.0).is_whole());
}

void TestRules::regex_conventions()
{
    // "\s" is Unicode white space, TAB and line break included.
    const auto ws = rules::regex(QStringLiteral("\\s+"));
    // In Qt, "\s" matches only ASCII white space unless Unicode properties are switched on;
    // without them U+00A0 and U+2003 would stay in the text.
    QCOMPARE(rules::sub(ws, QStringLiteral("_"), QStringLiteral("a\u00A0b\tc\nd\u2003e")), QStringLiteral("a_b_c_d_e"));
    // U+0015 is not white space.
    QCOMPARE(rules::sub(ws, QStringLiteral("_"), QStringLiteral("a\u0015b")), QStringLiteral("a\u0015b"));
    // "match" is anchored at the start; "search" is not.
    const auto b = rules::regex(QStringLiteral("b"));
    QVERIFY(!rules::matches_at_start(b, QStringLiteral("ab")));
    QVERIFY(rules::matches_at_start(b, QStringLiteral("ba")));
    QVERIFY(rules::contains(b, QStringLiteral("ab")));
    // "$" also matches before a final line break; "." stops at a line break.
    const auto end = rules::regex(QStringLiteral("\\s+[\\.\\?!]\\s*$"));
    // The final line break goes as well, because "\s*" takes it before "$" matches.
    QCOMPARE(rules::sub(end, QString(), QStringLiteral("*CHI:\tno .\n")), QStringLiteral("*CHI:\tno"));
    const auto tail = rules::regex(QStringLiteral("\\x15.*"));
    // Each mark is cut from its first U+0015 to the end of its own line. Were "." to cross line
    // breaks, everything after "a " would go in one match.
    QCOMPARE(rules::sub(tail, QString(), QStringLiteral("a \u00151_2\u0015\nb \u00153_4\u0015\n")), QStringLiteral("a \nb \n"));
    // A negated class crosses line breaks.
    const auto code = rules::regex(QStringLiteral("\\[=[^\\]]*\\]"));
    QCOMPARE(rules::sub(code, QString(), QStringLiteral("x [= a\nb] y")), QStringLiteral("x  y"));
    // Substitution with a group reference, all matches, left to right.
    const auto repl = rules::regex(QStringLiteral("[^\\s]+\\s+\\[:([^\\]]*)\\]"));
    // Each match is a word, the space and the bracket, replaced by what follows the colon, its
    // leading space included. The space between the two matches stays, hence two spaces before
    // "d".
    QCOMPARE(rules::sub(repl, QStringLiteral("\\1"), QStringLiteral("a [: b] c [: d]")), QStringLiteral(" b  d"));
    // Split keeps empty pieces at both ends and between separators.
    QCOMPARE(rules::split(rules::regex(QStringLiteral("[ ~]")), QStringLiteral(" a~~b ")),
             (QStringList{QString(), QStringLiteral("a"), QString(), QStringLiteral("b"), QString()}));
}

void TestRules::invalid_pattern()
{
    // Built outside the try block: making an invalid expression must not throw, as only
    // require_valid refuses it.
    const auto bad = rules::regex(QStringLiteral("v("));
    try {
        rules::require_valid(bad);
        // Reached only if nothing was thrown; QFAIL records the failure and leaves the function.
        QFAIL("an invalid pattern was accepted");
    } catch (const rules::PatternError &e) {
        const QString what = QString::fromStdString(e.what());
        QVERIFY2(what.contains(QStringLiteral("v(")), qPrintable(what));
        QVERIFY2(what.contains(QStringLiteral("missing")), qPrintable(what));
    }
    // The counterpart: a valid pattern passes without an exception, which would otherwise escape
    // and fail the test.
    rules::require_valid(rules::regex(QStringLiteral("^v")));
}

void TestRules::utf8_validation_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Index of the first byte of the first malformed sequence, or -1 if the bytes are valid
    // throughout.
    QTest::addColumn<qsizetype>("offset");
    QTest::newRow("ascii") << QByteArray("hello") << qsizetype(-1);
    QTest::newRow("two bytes") << QByteArray("\xC3\xA9") << qsizetype(-1);
    QTest::newRow("three bytes") << QByteArray("a\xE2\x80\xB9") << qsizetype(-1);
    QTest::newRow("four bytes") << QByteArray("\xF0\x9F\x98\x80") << qsizetype(-1);
    QTest::newRow("lone continuation") << QByteArray("ab\x80") << qsizetype(2);
    // 0xE9 opens a three-byte sequence, but "!" cannot continue it. The offset is that of the
    // opening byte, 3, not of the byte that breaks the sequence.
    QTest::newRow("latin-1 byte") << QByteArray("caf\xE9!") << qsizetype(3);
    // These two bytes would spell "/", which fits in one byte; UTF-8 allows only the shortest
    // form.
    QTest::newRow("overlong") << QByteArray("\xC0\xAF") << qsizetype(0);
    QTest::newRow("overlong three") << QByteArray("x\xE0\x80\xAF") << qsizetype(1);
    // Would decode to U+D800, a surrogate, which has no place in UTF-8. The next row would give
    // U+110000, one past the last code point.
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << qsizetype(0);
    QTest::newRow("above U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << qsizetype(0);
    // The sequence lacks its third byte. The offset is again where it starts, 2, and not the end
    // of the data.
    QTest::newRow("truncated at end") << QByteArray("ab\xE2\x80") << qsizetype(2);
    QTest::newRow("bad continuation") << QByteArray("\xE2\x41\x80") << qsizetype(0);
}

void TestRules::utf8_validation()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qsizetype, offset);
    QCOMPARE(rules::first_invalid_utf8(bytes), offset);
}

void TestRules::decode_reports_position()
{
    // One byte order mark at the very start is dropped. The next two lines show the limits: one
    // further on is kept as U+FEFF, and of two at the start only the first goes.
    QCOMPARE(rules::decode_utf8(QByteArray("\xEF\xBB\xBFok"), QStringLiteral("f")), QStringLiteral("ok"));
    QCOMPARE(rules::decode_utf8(QByteArray("a\xEF\xBB\xBF"), QStringLiteral("f")), QStringLiteral("a\uFEFF"));
    QCOMPARE(rules::decode_utf8(QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx"), QStringLiteral("f")), QStringLiteral("\uFEFFx"));
    try {
        rules::decode_utf8(QByteArray("line one\r\nline two\n\xFF"), QStringLiteral("t.cha"));
        QFAIL("invalid bytes were decoded");
    } catch (const rules::TextFileError &e) {
        const QString what = QString::fromStdString(e.what());
        QVERIFY2(what.contains(QStringLiteral("t.cha")), qPrintable(what));
        QVERIFY2(what.contains(QStringLiteral("offset 19")), qPrintable(what));
        QVERIFY2(what.contains(QStringLiteral("line 3")), qPrintable(what));
        QVERIFY2(what.contains(QStringLiteral("0xff")), qPrintable(what));
    }
}

void TestRules::line_ends_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    // An empty text has no lines at all, not one empty line.
    QTest::newRow("empty") << QString() << QStringList{};
    QTest::newRow("LF") << "a\nb\n" << QStringList{"a\n", "b\n"};
    // Each kind of line break comes out as a single "\n", so callers never meet a CR from a line
    // end.
    QTest::newRow("CR LF") << "a\r\nb\r\n" << QStringList{"a\n", "b\n"};
    QTest::newRow("lone CR") << "a\rb\r" << QStringList{"a\n", "b\n"};
    QTest::newRow("no final break") << "a\nb" << QStringList{"a\n", "b"};
    // Read as LF, CR LF and CR: three lines. Taking the CR and LF in the middle apart would give
    // four.
    QTest::newRow("empty lines") << "\n\r\n\r" << QStringList{"\n", "\n", "\n"};
    QTest::newRow("CR then LF line") << "a\r\rb" << QStringList{"a\n", "\n", "b"};
}

void TestRules::line_ends()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(rules::split_lines_keep_ends(text), lines);
}

void TestRules::read_file_errors()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY_THROWS_EXCEPTION(rules::TextFileError, rules::read_file(dir.filePath(QStringLiteral("missing.cha"))));
    // A folder exists but cannot be read as a file; that has to raise the same error as a missing
    // file.
    QVERIFY_THROWS_EXCEPTION(rules::TextFileError, rules::read_file(dir.path()));
    QFile f(dir.filePath(QStringLiteral("bom.cha")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("\xEF\xBB\xBF*CHI:\thi .\n");
    // Closing writes out what QFile still buffers; the read below opens the file by name and would
    // otherwise find it incomplete.
    f.close();
    QCOMPARE(rules::read_utf8_text(f.fileName()), QStringLiteral("*CHI:\thi .\n"));
}

void TestRules::error_texts()
{
    // Throws its argument and asks for the text inside the handler, because
    // std::current_exception() is null once no exception is being handled.
    const auto text_of = [](auto thrown) {
        try {
            throw thrown;
        } catch (...) {
            return rules::error_text(std::current_exception());
        }
    };
    QCOMPARE(text_of(std::runtime_error("caf\xC3\xA9 broke")), QStringLiteral("caf\u00E9 broke"));
    QCOMPARE(text_of(rules::TextFileError("cannot open x")), QStringLiteral("cannot open x"));
    // A thrown int carries no message, so a fixed text stands in for it.
    QCOMPARE(text_of(42), QStringLiteral("unknown error"));

    // For a message that names the file already: only what is wrong with it,
    // and the whole text for any other file or failure.
    const auto about = [](auto thrown, const QString &file) {
        try {
            throw thrown;
        } catch (...) {
            return rules::error_text(std::current_exception(), file);
        }
    };
    // Built from the file's path, what is wrong with it, and the whole message. Which of the two
    // texts comes back depends on the file asked about.
    const rules::TextFileError missing(QStringLiteral("/a/b.cha"), QStringLiteral("it cannot be opened: gone"),
                                       QStringLiteral("cannot open /a/b.cha: gone"));
    QCOMPARE(about(missing, QStringLiteral("/a/b.cha")), QStringLiteral("it cannot be opened: gone"));
    QCOMPARE(about(missing, QStringLiteral("/a/c.cha")), QStringLiteral("cannot open /a/b.cha: gone"));
    // Neither the error nor the caller names a file here. That must not pass for a match, so the
    // whole text comes back.
    QCOMPARE(about(rules::TextFileError("cannot open x"), QString()), QStringLiteral("cannot open x"));
    QCOMPARE(about(std::runtime_error("broke"), QStringLiteral("/a/b.cha")), QStringLiteral("broke"));
}

void TestRules::unintelligible_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("two") << QStringLiteral("xx");
    QTest::newRow("alone") << QStringLiteral("xxx");
    // Twelve rows: each marker after none to three letters, so that it starts at different
    // distances from the start of the text.
    for (const QString &marker : {QStringLiteral("xxx"), QStringLiteral("yyy"), QStringLiteral("www")})
        for (int before = 0; before < 4; ++before)
            QTest::addRow("%s after %d", qPrintable(marker), before) << QString(before, u'a') + marker + QStringLiteral(" b");
    // Runs of two and mixed letters only, so the answer is no. The "x" that the test puts in turns
    // "xxy" into "xxxy" and must change it to yes.
    QTest::newRow("mixed") << QStringLiteral("xxy yyx wwxw");
    QTest::newRow("pairs") << QStringLiteral("axx xxb yy ww");
    QTest::newRow("long run") << QStringLiteral("wwwwwww");
    QTest::newRow("at end") << QStringLiteral("ab yyy");
    QTest::newRow("capitals") << QStringLiteral("XXX WWW");
    QTest::newRow("inside a word") << QStringLiteral("hmmxxxhm");
}

// Against the three searches it stands for, also with an "x" put in at
// every place of the text.
void TestRules::unintelligible()
{
    QFETCH(QString, text);
    const auto reference = [](const QString &t) {
        return t.contains(QLatin1String("xxx")) || t.contains(QLatin1String("yyy")) || t.contains(QLatin1String("www"));
    };
    QCOMPARE(chat::has_unintelligible(text), reference(text));
    // The upper limit is included, so the "x" is also put at the very end: "xx" becomes a marker
    // at each of its three places.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        QString shifted = text;
        shifted.insert(i, QLatin1Char('x'));
        QCOMPARE(chat::has_unintelligible(shifted), reference(shifted));
    }
}

QTEST_GUILESS_MAIN(TestRules)
#include "test_rules.moc"

// The split of a text into its white-space tokens: the same tokens as
// chat::for_each_token, and the same number from chat::token_count,
// wherever they fall in the blocks of characters the split reads at once (a
// short last block included), and storage reused from text to text.

#include "TokenSplit.h"
#include "Words.h"

#include <QTest>

// Compares three ways of finding the same tokens: TokenSplit, chat::tokens and chat::token_count.
// The tables place token edges around block borders, and the later tests check that a split object
// used again shows nothing of its earlier text.
class TestTokenSplit : public QObject {
    Q_OBJECT
private slots:
    void same_as_for_each_token_data();
    void same_as_for_each_token();
    void reused_for_a_shorter_text();
    void thinned_out_in_place();
};

namespace {

// Reads the split through size() and operator[] and copies the views, so the text that was split
// must still exist.
QStringList tokens_of(const chat::TokenSplit &split)
{
    QStringList out;
    for (qsizetype i = 0; i < split.size(); ++i)
        out.append(split[i].toString());
    return out;
}

} // namespace

void TestTokenSplit::same_as_for_each_token_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("empty") << QString() << QStringList{};
    QTest::newRow("white space only") << QStringLiteral(" \t\n\r\v\f  \t\t\t\t  ") << QStringList{};
    QTest::newRow("shorter than a block") << QStringLiteral(" no") << QStringList{"no"};
    QTest::newRow("short") << QStringLiteral(" go home ") << QStringList{"go", "home"};
    QTest::newRow("short, white space and letters past ASCII")
        << QString::fromUtf8("\xc2\xa0\xc3\xa4\xe3\x80\x80" "b\xc2\x85") << QStringList{QString::fromUtf8("\xc3\xa4"), "b"};
    QTest::newRow("token across blocks")
        << QStringLiteral("abc defghijklmnopqrstuvwxyz0123 rs") << QStringList{"abc", "defghijklmnopqrstuvwxyz0123", "rs"};
    // The tokens cover characters 0 to 57, 59 to 68, 70 to 129 and 131. The second therefore
    // crosses the border at 64 and the third the one at 128.
    QTest::newRow("tokens across the masks of sixty-four")
        << QString(QString(58, u'a') + QStringLiteral(" bcdefghijk ") + QString(60, u'l') + QStringLiteral(" m"))
        << QStringList{QString(58, u'a'), "bcdefghijk", QString(60, u'l'), "m"};
    QTest::newRow("blank run across blocks")
        << QStringLiteral("a                                   b") << QStringList{"a", "b"};
    // Letters and spaces alternate, so every character begins a token or ends one, in every block.
    QTest::newRow("an edge at every character")
        << QStringLiteral("a b c d e f g h i j k l m n o p q r s")
        << QStringList{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r", "s"};
    // U+0008 and U+000E lie just outside the range from TAB to CR, and U+001F just below the
    // space; all three stay inside the token.
    QTest::newRow("controls beside TAB to CR are no white space")
        << QStringLiteral("x\x08y\x0Ez\x1Fw 0123456789abcdefghij") << QStringList{"x\x08y\x0Ez\x1Fw", "0123456789abcdefghij"};
    // Pieces such as "four" are literals of their own because "f" and "e" are hex digits and would
    // be drawn into the escape before them.
    QTest::newRow("white space past ASCII")
        << QString::fromUtf8("one\xc2\x85two\xc2\xa0three\xe1\x9a\x80" "four\xe1\xa0\x8e" "five\xe2\x80\x8a"
                             "six\xe2\x80\xa9seven\xe2\x80\xaf" "eight\xe3\x80\x80nine ten")
        << QStringList{"one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten"};
    // U+200B has "space" in its name but does not separate tokens. The letters outside the basic
    // plane take two UTF-16 units each, which must stay together. "\x64" is a "d", written so that
    // it does not lengthen the escape before it.
    QTest::newRow("letters and marks past ASCII, surrogates")
        << QString::fromUtf8("p\xc3\xa4iv\xc3\xa4\xc3\xa4 \xe2\x80\x9cq\xe2\x80\x9d \xe2\x80\x8bzw "
                             "\xf0\x9d\x92\x9c\xf0\x9d\x92\x9c b\xc9\x9d\x64 \xe3\x81\x82\xe3\x81\x84\xe3\x80\x81")
        << QStringList{QString::fromUtf8("p\xc3\xa4iv\xc3\xa4\xc3\xa4"), QString::fromUtf8("\xe2\x80\x9cq\xe2\x80\x9d"),
                       QString::fromUtf8("\xe2\x80\x8bzw"), QString::fromUtf8("\xf0\x9d\x92\x9c\xf0\x9d\x92\x9c"),
                       QString::fromUtf8("b\xc9\x9d\x64"), QString::fromUtf8("\xe3\x81\x82\xe3\x81\x84\xe3\x80\x81")};
}

void TestTokenSplit::same_as_for_each_token()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    // Every start within a block, so that each character meets each place.
    for (qsizetype skip = 0; skip < 16; ++skip) {
        // Leading spaces add no token, while the run of "x" before the TAB adds one as soon as
        // skip is above 0.
        for (const QString &shifted : {QString(skip, u' ') + text, QString(skip, u'x') + u'\t' + text}) {
            chat::TokenSplit split;
            split.split(shifted);
            // The views must lie within the given text itself, not in a copy held by the split.
            for (qsizetype i = 0; i < split.size(); ++i)
                QVERIFY(split[i].data() >= shifted.data()
                        && split[i].data() + split[i].size() <= shifted.data() + shifted.size());
            QCOMPARE(tokens_of(split), chat::tokens(shifted));
            QCOMPARE(chat::token_count(shifted), split.size());
            // The row's list does not know the token of "x", so only texts that open with a space
            // are held against it. At skip 0 that depends on the row's own first character.
            if (shifted.startsWith(u' '))
                QCOMPARE(tokens_of(split), expected);
        }
    }
}

void TestTokenSplit::reused_for_a_shorter_text()
{
    const QString first = QStringLiteral("a b c d e f g h i j k l m n o p q r s t u v w x y z "
                                         "a b c d e f g h i j k l m n o p q r s t u v w x y z");
    const QString second = QStringLiteral("  hello  ");
    chat::TokenSplit split;
    split.split(first);
    QCOMPARE(split.size(), 52);
    // One token after 52: the positions left over from the longer text must not show in the size
    // or in the tokens.
    split.split(second);
    QCOMPARE(tokens_of(split), QStringList{"hello"});
    split.split(QString());
    QVERIFY(split.empty());
}

void TestTokenSplit::thinned_out_in_place()
{
    // Of the first five tokens, those not cut, in order; the tokens after
    // the fifth are gone, and the split can be read again as it was.
    const QString text = QStringLiteral("+a b ,  c +d e f");
    chat::TokenSplit split;
    split.split(text);
    // The callback says which tokens to cut. Of "+a", "b", ",", "c" and "+d" only "b" and "c"
    // stay; "e" and "f" go without being asked about.
    split.keep_first(5, [](QStringView t) { return t.startsWith(u'+') || t == u","; });
    QCOMPARE(tokens_of(split), (QStringList{"b", "c"}));
    // The count now refers to the thinned split, so 2 covers "b" and "c".
    split.keep_first(2, [](QStringView t) { return t == u"b"; });
    QCOMPARE(tokens_of(split), QStringList{"c"});
    split.split(text);
    QCOMPARE(split.size(), 7);
}

QTEST_APPLESS_MAIN(TestTokenSplit)
#include "test_token_split.moc"

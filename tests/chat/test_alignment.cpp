// The main-tier words that line up with %mor items: retraced material,
// unintelligible markers and left-out tokens gone, omitted words kept.

#include "Alignment.h"

#include <QTest>

#include <vector>

namespace {

// Copies each view into a string of its own, so the result can be compared with a QStringList. The
// text the views point into must still be alive at the call.
QStringList texts(const std::vector<QStringView> &views)
{
    QStringList out;
    for (QStringView v : views)
        out.append(v.toString());
    return out;
}

} // namespace

// Each test slot runs once per row of the slot with the same name plus _data. The words and the
// fitting to items are each checked in two forms: one that returns a list and one that fills or
// thins a vector of views in place.
class TestAlignment : public QObject {
    Q_OBJECT
private slots:
    void words_data();
    void words();
    void fit_to_items_data();
    void fit_to_items();
    void retracings_keep_the_rest_data();
    void retracings_keep_the_rest();
};

void TestAlignment::words_data()
{
    QTest::addColumn<QString>("main");
    QTest::addColumn<QStringList>("words");
    // Turns literals into the QStringList the column holds; L({}) is the empty list, for a line
    // without a single word to align.
    const auto L = [](std::initializer_list<const char *> ws) {
        QStringList out;
        for (const char *w : ws)
            out << QString::fromUtf8(w);
        return out;
    };
    QTest::newRow("plain, line break") << "I want cookie .\n" << L({"I", "want", "cookie"});
    QTest::newRow("unintelligible") << "no xxx want yyy it www ." << L({"no", "want", "it"});
    QTest::newRow("comma and fillers") << "no , &-uh I &=laughs want +..." << L({"no", "I", "want"});
    QTest::newRow("mm and hm stay") << "mm I want hm ." << L({"mm", "I", "want", "hm"});
    QTest::newRow("omitted word stays") << "I 0am going ." << L({"I", "0am", "going"});
    QTest::newRow("bare 0 has no item") << "0 ." << L({});
    QTest::newRow("replacement") << "I goed [: went] home ." << L({"I", "went", "home"});
    QTest::newRow("two-word replacement") << "I gonna [: going to] go ." << L({"I", "going", "to", "go"});
    QTest::newRow("retraced word") << "I [/] I want it ." << L({"I", "want", "it"});
    QTest::newRow("retraced group") << "<I want> [/] I want it ." << L({"I", "want", "it"});
    QTest::newRow("each retracing code")
        << "a [//] b [///] c [/-] d [/?] e ." << L({"e"});
    QTest::newRow("codes between group and retracing")
        << "<I want> [>] [*] [//] I need it ." << L({"I", "need", "it"});
    // The cut takes the replaced word, its replacement and the code together, so the one "went"
    // that is left is the word after the code.
    QTest::newRow("retraced replacement") << "goed [: went] [/] went home ." << L({"went", "home"});
    QTest::newRow("nested groups")
        << "<I <want a> [/] want a> [//] I need one ." << L({"I", "need", "one"});
    // Only "the" is retraced here, not the group it opens. [>] is no retracing, so the rest of the
    // group stays.
    QTest::newRow("retraced word opening a group")
        << "<the [/] the dog> [>] barks ." << L({"the", "dog", "barks"});
    QTest::newRow("retraced inner group opening a group")
        << "<<a big> [/] a big dog> [>] ran ." << L({"a", "big", "dog", "ran"});
    QTest::newRow("retracing with nothing before") << "[/] I want ." << L({"I", "want"});
    QTest::newRow("retraced unintelligible") << "xxx [/] I want ." << L({"I", "want"});
    // The literal is in pieces because a hex escape takes in as many hex digits as follow it;
    // "\x15123" would be read as one character.
    QTest::newRow("time mark") << "I want . \x15" "123_456\x15" << L({"I", "want"});
    QTest::newRow("empty") << "" << L({});
}

void TestAlignment::words()
{
    QFETCH(QString, main);
    QFETCH(QStringList, words);
    QCOMPARE(chat::aligned_main_words(main), words);
    // Into reused buffers, as views: the same words, whatever the buffers
    // held before.
    QString buffer = QStringLiteral("left over");
    // Both buffers start filled, so a call that appended instead of replacing would leave "stale"
    // in front.
    std::vector<QStringView> views{u"stale"};
    chat::aligned_main_words(main, buffer, views);
    QCOMPARE(texts(views), words);
}

void TestAlignment::fit_to_items_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<int>("items");
    QTest::addColumn<QStringList>("fitted");
    const QStringList words{"okay", "0is", "cat"};
    QTest::newRow("an item for the omitted word") << words << 3 << words;
    QTest::newRow("no item for it") << words << 2 << QStringList{"okay", "cat"};
    // Three words, or two without "0is", can be matched; one item fits neither count, so nothing
    // is dropped.
    QTest::newRow("neither count fits: unchanged") << words << 1 << words;
    QTest::newRow("nothing omitted") << QStringList{"a", "b"} << 1 << QStringList{"a", "b"};
    QTest::newRow("bare 0 is no omitted word") << QStringList{"0", "a"} << 1 << QStringList{"0", "a"};
}

void TestAlignment::fit_to_items()
{
    QFETCH(QStringList, words);
    QFETCH(int, items);
    QFETCH(QStringList, fitted);
    QCOMPARE(chat::fit_to_items(words, items), fitted);
    // The views point into the strings of words, which must outlive them; the call removes views
    // from the vector and returns nothing.
    std::vector<QStringView> views(words.cbegin(), words.cend());
    chat::fit_to_items(views, items);
    QCOMPARE(texts(views), fitted);
}

void TestAlignment::retracings_keep_the_rest_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kept");
    QTest::newRow("nothing to cut") << "a\t<b c> [>] d\n" << "a\t<b c> [>] d\n";
    // "b", the tab and the code go; the two spaces before and the two after remain, which makes
    // four.
    QTest::newRow("white space around a cut stays") << "a  b\t[/]  c\n" << "a    c\n";
    QTest::newRow("code glued to word") << "a b[//] c" << "a  c";
    QTest::newRow("unclosed bracket") << "a [/ b" << "a [/ b";
}

void TestAlignment::retracings_keep_the_rest()
{
    QFETCH(QString, text);
    QFETCH(QString, kept);
    QCOMPARE(chat::without_retracings(text), kept);
}

// The class is defined in a .cpp file, so its moc output has to be included below the definition.
QTEST_APPLESS_MAIN(TestAlignment)
#include "test_alignment.moc"

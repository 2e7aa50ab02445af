// The multi-value map: insertion order, the stored lists handed out by
// reference, removal by key, the missing-key failure and the text form.

#include "Oskerin.h"

#include <QTest>

using Multi = Oskerin<QString, qint64>;
using Add = QPair<QString, qint64>;

// The adds column holds this type, and Qt Test passes table cells through the meta-type system.
// The alias Add keeps the comma of QPair<QString, qint64> out of the macro's argument, and the
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(QList<Add>)

namespace {

// Replays the pairs in order, so a repeated key extends its list: (a,1), (b,3), (a,2) gives a the
// list 1, 2 and b the list 3.
Multi make(const QList<Add> &adds)
{
    Multi map;
    for (const auto &[key, value] : adds)
        map.add_value(key, value);
    return map;
}

} // namespace

// Each slot builds its own maps, so no state passes between tests. Qt Test calls a slot ending in
// _data first to fill the table, then runs its namesake once per row.
class TestOskerin : public QObject {
    Q_OBJECT
private slots:
    void new_object_is_empty();
    void keys_keep_their_order();
    void remove_value_data();
    void remove_value();
    void removed_key_comes_back_last();
    void missing_key_changes_nothing();
    void values_of_hands_out_the_stored_list();
    void reference_survives_other_keys();
    void emptied_list();
    void returned_lists_are_copies_raw_data_is_not();
    void copies_are_independent();
    void text_form_quotes_data();
    void text_form_quotes();
};

void TestOskerin::new_object_is_empty()
{
    const Multi map;
    QVERIFY(map.all_keys().isEmpty());
    QVERIFY(map.all_values().isEmpty());
    QVERIFY(map.raw_data().isEmpty());
    QCOMPARE(map.text_form(), QStringLiteral("{}"));
}

void TestOskerin::keys_keep_their_order()
{
    Multi map = make({{"a", 1}, {"b", 3}, {"a", 2}});
    QCOMPARE(map.all_keys(), (QList<QString>{"a", "b"}));
    // Values come out grouped by key, not in the order of the calls: 2 was added after 3 but
    // belongs to "a", which stands first.
    QCOMPARE(map.all_values(), (QList<qint64>{1, 2, 3}));
    QCOMPARE(map.text_form(), QStringLiteral("{'a': [1, 2], 'b': [3]}"));

    // An equal value is stored again; the lists don't drop duplicates.
    map.add_value("b", 3);
    QCOMPARE(map.values_of("b"), (QList<qint64>{3, 3}));
    QCOMPARE(map.all_values(), (QList<qint64>{1, 2, 3, 3}));
}

void TestOskerin::remove_value_data()
{
    QTest::addColumn<QList<Add>>("adds");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");

    QTest::newRow("three values: the newest goes, the key stays first")
        << QList<Add>{{"a", 1}, {"b", 9}, {"a", 2}, {"a", 3}} << "a" << "{'a': [1, 2], 'b': [9]}";
    // Equal values count separately, so one 5 goes and the other keeps the key alive.
    QTest::newRow("two values") << QList<Add>{{"a", 5}, {"a", 5}} << "a" << "{'a': [5]}";
    QTest::newRow("one value: the key goes") << QList<Add>{{"a", 1}, {"b", 2}} << "a" << "{'b': [2]}";
    QTest::newRow("middle key goes") << QList<Add>{{"a", 1}, {"b", 2}, {"c", 3}} << "b" << "{'a': [1], 'c': [3]}";
    QTest::newRow("last key goes") << QList<Add>{{"a", 1}} << "a" << "{}";
    QTest::newRow("negative values") << QList<Add>{{"n", -7}, {"n", -8}} << "n" << "{'n': [-7]}";
}

void TestOskerin::remove_value()
{
    QFETCH(QList<Add>, adds);
    QFETCH(QString, key);
    QFETCH(QString, text);
    Multi map = make(adds);
    map.remove_value(key);
    QCOMPARE(map.text_form(), text);
    // The map's size() reads the hash index while all_keys() walks the list of entries, so this
    // catches a key dropped from only one of the two.
    QCOMPARE(map.raw_data().size(), map.all_keys().size());
}

void TestOskerin::removed_key_comes_back_last()
{
    Multi map = make({{"a", 1}, {"b", 2}, {"c", 3}});
    map.remove_value("a");
    QVERIFY(!map.all_keys().contains("a"));
    // Removing the only value of "a" erased its entry, and with it its place, so the key enters
    // again behind "c".
    map.add_value("a", 4);
    QCOMPARE(map.all_keys(), (QList<QString>{"b", "c", "a"}));
    QCOMPARE(map.all_values(), (QList<qint64>{2, 3, 4}));
    QCOMPARE(map.text_form(), QStringLiteral("{'b': [2], 'c': [3], 'a': [4]}"));
}

void TestOskerin::missing_key_changes_nothing()
{
    Multi map = make({{"a", 1}, {"b", 2}});
    const QString before = map.text_form();

    try {
        map.values_of("z");
        QFAIL("values_of accepted a missing key");
    } catch (const Multi::MissingKey &e) {
        // key() gives back the key as it was asked for, while what() carries it in quoted literal
        // form.
        QCOMPARE(e.key(), QStringLiteral("z"));
        QVERIFY(QString::fromUtf8(e.what()).contains(QStringLiteral("'z'")));
    }
    try {
        map.remove_value("A"); // keys are case-sensitive
        QFAIL("remove_value accepted a missing key");
    } catch (const Multi::MissingKey &e) {
        QCOMPARE(e.key(), QStringLiteral("A"));
    }
    QCOMPARE(map.text_form(), before);

    const Multi empty;
    // A const map selects the const overload of values_of, which has to fail the same way.
    QVERIFY_THROWS_EXCEPTION(Multi::MissingKey, empty.values_of(""));
    // MissingKey derives from std::out_of_range, so a caller that catches the base class sees a
    // missing key too.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, Multi().remove_value("x"));
}

void TestOskerin::values_of_hands_out_the_stored_list()
{
    Multi map = make({{"a", 1}, {"b", 2}});
    map.values_of("a").append(7);
    QCOMPARE(map.values_of("a"), (QList<qint64>{1, 7}));
    QCOMPARE(map.all_values(), (QList<qint64>{1, 7, 2}));
    // Equal addresses show that both routes reach one stored list, which equal contents alone
    // would not prove.
    QCOMPARE(&map.values_of("a"), &map.raw_data().at("a"));
}

void TestOskerin::reference_survives_other_keys()
{
    Multi map;
    map.add_value("kept", 0);
    QList<qint64> &kept = map.values_of("kept");

    // A hundred new keys make the hash index grow. It holds iterators to list nodes, so rehashing
    // leaves the lists themselves in place.
    for (qint64 i = 0; i < 100; ++i)
        map.add_value(QStringLiteral("k%1").arg(i), i);
    // Each of these keys holds one value, so the whole key goes, freeing nodes all around the one
    // that stays.
    for (qint64 i = 0; i < 100; i += 2)
        map.remove_value(QStringLiteral("k%1").arg(i));
    map.add_value("kept", 1);

    // Under the address sanitizer a moved or freed list would fault here.
    kept.append(2);
    QCOMPARE(&map.values_of("kept"), &kept);
    QCOMPARE(kept, (QList<qint64>{0, 1, 2}));
    // 100 keys added, the 50 even ones removed, plus "kept" makes 51.
    QCOMPARE(map.all_keys().size(), 51);
    QCOMPARE(map.all_keys().first(), QStringLiteral("kept"));
    QCOMPARE(map.values_of("k99"), QList<qint64>{99});
}

void TestOskerin::emptied_list()
{
    Multi map = make({{"a", 1}, {"a", 2}, {"b", 3}});
    // Clearing through the reference bypasses remove_value, so the key stays with an empty list
    // and adds nothing to all_values().
    map.values_of("a").clear();
    QCOMPARE(map.all_keys(), (QList<QString>{"a", "b"}));
    QCOMPARE(map.all_values(), QList<qint64>{3});
    QCOMPARE(map.text_form(), QStringLiteral("{'a': [], 'b': [3]}"));

    // Nothing is left to take off: a failure, and the map stays as it is.
    try {
        map.remove_value("a");
        QFAIL("remove_value took a value off an empty list");
    } catch (const Multi::MissingKey &) {
        // This handler has to stand before the one for std::out_of_range, its base class, which
        // would otherwise catch both failures and hide the difference.
        QFAIL("the key is present; its list is empty");
    } catch (const std::out_of_range &) {
    }
    QCOMPARE(map.text_form(), QStringLiteral("{'a': [], 'b': [3]}"));

    map.raw_data().at("b").clear();
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, map.remove_value("b"));
    // The key is still present, so add_value appends to its empty list and "b" keeps its place.
    map.add_value("b", 4);
    QCOMPARE(map.text_form(), QStringLiteral("{'a': [], 'b': [4]}"));
}

void TestOskerin::returned_lists_are_copies_raw_data_is_not()
{
    Multi map = make({{"a", 1}, {"b", 2}});
    QList<QString> keys = map.all_keys();
    QList<qint64> values = map.all_values();
    keys.append("c");
    values[0] = 100;
    QCOMPARE(map.all_keys(), (QList<QString>{"a", "b"}));
    QCOMPARE(map.all_values(), (QList<qint64>{1, 2}));

    // Inserting into the raw map stores a whole list at once, and the other methods see it because
    // they read the same map.
    map.raw_data().insert("c", {5, 6});
    QCOMPARE(map.all_keys(), (QList<QString>{"a", "b", "c"}));
    QCOMPARE(map.all_values(), (QList<qint64>{1, 2, 5, 6}));
    QCOMPARE(map.text_form(), QStringLiteral("{'a': [1], 'b': [2], 'c': [5, 6]}"));
    // The two removals differ: remove_value takes only the 6 off "c", while the raw map's remove
    // drops "a" with its entire list.
    map.remove_value("c");
    QVERIFY(map.raw_data().remove("a"));
    QCOMPARE(map.text_form(), QStringLiteral("{'b': [2], 'c': [5]}"));
}

void TestOskerin::copies_are_independent()
{
    const Multi original = make({{"a", 1}, {"a", 2}, {"b", 3}});
    // Copying enters each entry anew, so the copy's index points at its own nodes. Copied
    // iterators would still lead into the original's list.
    Multi copy = original;
    copy.remove_value("a");
    copy.remove_value("b");
    copy.add_value("c", 4);
    QCOMPARE(copy.text_form(), QStringLiteral("{'a': [1], 'c': [4]}"));
    QCOMPARE(original.text_form(), QStringLiteral("{'a': [1, 2], 'b': [3]}"));

    QList<qint64> &list = copy.values_of("c");
    // The move swaps the list nodes over instead of copying them, so `list` now refers to the list
    // inside `moved`.
    Multi moved = std::move(copy);
    moved.add_value("d", 5);
    QCOMPARE(&moved.values_of("c"), &list);
    // "c" holds one value, so its node is erased and `list` dangles from here on; it must not be
    // used again.
    moved.remove_value("c");
    QCOMPARE(moved.text_form(), QStringLiteral("{'a': [1], 'd': [5]}"));
}

void TestOskerin::text_form_quotes_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << "key" << "value" << "{'key': ['value']}";
    QTest::newRow("empty texts") << "" << "" << "{'': ['']}";
    // Read without the C++ escapes, the key it's becomes it\'s and the value a\b becomes a\\b.
    QTest::newRow("quote and backslash") << "it's" << "a\\b" << "{'it\\'s': ['a\\\\b']}";
    // Tab and line feed have short escapes; 0x15 has none and takes the two-digit hex form.
    QTest::newRow("control characters") << "t\tn\n" << QString(QChar(0x15)) << "{'t\\tn\\n': ['\\x15']}";
    QTest::newRow("non-ASCII kept") << QString(QChar(0x0259)) << "x" << "{'" + QString(QChar(0x0259)) + "': ['x']}";
}

// Uses the map with text values, so key and value both go through the text overload of literal.
void TestOskerin::text_form_quotes()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, text);
    Oskerin<QString, QString> map;
    map.add_value(key, value);
    QCOMPARE(map.text_form(), text);
}

QTEST_GUILESS_MAIN(TestOskerin)
#include "test_oskerin.moc"

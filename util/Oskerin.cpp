// The multi-value map: every key holds a list of values.

#include "Oskerin.h"

#include <string>

// Adds, removes and lists values by key on top of the ordered Map in `data`, and writes the whole
// as text. Access by key goes through the Map's hash index, while listing and text output walk its
// entries in order. remove_value gets its list from values_of, so a missing key throws before
// anything changes. text_form sends keys and values through literal, which has one overload for
// text and one for whole numbers.
template <typename Key, typename Value>
void Oskerin<Key, Value>::add_value(const Key &key, const Value &value)
{
    // The check matters because Map::insert replaces the list of a present key, which would lose
    // its earlier values.
    if (data.contains(key))
        data.at(key).append(value);
    else
        data.insert(key, Values{value});
}

template <typename Key, typename Value>
QList<Key> Oskerin<Key, Value>::all_keys() const
{
    return data.keys();
}

template <typename Key, typename Value>
QList<Value> Oskerin<Key, Value>::all_values() const
{
    QList<Value> out;
    for (const auto &entry : data)
        out.append(entry.values);
    return out;
}

template <typename Key, typename Value>
typename Oskerin<Key, Value>::Values &Oskerin<Key, Value>::values_of(const Key &key)
{
    return data.at(key);
}

template <typename Key, typename Value>
const typename Oskerin<Key, Value>::Values &Oskerin<Key, Value>::values_of(const Key &key) const
{
    return data.at(key);
}

template <typename Key, typename Value>
void Oskerin<Key, Value>::remove_value(const Key &key)
{
    Values &values = values_of(key);
    // `values` refers into the map, so removing the key destroys the list behind it; nothing may
    // use the reference after that.
    if (values.size() == 1)
        data.remove(key);
    else if (values.isEmpty())
        throw std::out_of_range("remove_value: the list of " + literal(key).toStdString() + " is empty");
    else
        values.removeLast();
}

template <typename Key, typename Value>
QString Oskerin<Key, Value>::text_form() const
{
    QString out = QStringLiteral("{");
    bool first_key = true;
    for (const auto &entry : data) {
        if (!first_key)
            out += QStringLiteral(", ");
        first_key = false;
        out += literal(entry.key) + QStringLiteral(": [");
        bool first_value = true;
        for (const Value &value : entry.values) {
            if (!first_value)
                out += QStringLiteral(", ");
            first_value = false;
            out += literal(value);
        }
        out += QLatin1Char(']');
    }
    out += QLatin1Char('}');
    return out;
}

template <typename Key, typename Value>
typename Oskerin<Key, Value>::Map &Oskerin<Key, Value>::raw_data()
{
    return data;
}

template <typename Key, typename Value>
const typename Oskerin<Key, Value>::Map &Oskerin<Key, Value>::raw_data() const
{
    return data;
}

template <typename Key, typename Value>
QString Oskerin<Key, Value>::literal(const QString &text)
{
    static constexpr char hex[] = "0123456789abcdef";
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('\'');
    // Goes by UTF-16 units. The halves of a surrogate pair both fall to the default branch
    // unchanged and stay together.
    for (QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'\'': out += QStringLiteral("\\'"); break;
        case u'\\': out += QStringLiteral("\\\\"); break;
        case u'\n': out += QStringLiteral("\\n"); break;
        case u'\r': out += QStringLiteral("\\r"); break;
        case u'\t': out += QStringLiteral("\\t"); break;
        default:
            // The unit is below 0x80 here, so two hex digits are enough: 0x15 gives hex[1] and
            // hex[5], written \x15.
            if (u < 0x20 || u == 0x7F) {
                out += QStringLiteral("\\x");
                out += QLatin1Char(hex[u >> 4]);
                out += QLatin1Char(hex[u & 0xF]);
            } else {
                out += c;
            }
        }
    }
    out += QLatin1Char('\'');
    return out;
}

template <typename Key, typename Value>
QString Oskerin<Key, Value>::literal(qint64 number)
{
    return QString::fromStdString(std::to_string(number));
}

// The member bodies are visible only in this file, so another pair of types needs its own line
// here and an extern declaration in the header, and literal must accept both types.
template class Oskerin<QString, qint64>;
template class Oskerin<QString, QString>;

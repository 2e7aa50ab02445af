#pragma once
// A map in which every key holds a list of values. Adding a value to a key
// appends it to the key's list; removing by key takes the newest value off,
// or the key itself when one value is left. Keys keep the order in which
// they entered the map, values the order in which they were added.
//
// The stored lists live in list nodes that never move, so a reference from
// values_of() stays valid while other keys are added and removed; it dies
// only with its own key.
//
// The library exports Oskerin<QString, qint64> and Oskerin<QString, QString>.

#include <QHash>
#include <QList>
#include <QString>

#include <list>
#include <stdexcept>
#include <utility>

template <typename Key, typename Value>
class Oskerin {
public:
    using Values = QList<Value>;

    // Raised when a key that the map does not hold is read or removed.
    class MissingKey : public std::out_of_range {
    public:
        explicit MissingKey(const Key &key)
            : std::out_of_range("missing key: " + Oskerin::literal(key).toStdString()), key_(key)
        {
        }
        const Key &key() const { return key_; }

    private:
        Key key_;
    };

    // The insertion-ordered map from key to list of values that raw_data()
    // hands out. Callers may change the lists in place and add or remove
    // keys; a key itself never changes once entered.
    class Map {
    public:
        struct Entry {
            const Key key;
            Values values;
        };
        using iterator = typename std::list<Entry>::iterator;
        using const_iterator = typename std::list<Entry>::const_iterator;

        Map() = default;
        Map(const Map &other)
        {
            for (const Entry &entry : other.entries)
                insert(entry.key, entry.values);
        }
        Map(Map &&other) noexcept { swap(other); }
        Map &operator=(Map other) noexcept
        {
            swap(other);
            return *this;
        }
        ~Map() = default;
        void swap(Map &other) noexcept
        {
            // Swapping keeps the list nodes where they are, so the iterators
            // of the index stay good.
            entries.swap(other.entries);
            index.swap(other.index);
        }

        qsizetype size() const { return index.size(); }
        bool isEmpty() const { return index.isEmpty(); }
        bool contains(const Key &key) const { return index.contains(key); }

        // The list under `key`; MissingKey when there is none.
        Values &at(const Key &key) { return node(key)->values; }
        const Values &at(const Key &key) const { return node(key)->values; }

        // Stores `values` under `key`: a present key keeps its place and gets
        // the new list, a new key goes last.
        Values &insert(const Key &key, Values values)
        {
            const auto found = index.constFind(key);
            if (found != index.cend()) {
                found.value()->values = std::move(values);
                return found.value()->values;
            }
            entries.push_back(Entry{key, std::move(values)});
            try {
                index.insert(key, std::prev(entries.end()));
            } catch (...) {
                entries.pop_back();
                throw;
            }
            return entries.back().values;
        }

        // Removes `key` with its list; false when there was no such key.
        bool remove(const Key &key)
        {
            const auto found = index.constFind(key);
            if (found == index.cend())
                return false;
            const iterator node = found.value();
            index.erase(found);
            entries.erase(node);
            return true;
        }

        void clear()
        {
            index.clear();
            entries.clear();
        }

        QList<Key> keys() const
        {
            QList<Key> out;
            out.reserve(size());
            for (const Entry &entry : entries)
                out.append(entry.key);
            return out;
        }

        iterator begin() { return entries.begin(); }
        iterator end() { return entries.end(); }
        const_iterator begin() const { return entries.begin(); }
        const_iterator end() const { return entries.end(); }

    private:
        iterator node(const Key &key) const
        {
            const auto found = index.constFind(key);
            if (found == index.cend())
                throw MissingKey(key);
            return found.value();
        }

        std::list<Entry> entries;
        QHash<Key, iterator> index;
    };

    Oskerin() = default;

    // Appends `value` to the list of `key`; a new key goes last with a
    // one-value list.
    void add_value(const Key &key, const Value &value);
    // A new list of the keys, in the map's order.
    QList<Key> all_keys() const;
    // A new flat list of every value, key by key, oldest first within a key.
    QList<Value> all_values() const;
    // The stored list of `key` itself; MissingKey when there is none.
    Values &values_of(const Key &key);
    const Values &values_of(const Key &key) const;
    // Takes the newest value off the list of `key`, or removes the key when
    // its list holds one value. MissingKey for a missing key, and
    // std::out_of_range for a key whose list a caller emptied; either way
    // nothing changes.
    void remove_value(const Key &key);
    // The map as text, e.g. {'a': [1, 2], 'b': [3]}.
    QString text_form() const;
    // The stored map itself.
    Map &raw_data();
    const Map &raw_data() const;

    // The literal form of a key or value: text in single quotes (with
    // backslash escapes for quotes, backslashes and control characters),
    // whole numbers in decimal.
    static QString literal(const QString &text);
    static QString literal(qint64 number);

private:
    Map data;
};

extern template class Oskerin<QString, qint64>;
extern template class Oskerin<QString, QString>;

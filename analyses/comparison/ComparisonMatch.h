#pragma once
// The counting of the comparison match: the options of one match, the table
// of pairings it makes, and the result lines of a table. Qt Core only.

#include "Lines.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace comparison {

struct MatchOptions {
    QString speaker = QStringLiteral("CHI"); // the speaker code; its test ignores case
    QString base_tier;                       // a dependent-tier code ("mor"); empty: the main line
    QString comparison_tier;                 // the same for the comparison words
    QString base_filter;                     // a pattern a base word must hold; blank: any
    QString comparison_filter;               // the same for the comparison words
};

// Base word -> the comparison words paired with it. Base words keep the
// order of their first pairing; each base word's comparison words keep the
// order of their first pairing with it, each with how often it was paired.
class MatchTable {
public:
    using Pairs = QList<std::pair<QString, std::int64_t>>;

    void add(QStringView base, QStringView comparison);
    void add(const QString &base, const QString &comparison) { add(QStringView(base), QStringView(comparison)); }

    const QStringList &bases() const { return bases_; }
    qsizetype size() const { return bases_.size(); }
    bool isEmpty() const { return bases_.isEmpty(); }
    // The comparison words of `base` with their counts; empty when the base
    // word was never paired.
    Pairs pairs(const QString &base) const;
    const Pairs &pairs_at(qsizetype index) const;

private:
    // A pair as it was first made, with its count. Each word is copied
    // once, when it first comes (the base word into bases_, the comparison
    // word into its row), and read through a pointer to its characters,
    // which never move: the kept strings are never changed, and a copy of
    // the table shares them. Adding a pair seen before reads a table slot,
    // the pair's entry and the two words, and builds no string.
    struct Entry {
        std::uint64_t hash;
        const QChar *base;
        const QChar *comparison;
        qsizetype base_size;
        qsizetype comparison_size;
        qsizetype row;  // the base word's index
        qsizetype pair; // the place in its row
        std::int64_t count;
    };
    // An open-addressing table of entries: `index` is 0 for a free slot,
    // else the entry's index + 1 (32 bits: more pairs than that would not
    // fit in memory); `check` holds the high half of the entry's hash, so
    // that a probe passes most other slots without reading their entries.
    struct Slot {
        std::uint32_t index = 0;
        std::uint32_t check = 0;
    };
    template <class Same>
    static Slot &find(std::vector<Slot> &table, std::uint64_t hash, Same &&same);
    // Room for one more entry in a table that holds `count`; `hash_of`
    // gives the hash of an entry by its index.
    template <class HashOf>
    static void make_room(std::vector<Slot> &table, qsizetype count, HashOf &&hash_of);
    // The index of a base word, its row made when it comes first.
    qsizetype row_of(QStringView base);
    // The counts of the entries written into the rows.
    void update_counts() const;

    QStringList bases_;
    std::vector<std::uint64_t> base_hashes_;
    std::vector<Entry> entries_;
    std::vector<Slot> base_slots_;
    std::vector<Slot> pair_slots_;
    // The pairs of each base word in their order, with the counts of the
    // entries as of the last update_counts (counts_current_).
    mutable std::vector<Pairs> rows_;
    mutable bool counts_current_ = true;
};

// Pairs the words of the base tier and the comparison tier of each of the
// speaker's utterances in one input's normalised lines, position by
// position, when both have the same number of words; unintelligible base
// words and words the filters refuse pair nothing. Throws
// rules::PatternError when a filter that the pairing reaches is not a valid
// pattern.
MatchTable match(const QStringList &lines, const MatchOptions &options);
MatchTable match(const chat::Lines &lines, const MatchOptions &options);

// The result lines of one match table: each base word in code-point order,
// then a TAB, the count, a blank and the comparison word for each of its
// comparison words, the most frequent first.
QStringList result_lines(const MatchTable &table);

// The same lines handed to `each` one by one, without a list: the string it
// is given is reused for a later line (copy it to keep it).
void for_each_result_line(const MatchTable &table, const std::function<void(const QString &)> &each);

// True when `a` comes before `b` in the order of their Unicode code points
// (not of their UTF-16 units).
bool code_point_less(const QString &a, const QString &b);

} // namespace comparison

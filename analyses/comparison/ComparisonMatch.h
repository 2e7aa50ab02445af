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
    const Pairs &pairs_at(qsizetype index) const { return rows_[static_cast<std::size_t>(index)]; }

private:
    // Where a base word, or a pair of a base word and a comparison word,
    // is kept: open-addressing tables of hashes and places, so that adding
    // a pair seen before costs a hash of each word and (mostly) one probe,
    // with no string built. A word is copied once, when it first comes.
    struct Slot {
        std::uint64_t hash = 0;
        qsizetype row = -1; // -1: the slot is free
        qsizetype pair = -1;
    };
    // The slot of the entry with `hash` for which `same(slot)` holds, or
    // the free slot where it would go.
    template <class Same>
    static Slot &find(std::vector<Slot> &table, std::uint64_t hash, Same &&same);
    // Room for one more entry in a table that holds `count`.
    static void make_room(std::vector<Slot> &table, qsizetype count);
    // The row of a base word, made when it comes first.
    qsizetype row_of(QStringView base);

    QStringList bases_;
    std::vector<Pairs> rows_;
    std::vector<Slot> base_slots_;
    std::vector<Slot> pair_slots_;
    qsizetype pair_count_ = 0;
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

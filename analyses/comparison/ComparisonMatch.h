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
#include <memory>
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

namespace detail {

// Words kept for as long as a table lives: copied into large blocks that
// never move (one block per word only for a word longer than a block), so
// that a word is kept with no allocation of its own and read through a
// pointer to its first unit.
class WordStore {
public:
    const char16_t *keep(QStringView word);
    // Room for n units, kept as keep() keeps a word.
    char16_t *room(qsizetype n);

private:
    std::vector<std::unique_ptr<char16_t[]>> blocks_;
    char16_t *free_ = nullptr; // the unused end of the last block
    qsizetype left_ = 0;
};

// A slot of an open-addressing table of entries: `index` is 0 for a free
// slot, else the entry's index + 1 (32 bits: more entries than that would
// not fit in memory); `check` holds the high half of the entry's hash, so
// that a probe passes most other slots without reading their entries, and
// picks the slot, so that a table grows without reading them either.
struct Slot {
    std::uint32_t index = 0;
    std::uint32_t check = 0;
};

// The same for a table of pairs of words, with the pair itself (its two
// sizes and its two words, one after the other), so that a probe reads the
// words it compares from its slot rather than through the pair's entry.
struct PairSlot {
    std::uint32_t index = 0;
    std::uint32_t check = 0;
    const char16_t *pair = nullptr;
};

} // namespace detail

// Base word -> the comparison words paired with it. Base words keep the
// order of their first pairing; each base word's comparison words keep the
// order of their first pairing with it, each with how often it was paired.
// A table can be moved but not copied.
class MatchTable {
public:
    using Pairs = QList<std::pair<QString, std::int64_t>>;

    void add(QStringView base, QStringView comparison);
    void add(const QString &base, const QString &comparison) { add(QStringView(base), QStringView(comparison)); }

    // The base words as strings, made when first asked for.
    const QStringList &bases() const;
    qsizetype size() const { return static_cast<qsizetype>(rows_.size()); }
    bool isEmpty() const { return rows_.empty(); }
    // The comparison words of `base` with their counts; empty when the base
    // word was never paired.
    Pairs pairs(const QString &base) const;
    const Pairs &pairs_at(qsizetype index) const;

    // The same without strings: the base word of a row, and its pairs in
    // the order of first pairing as (comparison word, count) to `each`.
    QStringView base_at(qsizetype index) const
    {
        const Row &row = rows_[static_cast<std::size_t>(index)];
        return QStringView(row.word, row.size);
    }
    template <class Each>
    void for_each_pair(qsizetype index, Each &&each) const
    {
        for (std::uint32_t e = rows_[static_cast<std::size_t>(index)].first; e != 0;) {
            const Entry &entry = entries_[e - 1];
            each(QStringView(entry.comparison, entry.comparison_size), entry.count);
            e = entry.next;
        }
    }

private:
    // The comparison word of a pair (where the pair is kept whole, after
    // its base word) and the pair's count; `next` is the index + 1 of the
    // next pair of the same base word (0 after the last), `check` the
    // check of its slot, so that the table grows from the entries alone.
    // Adding a pair seen before reads a table slot and the two words that
    // it points to, and counts in the pair's entry.
    struct Entry {
        const char16_t *comparison;
        std::int64_t count;
        std::uint32_t comparison_size;
        std::uint32_t base_size;
        std::uint32_t next;
        std::uint32_t check;
    };
    // A base word: its pairs as a list of entries (index + 1), first and last.
    struct Row {
        const char16_t *word;
        qsizetype size;
        std::uint32_t first;
        std::uint32_t last;
    };
    using Slot = detail::Slot;
    using PairSlot = detail::PairSlot;
    // The index of a base word, its row made when it comes first.
    std::uint32_t row_of(QStringView base);
    // The table of pairs twice as large (16 slots at first).
    void grow_pairs();
    qsizetype find_row(QStringView base) const;

    detail::WordStore words_;
    std::vector<Row> rows_;
    std::vector<Entry> entries_;
    std::vector<Slot> base_slots_;
    std::vector<PairSlot> pair_slots_;
    // The rows as strings, made when asked for (tests and the like; the
    // result lines read the words in place).
    mutable QStringList bases_;
    mutable std::vector<Pairs> pair_lists_;
};

// Pairs the words of the base tier and the comparison tier of each of the
// speaker's utterances in one input's normalised lines, position by
// position, when both have the same number of words; unintelligible base
// words and words the filters refuse pair nothing. Throws
// rules::PatternError when a filter that the pairing reaches is not a valid
// pattern.
MatchTable match(const QStringList &lines, const MatchOptions &options);
MatchTable match(const chat::Lines &lines, const MatchOptions &options);

// The lines a match looks into: the utterances of its speaker (their main
// lines only as far as their labels when both tiers are dependent) and, of
// the dependent tiers, those whose label may start a line of its base or
// comparison tier.
chat::TierChoice tiers_read(const MatchOptions &options);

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

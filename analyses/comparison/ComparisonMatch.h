#pragma once
// The counting of the comparison match: the options of one match, the table
// of pairings it makes, and the result lines of a table. Qt Core only.

#include "Lines.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <utility>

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
    const Pairs &pairs_at(qsizetype index) const { return rows_[index].pairs; }

private:
    // The indexes are keyed by views of the words the table keeps: a word
    // is copied once, when it is first added, and never changed after.
    struct Row {
        Pairs pairs;
        QHash<QStringView, qsizetype> index;
    };
    QStringList bases_;
    QList<Row> rows_;
    QHash<QStringView, qsizetype> index_;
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

// True when `a` comes before `b` in the order of their Unicode code points
// (not of their UTF-16 units).
bool code_point_less(const QString &a, const QString &b);

} // namespace comparison

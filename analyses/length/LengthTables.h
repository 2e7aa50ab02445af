#pragma once
// The counting of the length tables: words by length in characters,
// utterances by length in words, turns by length in utterances and turns by
// length in words, one row per speaker code; and the lines of a table. Qt
// Core only.

#include "Lines.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <optional>

namespace length {

// For one measure and one input: speaker code -> (length -> count), the codes
// in the order of their first speaker line.
class CountTable {
public:
    using Counts = std::map<std::int64_t, std::int64_t>;

    // The row of `code`, made (empty, at the end) when it is new.
    qsizetype add_code(const QString &code);
    qsizetype add_code(QStringView code);
    // One more of `length` in the row at `row`.
    void count(qsizetype row, std::int64_t length) { ++rows_[row][length]; }
    // `n` more of `length` in the row at `row`.
    void count(qsizetype row, std::int64_t length, std::int64_t n) { rows_[row][length] += n; }

    const QStringList &codes() const { return codes_; }
    qsizetype size() const { return codes_.size(); }
    // The counts of `code`; an empty map for a code that is not there.
    const Counts &counts(const QString &code) const;
    const Counts &counts_at(qsizetype row) const { return rows_[row]; }
    // The largest length counted for any code; 0 when nothing is counted.
    std::int64_t columns() const;

    bool operator==(const CountTable &other) const
    {
        return codes_ == other.codes_ && rows_ == other.rows_;
    }

private:
    QStringList codes_;
    QList<Counts> rows_;
    QHash<QString, qsizetype> index_;
    qsizetype last_ = -1; // consecutive lines are often of one speaker

    qsizetype append_code(const QString &code);
};

// No maximum is std::nullopt; 0 and negative numbers act as none too.
using Maximum = std::optional<std::int64_t>;

// The cleaned text of an utterance without the unintelligible markers
// "xxx", "yyy" and "www" (blank-separated, trimmed), or unchanged when
// `unint` is true.
QString filter_words(const QString &line, bool unint = false);

CountTable word_lengths(const QStringList &lines, Maximum maximum, bool unint = false);
CountTable utt_lengths(const QStringList &lines, Maximum maximum, bool unint = false);
CountTable turn_lengths_utts(const QStringList &lines, Maximum maximum);
CountTable turn_lengths_words(const QStringList &lines, Maximum maximum, bool unint = false);

// The four tables in one pass over the lines, each utterance cleaned once:
// words (never with unintelligible markers), utterances, turns in
// utterances, turns in words.
struct Tables {
    CountTable words, utts, turn_utts, turn_words;
};
Tables all_lengths(const QStringList &lines, Maximum maximum, bool unint);
// The same over the lines as views into one input's text.
Tables all_lengths(const chat::Lines &lines, Maximum maximum, bool unint);
// The lines the tables look into: the main lines alone, the only lines
// they count.
inline chat::TierChoice tiers_read()
{
    return chat::TierChoice::main_lines();
}

// The header line and rows of one table; `do_tier` empty means every code.
QStringList table_lines(const CountTable &tiers, Maximum maximum, const QString &do_tier = QString());

// The result lines of one input: its name (the path, or "Input tab"), then
// each of the four tables under its title.
QStringList input_lines(const QString &name, const Tables &tables, Maximum maximum,
                        const QString &do_tier = QString());

// The maximum the text of a maximum field stands for. Throws
// std::runtime_error for a text that is not blank and not a whole number.
Maximum read_maximum(const QString &text);

// The speaker code of a speaker line ("*" + capitals A-Z + ":"), else a
// null string.
QString speaker_code(const QString &line);
// The text of a speaker line of `code` with every "*CODE:" label and the
// white-space character after it removed, cleaned with normalize_line.
QString utterance_text(const QString &line, const QString &code);

} // namespace length

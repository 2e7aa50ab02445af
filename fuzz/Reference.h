#pragma once
// Reference forms of the text rules, written the plain way: every cleaning
// step is its regular expression applied to the whole line, with no
// shortcut. The fuzz targets compare the application's fast forms with
// these on every input (differential fuzzing); they must agree on all.

#include "TextRules.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <optional>
#include <utility>

namespace reference {

// Header lines ("@...") dropped; a continuation line (first character TAB)
// joined, its TAB made a blank, to the last kept line; a continuation of a
// dropped header, or one before any kept line, is dropped with it.
QStringList normalize_lines(const QStringList &lines);

// The fourteen substitutions of the frame's line cleaning, in order.
QString normalize_line(const QString &line, bool use_postcodes, bool remove_special_forms = true);

// Steps 10 to 14 alone.
QString remove_markup(const QString &line);

// What the utterance and turn counts give for one input: total, number of
// utterances or turns, standard deviation.
struct Counts {
    rules::Figure total;
    std::int64_t count = 0;
    rules::Figure std_dev;
    bool operator==(const Counts &) const = default;
};

// Mean length of utterance counting, as written: every test and cleaning
// step a regular expression built from the codes, then the markup steps
// after the time mark step, before the label goes.
Counts calc_mlu(const QStringList &lines, const QString &main_tier, const QString &sub_tier,
                std::int64_t skip, std::int64_t max_utts, bool ignore_unint, bool top5);

// Mean length of turn counting, as written, cleaning with normalize_line
// above.
Counts calc_mlt(const QStringList &lines, const QString &main_tier, const QString &sub_tier,
                std::int64_t skip, std::int64_t max_utts, bool ignore_unint_words,
                bool ignore_unint_utts, bool ignore_no_words, bool count_ms);

// ---- Length tables ------------------------------------------------------

// Speaker code -> (length -> count), codes in the order of their first
// speaker line.
struct LengthTable {
    QStringList codes;
    QList<std::map<std::int64_t, std::int64_t>> rows;
    bool operator==(const LengthTable &) const = default;
};

struct LengthTables {
    LengthTable words, utts, turn_utts, turn_words;
};

// The four tables as written, each measure on its own pass; a maximum of
// none, 0 or below means no maximum. Choices where the rules leave room:
// pieces that are empty or only white space are no words; an utterance or
// turn of no words is not counted in the tables by words.
LengthTables lengths(const QStringList &lines, std::optional<std::int64_t> maximum, bool unint);

// Header line and rows of one table; a row without counts has the mean "-".
QStringList length_table_lines(const LengthTable &table, std::optional<std::int64_t> maximum,
                               const QString &do_tier);

// The result lines of one input: its name, then each table under its title.
QStringList length_input_lines(const QString &name, const LengthTables &tables,
                               std::optional<std::int64_t> maximum, const QString &do_tier);

// ---- Comparison match -----------------------------------------------------

struct MatchOptions {
    QString speaker;      // "CHI", ...
    QString base_tier;    // "Main", "pho", "mor", "gra", "mod"
    QString compare_tier;
    QString base_filter;  // the texts of the two filter fields
    QString compare_filter;
};

// Base word -> (comparison word, count) in the order of first pairing.
struct Match {
    QStringList bases;
    QList<QList<std::pair<QString, std::int64_t>>> pairs;
    bool operator==(const Match &) const = default;
};

// The match of one input as written (regular expressions throughout);
// empty pieces are no words. Throws rules::PatternError when a filter the
// pairing reaches is not a valid pattern.
Match match(const QStringList &lines, const MatchOptions &options);

// The result lines of a match: base words in code-point order, each
// followed by its comparison words, most frequent first.
QStringList match_lines(const Match &match);

} // namespace reference

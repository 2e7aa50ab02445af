#pragma once
// Reference forms of the text rules, written the plain way: every cleaning
// step is its regular expression applied to the whole line, with no
// shortcut. The fuzz targets compare the application's fast forms with
// these on every input (differential fuzzing); they must agree on all.

#include "TextRules.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace reference {

// Header lines ("@...") dropped; a continuation line (first character TAB)
// joined, its TAB made a blank, to the last kept line; a continuation of a
// dropped header, or one before any kept line, is dropped with it.
QStringList normalize_lines(const QStringList &lines);

// The fourteen substitutions of the frame's line cleaning, in order.
QString normalize_line(const QString &line, bool use_postcodes);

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

} // namespace reference

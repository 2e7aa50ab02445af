#pragma once
// The counting of the mean length of turn: the options of one count, what
// it counted in one input, and the count itself. Qt Core only.

#include "Lines.h"
#include "TextRules.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace length {

struct MltOptions {
    QString main_tier = QStringLiteral("CHI"); // the speaker
    QString sub_tier = QStringLiteral("CHI");  // the measured tier; the speaker's code: the main lines
    std::int64_t skip = 0;                     // main lines of the speaker passed over first
    std::int64_t max_utts = 999999;            // main lines read at most after them
    bool ignore_unint_words = true;            // xxx, yyy and www are not words
    bool ignore_unint_utts = false;            // leave out main lines holding xxx, yyy or www
    bool ignore_no_words = false;              // leave out turns without a word
    bool count_ms = false;                     // measure in the seconds of the time marks
};

// What calc_mlt counted in one input.
struct MltFigures {
    rules::Figure total;       // whole words, or real seconds (whole 0 without turns)
    std::int64_t turns = 0;    // turns counted
    rules::Figure std_dev;     // whole 0 under two turns, else real
    bool operator==(const MltFigures &) const = default;
};

// Counts the turns of the speaker in one input's normalised lines: a turn is
// a run of the speaker's main lines (with the dependent tiers between them)
// that ends at another speaker's main line or at the last line. It is
// measured in the words of its `sub_tier` lines or, with `count_ms`, in the
// seconds of their time marks. Throws rules::PatternError when a code makes
// an invalid pattern.
MltFigures calc_mlt(const QStringList &lines, const MltOptions &options = {});
// The same over the lines as views into one input's text.
MltFigures calc_mlt(const chat::Lines &lines, const MltOptions &options = {});

// The dependent tiers a count with these options looks into: none when it
// counts the speaker's main lines under a plain code, every tier otherwise.
chat::TierChoice tiers_read(const MltOptions &options);

} // namespace length

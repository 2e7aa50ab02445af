#pragma once
// The counting of the mean length of utterance: the options of one count,
// what it counted in one input, and the count itself. Qt Core only.

#include "Lines.h"
#include "TextRules.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace length {

struct MluOptions {
    QString main_tier = QStringLiteral("CHI"); // the speaker
    QString sub_tier = QStringLiteral("mor");  // the counted tier; the speaker's code: the main lines
    std::int64_t skip = 0;                     // main lines of the speaker passed over first
    std::int64_t max_utts = 999999;            // main lines read at most after them
    bool ignore_unint = true;                  // leave out utterances holding xxx, yyy or www
    bool top5 = false;                         // keep only the five longest utterances
};

// What calc_mlu counted in one input.
struct MluFigures {
    std::int64_t total = 0;       // morphemes or words
    std::int64_t utterances = 0;  // utterances counted
    rules::Figure std_dev;        // whole 0 under two utterances, else real
    bool operator==(const MluFigures &) const = default;
};

// Counts the utterances of the speaker in one input's normalised lines: the
// items of their `sub_tier` dependent tier ("mor"), or, when `sub_tier`
// equals `main_tier`, the words of their main lines. Throws
// rules::PatternError when a code makes an invalid pattern.
MluFigures calc_mlu(const QStringList &lines, const MluOptions &options = {});
// The same over the lines as views into one input's text.
MluFigures calc_mlu(const chat::Lines &lines, const MluOptions &options = {});

// The dependent tiers a count with these options looks into: none when it
// counts the speaker's main lines under a plain code, every tier otherwise.
chat::TierChoice tiers_read(const MluOptions &options);

} // namespace length

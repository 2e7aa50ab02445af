#pragma once
// The result block of one input of the word frequency analysis: the
// heading, the word lines in the chosen order (all of them, or the top N)
// and the type/token ratio or a closing line, both in the console's form
// (one appended paragraph per piece) and in the results file's form.

#include "FrequencyCount.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace frequency {

// The positions in `counts.words` in the order of the word lines.
QList<qsizetype> ordered(const Counts &counts, Order order);

// "Type/token ratio (TTR) = types / tokens = ratio", the ratio in shortest
// form ("0 / 0 = 0" when nothing was counted).
QString ratio_line(const Counts &counts);

// Whether the ratio describes the whole speech: no pattern, no word list
// with entries and no top limit other than 0.
bool shows_ratio(const Options &options);

struct Block {
    QStringList console;  // one paragraph each
    QString file;         // the text for the results file, "\n" line breaks
    bool operator==(const Block &) const = default;
};

// Which forms of a block are wanted: a run writes one of them.
enum class Forms { Both, Console, File };

// The block of one input named `input`; a form that is not wanted stays
// empty.
Block report(const QString &input, const Counts &counts, const Options &options, Forms forms = Forms::Both);

} // namespace frequency

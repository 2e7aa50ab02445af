#pragma once
// The word frequency counting and its result block written the plain way:
// every cleaning step, token rule, lemma rule and filter a regular
// expression applied to the whole text, no shortcut. The fuzz target freq
// compares the counting core with this on every input.

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace reference {

enum class FreqMode { Words, Morphemes, Lemmas };

struct FreqCounts {
    QStringList words;            // first-counted order
    QList<std::int64_t> counts;
    std::int64_t tokens = 0;
    bool operator==(const FreqCounts &) const = default;
};

// The counts of one input. `speaker` is a literal code; an empty `pattern`
// or a missing or empty `word_list` filters nothing. Throws
// rules::PatternError when an invalid pattern is reached by a token.
FreqCounts freq(const QStringList &lines, const QString &speaker, FreqMode mode, const QString &pattern,
                const std::optional<QStringList> &word_list);

// The results-file text of one input's block: sorted by count (then code
// points) or by lower-cased code points (stable), cut after `top` lines
// when it is not 0, with the ratio when `ratio` is set.
QString freq_file_block(const QString &input, const FreqCounts &counts, bool by_frequency, std::int64_t top,
                        bool ratio);

} // namespace reference

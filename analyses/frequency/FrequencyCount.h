#pragma once
// Word frequency counting: the words of one speaker's main lines, the items
// of the speaker's %mor lines or their lemmas, cleaned, cut into tokens,
// filtered by a word list and a pattern, and counted in the order in which
// each was first counted. Qt Core and the CHAT text core only.

#include "Lines.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace frequency {

// What is counted.
enum class Mode {
    Words,      // the words of the speaker's main lines
    Morphemes,  // the items of the speaker's %mor lines, clitics apart
    Lemmas,     // those items, each reduced to its lemma
};

// How the word lines of the report are ordered.
enum class Order {
    ByFrequency,     // count descending, then code-point order
    Alphabetically,  // lower-cased code-point order, first-counted order among equals
};

// Everything one run reads from the dialog.
struct Options {
    QString speaker = QStringLiteral("CHI");  // a speaker code, taken literally
    Mode mode = Mode::Words;
    QString pattern;                          // empty: no pattern
    std::optional<QStringList> word_list;     // none or empty: no list
    Order order = Order::ByFrequency;
    std::optional<std::int64_t> top;          // none or 0: no cut
};

// The counts of one input.
struct Counts {
    QStringList words;             // in first-counted order, each trimmed
    QList<std::int64_t> counts;    // counts[i] belongs to words[i]
    std::int64_t tokens = 0;       // the sum of counts

    qsizetype types() const { return words.size(); }
    bool operator==(const Counts &) const = default;
};

// Counts one input's lines (as the frame hands them over: headers gone,
// continuation lines joined). Throws rules::PatternError when the pattern
// is invalid and a token reaches it.
Counts count(const QStringList &lines, const Options &options);

// The same on the lines as views, which is what a run over a large corpus
// takes: no line is copied, and the cleaning reuses its buffers.
Counts count(const chat::Lines &lines, const Options &options);

// The dependent tiers a count with these options looks into: none when it
// counts words (only the speaker's main lines count); every tier for the
// %mor modes (a choice of %mor alone would decode no faster: most lines
// would be asked about and few passed).
chat::TierChoice tiers_read(const Options &options);

// The text of one counted line whose blank-separated pieces are its
// tokens. In this order: a terminator after white space and the rest of its
// physical line; the label (`label`, "*CHI:" or "%mor:", taken literally)
// with the white space after it; special-form markers ("@" up to white
// space); time marks between their U+0015 marks, whole, and any U+0015 left;
// a time mark without marks (digits "_" digits) and the rest of its
// physical line; the markup steps of the text core (pauses, bracketed codes,
// "+" and "&=" tokens, punctuation tokens and items, scope marks); then the
// characters ( ) [ ] ‹ › . and, on main lines, ":".
QString clean_line(const QString &line, QStringView label, bool main_line);

// The lemma rules of one %mor item (a clitic already split off): the
// suffix and fusion markers -PAST, -PASTP, -PRESP, -PL, -DIM-PL, -3S, -DIM,
// &PAST, &PASTP, &3S, &ZERO, &PRES, &PL; everything up to the last "|" (the
// part of speech, prefixes, compound parts); then &dadj-LY, &dv-AGT, &CP,
// &SP, &1S, &13S. `derived` tells whether a derived "-Y" marker (&dn-Y,
// &dv-Y) is left: such an item's lemma is the word said at its place. Any
// other marker still attached is cut off by the count.
QString lemma(QStringView item, bool *derived = nullptr);

// The words of a word-list file's text, one per line, in file order with
// repeats: each line without the white space at its ends; an empty line,
// and a line with a blank inside (never equal to a token), hold no word.
QStringList word_list_words(const QString &text);

// Code-point order of two texts (UTF-16 order differs above U+D7FF).
bool code_point_less(QStringView a, QStringView b);

} // namespace frequency

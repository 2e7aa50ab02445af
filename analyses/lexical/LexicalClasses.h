#pragma once
// Lexical classes: sorts the items of one speaker's %mor lines into sixteen
// part-of-speech classes and counts them. Plain text work, no widgets.

#include "Lines.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <cstdint>
#include <optional>

namespace lexical {

// The sixteen classes, in the order in which the counts are kept.
enum Class : int {
    Nouns, Verbs, Advs, Adjs, Dets, Mods, Conjs, Coords,
    Prons, Preps, Onoms, Quants, Cos, Negs, Sings, Others,
};
inline constexpr int class_count = 16;

struct Options {
    QString main_tier = QStringLiteral("CHI"); // the speaker whose %mor lines count
};

// What one input gives: every counted item adds one to `words` and one to
// exactly one class, so `words` is the sum of the classes.
struct Counts {
    std::int64_t words = 0;
    std::array<std::int64_t, class_count> classes{};

    std::int64_t operator[](Class c) const { return classes[c]; }
    bool operator==(const Counts &) const = default;
};

// The class of a part-of-speech code, compared whole and case-sensitively:
// "v", "cop", "part", "inf" and "aux" are verbs, "n" nouns, "adv", "adj",
// "det", "mod", "conj", "coord", "pro", "prep", "qn" (quantifiers), "on"
// (onomatopoeia), "co" (communicators), "sing" and "neg" their own classes;
// every other code, the empty one included, is Others.
Class class_of_code(QStringView code);

// The class of one %mor item, or none when the item is not counted: an
// empty item or one of white space only, an item that begins with 0, &, *,
// -, $ or +, and the items that are, less the white space at their ends,
// the fillers "co|hm", "co|oh", "co|uh" or the punctuation items "cm|cm",
// "beg|beg", "end|end". The code is the text before the first "|" and
// before the first ":" of that, trimmed, less everything up to its last "#"
// (prefixes: un#adj|happy is an adjective).
std::optional<Class> item_class(QStringView item);

// Counts one input's lines (headers gone, continuations joined): every
// "%mor:" line from a main line of the speaker ("*" and the code, a prefix
// test) up to the next main line of another speaker. A line loses a final
// terminator (".", "?" or "!" after white space, with white space after
// it), then its label and the white space after that, and is split at
// every blank into items.
Counts count(const QStringList &lines, const Options &options);

// The same on the lines as views, which is what a run over a large corpus
// takes: no line is copied.
Counts count(const chat::Lines &lines, const Options &options);

} // namespace lexical

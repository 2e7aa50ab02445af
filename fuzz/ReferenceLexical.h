#pragma once
// Reference form of the lexical-class counting, written the plain way: every
// test and cleaning step a regular expression applied to the whole line or
// item, with no shortcut. The fuzz target compares the counting core with it.

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace reference {

// The counts of one input in the core's order: words, then nouns, verbs,
// adverbs, adjectives, determiners, modifiers, conjunctions, coordinators,
// pronouns, prepositions, onomatopoeia, quantifiers, communicators,
// negators, singing, other.
QList<std::int64_t> calc_lex(const QStringList &lines, const QString &main_tier);

} // namespace reference

#pragma once
// The lexical-diversity token extraction written the plain way: every test
// and every clean-up step of a %mor item is its regular expression applied
// to the whole text. The fuzz target compares the counting core with it.

#include <QString>
#include <QStringList>

namespace reference {

// The tokens of one input for the speaker `main_tier` in mode "stems",
// "lemmas" or "words", and the result lines written for them.
struct DiversityWords {
    QStringList tokens;
    QStringList lines;
};

DiversityWords diversity_words(const QStringList &lines, const QString &main_tier, const QString &use);

} // namespace reference

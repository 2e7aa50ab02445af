#pragma once
// Regular-expression tests on views: the "match" and "search" of
// TextRules.h for text that is a range of a larger string, so that a line
// or a token need not be copied into a string of its own to be tested.

#include <QRegularExpression>
#include <QStringView>

namespace rules {

// "match": the pattern must match starting at the first character.
inline bool matches_at_start_of(const QRegularExpression &re, QStringView text)
{
    return re.match(text, 0, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption)
        .hasMatch();
}

// "search": the first match anywhere.
inline bool contains_in(const QRegularExpression &re, QStringView text)
{
    return re.match(text).hasMatch();
}

} // namespace rules

#pragma once
// CHAT line normalisation and the whole-number rule of option fields: plain
// text work that every analysis shares, with no widgets.

#include "Lines.h"

#include <QString>
#include <QStringView>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace chat {

// Drops header lines ("@...") and joins each continuation line (TAB first)
// to the line kept before it, its TAB turned into one blank. A continuation
// of a header goes with the header; one with nothing kept before it is
// dropped.
QStringList normalize_lines(const QStringList &lines);

// The same on the lines of one input as views: the kept lines stay views
// into the text they came from, and only a line that is joined to a
// continuation it does not directly precede in that text is copied (pass
// an rvalue to let the text be changed in place).
Lines normalize_lines(Lines lines);

// Cleans one line: terminators, replacement codes (or, with use_postcodes,
// the replacement kept in place of the word), explanations, best guesses,
// error codes, angle quotes, time marks, special-form markers (kept when
// `remove_special_forms` is false), then the markup steps below.
QString normalize_line(const QString &line, bool use_postcodes = false, bool remove_special_forms = true);

// The same into `out`, whose text is replaced and whose capacity is reused:
// nothing is allocated when it is large enough. `line` must not be a view
// into `out`.
void normalize_line(QStringView line, QString &out, bool use_postcodes = false,
                    bool remove_special_forms = true);

// The size of what the first step of normalize_line (a final terminator
// with the white space before and after it) leaves of `line`.
qsizetype final_terminator_cut(QStringView line);

// The size of what the first two steps of normalize_line (a final
// terminator, then a terminator with the rest of the line after it) leave
// of `line`: both only cut off its end.
qsizetype terminator_cut(QStringView line);

// The markup steps that close normalize_line (pauses, leftover bracketed
// codes, "+" and "&=" tokens, punctuation tokens with their %mor and %gra
// items, scope brackets and marks), for analyses that clean lines their own
// way.
QString remove_markup(const QString &line);

// The same in place: `text` becomes what is left and keeps its capacity, so
// nothing is allocated for it.
void remove_markup_in_place(QString &text);

// A field is blank, or an optional sign and decimal digits with single
// underscores between digits.
bool validate_input(const QString &text);

// The whole number a field holds under the validate_input rule; none for a
// blank text, a text the rule refuses, or a number outside 64 bits.
std::optional<std::int64_t> to_whole(const QString &text);

} // namespace chat

#pragma once
// Reference forms of the text rules, written the plain way: every cleaning
// step is its regular expression applied to the whole line, with no
// shortcut. The fuzz targets compare the application's fast forms with
// these on every input (differential fuzzing); they must agree on all.

#include <QString>
#include <QStringList>

namespace reference {

// Header lines ("@...") dropped; a continuation line (first character TAB)
// joined, its TAB made a blank, to the last kept line; a continuation of a
// dropped header, or one before any kept line, is dropped with it.
QStringList normalize_lines(const QStringList &lines);

// The fourteen substitutions of the frame's line cleaning, in order.
QString normalize_line(const QString &line, bool use_postcodes);

// Steps 10 to 14 alone.
QString remove_markup(const QString &line);

} // namespace reference

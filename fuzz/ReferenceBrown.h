#pragma once
// Reference form of the Brown's morphemes counting and its rows, written the
// plain way: every test and cleaning step a regular expression, with no
// shortcut. The brown fuzz target compares the counting core with it.

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

namespace reference {

// The fourteen counts of one input's lines, in row order.
std::array<std::int64_t, 14> brown(const QStringList &lines);

// The row of one input: the last "/" piece of its name, quoted when it
// holds a comma, a double quote or a line break, then each count after a
// comma.
QString brown_row(const QString &input, const std::array<std::int64_t, 14> &counts);

} // namespace reference

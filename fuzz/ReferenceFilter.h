#pragma once
// The tier filter written the plain way, for differential fuzzing: every
// test a regular expression over the whole line, groups collected entry by
// entry, with no shortcut.

#include <QList>
#include <QString>
#include <QStringList>

namespace reference {

struct FilterRow {
    QString code; // "pho", "mor", ...
    QString text; // the row's match text
};

// The lines the filter writes for one input's normalised lines (the name
// line left out). Throws rules::PatternError when a match text, alone or in
// its pattern, does not compile.
QStringList filter(const QStringList &lines, const QString &speaker, const QString &main_text,
                   const QList<FilterRow> &rows, bool match_all);

} // namespace reference

#pragma once
// Transcript lines for the counting tests, written the way the frame hands
// them to an analysis. Qt Core only, so core tests can use it.

#include <QString>
#include <QStringList>

#include <initializer_list>

// Transcript lines as the frame hands them over from a file: each keeps its
// line break.
inline QStringList cha(std::initializer_list<const char *> lines)
{
    QStringList out;
    for (const char *line : lines)
        out.append(QString::fromUtf8(line) + u'\n');
    return out;
}

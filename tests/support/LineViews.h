#pragma once
// Test lines as the views the frame hands to an analysis's proc_views: the
// same lines in one text, for checking that a count from views equals the
// count from the list. Qt Core and the text core only.

#include "Lines.h"
#include "Normalize.h"

#include <QString>
#include <QStringList>

// The lines as views, normalised as the frame does it. Lines that end with
// a line break (a file's) are read as a file's bytes, a break followed by a
// blank inside a line coming back from a continuation line (TAB first)
// joined to it; lines without breaks (the input tab's) are split at "\n".
// Compare to_list() with the lines to see that they came through whole.
inline chat::Lines line_views(const QStringList &lines)
{
    if (lines.isEmpty())
        return chat::Lines();
    bool file_lines = false;
    for (const QString &line : lines)
        file_lines = file_lines || line.contains(u'\n');
    if (!file_lines)
        return chat::normalize_lines(chat::Lines::split_at_line_feeds(lines.join(u'\n')));
    QString text = lines.join(QString());
    text.replace(QStringLiteral("\n "), QStringLiteral("\n\t"));
    return chat::normalize_lines(chat::Lines::decode(text.toUtf8(), QStringLiteral("test lines")));
}

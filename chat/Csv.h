#pragma once
// Comma-separated result rows: how an input is named in a row, and how a
// text becomes one field of a row.

#include <QString>

namespace chat {

// One field of a comma-separated row: the text unchanged, or, when it holds
// a comma, a double quote or a line break, the text in double quotes with
// each inner double quote doubled, so that a row keeps its number of fields.
inline QString csv_field(const QString &text)
{
    bool quote = false;
    for (const QChar ch : text) {
        if (ch == u',' || ch == u'"' || ch == u'\n' || ch == u'\r') {
            quote = true;
            break;
        }
    }
    if (!quote)
        return text;
    QString field;
    field.reserve(text.size() + 2);
    field += u'"';
    for (const QChar ch : text) {
        if (ch == u'"')
            field += u'"';
        field += ch;
    }
    field += u'"';
    return field;
}

// The name of an input in a row: the text after the last "/" of its name (a
// file's name with its extension, without the folder); a name without "/",
// such as "Input tab", stays whole.
inline QString input_display_name(const QString &input)
{
    return input.mid(input.lastIndexOf(u'/') + 1);
}

} // namespace chat

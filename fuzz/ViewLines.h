#pragma once
// The lines of one fuzz input as views, made as the frame makes them (one
// decoded text, header lines dropped and continuations joined on the
// views), for the targets that check an analysis's count from views
// against its count from a list.

#include "Lines.h"
#include "Normalize.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace fuzzing {

// The normalised lines of the input's bytes as views: decoded in one pass
// for a transcript file, `text` (the bytes as fuzzing::decode gives them)
// split at "\n" for the input tab. Only for bytes that decode.
inline chat::Lines view_lines(const std::uint8_t *data, std::size_t size, const QString &text, bool input_tab)
{
    if (input_tab)
        return chat::normalize_lines(chat::Lines::split_at_line_feeds(text));
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data),
                                                     static_cast<qsizetype>(size));
    return chat::normalize_lines(chat::Lines::decode(bytes, QStringLiteral("fuzz input")));
}

} // namespace fuzzing

#pragma once
// What every fuzz target shares: turning the fuzzer's bytes into the lines
// an analysis receives, exactly as the frame makes them, and a few option
// bits taken from the front of the input.

#include "Lines.h"
#include "Normalize.h"
#include "TextRules.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace fuzzing {

// Option bytes taken off the front of the input; missing bytes read as 0.
class Options {
public:
    Options(const std::uint8_t *&data, std::size_t &size, std::size_t count)
    {
        for (std::size_t i = 0; i < count && i < sizeof bytes_; ++i) {
            if (size) {
                bytes_[i] = *data++;
                --size;
            }
        }
    }
    std::uint8_t byte(std::size_t i) const { return i < sizeof bytes_ ? bytes_[i] : 0; }
    bool bit(std::size_t i) const { return (byte(i / 8) >> (i % 8)) & 1u; }

private:
    std::uint8_t bytes_[8] = {};
};

// The text of a transcript file as the frame reads it: strict UTF-8 (an
// invalid input is none: the frame refuses such a file before any analysis
// sees it) with one leading byte-order mark dropped by the decoder.
inline std::optional<QString> decode(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data),
                                                     static_cast<qsizetype>(size));
    if (rules::first_invalid_utf8(bytes) >= 0)
        return std::nullopt;
    return rules::decode_utf8(bytes, QStringLiteral("fuzz input"));
}

// The raw lines of one input: a transcript file's lines keep their line
// breaks (universal line ends); the input tab's text is split at "\n".
inline QStringList raw_lines(const QString &text, bool input_tab)
{
    if (input_tab)
        return text.split(QLatin1Char('\n'), Qt::KeepEmptyParts);
    return rules::split_lines_keep_ends(text);
}

// The same lines as views, as a run hands them over: a transcript file's
// bytes (`data`, `size`) decoded into one text, or the input tab's text
// split at "\n"; normalised. A file's lines are decoded for the reader
// `tiers` stands for.
inline chat::Lines raw_views(const std::uint8_t *data, std::size_t size, const QString &text, bool input_tab,
                             const chat::TierChoice &tiers = {})
{
    if (input_tab)
        return chat::normalize_lines(chat::Lines::split_at_line_feeds(text));
    return chat::normalize_lines(chat::Lines::decode(
        QByteArrayView(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)),
        QStringLiteral("fuzz input"), tiers));
}

// A disagreement or a broken property: print what is needed to see it and
// stop, so the fuzzer keeps the input.
[[noreturn]] inline void fail(const char *what, const QString &input, const QString &got, const QString &want)
{
    std::fprintf(stderr, "%s\n  input: %s\n  got:   %s\n  want:  %s\n", what,
                 qPrintable(QString::fromLatin1(input.toUtf8().toPercentEncoding(" |*%:@[]<>()&+-~_$.,?!"))),
                 qPrintable(QString::fromLatin1(got.toUtf8().toPercentEncoding(" |*%:@[]<>()&+-~_$.,?!"))),
                 qPrintable(QString::fromLatin1(want.toUtf8().toPercentEncoding(" |*%:@[]<>()&+-~_$.,?!"))));
    std::abort();
}

} // namespace fuzzing

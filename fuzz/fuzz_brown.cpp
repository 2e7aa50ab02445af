// Fuzz target: the Brown's morphemes counting core (the fourteen counts of
// one input, and its row) over lines made as the frame makes them, checked
// against its plain regular-expression form.
//
// Input: one option byte (bit 0: the text is the input tab's rather than a
// transcript file's), then the text. The input's name is a folder and the
// text's first raw line, so names with commas, quotes and "/" come along.

#include "BrownCounts.h"
#include "FuzzSupport.h"
#include "Lines.h"
#include "Normalize.h"
#include "ReferenceBrown.h"

#include <array>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const fuzzing::Options options(data, size, 1);
    const auto text = fuzzing::decode(data, size);
    if (!text)
        return 0;
    const QStringList raw = fuzzing::raw_lines(*text, options.bit(0));
    const QStringList lines = chat::normalize_lines(raw);

    const morphemes::Counts got = morphemes::count_lines(lines);
    const std::array<std::int64_t, 14> want = reference::brown(lines);
    // The same lines as views of one decoded text, as the frame hands them
    // to the dialog, count the same.
    const chat::Lines views = fuzzing::raw_views(data, size, *text, options.bit(0));
    if (morphemes::count_lines(views) != got)
        fuzzing::fail("brown on views", lines.join(QString()), morphemes::result_row(QString(), morphemes::count_lines(views)),
                      morphemes::result_row(QString(), got));
    QString input = QStringLiteral("/data/transcripts/");
    if (!raw.isEmpty())
        input += raw.front().left(40);
    const QString got_row = morphemes::result_row(input, got);
    const QString want_row = reference::brown_row(input, want);
    if (got_row != want_row)
        fuzzing::fail("brown", lines.join(QString()), got_row, want_row);
    return 0;
}

// Fuzz target: the text core's line preparation (normalize_lines) and line
// cleaning (normalize_line with either flag, and without the special-form
// step; remove_markup), each checked against its plain regular-expression
// form.
//
// Input: one option byte (bit 0: the text is the input tab's rather than a
// transcript file's), then the text.

#include "FuzzSupport.h"
#include "Normalize.h"
#include "Reference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const fuzzing::Options options(data, size, 1);
    const auto text = fuzzing::decode(data, size);
    if (!text)
        return 0;
    const QStringList raw = fuzzing::raw_lines(*text, options.bit(0));
    const QStringList before = raw;

    const QStringList lines = chat::normalize_lines(raw);
    if (raw != before)
        fuzzing::fail("normalize_lines changed its argument", raw.join(QString()), raw.join(QString()),
                      before.join(QString()));
    const QStringList want = reference::normalize_lines(raw);
    if (lines != want)
        fuzzing::fail("normalize_lines", raw.join(QLatin1Char('|')), lines.join(QLatin1Char('|')),
                      want.join(QLatin1Char('|')));

    // Every kept line, every raw line (headers and continuations too) and
    // the whole text as one line with its physical lines inside.
    QStringList cases = lines;
    cases += raw;
    cases.append(*text);
    for (const QString &line : cases) {
        for (const bool flag : {false, true}) {
            const QString got = chat::normalize_line(line, flag);
            const QString ref = reference::normalize_line(line, flag);
            if (got != ref)
                fuzzing::fail(flag ? "normalize_line, use_postcodes true" : "normalize_line", line, got, ref);
        }
        const QString kept = chat::normalize_line(line, false, false);
        const QString kept_ref = reference::normalize_line(line, false, false);
        if (kept != kept_ref)
            fuzzing::fail("normalize_line, special forms kept", line, kept, kept_ref);
        const QString got = chat::remove_markup(line);
        const QString ref = reference::remove_markup(line);
        if (got != ref)
            fuzzing::fail("remove_markup", line, got, ref);
    }
    return 0;
}

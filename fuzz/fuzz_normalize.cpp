// Fuzz target: the text core's line preparation (normalize_lines) and line
// cleaning (normalize_line with either flag, and without the special-form
// step; remove_markup), each checked against its plain regular-expression
// form; the lines as views (decoded in one pass, normalised on views)
// against decoding, splitting and normalising a list.
//
// Input: one option byte (bit 0: the text is the input tab's rather than a
// transcript file's), then the text.

#include "Lines.h"
#include "FuzzSupport.h"
#include "Normalize.h"
#include "Reference.h"

namespace {

// The lines of the bytes as views, or the failure's text.
QStringList view_lines(const QByteArray &bytes, QString &failure)
{
    try {
        return chat::Lines::decode(bytes, QStringLiteral("fuzz input")).to_list();
    } catch (const rules::TextFileError &e) {
        failure = QString::fromUtf8(e.what());
        return {};
    }
}

QStringList list_lines(const QByteArray &bytes, QString &failure)
{
    try {
        return rules::split_lines_keep_ends(rules::decode_utf8(bytes, QStringLiteral("fuzz input")));
    } catch (const rules::TextFileError &e) {
        failure = QString::fromUtf8(e.what());
        return {};
    }
}

void check_views(const std::uint8_t *data, std::size_t size, bool input_tab, const QString &text)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data),
                                                     static_cast<qsizetype>(size));
    QString got_failure, want_failure;
    const QStringList got = view_lines(bytes, got_failure);
    const QStringList want = list_lines(bytes, want_failure);
    if (got != want || got_failure != want_failure)
        fuzzing::fail("Lines::decode", QString::fromLatin1(bytes.toPercentEncoding()),
                      got.join(QLatin1Char('|')) + got_failure, want.join(QLatin1Char('|')) + want_failure);
    if (!want_failure.isEmpty())
        return;
    const chat::Lines raw = input_tab ? chat::Lines::split_at_line_feeds(text)
                                      : chat::Lines::decode(bytes, QStringLiteral("fuzz input"));
    const QStringList joined = chat::normalize_lines(raw).to_list();
    const QStringList reference = chat::normalize_lines(raw.to_list());
    if (joined != reference)
        fuzzing::fail("normalize_lines on views", raw.to_list().join(QLatin1Char('|')),
                      joined.join(QLatin1Char('|')), reference.join(QLatin1Char('|')));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const fuzzing::Options options(data, size, 1);
    const auto text = fuzzing::decode(data, size);
    check_views(data, size, options.bit(0), text.value_or(QString()));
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
    QString buffer; // reused from line to line, as a counting loop does
    for (const QString &line : cases) {
        for (const bool flag : {false, true}) {
            const QString got = chat::normalize_line(line, flag);
            const QString ref = reference::normalize_line(line, flag);
            if (got != ref)
                fuzzing::fail(flag ? "normalize_line, use_postcodes true" : "normalize_line", line, got, ref);
            chat::normalize_line(QStringView(line), buffer, flag);
            if (buffer != ref)
                fuzzing::fail("normalize_line into a buffer", line, buffer, ref);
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

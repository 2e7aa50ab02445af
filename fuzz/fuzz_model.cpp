// Fuzz target: the comparison match (the core's match and result_lines)
// over lines made as the frame makes them, against the plain
// regular-expression form, with the options the dialog's speaker and tier
// boxes and filter fields give.
//
// Input: three option bytes (byte 0: bit 0 input tab, bits 1-3 speaker;
// byte 1: base tier (bits 0-2) and comparison tier (bits 3-5); byte 2: base
// filter (bits 0-3) and comparison filter (bits 4-7)), then the text.

#include "ComparisonMatch.h"
#include "FuzzSupport.h"
#include "Lines.h"
#include "Normalize.h"
#include "Reference.h"
#include "Words.h"

namespace {

QString describe(const reference::Match &m)
{
    QString s;
    for (qsizetype i = 0; i < m.bases.size(); ++i) {
        s += m.bases[i] + QLatin1Char(':');
        for (const auto &[word, n] : m.pairs[i])
            s += QLatin1Char(' ') + word + QLatin1Char('x') + QString::number(n);
        s += QLatin1Char(';');
    }
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const fuzzing::Options options(data, size, 3);
    const auto text = fuzzing::decode(data, size);
    if (!text)
        return 0;
    const QStringList lines = chat::normalize_lines(fuzzing::raw_lines(*text, options.bit(0)));
    // The same lines as views of one decoded text, as the frame hands them
    // to the dialog.
    const chat::Lines views = fuzzing::raw_views(data, size, *text, options.bit(0));

    static const char16_t *const filters[] = {u"", u"", u"", u"", u"^v", u"v|", u"o", u" a ", u"\u00e9",
                                              u"x{2}", u"(?i)N", u"^$", u"\\d", u"[", u"\\", u"a)"};
    const int speaker = (options.byte(0) >> 1 & 7) % 6;
    const int base = options.byte(1) % 8 % 5;
    const int compare = (options.byte(1) >> 3) % 8 % 5;
    // The tier boxes' codes: the main line (empty for the core, "Main" for
    // the reference), then the dependent tiers.
    const QString base_code = chat::sub_tier_codes()[base];
    const QString compare_code = chat::sub_tier_codes()[compare];
    const auto named = [](const QString &code) { return code.isEmpty() ? QStringLiteral("Main") : code; };
    const comparison::MatchOptions match_options{chat::speaker_codes()[speaker], base_code, compare_code,
                                            QString::fromUtf16(filters[options.byte(2) & 15]),
                                            QString::fromUtf16(filters[options.byte(2) >> 4])};
    const reference::MatchOptions o{match_options.speaker, named(base_code), named(compare_code), match_options.base_filter,
                                    match_options.comparison_filter};
    bool got_error = false, want_error = false;
    comparison::MatchTable got;
    reference::Match want;
    try {
        got = comparison::match(lines, match_options);
    } catch (const rules::PatternError &) {
        got_error = true;
    }
    try {
        want = reference::match(lines, o);
    } catch (const rules::PatternError &) {
        want_error = true;
    }
    if (got_error != want_error)
        fuzzing::fail("match: invalid filter", lines.join(QString()), got_error ? "error" : "no error",
                      want_error ? "error" : "no error");
    bool views_error = false;
    comparison::MatchTable from_views;
    try {
        from_views = comparison::match(views, match_options);
    } catch (const rules::PatternError &) {
        views_error = true;
    }
    if (views_error != got_error)
        fuzzing::fail("match on views: invalid filter", lines.join(QString()), views_error ? "error" : "no error",
                      got_error ? "error" : "no error");
    if (got_error)
        return 0;
    const auto table_text = [](const comparison::MatchTable &table) {
        reference::Match m;
        m.bases = table.bases();
        for (qsizetype i = 0; i < table.size(); ++i)
            m.pairs.append(table.pairs_at(i));
        return describe(m);
    };
    if (table_text(from_views) != table_text(got))
        fuzzing::fail("match on views", lines.join(QString()), table_text(from_views), table_text(got));
    // The lines of a file as the frame decodes them for the match: the
    // lines the match does not look into cut to their labels.
    const comparison::MatchTable from_chosen = comparison::match(
        fuzzing::raw_views(data, size, *text, options.bit(0), comparison::tiers_read(match_options)), match_options);
    if (table_text(from_chosen) != table_text(got))
        fuzzing::fail("match on the lines chosen", lines.join(QString()), table_text(from_chosen), table_text(got));
    reference::Match have;
    have.bases = got.bases();
    for (qsizetype i = 0; i < got.size(); ++i)
        have.pairs.append(got.pairs_at(i));
    const QString args = o.speaker + QLatin1Char('/') + o.base_tier + QLatin1Char('/') + o.compare_tier
        + QStringLiteral(" filters \"") + o.base_filter + QStringLiteral("\" \"") + o.compare_filter
        + QStringLiteral("\"\n");
    if (!(have == want))
        fuzzing::fail("match", args + lines.join(QString()), describe(have), describe(want));
    const QStringList got_lines = comparison::result_lines(got);
    const QStringList want_lines = reference::match_lines(want);
    if (got_lines != want_lines)
        fuzzing::fail("result_lines", args + lines.join(QString()), got_lines.join(QLatin1Char('\n')),
                      want_lines.join(QLatin1Char('\n')));
    return 0;
}

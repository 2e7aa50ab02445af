// Fuzz target: the tier filter's core (filtering::filter_lines) over lines
// made as the frame makes them, against its plain regular-expression form.
//
// Input: five option bytes (byte 0: bit 0 input tab, bit 1 all sub-tiers,
// bits 2-4 speaker; bytes 1-3: one sub-tier row each, its tier in bits 0-2
// and its text in bits 3-7; byte 4: the main text in bits 0-4), then the
// text.

#include "FuzzSupport.h"
#include "Lines.h"
#include "Normalize.h"
#include "ReferenceFilter.h"
#include "TierFilter.h"

namespace {

// Six speaker codes of the dialog and one with a letter whose case partner
// lies outside ASCII (s: U+017F).
const char16_t *const speakers[] = {u"CHI", u"MOT", u"FAT", u"INV", u"PAR", u"OPE", u"SIS", u"CHI"};
// No tier, the four tier codes, one with k (U+212A), two unused.
const char16_t *const tier_codes[] = {u"", u"pho", u"mor", u"gra", u"mod", u"kit", u"", u""};
const char16_t *const texts[32] = {
    u"", u"", u" ", u"go", u"cookie|juice", u"a|", u"|", u"^x", u"\\s", u"(?i)N", u"o$", u"\\.", u"[",
    u"a)|(b", u"\\Qa", u"\u00e9", u".", u"\\n", u"x{2}", u" \u212a ", u"(a)\\1", u"\\z", u"(?x) o # c",
    u"[^ ]+ [^ ]+", u"\\S$", u"(?=.*o)", u"i", u"^", u"(?<=\t)g", u"\\bno\\b", u"\\d", u"\\t"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const fuzzing::Options options(data, size, 5);
    const auto text = fuzzing::decode(data, size);
    if (!text)
        return 0;
    const QStringList lines = chat::normalize_lines(fuzzing::raw_lines(*text, options.bit(0)));

    filtering::FilterOptions o;
    o.match_all = options.bit(1);
    o.speaker = QString::fromUtf16(speakers[(options.byte(0) >> 2) & 7]);
    o.main_text = QString::fromUtf16(texts[options.byte(4) & 31]);
    QList<reference::FilterRow> rows;
    for (std::size_t row = 1; row <= 3; ++row) {
        const QString code = QString::fromUtf16(tier_codes[options.byte(row) & 7]);
        if (code.isEmpty())
            continue;
        const QString t = QString::fromUtf16(texts[options.byte(row) >> 3]);
        o.sub_tiers.append(filtering::SubTierRule{code, t});
        rows.append(reference::FilterRow{code, t});
    }

    QString args = o.speaker + QStringLiteral(" \"") + o.main_text + u'"';
    for (const auto &row : rows)
        args += u' ' + row.code + QStringLiteral(" \"") + row.text + u'"';
    args += o.match_all ? QStringLiteral(" all\n") : QStringLiteral(" any\n");

    bool got_error = false, want_error = false;
    QStringList got, want;
    try {
        got = filtering::filter_lines(lines, o);
    } catch (const rules::PatternError &) {
        got_error = true;
    }
    try {
        want = reference::filter(lines, o.speaker, o.main_text, rows, o.match_all);
    } catch (const rules::PatternError &) {
        want_error = true;
    }
    if (got_error != want_error)
        fuzzing::fail("filter: invalid match text", args + lines.join(QString()), got_error ? "error" : "no error",
                      want_error ? "error" : "no error");
    if (got != want)
        fuzzing::fail("filter", args + lines.join(QString()), got.join(QStringLiteral("\n~")),
                      want.join(QStringLiteral("\n~")));
    if (got_error)
        return 0;
    // The same lines as views of one decoded text, as the frame hands them
    // to the dialog, give the same lines.
    const chat::Lines views = fuzzing::raw_views(data, size, *text, options.bit(0));
    const QStringList from_views = filtering::TierFilter(o).filter(views);
    if (from_views != got)
        fuzzing::fail("filter on views", args + lines.join(QString()), from_views.join(QStringLiteral("\n~")),
                      got.join(QStringLiteral("\n~")));
    // A file decoded for the filter's choice of dependent tiers gives the
    // same lines.
    if (!options.bit(0)) {
        const QStringList chosen =
            filtering::TierFilter(o).filter(fuzzing::raw_views(data, size, *text, false, filtering::tiers_read(o)));
        if (chosen != got)
            fuzzing::fail("filter, tiers chosen", args + lines.join(QString()), chosen.join(QStringLiteral("\n~")),
                          got.join(QStringLiteral("\n~")));
    }
    return 0;
}

// Fuzz target: the turn counting of the MLT analysis (the core's calc_mlt) over lines
// made as the frame makes them, checked against its plain
// regular-expression form; the count from the lines as views against the
// count from the list.
//
// Input: six option bytes (Codes.h; flags: bit 0 leave unintelligible
// words uncounted, bit 1 leave out unintelligible utterances, bit 2 leave
// out turns without words, bit 3 Seconds mode), then the text of one
// transcript or of the input tab.

#include "Codes.h"
#include "FuzzSupport.h"
#include "MltCount.h"
#include "Normalize.h"
#include "Reference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const fuzzing::Options options(data, size, 6);
    const auto text = fuzzing::decode(data, size);
    if (!text)
        return 0;
    fuzzing::CountOptions o = fuzzing::count_options(options, 999999);
    // The dialog always counts the speaker's main lines; other tiers are
    // the routine's own generality.
    if (!(o.flags & 0x80))
        o.sub_tier = o.main_tier;
    const QStringList lines = chat::normalize_lines(fuzzing::raw_lines(*text, o.input_tab));

    const length::MltOptions mlt_options{o.main_tier, o.sub_tier, o.skip,    o.max_utts,
                                         o.flag(0),   o.flag(1),   o.flag(2), o.flag(3)};
    const length::MltFigures got = length::calc_mlt(lines, mlt_options);
    const length::MltFigures from_views =
        length::calc_mlt(fuzzing::raw_views(data, size, *text, o.input_tab), mlt_options);
    // A file decoded for the count's choice of dependent tiers counts the same.
    if (!o.input_tab) {
        const length::MltFigures chosen = length::calc_mlt(
            fuzzing::raw_views(data, size, *text, false, length::tiers_read(mlt_options)), mlt_options);
        if (!(chosen == from_views))
            fuzzing::fail("calc_mlt, tiers chosen", o.describe() + QLatin1Char('\n') + lines.join(QString()),
                          chosen.total.text() + QLatin1Char(' ') + chosen.std_dev.text(),
                          from_views.total.text() + QLatin1Char(' ') + from_views.std_dev.text());
    }
    const reference::Counts want = reference::calc_mlt(lines, o.main_tier, o.sub_tier, o.skip, o.max_utts,
                                                       o.flag(0), o.flag(1), o.flag(2), o.flag(3));
    const reference::Counts have{got.total, got.turns, got.std_dev};
    if (!(have == want))
        fuzzing::fail("calc_mlt", o.describe() + QLatin1Char('\n') + lines.join(QString()),
                      have.total.text() + QLatin1Char(' ') + QString::number(have.count) + QLatin1Char(' ') + have.std_dev.text(),
                      want.total.text() + QLatin1Char(' ') + QString::number(want.count) + QLatin1Char(' ') + want.std_dev.text());
    if (!(from_views == got))
        fuzzing::fail("calc_mlt on views", o.describe() + QLatin1Char('\n') + lines.join(QString()),
                      from_views.total.text() + QLatin1Char(' ') + QString::number(from_views.turns)
                          + QLatin1Char(' ') + from_views.std_dev.text(),
                      got.total.text() + QLatin1Char(' ') + QString::number(got.turns) + QLatin1Char(' ')
                          + got.std_dev.text());
    return 0;
}

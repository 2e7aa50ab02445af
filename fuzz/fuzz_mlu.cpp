// Fuzz target: the utterance counting of the MLU analysis (the core's
// calc_mlu) over lines made as the frame makes them, checked against its plain
// regular-expression form; the count from the lines as views against the
// count from the list.
//
// Input: six option bytes (Codes.h; flags: bit 0 leave out unintelligible
// utterances, bit 1 five longest), then the text of one transcript or of
// the input tab.

#include "Codes.h"
#include "FuzzSupport.h"
#include "MluCount.h"
#include "Normalize.h"
#include "Reference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const fuzzing::Options options(data, size, 6);
    const auto text = fuzzing::decode(data, size);
    if (!text)
        return 0;
    const fuzzing::CountOptions o = fuzzing::count_options(options, 999999);
    const QStringList lines = chat::normalize_lines(fuzzing::raw_lines(*text, o.input_tab));

    const length::MluOptions mlu_options{o.main_tier, o.sub_tier, o.skip, o.max_utts, o.flag(0), o.flag(1)};
    const length::MluFigures got = length::calc_mlu(lines, mlu_options);
    const length::MluFigures from_views =
        length::calc_mlu(fuzzing::raw_views(data, size, *text, o.input_tab), mlu_options);
    // A file decoded for the count's choice of dependent tiers counts the same.
    if (!o.input_tab) {
        const length::MluFigures chosen = length::calc_mlu(
            fuzzing::raw_views(data, size, *text, false, length::tiers_read(mlu_options)), mlu_options);
        if (!(chosen == from_views))
            fuzzing::fail("calc_mlu, tiers chosen", o.describe() + QLatin1Char('\n') + lines.join(QString()),
                          QString::number(chosen.total) + QLatin1Char(' ') + chosen.std_dev.text(),
                          QString::number(from_views.total) + QLatin1Char(' ') + from_views.std_dev.text());
    }
    const reference::Counts want =
        reference::calc_mlu(lines, o.main_tier, o.sub_tier, o.skip, o.max_utts, o.flag(0), o.flag(1));
    const reference::Counts have{rules::Figure(got.total), got.utterances, got.std_dev};
    if (!(have == want))
        fuzzing::fail("calc_mlu", o.describe() + QLatin1Char('\n') + lines.join(QString()),
                      have.total.text() + QLatin1Char(' ') + QString::number(have.count) + QLatin1Char(' ') + have.std_dev.text(),
                      want.total.text() + QLatin1Char(' ') + QString::number(want.count) + QLatin1Char(' ') + want.std_dev.text());
    if (!(from_views == got))
        fuzzing::fail("calc_mlu on views", o.describe() + QLatin1Char('\n') + lines.join(QString()),
                      QString::number(from_views.total) + QLatin1Char(' ') + QString::number(from_views.utterances)
                          + QLatin1Char(' ') + from_views.std_dev.text(),
                      QString::number(got.total) + QLatin1Char(' ') + QString::number(got.utterances)
                          + QLatin1Char(' ') + got.std_dev.text());
    return 0;
}

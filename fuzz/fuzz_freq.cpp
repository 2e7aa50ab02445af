// Fuzz target: the word frequency counting core (counts and the results
// file's block) over lines made as the frame makes them, checked against
// its plain regular-expression form.
//
// Input: three option bytes, then the text of one transcript or of the
// input tab.
//   byte 0: bit 0 input tab; bits 1-3 speaker; bits 4-5 mode (0 and 3
//           words, 1 morphemes, 2 lemmas); bit 6 alphabetical order
//   byte 1: bits 0-2 pattern; bits 3-5 word list
//   byte 2: top limit: bits 0-2 none, 0, -1 or a cut (1 to 6, from bits 3-7)

#include "FrequencyCount.h"
#include "FrequencyReport.h"
#include "FuzzSupport.h"
#include "Normalize.h"
#include "ReferenceFrequency.h"
#include "TextRules.h"

namespace {

QString describe(const frequency::Counts &c)
{
    QStringList out;
    for (qsizetype i = 0; i < c.words.size(); ++i)
        out.append(c.words[i] + QLatin1Char('=') + QString::number(c.counts[i]));
    return out.join(QStringLiteral(" ; ")) + QStringLiteral(" tokens ") + QString::number(c.tokens);
}

QString describe(const reference::FreqCounts &c)
{
    return describe(frequency::Counts{c.words, c.counts, c.tokens});
}

std::optional<std::int64_t> top(std::uint8_t b)
{
    switch (b % 8) {
    case 0: return std::nullopt;
    case 1: return 0;
    case 2: return -1;
    default: return (b >> 3) % 6 + 1;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const fuzzing::Options bytes(data, size, 3);
    const auto text = fuzzing::decode(data, size);
    if (!text)
        return 0;
    static const char16_t *const speakers[] = {u"CHI", u"MOT", u"FAT", u"INV", u"CH", u"C.I", u"Ä", u""};
    static const char16_t *const patterns[] = {u"", u"og", u"^[a-z]+$", u"\\|", u"(", u" ", u"e", u"[~&]"};
    const std::optional<QStringList> lists[] = {
        std::nullopt,
        QStringList(),
        QStringList{QStringLiteral("dog"), QStringLiteral("the"), QStringLiteral("I")},
        QStringList{QStringLiteral("n|dog"), QStringLiteral("~cop|be&3S"), QStringLiteral("be"), QStringLiteral("it")},
    };

    const std::uint8_t b0 = bytes.byte(0);
    const bool input_tab = b0 & 1u;
    frequency::Options o;
    o.speaker = QString::fromUtf16(speakers[b0 >> 1 & 7u]);
    const unsigned mode = b0 >> 4 & 3u;
    o.mode = mode == 1 ? frequency::Mode::Morphemes : mode == 2 ? frequency::Mode::Lemmas : frequency::Mode::Words;
    o.order = b0 & 0x40u ? frequency::Order::Alphabetically : frequency::Order::ByFrequency;
    o.pattern = QString::fromUtf16(patterns[bytes.byte(1) & 7u]);
    o.word_list = lists[(bytes.byte(1) >> 3 & 7u) % 4];
    o.top = top(bytes.byte(2));
    const reference::FreqMode ref_mode = mode == 1 ? reference::FreqMode::Morphemes
        : mode == 2                                ? reference::FreqMode::Lemmas
                                                   : reference::FreqMode::Words;

    const QStringList lines = chat::normalize_lines(fuzzing::raw_lines(*text, input_tab));
    const QString input = lines.join(QString());
    const QString options = QStringLiteral("speaker \"%1\" mode %2 pattern \"%3\" list %4 top %5 order %6")
                                .arg(o.speaker)
                                .arg(mode)
                                .arg(o.pattern)
                                .arg(bytes.byte(1) >> 3 & 3u)
                                .arg(o.top ? QString::number(*o.top) : QStringLiteral("none"))
                                .arg(b0 & 0x40u ? 1 : 0);

    std::optional<frequency::Counts> got;
    std::optional<reference::FreqCounts> want;
    try {
        got = frequency::count(lines, o);
    } catch (const rules::PatternError &) {
    }
    try {
        want = reference::freq(lines, o.speaker, ref_mode, o.pattern, o.word_list);
    } catch (const rules::PatternError &) {
    }
    if (got.has_value() != want.has_value())
        fuzzing::fail("freq: only one side failed on the pattern", options + u'\n' + input,
                      got ? describe(*got) : QStringLiteral("pattern error"),
                      want ? describe(*want) : QStringLiteral("pattern error"));
    if (!got)
        return 0;
    // The views of a run count the same as the list.
    const frequency::Counts viewed = frequency::count(fuzzing::raw_views(data, size, *text, input_tab), o);
    if (viewed != *got)
        fuzzing::fail("freq views", options + u'\n' + input, describe(viewed), describe(*got));
    // A file decoded for the count's choice of dependent tiers counts the same.
    if (!input_tab) {
        const frequency::Counts chosen =
            frequency::count(fuzzing::raw_views(data, size, *text, false, frequency::tiers_read(o)), o);
        if (chosen != *got)
            fuzzing::fail("freq, tiers chosen", options + u'\n' + input, describe(chosen), describe(*got));
    }
    if (got->words != want->words || got->counts != want->counts || got->tokens != want->tokens)
        fuzzing::fail("freq counts", options + u'\n' + input, describe(*got), describe(*want));

    const bool ratio = o.pattern.isEmpty() && !(o.word_list && !o.word_list->isEmpty()) && o.top.value_or(0) == 0;
    const QString block = frequency::report(QStringLiteral("in"), *got, o).file;
    const QString expected = reference::freq_file_block(QStringLiteral("in"), *want,
                                                        o.order == frequency::Order::ByFrequency,
                                                        o.top.value_or(0), ratio);
    if (block != expected)
        fuzzing::fail("freq report", options + u'\n' + input, block, expected);
    return 0;
}

// Fuzz target: the four length tables (the core's LengthTables) over lines
// made as the frame makes them: the one-pass count against each table
// counted on its own, against the count from the lines as views (a file's
// decoded whole and for the tables' choice of tiers) and against
// the plain regular-expression form, and the table layout and the result
// lines of an input (its name first) against their written form.
//
// Input: three option bytes (byte 0: bit 0 input tab, bit 1 count
// unintelligible words; byte 1: the maximum; byte 2: the speaker whose row
// is written), then the text.

#include "FuzzSupport.h"
#include "LengthTables.h"
#include "Normalize.h"
#include "Reference.h"

#include <limits>

namespace {

reference::LengthTable plain(const length::CountTable &t)
{
    reference::LengthTable r;
    r.codes = t.codes();
    for (qsizetype i = 0; i < t.size(); ++i)
        r.rows.append(t.counts_at(i));
    return r;
}

QString describe(const reference::LengthTable &t)
{
    QString s;
    for (qsizetype i = 0; i < t.codes.size(); ++i) {
        s += t.codes[i] + QLatin1Char(':');
        for (const auto &[length, n] : t.rows[i])
            s += QLatin1Char(' ') + QString::number(length) + QLatin1Char('x') + QString::number(n);
        s += QLatin1Char(';');
    }
    return s;
}

void same(const char *what, const QStringList &lines, const reference::LengthTable &got,
          const reference::LengthTable &want)
{
    if (!(got == want))
        fuzzing::fail(what, lines.join(QString()), describe(got), describe(want));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const fuzzing::Options options(data, size, 3);
    const auto text = fuzzing::decode(data, size);
    if (!text)
        return 0;
    const QStringList lines = chat::normalize_lines(fuzzing::raw_lines(*text, options.bit(0)));
    const bool unint = options.bit(1);
    const std::uint8_t m = options.byte(1);
    length::Maximum maximum;
    if (m >= 0xF0)
        maximum = m == 0xFF ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    else if (m & 1u)
        maximum = static_cast<std::int64_t>(m >> 1) % 16 - 2;
    static const char16_t *const speakers[] = {u"", u"CHI", u"MOT", u"SIS", u"X", u"CHIX"};
    const QString do_tier = QString::fromUtf16(speakers[options.byte(2) % 6]);

    const length::Tables all = length::all_lengths(lines, maximum, unint);
    const reference::LengthTables want = reference::lengths(lines, maximum, unint);
    same("words by length", lines, plain(all.words), want.words);
    same("utterances by length", lines, plain(all.utts), want.utts);
    same("turns by utterances", lines, plain(all.turn_utts), want.turn_utts);
    same("turns by words", lines, plain(all.turn_words), want.turn_words);

    // The count from the lines as views agrees with the count from the list.
    const length::Tables viewed =
        length::all_lengths(fuzzing::raw_views(data, size, *text, options.bit(0)), maximum, unint);
    same("words by length on views", lines, plain(viewed.words), want.words);
    same("utterances by length on views", lines, plain(viewed.utts), want.utts);
    same("turns by utterances on views", lines, plain(viewed.turn_utts), want.turn_utts);
    same("turns by words on views", lines, plain(viewed.turn_words), want.turn_words);

    // A file's dependent tiers, which the tables never read, need not be
    // decoded.
    if (!options.bit(0)) {
        const length::Tables chosen = length::all_lengths(
            fuzzing::raw_views(data, size, *text, false, length::tiers_read()), maximum, unint);
        same("words by length, tiers chosen", lines, plain(chosen.words), want.words);
        same("utterances by length, tiers chosen", lines, plain(chosen.utts), want.utts);
        same("turns by utterances, tiers chosen", lines, plain(chosen.turn_utts), want.turn_utts);
        same("turns by words, tiers chosen", lines, plain(chosen.turn_words), want.turn_words);
    }

    // The single tables agree with the one-pass count.
    same("word_lengths", lines, plain(length::word_lengths(lines, maximum)), want.words);
    same("utt_lengths", lines, plain(length::utt_lengths(lines, maximum, unint)), want.utts);
    same("turn_lengths_utts", lines, plain(length::turn_lengths_utts(lines, maximum)), want.turn_utts);
    same("turn_lengths_words", lines, plain(length::turn_lengths_words(lines, maximum, unint)),
         want.turn_words);

    const length::CountTable *tables[] = {&all.words, &all.utts, &all.turn_utts, &all.turn_words};
    const reference::LengthTable *wanted[] = {&want.words, &want.utts, &want.turn_utts, &want.turn_words};
    for (int i = 0; i < 4; ++i) {
        const QStringList got_lines = length::table_lines(*tables[i], maximum, do_tier);
        const QStringList want_lines = reference::length_table_lines(*wanted[i], maximum, do_tier);
        if (got_lines != want_lines)
            fuzzing::fail("table_lines", lines.join(QString()), got_lines.join(QLatin1Char('\n')),
                          want_lines.join(QLatin1Char('\n')));
    }

    // The whole result of the input, its name first.
    const QString name = options.bit(0) ? QStringLiteral("Input tab") : QStringLiteral("/corpus/a b.cha");
    const QStringList got_block = length::input_lines(name, all, maximum, do_tier);
    const QStringList want_block = reference::length_input_lines(name, want, maximum, do_tier);
    if (got_block != want_block)
        fuzzing::fail("input_lines", lines.join(QString()), got_block.join(QLatin1Char('\n')),
                      want_block.join(QLatin1Char('\n')));
    return 0;
}

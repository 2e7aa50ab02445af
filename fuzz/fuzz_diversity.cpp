// Fuzz target: the token extraction of the lexical-diversity analysis
// (diversity::get_words) over lines made as the frame makes them, checked
// against its plain regular-expression form: the same tokens and the same
// result lines, also from a file's lines as views decoded for the run's
// choice of dependent tiers.
//
// Input: one option byte (bits 0-1 the mode: stems, lemmas, words, words;
// bits 2-4 the speaker, one of the chooser's codes; bit 5 input tab), then
// the text of one transcript or of the input tab.

#include "DiversityCore.h"
#include "FuzzSupport.h"
#include "Normalize.h"
#include "ReferenceDiversity.h"
#include "Words.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const fuzzing::Options options(data, size, 1);
    const auto text = fuzzing::decode(data, size);
    if (!text)
        return 0;
    const std::uint8_t b = options.byte(0);
    static const diversity::Mode modes[] = {diversity::Mode::Stems, diversity::Mode::Lemmas, diversity::Mode::Words,
                                            diversity::Mode::Words};
    static const char *const names[] = {"stems", "lemmas", "words", "words"};
    const diversity::Mode mode = modes[b & 3u];
    const QString use = QString::fromLatin1(names[b & 3u]);
    const QString speaker = chat::speaker_codes()[(b >> 2 & 7u) % chat::speaker_codes().size()];
    const QStringList lines = chat::normalize_lines(fuzzing::raw_lines(*text, b & 32u));

    QStringList written;
    const QStringList tokens =
        diversity::get_words(lines, speaker, mode, [&written](const QString &l) { written.append(l); });
    const reference::DiversityWords want = reference::diversity_words(lines, speaker, use);
    const QString context = use + u' ' + speaker + u'\n' + lines.join(QString());
    if (tokens != want.tokens)
        fuzzing::fail("diversity tokens", context, tokens.join(u'|'), want.tokens.join(u'|'));
    if (written != want.lines)
        fuzzing::fail("diversity lines", context, written.join(u'|'), want.lines.join(u'|'));
    for (const QString &t : tokens)
        if (t.isEmpty() || t.contains(u' '))
            fuzzing::fail("diversity token shape", context, t, QStringLiteral("a token without blanks"));
    // A file's lines as views, decoded for the run's choice of dependent
    // tiers, give the same tokens and lines.
    if (!(b & 32u)) {
        QStringList chosen_written;
        const QStringList chosen = diversity::get_words(
            fuzzing::raw_views(data, size, *text, false, diversity::tiers_read({speaker, mode})), speaker, mode,
            [&chosen_written](const QString &l) { chosen_written.append(l); });
        if (chosen != tokens || chosen_written != written)
            fuzzing::fail("diversity, tiers chosen", context, chosen.join(u'|') + u'\n' + chosen_written.join(u'|'),
                          tokens.join(u'|') + u'\n' + written.join(u'|'));
    }
    return 0;
}

// The utterance counting of the MLU analysis: which lines open, close and
// make an utterance of the speaker, how each is cleaned and which of its
// items count. One walk serves the lines as a list and as views; a line is
// cleaned into buffers kept for the whole input, so counting allocates
// nothing per line.

#include "MluCount.h"

#include "LengthRules.h"
#include "Normalize.h"
#include "Words.h"

#include <QLatin1StringView>
#include <QList>

#include <algorithm>
#include <numeric>

namespace {

// A filler item: "hm", "oh", "uh", "ah" or "rah", bare or with the "co|"
// of its %mor form. Compared in place, as the few characters they are.
bool is_filler(QStringView item)
{
    const char16_t *c = item.utf16();
    qsizetype n = item.size();
    if (n >= 3 && c[0] == u'c' && c[1] == u'o' && c[2] == u'|') {
        c += 3;
        n -= 3;
    }
    if (n == 2)
        return (c[1] == u'h' && (c[0] == u'o' || c[0] == u'u' || c[0] == u'a')) || (c[0] == u'h' && c[1] == u'm');
    return n == 3 && c[0] == u'r' && c[1] == u'a' && c[2] == u'h';
}

// The item holds a grammatical suffix: "-PAST", "-PRESP", "-PL", "-3S",
// "-CP", "-SP" or "-POSS" anywhere in it ("-PASTP" holds "-PAST"). Each
// begins at a "-", so only the text after each "-" is compared.
bool has_suffix(QStringView item)
{
    static const QLatin1StringView suffixes[] = {
        QLatin1StringView("PAST"), QLatin1StringView("PRESP"), QLatin1StringView("PL"),
        QLatin1StringView("3S"), QLatin1StringView("CP"), QLatin1StringView("SP"),
        QLatin1StringView("POSS"),
    };
    const char16_t *c = item.utf16();
    const qsizetype n = item.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (c[i] != u'-')
            continue;
        const qsizetype left = n - i - 1;
        for (QLatin1StringView suffix : suffixes) {
            if (suffix.size() <= left && std::equal(suffix.begin(), suffix.end(), c + i + 1,
                                                    [](char a, char16_t b) { return char16_t(a) == b; }))
                return true;
        }
    }
    return false;
}

// What an item of a cleaned line counts: fillers, unintelligible items and
// excluded items nothing; an item with a grammatical suffix two, any other
// one.
std::int64_t item_weight(QStringView item)
{
    if (item.isEmpty() || chat::is_excluded(item) || chat::is_unintelligible(item) || is_filler(item))
        return 0;
    return has_suffix(item) ? 2 : 1;
}

// The count over any range of lines that gives QStringView-convertible
// lines in order.
template <class Range>
length::MluFigures count_utterances(const Range &lines, const length::MluOptions &o)
{
    using namespace length;
    const SpeakerLines lines_of(o.main_tier, o.sub_tier);

    std::int64_t utt_num = 0;
    bool in_tier = false;
    std::int64_t num_utts = 0;
    std::int64_t num_morphs = 0;
    QList<std::int64_t> counts;
    QList<std::int64_t> tops;
    // The cleaned line and the line without its labels, reused line by line.
    QString normalized;
    QString unlabelled;

    for (const QStringView line : lines) {
        if (lines_of.speaker.at_start(line)) {
            ++utt_num;
            // Left out or passed over: the utterance closes and counts nothing.
            if ((o.ignore_unint && chat::has_unintelligible(line)) || utt_num <= o.skip) {
                in_tier = false;
                continue;
            }
            if (past_maximum(utt_num, o.skip, o.max_utts))
                break;
            in_tier = true;
        }

        // An utterance line is cleaned for counting: every cleaning step but
        // the one that removes special-form markers ("@c" stays part of its
        // word), then the label and a TAB left at the start.
        QStringView tested = line;
        if (in_tier && lines_of.label.at_start(line)) {
            chat::normalize_line(line, normalized, false, false);
            const CountedText counted = count_pieces(lines_of.label, normalized, unlabelled, item_weight);
            tested = counted.text;
            const std::int64_t mor_count = counted.count;
            if (mor_count > 0) {
                if (o.top5) {
                    if (tops.size() < 5) {
                        tops.append(mor_count);
                    } else {
                        const auto smallest = std::min_element(tops.begin(), tops.end());
                        if (mor_count > *smallest) {
                            tops.erase(smallest);
                            tops.append(mor_count);
                        }
                    }
                } else {
                    ++num_utts;
                    num_morphs += mor_count;
                    counts.append(mor_count);
                }
            }
        }

        // Another speaker's main line closes the speaker's utterance.
        if (lines_of.other_speaker(tested))
            in_tier = false;
    }

    if (o.top5) {
        if (tops.isEmpty())
            return MluFigures{};
        return MluFigures{std::accumulate(tops.begin(), tops.end(), std::int64_t{0}),
                          static_cast<std::int64_t>(tops.size()), rules::stdev3(tops)};
    }
    return MluFigures{num_morphs, num_utts, rules::stdev3(counts)};
}

} // namespace

length::MluFigures length::calc_mlu(const QStringList &lines, const MluOptions &o)
{
    return count_utterances(lines, o);
}

length::MluFigures length::calc_mlu(const chat::Lines &lines, const MluOptions &o)
{
    return count_utterances(lines, o);
}

chat::TierChoice length::tiers_read(const MluOptions &options)
{
    return main_line_tiers(options.main_tier, options.sub_tier);
}

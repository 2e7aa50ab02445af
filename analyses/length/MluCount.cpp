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
#include <iterator>
#include <numeric>

namespace {

// The items of a cleaned line that count: fillers, unintelligible items and
// excluded items count nothing; an item with a grammatical suffix counts one
// more.
std::int64_t count_items(QStringView text)
{
    static const QLatin1StringView fillers[] = {
        QLatin1StringView("co|hm"), QLatin1StringView("co|oh"), QLatin1StringView("co|uh"),
        QLatin1StringView("co|ah"), QLatin1StringView("co|rah"), QLatin1StringView("hm"),
        QLatin1StringView("oh"), QLatin1StringView("uh"), QLatin1StringView("ah"),
        QLatin1StringView("rah"),
    };
    // "-PASTP" holds "-PAST", so it needs no entry of its own.
    static const QLatin1StringView suffixes[] = {
        QLatin1StringView("-PAST"), QLatin1StringView("-PRESP"), QLatin1StringView("-PL"),
        QLatin1StringView("-3S"), QLatin1StringView("-CP"), QLatin1StringView("-SP"),
        QLatin1StringView("-POSS"),
    };

    std::int64_t count = 0;
    length::for_each_piece(text, [&](QStringView item) {
        if (item.isEmpty() || chat::is_excluded(item) || chat::is_unintelligible(item))
            return;
        if (std::find(std::begin(fillers), std::end(fillers), item) != std::end(fillers))
            return;
        ++count;
        if (item.contains(u'-')) {
            for (QLatin1StringView suffix : suffixes) {
                if (item.contains(suffix)) {
                    ++count;
                    break;
                }
            }
        }
    });
    return count;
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
            tested = drop_leading_tab(lines_of.label.remove_all(normalized, unlabelled));
            const std::int64_t mor_count = count_items(tested);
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

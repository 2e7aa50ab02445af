// The turn counting of the MLT analysis: which lines open, close and make a
// turn of the speaker, and how a turn is measured in words or seconds. One
// walk serves the lines as a list and as views; a line is cleaned into
// buffers kept for the whole input, so counting allocates nothing per line.

#include "MltCount.h"

#include "LengthRules.h"
#include "Normalize.h"
#include "Words.h"

#include <QList>

#include <cstdint>
#include <optional>

namespace {

bool is_digit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The number a run of decimal digits stands for; none when it is too large
// for 64 bits. Read in place, as the digits are plain ASCII.
std::optional<std::int64_t> digits_value(QStringView digits)
{
    std::int64_t value = 0;
    for (const QChar c : digits) {
        if (__builtin_mul_overflow(value, 10, &value) || __builtin_add_overflow(value, c.unicode() - u'0', &value))
            return std::nullopt;
    }
    return value;
}

// The seconds of the first time mark of a line: two runs of digits joined by
// "_" (the first match of "([0-9]+)_([0-9]+)"), start and end in
// milliseconds. None when the line has no time mark, or when a run is too
// long for a 64-bit number (no real time is).
std::optional<double> time_mark_seconds(QStringView line)
{
    // The first "_" with a digit on either side is the first match's; its
    // runs of digits reach as far as the digits go.
    qsizetype joint = line.indexOf(u'_');
    while (joint >= 0
           && !(joint > 0 && joint + 1 < line.size() && is_digit(line[joint - 1]) && is_digit(line[joint + 1])))
        joint = line.indexOf(u'_', joint + 1);
    if (joint < 0)
        return std::nullopt;
    qsizetype from = joint - 1;
    while (from > 0 && is_digit(line[from - 1]))
        --from;
    qsizetype to = joint + 2;
    while (to < line.size() && is_digit(line[to]))
        ++to;
    const auto start = digits_value(line.sliced(from, joint - from));
    const auto end = digits_value(line.sliced(joint + 1, to - joint - 1));
    if (!start || !end)
        return std::nullopt;
    // Both are at least 0, so the difference cannot overflow.
    return static_cast<double>(*end - *start) / 1000.0;
}

// What a word of a cleaned line counts: excluded words nothing, xxx, yyy
// and www nothing when unintelligible words are left out, any other one.
inline std::int64_t word_weight(QStringView word, bool ignore_unint_words)
{
    if (word.isEmpty() || chat::is_excluded(word))
        return 0;
    return ignore_unint_words && chat::is_unintelligible(word) ? 0 : 1;
}

// The count over any range of lines that has a size and gives
// QStringView-convertible lines by index.
template <class Range>
length::MltFigures count_turns(const Range &lines, const length::MltOptions &o)
{
    using namespace length;
    const SpeakerLines lines_of(o.main_tier, o.sub_tier);

    std::int64_t utt_num = 0;
    bool in_tier = false;
    std::int64_t mor_count = 0;
    double ms = 0.0;
    std::int64_t num_turns = 0;
    std::int64_t num_morphs = 0;
    double tot_ms = 0.0;
    QList<std::int64_t> word_counts;
    QList<double> second_counts;
    // The cleaned line and the line without its labels, reused line by line.
    QString normalized;
    QString unlabelled;

    const qsizetype last = lines.size() - 1;
    for (qsizetype i = 0; i <= last; ++i) {
        const QStringView line = lines[i];
        if (i < last && lines_of.passed_over(line))
            continue;
        bool left_out = false;
        if (lines_of.speaker.at_start(line)) {
            ++utt_num;
            // Left out or passed over: the line neither counts nor ends the
            // turn that is open; only the end of the input still does.
            if ((o.ignore_unint_utts && chat::has_unintelligible(line)) || utt_num <= o.skip) {
                if (i < last)
                    continue;
                left_out = true;
            } else if (past_maximum(utt_num, o.skip, o.max_utts)) {
                break; // the open turn is dropped with the rest
            } else {
                in_tier = true;
            }
        }

        QStringView tested = line;
        if (!left_out && in_tier && lines_of.label.at_start(line)) {
            if (o.count_ms) {
                if (const auto seconds = time_mark_seconds(line))
                    ms += *seconds;
            }
            chat::normalize_line(line, normalized);
            const CountedText counted = count_pieces(lines_of.label, normalized, unlabelled, [&](QStringView word) {
                return word_weight(word, o.ignore_unint_words);
            });
            tested = counted.text;
            mor_count += counted.count;
        }

        if (lines_of.other_speaker(tested) || i == last) {
            if (in_tier && (mor_count > 0 || !o.ignore_no_words)) {
                if (o.count_ms) {
                    if (ms != 0.0) {
                        ++num_turns;
                        tot_ms += ms;
                        second_counts.append(ms);
                    }
                } else {
                    ++num_turns;
                    num_morphs += mor_count;
                    word_counts.append(mor_count);
                }
            }
            ms = 0.0;
            mor_count = 0;
            in_tier = false;
        }
    }

    if (o.count_ms) {
        const rules::Figure total = num_turns > 0 ? rules::Figure(rules::round_half_even(tot_ms, 3))
                                                  : rules::Figure(std::int64_t{0});
        return MltFigures{total, num_turns, rules::stdev3(second_counts)};
    }
    return MltFigures{rules::Figure(num_morphs), num_turns, rules::stdev3(word_counts)};
}

} // namespace

length::MltFigures length::calc_mlt(const QStringList &lines, const MltOptions &o)
{
    return count_turns(lines, o);
}

length::MltFigures length::calc_mlt(const chat::Lines &lines, const MltOptions &o)
{
    return count_turns(lines, o);
}

chat::TierChoice length::tiers_read(const MltOptions &options)
{
    return main_line_tiers(options.main_tier, options.sub_tier);
}

#pragma once
// Rules the MLU and MLT counting shares: the line tests built from a speaker
// or tier code, the pieces of a cleaned line, the maximum, and the figures
// line of a result block. Qt Core only.

#include "Lines.h"
#include "Scan.h"
#include "TextRules.h"

#include <QRegularExpression>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace length {

using chat::starts_with;

// A pattern made of fixed text and a speaker or tier code, such as "\*CHI"
// or "%mor:\s*". The code goes into the pattern as it is, so a code holding
// pattern characters acts as a pattern; a code of letters, digits and
// underscores (every real speaker and tier code) is plain text, and then the
// tests below are plain scans of the line, which is what a 100 MB corpus
// needs.
class CodePattern {
public:
    // `head` is the pattern text before the code ("\\*" or "%"), `head_text`
    // the character it stands for; `tail_text` is plain text after the code
    // (":" or none), and `then_space` adds "\s*" after it.
    CodePattern(const QString &head, const QString &head_text, const QString &code,
                const QString &tail_text, bool then_space)
        : literal_(head_text + code + tail_text), plain_(is_plain(code)), then_space_(then_space)
    {
        // Plain text always makes a valid pattern, and the plain scans below
        // stand in for it: only a code with pattern characters is compiled,
        // so a count over many inputs compiles nothing per input.
        if (!plain_) {
            re_ = rules::regex(head + code + tail_text + (then_space ? QStringLiteral("\\s*") : QString()));
            rules::require_valid(re_);
        }
    }

    // The pattern matches at the start of the line.
    bool at_start(QStringView line) const
    {
        return plain_ ? starts_with(line, literal_) : rules::matches_at_start(re_, line.toString());
    }

    // The code is plain text, so the scans below stand in for the pattern.
    bool plain() const { return plain_; }

    // A code of letters, digits and underscores: plain text in a pattern.
    static bool is_plain(const QString &code)
    {
        for (QChar c : code)
            if (!(c.isLetterOrNumber() || c == u'_'))
                return false;
        return true;
    }

    // The first character of a plain pattern's text ("*" or "%"): a text
    // without it holds no match.
    char16_t head() const { return literal_.front().unicode(); }

    // The text after a match of a plain pattern at its very start, or all
    // of it without one: what remove_all leaves when the rest holds no
    // further match.
    QStringView after_leading_match(QStringView text) const
    {
        return starts_with(text, literal_) ? text.sliced(match_end(text, 0)) : text;
    }

    // The text with every match removed, left to right: a view into `text`
    // when that needs no copy (no match, or only one at the start), else a
    // view of `out`, which then holds what is left (its storage is kept from
    // call to call). `text` must not be a view into `out`.
    QStringView remove_all(QStringView text, QString &out) const
    {
        if (!plain_) {
            out = rules::sub(re_, QString(), text.toString());
            return out;
        }
        // The usual line has its label at the start and nowhere else: what
        // follows the label is then the text left, a view without a copy.
        // The start is compared directly, without a search.
        qsizetype kept = starts_with(text, literal_) ? match_end(text, 0) : 0;
        qsizetype at = find(text, kept);
        if (at < 0)
            return text.sliced(kept);
        out.truncate(0);
        out.reserve(text.size());
        while (at >= 0) {
            out.append(text.sliced(kept, at - kept));
            kept = match_end(text, at);
            at = find(text, kept);
        }
        out.append(text.sliced(kept));
        return out;
    }

private:
    // The end of the match of the plain text at `at`.
    qsizetype match_end(QStringView text, qsizetype at) const
    {
        qsizetype end = at + literal_.size();
        if (then_space_) {
            while (end < text.size() && rules::is_space(text[end]))
                ++end;
        }
        return end;
    }

    // Where the plain text is next found at `from` or after it, -1 where it
    // is not: a search for its first character ("*" or "%", which few lines
    // hold often), then a comparison.
    qsizetype find(QStringView text, qsizetype from) const
    {
        const QChar head = literal_.front();
        for (qsizetype at = text.indexOf(head, from); at >= 0; at = text.indexOf(head, at + 1)) {
            if (starts_with(text.sliced(at), literal_))
                return at;
        }
        return -1;
    }

    QRegularExpression re_;
    QString literal_;
    bool plain_;
    bool then_space_;
};

// The label of the counted lines: "%" and the tier code and ":" when the
// tier differs from the speaker, else "*" and the speaker code and ":",
// each with the white space after it.
inline CodePattern counted_label(const QString &main_tier, const QString &sub_tier)
{
    if (sub_tier != main_tier)
        return CodePattern(QStringLiteral("%"), QStringLiteral("%"), sub_tier, QStringLiteral(":"), true);
    return CodePattern(QStringLiteral("\\*"), QStringLiteral("*"), main_tier, QStringLiteral(":"), true);
}

// A main line of the speaker: "*" and the code at the start (a prefix test,
// so a label CHIX is a line of CHI too).
inline CodePattern speaker_line(const QString &main_tier)
{
    return CodePattern(QStringLiteral("\\*"), QStringLiteral("*"), main_tier, QString(), false);
}

// The line tests of one count: the speaker's main lines, the label of the
// counted lines, and the main lines of other speakers, which close what the
// speaker has open.
struct SpeakerLines {
    SpeakerLines(const QString &main_tier, const QString &sub_tier)
        : speaker(speaker_line(main_tier)), label(counted_label(main_tier, sub_tier)),
          own_main_line(u'*' + main_tier), plain_(speaker.plain() && label.plain()), label_head_(label.head())
    {
    }

    // A line (after its label is removed) that is another speaker's main line.
    bool other_speaker(QStringView tested) const
    {
        return tested.startsWith(u'*') && !starts_with(tested, own_main_line);
    }

    // A line that no test can take: with plain codes every test needs a
    // main line ("*") or a line of the counted label, so a line that starts
    // with neither (most dependent tiers when the main lines are counted)
    // is known from its first character, before any other work.
    bool passed_over(QStringView line) const
    {
        if (!plain_)
            return false;
        if (line.isEmpty())
            return true;
        const char16_t first = line.front().unicode();
        return first != u'*' && first != label_head_;
    }

    CodePattern speaker;
    CodePattern label;
    QString own_main_line;

private:
    bool plain_;
    char16_t label_head_;
};

// The dependent tiers a count of the speaker's main lines looks into when
// the counted tier is `sub_tier`: none when that is the main line and the
// code is plain (every test then needs a line that starts with "*"), every
// tier otherwise.
inline chat::TierChoice main_line_tiers(const QString &main_tier, const QString &sub_tier)
{
    return sub_tier == main_tier && CodePattern::is_plain(main_tier) ? chat::TierChoice::none() : chat::TierChoice();
}

// The piece without the white space (as QStringView::trimmed has it) at its
// ends; a piece whose ends are plain ASCII characters is left as it is
// without a call.
inline QStringView trimmed_piece(QStringView piece)
{
    const auto plain = [](QChar ch) { return ch.unicode() > u' ' && ch.unicode() < 0x7F; };
    if (piece.isEmpty() || (plain(piece.front()) && plain(piece.back())))
        return piece;
    return piece.trimmed();
}

// Calls `each` with every piece of the text split at each blank and each
// "~" (empty pieces included), with the white space at its ends removed.
// Returns whether `watched` occurs in the text, found on the same pass (a
// blank, the default, watches for nothing).
template <class Each>
bool for_each_piece(QStringView text, Each &&each, char16_t watched = u' ')
{
    bool seen = false;
    const char16_t *start = text.utf16();
    const char16_t *const end = start + text.size();
    const char16_t *c = start;
#if defined(__SSE2__)
    // Eight characters at a time: a mask with two bits for each blank or
    // "~" among them gives the ends of the pieces, and a compare with
    // `watched` whether it is there; most pieces are a few characters
    // long, so this reads a line in a few steps.
    const __m128i blank = _mm_set1_epi16(static_cast<short>(u' '));
    const __m128i tilde = _mm_set1_epi16(static_cast<short>(u'~'));
    const __m128i watch = _mm_set1_epi16(static_cast<short>(watched));
    for (; end - c >= 8; c += 8) {
        const __m128i chars = chat::load8(c);
        seen = seen || _mm_movemask_epi8(_mm_cmpeq_epi16(chars, watch)) != 0;
        auto ends = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(chars, blank), _mm_cmpeq_epi16(chars, tilde))));
        while (ends != 0) {
            const char16_t *const at = c + std::countr_zero(ends) / 2;
            each(trimmed_piece(QStringView(start, at)));
            start = at + 1;
            ends &= ends - 1; // both bits of the character
            ends &= ends - 1;
        }
    }
#endif
    for (;; ++c) {
        if (c == end) {
            each(trimmed_piece(QStringView(start, end)));
            return seen;
        }
        if (*c == u' ' || *c == u'~') {
            each(trimmed_piece(QStringView(start, c)));
            start = c + 1;
        } else if (*c == watched) {
            seen = true;
        }
    }
}

// The text without a TAB at its very start.
inline QStringView drop_leading_tab(QStringView text)
{
    return text.startsWith(u'\t') ? text.sliced(1) : text;
}

// What a counted line holds once cleaned: its text without the labels
// (every match of the label removed, then a TAB at the start dropped) and
// the sum of `weigh` over the pieces of that text.
struct CountedText {
    QStringView text;
    std::int64_t count = 0;
};

// The text and count of a cleaned counted line, `buffer` holding the text
// when removing labels needs a copy. The usual line has its label at the
// start and nowhere else: its rest is split into pieces on one pass that
// also watches for the label's first character, and only a line that holds
// that character again is read a second time, through remove_all.
template <class Weigh>
CountedText count_pieces(const CodePattern &label, QStringView cleaned, QString &buffer, Weigh &&weigh)
{
    CountedText counted;
    const auto add = [&](QStringView piece) { counted.count += weigh(piece); };
    if (label.plain()) {
        counted.text = drop_leading_tab(label.after_leading_match(cleaned));
        if (!for_each_piece(counted.text, add, label.head()))
            return counted;
        counted.count = 0;
    }
    counted.text = drop_leading_tab(label.remove_all(cleaned, buffer));
    for_each_piece(counted.text, add);
    return counted;
}

// The speaker's utterance number lies past the maximum once the
// passed-over ones are set aside (utt_num - skip > max_utts, without
// overflow for any skip).
inline bool past_maximum(std::int64_t utt_num, std::int64_t skip, std::int64_t max_utts)
{
    std::int64_t read = 0;
    if (__builtin_sub_overflow(utt_num, skip, &read))
        return true; // only a hugely negative skip overflows: far past any maximum
    return read > max_utts;
}

// The mean of a result block: the quotient rounded to 3 places, ties to
// even, in the shortest form ("3.0", "1.667").
inline QString mean_text(double total, std::int64_t count)
{
    return rules::shortest(rules::round_half_even(total / static_cast<double>(count), 3));
}

// The figures line of a result block, with its line break: how many were
// counted (`count_name`), their total in `unit`, the mean (`mean_name`) and
// the standard deviation, as in "Turns: 2, Words: 5, MLT: 2.5, Std dev:
// 0.707". With nothing counted every figure is a plain 0.
inline QString figures_line(const QString &count_name, std::int64_t count, const QString &unit,
                            const rules::Figure &total, const QString &mean_name,
                            const rules::Figure &std_dev)
{
    if (count <= 0)
        return count_name + QStringLiteral(": 0, ") + unit + QStringLiteral(": 0, ") + mean_name
            + QStringLiteral(": 0, Std dev: 0\n");
    return count_name + QStringLiteral(": ") + rules::Figure(count).text() + QStringLiteral(", ") + unit
        + QStringLiteral(": ") + total.text() + QStringLiteral(", ") + mean_name + QStringLiteral(": ")
        + mean_text(total.as_double(), count) + QStringLiteral(", Std dev: ") + std_dev.text()
        + u'\n';
}

} // namespace length

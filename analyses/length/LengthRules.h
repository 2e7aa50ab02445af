#pragma once
// Rules the MLU and MLT counting shares: the line tests built from a speaker
// or tier code, the pieces of a cleaned line, the maximum, and the figures
// line of a result block. Qt Core only.

#include "TextRules.h"

#include <QRegularExpression>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <cstdint>

namespace length {

// The text starts with `prefix`: a plain comparison, cheaper than a call
// into the library for the few characters of a label.
inline bool starts_with(QStringView text, QStringView prefix)
{
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin());
}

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
        : re_(rules::regex(head + code + tail_text + (then_space ? QStringLiteral("\\s*") : QString()))),
          literal_(head_text + code + tail_text), plain_(is_plain(code)), then_space_(then_space)
    {
        rules::require_valid(re_);
    }

    // The pattern matches at the start of the line.
    bool at_start(QStringView line) const
    {
        return plain_ ? starts_with(line, literal_) : rules::matches_at_start(re_, line.toString());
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
        qsizetype at = find(text, 0);
        if (at < 0)
            return text;
        qsizetype kept = 0;
        // The usual line has its label at the start and nowhere else: what
        // follows the label is then the text left, a view without a copy.
        if (at == 0) {
            kept = match_end(text, 0);
            at = find(text, kept);
            if (at < 0)
                return text.sliced(kept);
        }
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

    static bool is_plain(const QString &code)
    {
        for (QChar c : code)
            if (!(c.isLetterOrNumber() || c == u'_'))
                return false;
        return true;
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
          own_main_line(u'*' + main_tier)
    {
    }

    // A line (after its label is removed) that is another speaker's main line.
    bool other_speaker(QStringView tested) const
    {
        return tested.startsWith(u'*') && !starts_with(tested, own_main_line);
    }

    CodePattern speaker;
    CodePattern label;
    QString own_main_line;
};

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
template <class Each>
void for_each_piece(QStringView text, Each &&each)
{
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i <= n; ++i) {
        if (i == n || text[i] == u' ' || text[i] == u'~') {
            each(trimmed_piece(text.sliced(start, i - start)));
            start = i + 1;
        }
    }
}

// The text without a TAB at its very start.
inline QStringView drop_leading_tab(QStringView text)
{
    return text.startsWith(u'\t') ? text.sliced(1) : text;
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

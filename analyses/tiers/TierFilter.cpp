// The tier filter's core: line patterns from the options, the scan that
// gathers each utterance's main line and matching dependent lines, and the
// forms in which lines are matched and written.
//
// Each pattern is "^", the marker and the code, then, with a match text,
// ".*(?:" and the text and ")", matched at the start of the line and
// ignoring case. The marker and code are plain text: for a code of ASCII
// letters and digits that have no case partner outside ASCII (not k or s,
// which the engine also matches with the Kelvin sign and the long s) the
// prefix is compared by hand, and a line without it never reaches the
// engine; a pattern with no match text needs no engine at all.
//
// After a plain prefix, a match text of literal alternatives (no
// character the engine reads as syntax but "|") is searched on its own
// from the end of the prefix: the whole pattern matches exactly when the
// leftmost match of the text starts where ".*" can reach, up to the first
// line feed (the only character "." does not match). ASCII alternatives
// are searched by hand, each letter matching either case and k and s also
// the Kelvin sign and the long s, as the engine matches them; others go to
// the engine, which then finds the text by its first characters instead of
// backtracking ".*" over the whole line.

#include "TierFilter.h"

#include "Scan.h"
#include "TextRules.h"
#include "ViewMatch.h"
#include "Words.h"

#include <algorithm>
#include <bit>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace filtering {

namespace {

// A code whose case-insensitive match the engine and a hand comparison
// of ASCII letters agree on.
bool is_plain_code(const QString &code)
{
    for (const QChar ch : code) {
        const char16_t c = ch.unicode();
        const bool digit = c >= u'0' && c <= u'9';
        const char16_t lower = c | 0x20;
        const bool letter = c < 0x80 && lower >= u'a' && lower <= u'z';
        if (!(digit || (letter && lower != u'k' && lower != u's')))
            return false;
    }
    return true;
}

// A match text in which every character but "|" stands for itself: no
// escape, group, class, quantifier, anchor, dot or comment.
bool is_literal_alternation(const QString &text)
{
    static const QStringView syntax = u"\\()[]{}^$.*+?#";
    for (const QChar ch : text) {
        if (syntax.contains(ch))
            return false;
    }
    return true;
}

// A match text of ASCII characters only: its alternatives can be searched
// by hand.
bool is_ascii(const QString &text)
{
    for (const QChar ch : text) {
        if (ch.unicode() >= 0x80)
            return false;
    }
    return true;
}

// Line character `c` matches pattern character `p` (ASCII, a letter in
// lower case) as the engine matches it ignoring case.
bool same_ignoring_case(char16_t c, char16_t p)
{
    if (c == p)
        return true;
    if (p < u'a' || p > u'z')
        return false;
    return c == (p ^ 0x20) || (p == u'k' && c == u'\u212A') || (p == u's' && c == u'\u017F');
}

// `line` starts with `prefix`, ASCII letters of either case standing for
// each other.
bool starts_with_ignoring_case(QStringView line, const QString &prefix)
{
    const qsizetype n = prefix.size();
    if (line.size() < n)
        return false;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t a = line[i].unicode();
        const char16_t b = prefix[i].unicode();
        if (a == b)
            continue;
        const char16_t lower = b | 0x20;
        if (lower < u'a' || lower > u'z' || (a | 0x20) != lower)
            return false;
    }
    return true;
}

// The line holds a line feed before its last character.
bool has_inner_line_feed(QStringView line)
{
    return !line.isEmpty() && chat::find_char(line.first(line.size() - 1), u'\n') >= 0;
}

// TierFilter::matched_form on a view: the line itself, or, when it has a
// joined continuation, its matched form made in `joined`.
QStringView matched_view(QStringView line, QString &joined)
{
    if (!has_inner_line_feed(line))
        return line;
    joined.truncate(0);
    joined.append(line);
    joined.replace(QStringLiteral("\n "), QStringLiteral(" "));
    return joined;
}

} // namespace

// ---- LinePattern ----------------------------------------------------------

LinePattern::LinePattern(QChar marker, const QString &code, const QString &text)
    : prefix_(QString(marker) + code),
      plain_prefix_((marker == u'*' || marker == u'%') && is_plain_code(code)),
      pattern_(QStringLiteral("^") + QRegularExpression::escape(QString(marker)) + code)
{
    if (plain_prefix_ && prefix_.size() <= 8) {
        for (qsizetype i = 0; i < prefix_.size(); ++i) {
            const char16_t c = prefix_[i].unicode();
            const char16_t lower = c | 0x20;
            const bool letter = lower >= u'a' && lower <= u'z';
            prefix_lower_[static_cast<std::size_t>(i)] = letter ? lower : c;
            prefix_case_[static_cast<std::size_t>(i)] = letter ? 0x20 : 0;
        }
    }
    const QString wanted = chat::trimmed(text).toString();
    const auto options = QRegularExpression::CaseInsensitiveOption;
    if (!wanted.isEmpty())
        pattern_ += QStringLiteral(".*(?:") + wanted + u')';
    const bool literal = plain_prefix_ && !wanted.isEmpty() && is_literal_alternation(wanted);
    if (literal && is_ascii(wanted)) {
        // Searched by hand, and no engine built: ASCII text without syntax
        // is a valid pattern, alone and inside the whole.
        by_hand_ = true;
        for (const QString &alternative : wanted.split(u'|')) {
            literals_.append(alternative.toLower());
            literal_has_line_feed_ = literal_has_line_feed_ || alternative.contains(u'\n');
            if (alternative.isEmpty()) {
                empty_literal_ = true;
            } else {
                const char16_t first = literals_.back().front().unicode();
                literal_starts_[first] = true;
                add_folded_start(first);
                if (first >= u'a' && first <= u'z') {
                    literal_starts_[first ^ 0x20] = true;
                    if (first == u'k')
                        add_folded_start(u'\u212A');
                    if (first == u's')
                        add_folded_start(u'\u017F');
                }
            }
        }
        return;
    }
    if (!wanted.isEmpty()) {
        // The text alone first: the error then names what the user typed,
        // and a text that is valid alone cannot close the group early and
        // split the pattern ("a)|(b").
        rules::require_valid(rules::regex(wanted, options));
    }
    if (!wanted.isEmpty() || !plain_prefix_) {
        re_ = rules::regex(pattern_, options);
        rules::require_valid(*re_);
        re_->optimize();
    }
    if (literal) {
        text_re_ = rules::regex(wanted, options);
        text_re_->optimize();
    }
}

void LinePattern::add_folded_start(char16_t c)
{
    const char16_t folded = c | 0x20;
    if (std::find(folded_starts_.begin(), folded_starts_.end(), folded) == folded_starts_.end())
        folded_starts_.push_back(folded);
}

bool LinePattern::text_follows_prefix(QStringView line) const
{
    const qsizetype n = prefix_.size();
    const QRegularExpressionMatch found = text_re_->match(line, n);
    if (!found.hasMatch())
        return false;
    // Where ".*" can reach from the end of the prefix: the first line feed.
    const qsizetype lf = line.indexOf(u'\n', n);
    return lf < 0 || found.capturedStart() <= lf;
}

[[gnu::always_inline]] inline bool LinePattern::literal_follows_prefix(QStringView line, qsizetype &stop) const
{
    stop = line.size();
    if (empty_literal_)
        return true; // the empty alternative matches right after the prefix
    const char16_t *text = line.utf16();
    const qsizetype size = line.size();
    // Where an alternative can start: any character up to the first line
    // feed, which may begin a match that runs past it. Most characters are
    // passed over by the test of their first letter.
    for (qsizetype at = next_candidate(text, prefix_.size(), size); at < size;
         at = next_candidate(text, at + 1, size)) {
        const char16_t c = text[at];
        if (c < 0x80 ? literal_starts_[c] : (c == u'\u212A' && literal_starts_[u'k']) ||
                                                (c == u'\u017F' && literal_starts_[u's'])) {
            for (const QString &alternative : literals_) {
                const qsizetype length = alternative.size();
                if (length > size - at)
                    continue;
                const char16_t *wanted = QStringView(alternative).utf16();
                qsizetype i = 0;
                while (i < length && same_ignoring_case(text[at + i], wanted[i]))
                    ++i;
                if (i == length)
                    return true;
            }
        }
        if (c == u'\n') {
            stop = at;
            break;
        }
    }
    return false;
}

[[gnu::always_inline]] inline qsizetype LinePattern::next_candidate(const char16_t *text, qsizetype at, qsizetype size) const
{
    // A character that may begin an alternative, its bit 0x20 set, equals
    // one of `folded_starts_`; the few others that pass are weeded out by
    // the caller.
#if defined(__SSE2__)
    const __m128i case_bit = _mm_set1_epi16(0x20);
    const __m128i line_feed = _mm_set1_epi16(u'\n');
    if (folded_starts_.size() <= 4 && !folded_starts_.empty()) {
        // The usual few first characters, each compared in turn without a
        // loop: missing ones repeat the first.
        const auto start = [this](std::size_t k) {
            const char16_t c = folded_starts_[k < folded_starts_.size() ? k : 0];
            return _mm_set1_epi16(static_cast<short>(c));
        };
        const __m128i s0 = start(0), s1 = start(1), s2 = start(2), s3 = start(3);
        for (; at + 8 <= size; at += 8) {
            const __m128i v = chat::load8(text + at);
            const __m128i folded = _mm_or_si128(v, case_bit);
            const __m128i hit = _mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi16(v, line_feed), _mm_cmpeq_epi16(folded, s0)),
                _mm_or_si128(_mm_cmpeq_epi16(folded, s1), _mm_or_si128(_mm_cmpeq_epi16(folded, s2),
                                                                       _mm_cmpeq_epi16(folded, s3))));
            const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hit));
            if (mask != 0)
                return at + std::countr_zero(mask) / 2;
        }
    }
    for (; at + 8 <= size; at += 8) {
        const __m128i v = chat::load8(text + at);
        const __m128i folded = _mm_or_si128(v, case_bit);
        __m128i hit = _mm_cmpeq_epi16(v, line_feed);
        for (const char16_t start : folded_starts_)
            hit = _mm_or_si128(hit, _mm_cmpeq_epi16(folded, _mm_set1_epi16(static_cast<short>(start))));
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hit));
        if (mask != 0)
            return at + std::countr_zero(mask) / 2;
    }
#endif
    for (; at < size; ++at) {
        const char16_t folded = text[at] | 0x20;
        if (text[at] == u'\n' || std::find(folded_starts_.begin(), folded_starts_.end(), folded) != folded_starts_.end())
            return at;
    }
    return size;
}

[[gnu::always_inline]] inline bool LinePattern::has_prefix(QStringView line) const
{
#if defined(__SSE2__)
    const qsizetype n = prefix_.size();
    if (n <= 8 && line.size() >= 8) {
        // Each letter of the line with 0x20 set where the prefix has a
        // letter equals the prefix in lower case: one test, no loop.
        const __m128i v = _mm_or_si128(chat::load8(line.utf16()), chat::load8(prefix_case_.data()));
        const unsigned same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(v, chat::load8(prefix_lower_.data()))));
        const unsigned wanted = (1u << (2 * n)) - 1;
        return (same & wanted) == wanted;
    }
#endif
    return starts_with_ignoring_case(line, prefix_);
}

[[gnu::always_inline]] inline bool LinePattern::matches(QStringView line, QString &joined) const
{
    // Joining a continuation puts a blank where it was, which no plain
    // prefix holds: the prefix reads the same on the line as delivered.
    if (plain_prefix_ && !has_prefix(line))
        return false;
    if (!re_ && !by_hand_)
        return true;
    if (by_hand_ && !literal_has_line_feed_) {
        // Up to its first line feed a line reads as its matched form, and
        // no alternative runs over that line feed: the form is made only
        // when the search stops at a joined continuation.
        qsizetype stop = 0;
        if (literal_follows_prefix(line, stop))
            return true;
        if (stop >= line.size() - 1)
            return false;
    }
    const QStringView form = matched_view(line, joined);
    if (by_hand_) {
        qsizetype stop = 0;
        return literal_follows_prefix(form, stop);
    }
    return text_re_ ? text_follows_prefix(form) : rules::matches_at_start_of(*re_, form);
}

bool LinePattern::test(const QString &line) const
{
    QString joined;
    return test(QStringView(line), joined);
}

bool LinePattern::test(QStringView line, QString &joined) const
{
    return matches(line, joined);
}

// ---- TierFilter -------------------------------------------------------------

TierFilter::TierFilter(const FilterOptions &options)
    : main_(u'*', options.speaker, options.main_text), match_all_(options.match_all)
{
    subs_.reserve(options.sub_tiers.size());
    for (const SubTierRule &rule : options.sub_tiers)
        subs_.append(LinePattern(u'%', rule.code, rule.text));
}

QString TierFilter::matched_form(const QString &line)
{
    // `joined` stays empty when the line is its own matched form.
    QString joined;
    matched_view(line, joined);
    return joined.isEmpty() ? line : joined;
}

QString TierFilter::written_form(QStringView line)
{
    QString room;
    const QStringView form = written_view(line, room);
    return form.data() == room.constData() ? room : form.toString();
}

QString TierFilter::written_form(const QString &line)
{
    return written_form(QStringView(line));
}

QStringView TierFilter::written_view(QStringView line, QString &room)
{
    if (line.endsWith(u'\n'))
        line.chop(1);
    // Without its own line break, a line that has none inside ends in
    // none either.
    if (!has_inner_line_feed(line) && !line.endsWith(u'\n'))
        return line;
    room.truncate(0);
    room.append(line);
    room.replace(QStringLiteral("\n "), QStringLiteral("\n\t"));
    return room;
}

QStringList TierFilter::filter(const QStringList &lines) const
{
    return written_forms(lines, selected(lines));
}

QStringList TierFilter::filter(const chat::Lines &lines) const
{
    return written_forms(lines, selected(lines));
}

QList<qsizetype> TierFilter::selected(const QStringList &lines) const
{
    return select_range(lines);
}

QList<qsizetype> TierFilter::selected(const chat::Lines &lines) const
{
    return select_range(lines);
}

template <class Range>
QStringList TierFilter::written_forms(const Range &lines, const QList<qsizetype> &selected)
{
    QStringList out;
    out.reserve(selected.size());
    for (const qsizetype i : selected)
        out.append(written_form(QStringView(lines[i])));
    return out;
}

namespace {

// Two lines have the same written form: the same characters but for a
// final line break, a blank after a line break standing for a TAB.
bool same_written_form(QStringView a, QStringView b)
{
    if (a.endsWith(u'\n'))
        a.chop(1);
    if (b.endsWith(u'\n'))
        b.chop(1);
    if (a.size() != b.size())
        return false;
    const auto written = [](QStringView line, qsizetype i) {
        const char16_t c = line[i].unicode();
        return c == u' ' && i > 0 && line[i - 1] == u'\n' ? u'\t' : c;
    };
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (written(a, i) != written(b, i))
            return false;
    }
    return true;
}

} // namespace

template <class Range>
QList<qsizetype> TierFilter::select_range(const Range &lines) const
{
    const qsizetype patterns = subs_.size();
    QString joined; // a line's matched form, when it has to be made
    QList<qsizetype> out;

    // The pending utterance: its main line (-1: none), its dependent lines
    // that matched a pattern, and which patterns they matched.
    qsizetype main = -1;
    QList<qsizetype> hits;
    QList<bool> matched(patterns, false);
    qsizetype patterns_matched = 0;

    const auto close = [&] {
        if (main < 0)
            return;
        const bool selected = match_all_ ? patterns_matched == patterns : patterns == 0 || !hits.isEmpty();
        if (selected) {
            const qsizetype first = out.size();
            out.append(main);
            for (const qsizetype i : hits) {
                bool written = false;
                for (qsizetype j = first; j < out.size() && !written; ++j)
                    written = same_written_form(QStringView(lines[out[j]]), QStringView(lines[i]));
                if (!written)
                    out.append(i);
            }
        }
        main = -1;
        if (!hits.isEmpty()) {
            hits.clear();
            matched.fill(false);
            patterns_matched = 0;
        }
    };

    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringView line = lines[i];
        if (line.startsWith(u'*')) {
            // A main line of any speaker ends the utterance before it.
            close();
            if (main_.matches(line, joined))
                main = i;
            continue;
        }
        if (main < 0 || patterns == 0)
            continue;
        bool hit = false;
        for (qsizetype p = 0; p < patterns; ++p) {
            if (!subs_[p].matches(line, joined))
                continue;
            hit = true;
            if (!matched[p]) {
                matched[p] = true;
                ++patterns_matched;
            }
        }
        if (hit)
            hits.append(i);
    }
    close();
    return out;
}

chat::TierChoice tiers_read(const FilterOptions &options)
{
    return options.sub_tiers.isEmpty() ? chat::TierChoice::none() : chat::TierChoice();
}

QStringList filter_lines(const QStringList &lines, const FilterOptions &options)
{
    return TierFilter(options).filter(lines);
}

} // namespace filtering

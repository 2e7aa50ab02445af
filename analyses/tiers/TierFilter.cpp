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
// leftmost match of the text starts where ".*" can reach, before the first
// line break the engine knows. The engine then finds the text by its first
// characters instead of backtracking ".*" over the whole line.

#include "TierFilter.h"

#include "TextRules.h"
#include "ViewMatch.h"
#include "Words.h"

#include <utility>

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

// TierFilter::matched_form on a view: the line itself, or, when it has a
// joined continuation, its matched form made in `joined`.
QStringView matched_view(QStringView line, QString &joined)
{
    const qsizetype lf = line.indexOf(u'\n');
    if (lf < 0 || lf == line.size() - 1)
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
    const QString wanted = chat::trimmed(text).toString();
    const auto options = QRegularExpression::CaseInsensitiveOption;
    if (!wanted.isEmpty()) {
        // The text alone first: the error then names what the user typed,
        // and a text that is valid alone cannot close the group early and
        // split the pattern ("a)|(b").
        rules::require_valid(rules::regex(wanted, options));
        pattern_ += QStringLiteral(".*(?:") + wanted + u')';
    }
    if (!wanted.isEmpty() || !plain_prefix_) {
        re_ = rules::regex(pattern_, options);
        rules::require_valid(*re_);
        re_->optimize();
    }
    if (plain_prefix_ && !wanted.isEmpty() && is_literal_alternation(wanted)) {
        text_re_ = rules::regex(wanted, options);
        text_re_->optimize();
    }
}

bool LinePattern::text_follows_prefix(QStringView line) const
{
    const qsizetype n = prefix_.size();
    const QRegularExpressionMatch found = text_re_->match(line, n);
    if (!found.hasMatch())
        return false;
    // Where ".*" can reach from the end of the prefix: the characters that
    // are no line break to the engine.
    static const QRegularExpression rest =
        rules::regex(QStringLiteral(".*"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch reach =
        rest.match(line, n, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
    return found.capturedStart() <= reach.capturedEnd();
}

bool LinePattern::test(const QString &line) const
{
    QString joined;
    return test(QStringView(line), joined);
}

bool LinePattern::test(QStringView line, QString &joined) const
{
    // Joining a continuation puts a blank where it was, which no plain
    // prefix holds: the prefix reads the same on the line as delivered.
    if (plain_prefix_ && !starts_with_ignoring_case(line, prefix_))
        return false;
    if (!re_)
        return true;
    const QStringView form = matched_view(line, joined);
    return text_re_ ? text_follows_prefix(form) : rules::matches_at_start_of(*re_, form);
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
    if (line.endsWith(u'\n'))
        line.chop(1);
    QString text = line.toString();
    if (text.contains(u'\n'))
        text.replace(QStringLiteral("\n "), QStringLiteral("\n\t"));
    return text;
}

QString TierFilter::written_form(const QString &line)
{
    return written_form(QStringView(line));
}

QStringList TierFilter::filter(const QStringList &lines) const
{
    return filter_range(lines);
}

QStringList TierFilter::filter(const chat::Lines &lines) const
{
    return filter_range(lines);
}

template <class Range>
QStringList TierFilter::filter_range(const Range &lines) const
{
    const qsizetype patterns = subs_.size();
    QString joined; // a line's matched form, when it has to be made
    QStringList out;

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
            out.append(written_form(QStringView(lines[main])));
            for (const qsizetype i : hits) {
                QString text = written_form(QStringView(lines[i]));
                bool written = false;
                for (qsizetype j = first; j < out.size() && !written; ++j)
                    written = out[j] == text;
                if (!written)
                    out.append(std::move(text));
            }
        }
        main = -1;
        hits.clear();
        matched.fill(false);
        patterns_matched = 0;
    };

    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringView line = lines[i];
        if (line.startsWith(u'*')) {
            // A main line of any speaker ends the utterance before it.
            close();
            if (main_.test(line, joined))
                main = i;
            continue;
        }
        if (main < 0 || patterns == 0)
            continue;
        bool hit = false;
        for (qsizetype p = 0; p < patterns; ++p) {
            if (!subs_[p].test(line, joined))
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

QStringList filter_lines(const QStringList &lines, const FilterOptions &options)
{
    return TierFilter(options).filter(lines);
}

} // namespace filtering

// The tier filter as plain regular expressions: patterns "^\*CODE" and
// "^%code", each with ".*(?:text)" for a match text, ignoring case, matched
// against the line with each joining "\n " read as a blank; a group per
// main line of the speaker, one entry per pair of a dependent line and a
// pattern it matches; the last group tested when the lines run out.

#include "ReferenceFilter.h"

#include "TextRules.h"

#include <QRegularExpression>

#include <set>

namespace reference {

namespace {

QString stripped(const QString &text)
{
    static const QRegularExpression ends = rules::regex(QStringLiteral("^\\s+|\\s+$"));
    return rules::sub(ends, QString(), text);
}

QRegularExpression pattern(const QString &head, const QString &text)
{
    const auto ignore_case = QRegularExpression::CaseInsensitiveOption;
    const QString t = stripped(text);
    QString p = head;
    if (!t.isEmpty()) {
        rules::require_valid(rules::regex(t, ignore_case));
        p += QStringLiteral(".*(?:") + t + QStringLiteral(")");
    }
    QRegularExpression re = rules::regex(p, ignore_case);
    rules::require_valid(re);
    return re;
}

QString as_matched(const QString &line)
{
    static const QRegularExpression join = rules::regex(QStringLiteral("\\n "));
    return rules::sub(join, QStringLiteral(" "), line);
}

QString as_written(const QString &line)
{
    static const QRegularExpression last_break = rules::regex(QStringLiteral("\\n\\z"));
    static const QRegularExpression join = rules::regex(QStringLiteral("\\n "));
    return rules::sub(join, QStringLiteral("\n\t"), rules::sub(last_break, QString(), line));
}

} // namespace

QStringList filter(const QStringList &lines, const QString &speaker, const QString &main_text,
                   const QList<FilterRow> &rows, bool match_all)
{
    const QRegularExpression main_pat = pattern(QStringLiteral("^\\*") + speaker, main_text);
    QList<QRegularExpression> sub_pats;
    for (const FilterRow &row : rows)
        sub_pats.append(pattern(QStringLiteral("^%") + row.code, row.text));

    QStringList out;
    QStringList tier;              // the pending group's entries
    std::set<qsizetype> matched;   // the patterns its entries matched
    bool in_tier = false;

    const auto test_group = [&] {
        if (tier.isEmpty())
            return;
        const qsizetype k = sub_pats.size();
        const bool qualifies = match_all ? static_cast<qsizetype>(matched.size()) == k
                                         : (k == 0 ? tier.size() >= 1 : tier.size() >= 2);
        if (!qualifies)
            return;
        QStringList new_tier;
        for (const QString &entry : tier) {
            const QString text = as_written(entry);
            if (!new_tier.contains(text)) {
                new_tier.append(text);
                out.append(text);
            }
        }
    };

    for (const QString &line : lines) {
        if (line.startsWith(QLatin1Char('*'))) {
            test_group();
            tier.clear();
            matched.clear();
        }
        const QString subject = as_matched(line);
        if (rules::matches_at_start(main_pat, subject)) {
            in_tier = true;
            tier.append(line);
        } else if (line.startsWith(QLatin1Char('*'))) {
            in_tier = false;
        } else if (in_tier) {
            for (qsizetype p = 0; p < sub_pats.size(); ++p) {
                if (rules::matches_at_start(sub_pats[p], subject)) {
                    tier.append(line);
                    matched.insert(p);
                }
            }
        }
    }
    test_group();
    return out;
}

} // namespace reference

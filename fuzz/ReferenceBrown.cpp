// Brown's morphemes the plain way: the line tests, the cleaning, the item
// split and the fourteen tests as regular expressions, searched or matched
// as written; the line cleaning is reference::normalize_line.

#include "ReferenceBrown.h"

#include "Reference.h"
#include "TextRules.h"

#include <QRegularExpression>

#include <map>
#include <string>

namespace reference {

namespace {

// The map is keyed by the text itself, not by the pointer, so equal literals in different places
// share one compiled pattern. Its nodes never move, so a returned reference stays valid when later
// patterns are added.
const QRegularExpression &pattern(const char *text)
{
    // Few enough patterns to keep them all, each compiled once.
    static std::map<std::string, QRegularExpression> compiled;
    auto it = compiled.find(text);
    if (it == compiled.end())
        it = compiled.emplace(text, rules::regex(QString::fromLatin1(text))).first;
    return it->second;
}

bool search(const char *re, const QString &text)
{
    return rules::contains(pattern(re), text);
}

} // namespace

// Lines must come in transcript order: a *CHI line opens the tier, and %mor lines count until
// another speaker's line closes it. The item tests are mostly independent, so "cop|be&PAST" adds
// to both irr_past and un_cop.
std::array<std::int64_t, 14> brown(const QStringList &lines)
{
    // Counters in row order: PRESP prep:in prep:on PL irr_PAST poss un_cop
    // det:art PAST 3S irr_3S un_aux con_cop con_aux.
    enum { presp, prep_in, prep_on, pl, irr_past, poss, un_cop, art, reg_past, third_sg, third_irr, un_aux,
           // These values index the array that brown_row writes out in order, so moving a name
           // here moves its column.
           con_cop, con_aux };
    std::array<std::int64_t, 14> c{};
    bool in_tier = false;
    for (const QString &line : lines) {
        if (rules::matches_at_start(pattern(R"(\*CHI)"), line))
            in_tier = true;
        QString tested = line;
        if (in_tier && rules::matches_at_start(pattern(R"(^%mor:\s+)"), line)) {
            QString text = rules::sub(pattern(R"(^%mor:\s+)"), QString(), line);
            // Cut from "@" up to the next blank while the blanks still stand as they were:
            // "n|woof@o v|go" becomes "n|woof v|go".
            text = rules::sub(pattern(R"(@[^ ]*)"), QString(), text);
            text = normalize_line(text, false);
            tested = text;
            // Splitting at single blanks leaves empty pieces where blanks repeat; the isEmpty test
            // below drops them.
            for (const QString &piece : rules::split(pattern("[ ]"), text)) {
                const QString item = rules::sub(pattern(R"(^\s+|\s+$)"), QString(), piece);
                if (item.isEmpty() || rules::matches_at_start(pattern(R"(0|&|\*|\-|\$|\+)"), item))
                    continue;
                if (item == QLatin1String("www") || item == QLatin1String("xxx") || item == QLatin1String("yyy")
                    || item == QLatin1String("?") || item == QLatin1String("!"))
                    continue;
                if (search(R"(-PRESP)", item))
                    ++c[presp];
                if (item == QLatin1String("prep|on"))
                    ++c[prep_on];
                if (item == QLatin1String("prep|in"))
                    ++c[prep_in];
                if (search(R"(-PL)", item))
                    ++c[pl];
                if (search(R"(&PAST)", item))
                    ++c[irr_past];
                if (search(R"(poss\|)", item))
                    ++c[poss];
                // The contracted form goes first because "~cop|be" also contains "cop|be"; without
                // the else, "pro|it~cop|be&3S" would count in both.
                if (search(R"(~cop\|be)", item))
                    ++c[con_cop];
                else if (search(R"(cop\|be)", item))
                    ++c[un_cop];
                // The end anchor keeps longer words out: "art|a" counts, "art|another" does not.
                if (search(R"(art\|(a|the)$)", item))
                    ++c[art];
                if (search(R"(-PAST)", item))
                    ++c[reg_past];
                if (search(R"(-3S)", item))
                    ++c[third_sg];
                if (search(R"(have&3S|do&3S)", item))
                    ++c[third_irr];
                // Both auxiliary tests need "&3S", so "aux|be&PRES" raises neither count.
                if (search(R"(~aux\|be&3S)", item))
                    ++c[con_aux];
                else if (search(R"(aux\|be&3S)", item))
                    ++c[un_aux];
            }
        }
        // Other "%" lines leave the tier open, so a %mor line need not directly follow its speaker
        // line.
        if (rules::matches_at_start(pattern(R"(\*)"), tested) && !rules::matches_at_start(pattern(R"(\*CHI)"), tested))
            in_tier = false;
    }
    return c;
}

QString brown_row(const QString &input, const std::array<std::int64_t, 14> &counts)
{
    QString name = rules::split(pattern("/"), input).last();
    // Inner quotes are doubled before the outer pair is added, so a"b,c becomes "a""b,c".
    if (search("[,\"\\r\\n]", name))
        name = QLatin1Char('"') + rules::sub(pattern("\""), QStringLiteral("\"\""), name) + QLatin1Char('"');
    QString row = name;
    for (const std::int64_t count : counts)
        row += QLatin1Char(',') + QString::number(count);
    return row;
}

} // namespace reference

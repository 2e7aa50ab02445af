// Reference form of the lexical-class counting: the line walk, the cleaning
// of a %mor line and the item steps as regular expressions.

#include "ReferenceLexical.h"

#include "TextRules.h"

#include <QHash>
#include <QRegularExpression>

namespace reference {

// Counts the items of each %mor line that follows a main line of the speaker, until another
// speaker's line. Each counted item raises one class and the total, so place 0 equals the sum of
// places 1 to 16.
QList<std::int64_t> calc_lex(const QStringList &lines, const QString &main_tier)
{
    static const QRegularExpression mor_label = rules::regex(QStringLiteral("%mor:"));
    static const QRegularExpression terminator = rules::regex(QStringLiteral(R"(\s+[\.\?!]\s*$)"));
    static const QRegularExpression label = rules::regex(QStringLiteral(R"(^%mor:\s*)"));
    static const QRegularExpression excluded = rules::regex(QStringLiteral(R"(0|&|\*|\-|\$|\+)"));
    static const QRegularExpression ends = rules::regex(QStringLiteral(R"(^\s+|\s+$)"));
    // Greedy, so everything up to the last "#" goes: "re#v" becomes "v".
    static const QRegularExpression prefixes = rules::regex(QStringLiteral(".*#"));
    static const QStringList uncounted{QStringLiteral("co|hm"), QStringLiteral("co|oh"), QStringLiteral("co|uh"),
                                       QStringLiteral("cm|cm"), QStringLiteral("beg|beg"),
                                       QStringLiteral("end|end")};
    // Code -> place in the counts (1 nouns ... 16 other).
    static const QHash<QString, int> places{
        {QStringLiteral("v"), 2},     {QStringLiteral("cop"), 2},  {QStringLiteral("part"), 2},
        {QStringLiteral("inf"), 2},   {QStringLiteral("aux"), 2},  {QStringLiteral("n"), 1},
        {QStringLiteral("adv"), 3},   {QStringLiteral("adj"), 4},  {QStringLiteral("det"), 5},
        {QStringLiteral("mod"), 6},   {QStringLiteral("conj"), 7}, {QStringLiteral("coord"), 8},
        {QStringLiteral("pro"), 9},   {QStringLiteral("prep"), 10}, {QStringLiteral("qn"), 12},
        {QStringLiteral("on"), 11},   {QStringLiteral("co"), 13},  {QStringLiteral("sing"), 15},
        {QStringLiteral("neg"), 14},
    };
    constexpr int other = 16;
    const QRegularExpression speaker = rules::regex(QStringLiteral("\\*") + QRegularExpression::escape(main_tier));

    QList<std::int64_t> counts(17, 0);
    bool in_tier = false;
    for (const QString &line : lines) {
        QString text = line;
        if (rules::matches_at_start(speaker, text))
            in_tier = true;
        if (in_tier && rules::matches_at_start(mor_label, text)) {
            // The terminator must go before the label: the label's \s* would take the white space
            // the terminator pattern needs, and in "%mor:\t." the "." would then be counted as
            // other.
            text = rules::sub(terminator, QString(), text);
            text = rules::sub(label, QString(), text);
            for (const QString &item : text.split(QLatin1Char(' '), Qt::KeepEmptyParts)) {
                const QString bare = rules::sub(ends, QString(), item);
                // Splitting at single blanks yields empty items for doubled blanks; they are
                // dropped here. The uncounted list matches whole items only, so "co|yes" still
                // counts as a communicator.
                if (bare.isEmpty() || rules::matches_at_start(excluded, item) || uncounted.contains(bare))
                    continue;
                // Takes the text before the first "|", then before the first ":", so "pro:sub|I"
                // gives "pro" and place 9. An item with a clitic, "pro|it~v|be", counts once, by
                // its first code. Without a "|" the whole item is looked up, and an unknown code
                // falls to other.
                const QString part = item.section(QLatin1Char('|'), 0, 0);
                QString code = rules::sub(ends, QString(), part.section(QLatin1Char(':'), 0, 0));
                code = rules::sub(prefixes, QString(), code);
                ++counts[places.value(code, other)];
                ++counts[0];
            }
        }
        // After a %mor line this sees the text without label and terminator, so an item starting
        // with "*" in front ends the tier too.
        if (text.startsWith(QLatin1Char('*')) && !rules::matches_at_start(speaker, text))
            in_tier = false;
    }
    return counts;
}

} // namespace reference

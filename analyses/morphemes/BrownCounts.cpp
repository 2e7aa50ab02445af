// Counting Brown's morphemes in the child's %mor items, and the
// comma-separated rows of the results. Each test is a plain substring or
// whole-item test that gives what its regular expression gives on a
// trimmed item; fuzz/ReferenceBrown.cpp holds them to the regular
// expressions.

#include "BrownCounts.h"

#include "Csv.h"
#include "Normalize.h"
#include "TextRules.h"
#include "Words.h"

#include <QLatin1StringView>

namespace {

using L1 = QLatin1StringView;

// "^%mor:\s+": the label of a counted line, with white space after it.
bool is_mor_line(const QString &line)
{
    return line.size() > 5 && line.startsWith(L1("%mor:")) && rules::is_space(line.at(5));
}

// Removes each special-form marker: an "@" and the rest of its item, up to
// the next blank. The items after it stay.
QString remove_markers(QStringView text)
{
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype at = text.indexOf(u'@', i);
        if (at < 0) {
            out += text.sliced(i);
            break;
        }
        out += text.sliced(i, at - i);
        i = at + 1;
        while (i < n && text[i] != u' ')
            ++i;
    }
    return out;
}

// A counted line without its label, special-form markers and markup.
QString clean_mor_line(const QString &line)
{
    const QStringView items = chat::after_label(line, u"%mor");
    if (!items.contains(u'@'))
        return chat::normalize_line(items.toString(), false);
    return chat::normalize_line(remove_markers(items), false);
}

// The pieces that are no items: unintelligible markers, the terminators
// "?" and "!", and those that begin with an excluded character.
bool counts_nothing(QStringView piece)
{
    if (piece.isEmpty() || chat::is_excluded(piece) || chat::is_unintelligible(piece))
        return true;
    return piece.size() == 1 && (piece[0] == u'?' || piece[0] == u'!');
}

} // namespace

void morphemes::count_item(QStringView item, Counts &counts)
{
    const auto has = [item](L1 needle) { return item.contains(needle); };
    // Every test but the two prepositions needs one of "-", "&" or "|".
    const bool dash = item.contains(u'-');
    const bool amp = item.contains(u'&');
    const bool bar = item.contains(u'|');

    if (dash && has(L1("-PRESP")))
        ++counts[Presp];
    if (item == L1("prep|on"))
        ++counts[PrepOn];
    if (item == L1("prep|in"))
        ++counts[PrepIn];
    if (dash && has(L1("-PL")))
        ++counts[Plural];
    if (amp && has(L1("&PAST")))
        ++counts[IrrPast];
    if (bar) {
        if (has(L1("poss|")))
            ++counts[Poss];
        if (has(L1("~cop|be")))
            ++counts[ConCop];
        else if (has(L1("cop|be")))
            ++counts[UnCop];
        if (item.endsWith(L1("art|a")) || item.endsWith(L1("art|the")))
            ++counts[Art];
    }
    if (dash && has(L1("-PAST")))
        ++counts[RegPast];
    if (dash && has(L1("-3S")))
        ++counts[ThirdSg];
    if (amp) {
        if (has(L1("have&3S")) || has(L1("do&3S")))
            ++counts[ThirdIrr];
        if (bar) {
            if (has(L1("~aux|be&3S")))
                ++counts[ConAux];
            else if (has(L1("aux|be&3S")))
                ++counts[UnAux];
        }
    }
}

morphemes::Counts morphemes::count_lines(const QStringList &lines)
{
    static const QString child = QStringLiteral("*CHI");
    Counts counts{};
    bool in_tier = false;
    for (const QString &line : lines) {
        if (line.startsWith(child))
            in_tier = true;

        QString cleaned;
        const bool counted = in_tier && is_mor_line(line);
        if (counted) {
            cleaned = clean_mor_line(line);
            const QStringView text(cleaned);
            qsizetype start = 0;
            const qsizetype n = text.size();
            for (qsizetype i = 0; i <= n; ++i) {
                if (i < n && text[i] != u' ')
                    continue;
                const QStringView piece = chat::trimmed(text.sliced(start, i - start));
                if (!counts_nothing(piece))
                    count_item(piece, counts);
                start = i + 1;
            }
        }

        // Another speaker's line closes the child's utterance; a counted
        // line is tested as its cleaning left it.
        const QString &tested = counted ? cleaned : line;
        if (tested.startsWith(u'*') && !tested.startsWith(child))
            in_tier = false;
    }
    return counts;
}

QString morphemes::header_row()
{
    return QStringLiteral("File,PRESP,prep:in,prep:on,PL,irr_PAST,poss,un_cop,det:art,PAST,3S,irr_3S,"
                          "un_aux,con_cop,con_aux");
}

QString morphemes::result_row(const QString &input, const Counts &counts)
{
    QString row = chat::csv_field(chat::input_display_name(input));
    for (const std::int64_t count : counts) {
        row += u',';
        row += rules::Figure(count).text();
    }
    return row;
}

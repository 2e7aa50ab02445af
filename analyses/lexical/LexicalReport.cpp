// The lexical-class report: the classes in the order the report gives
// them, their console labels and column names, and the number forms.

#include "LexicalReport.h"

#include "Csv.h"
#include "TextRules.h"

#include <QLatin1StringView>

namespace lexical {

namespace {

// Turns one input's counts into text, as a console block or as a row under a matching header. The
// table report_order drives all three, so a name and its figures stay in step when the order
// changes. Counts are fetched by class and not by position, because Counts keeps another order,
// with adverbs before adjectives.
struct ReportRow {
    Class kind;
    QLatin1StringView label;  // on the console
    QLatin1StringView column; // in the header, after "#" and "%"
};

// Report order: four items to a console line.
constexpr ReportRow report_order[class_count] = {
    {Nouns, QLatin1StringView("nouns: "), QLatin1StringView("nouns")},
    {Verbs, QLatin1StringView("verbs: "), QLatin1StringView("verbs")},
    {Adjs, QLatin1StringView("adjectives: "), QLatin1StringView("adj")},
    {Advs, QLatin1StringView("adverbs: "), QLatin1StringView("adv")},
    {Dets, QLatin1StringView("determiners: "), QLatin1StringView("det")},
    {Mods, QLatin1StringView("modifiers: "), QLatin1StringView("mod")},
    {Conjs, QLatin1StringView("conjunctions: "), QLatin1StringView("conj")},
    {Coords, QLatin1StringView("coordinators: "), QLatin1StringView("coord")},
    {Prons, QLatin1StringView("pronouns: "), QLatin1StringView("pro")},
    {Preps, QLatin1StringView("prepositions: "), QLatin1StringView("prep")},
    {Quants, QLatin1StringView("quantifiers: "), QLatin1StringView("quan")},
    {Onoms, QLatin1StringView("onomatopoeia: "), QLatin1StringView("onom")},
    {Negs, QLatin1StringView("negators: "), QLatin1StringView("neg")},
    {Sings, QLatin1StringView("singing: "), QLatin1StringView("sing")},
    {Cos, QLatin1StringView("communicators: "), QLatin1StringView("co")},
    {Others, QLatin1StringView("other: "), QLatin1StringView("oth")},
};
constexpr int items_per_line = 4;

QString count_text(std::int64_t count)
{
    return rules::Figure(count).text();
}

QString percentage_text(std::int64_t count, std::int64_t words)
{
    return rules::shortest(percentage(count, words));
}

} // namespace

double percentage(std::int64_t count, std::int64_t words)
{
    // Dividing zero by zero in double would give NaN, which would then reach the block and the
    // row.
    if (words == 0)
        return 0.0;
    const double share = static_cast<double>(count) / static_cast<double>(words);
    // Scaling comes before rounding, so the two places belong to the percentage: 1 of 3 gives
    // 33.33, and 1 of 32 is exactly 3.125, a tie that goes to the even 3.12.
    return rules::round_half_even(share * 100.0, 2);
}

QString header_line()
{
    QString header = QStringLiteral("File");
    // Two columns for each class, count before percentage, make 33 with "File"; file_row must
    // write its values in this same order.
    for (const ReportRow &row : report_order)
        header += QStringLiteral(",#") + row.column + QStringLiteral(",%") + row.column;
    header += u'\n';
    return header;
}

QString console_block(const Counts &counts)
{
    QString block = QStringLiteral("total words = ") + count_text(counts.words) + QStringLiteral(".\n");
    for (int i = 0; i < class_count; ++i) {
        const ReportRow &row = report_order[i];
        const std::int64_t count = counts[row.kind];
        block += row.label + count_text(count) + QStringLiteral(" (") + percentage_text(count, counts.words);
        // The last class is tested first: 16 is also a multiple of four, so the next branch would
        // leave a comma after the final item. Index 3 ends the first line with "%)," and a line
        // feed.
        if (i == class_count - 1)
            block += QStringLiteral("%)\n");
        else if ((i + 1) % items_per_line == 0)
            block += QStringLiteral("%),\n");
        else
            block += QStringLiteral("%), ");
    }
    return block;
}

QString file_row(const QString &input, const Counts &counts)
{
    // The name is the one field that comes from outside, so it alone goes through the quoting.
    QString row = chat::csv_field(chat::input_display_name(input));
    for (const ReportRow &column : report_order) {
        const std::int64_t count = counts[column.kind];
        row += u',' + count_text(count) + u',' + percentage_text(count, counts.words);
    }
    row += u'\n';
    return row;
}

} // namespace lexical

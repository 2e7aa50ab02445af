// The result block of one input: word lines sorted and cut, and the
// type/token ratio with the exact number forms of the text rules.

#include "FrequencyReport.h"

#include "TextRules.h"
#include "Words.h"

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

namespace frequency {

QList<qsizetype> ordered(const Counts &counts, Order order)
{
    QList<qsizetype> positions(counts.words.size());
    std::iota(positions.begin(), positions.end(), qsizetype{0});
    if (order == Order::ByFrequency) {
        // Words are distinct, so the order is total.
        std::sort(positions.begin(), positions.end(), [&counts](qsizetype a, qsizetype b) {
            if (counts.counts[a] != counts.counts[b])
                return counts.counts[a] > counts.counts[b];
            return code_point_less(counts.words[a], counts.words[b]);
        });
    } else {
        // The lower-case forms one after another in one text: a word of
        // ASCII letters is lowered as it is copied, any other through
        // toLower.
        QString lowered;
        std::vector<qsizetype> starts;
        starts.reserve(static_cast<std::size_t>(counts.words.size()) + 1);
        qsizetype total = 0;
        for (const QString &word : counts.words)
            total += word.size();
        lowered.reserve(total);
        for (const QString &word : counts.words) {
            starts.push_back(lowered.size());
            const bool ascii = std::all_of(word.begin(), word.end(), [](QChar c) { return c.unicode() < 0x80; });
            if (!ascii) {
                lowered.append(word.toLower());
                continue;
            }
            const qsizetype at = lowered.size();
            lowered.resize(at + word.size());
            std::transform(word.begin(), word.end(), lowered.begin() + at, [](QChar c) {
                return c >= u'A' && c <= u'Z' ? QChar(c.unicode() + (u'a' - u'A')) : c;
            });
        }
        starts.push_back(lowered.size());
        const auto form = [&lowered, &starts](qsizetype i) {
            const auto k = static_cast<std::size_t>(i);
            return QStringView(lowered).sliced(starts[k], starts[k + 1] - starts[k]);
        };
        std::stable_sort(positions.begin(), positions.end(),
                         [&form](qsizetype a, qsizetype b) { return code_point_less(form(a), form(b)); });
    }
    return positions;
}

QString ratio_line(const Counts &counts)
{
    const QString head = QStringLiteral("Type/token ratio (TTR) = ");
    if (counts.tokens == 0)
        return head + QStringLiteral("0 / 0 = 0");
    const std::int64_t types = counts.types();
    return head + rules::Figure(types).text() + QStringLiteral(" / ") + rules::Figure(counts.tokens).text()
        + QStringLiteral(" = ")
        + rules::shortest(static_cast<double>(types) / static_cast<double>(counts.tokens));
}

bool shows_ratio(const Options &options)
{
    const bool list = options.word_list && !options.word_list->isEmpty();
    const bool top = options.top && *options.top != 0;
    return options.pattern.isEmpty() && !list && !top;
}

Block report(const QString &input, const Counts &counts, const Options &options, Forms forms)
{
    const bool console = forms != Forms::File;
    const bool file = forms != Forms::Console;
    Block block;
    const QString heading = QStringLiteral("File: ") + input;
    if (console) {
        block.console.reserve(counts.words.size() + 2);
        block.console.append(heading);
    }
    if (file)
        block.file = heading + u'\n';

    const std::int64_t top = options.top.value_or(0);
    std::int64_t written = 0;
    for (const qsizetype i : ordered(counts, options.order)) {
        const QStringView word = chat::trimmed(counts.words[i]);
        const QString number = rules::Figure(counts.counts[i]).text();
        if (console) {
            QString line;
            line.reserve(word.size() + 2 + number.size());
            line.append(word).append(QLatin1StringView(": ")).append(number);
            block.console.append(std::move(line));
        }
        if (file)
            block.file.append(word).append(QLatin1StringView(", ")).append(number).append(u'\n');
        ++written;
        if (top != 0 && written == top) {
            if (file)
                block.file += u'\n';
            break;
        }
    }

    if (shows_ratio(options)) {
        const QString ratio = u'\n' + ratio_line(counts) + u'\n';
        if (console)
            block.console.append(ratio);
        if (file)
            block.file += ratio + u'\n';
    } else {
        if (console)
            block.console.append(QString());
        if (file)
            block.file += u'\n';
    }
    return block;
}

} // namespace frequency

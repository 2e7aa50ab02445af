// The result block of one input: word lines sorted and cut, and the
// type/token ratio with the exact number forms of the text rules.

#include "FrequencyReport.h"

#include "TextRules.h"
#include "Words.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <numeric>
#include <utility>
#include <vector>

namespace frequency {

namespace {

// The first four units of a text as ranks, the first in the highest bits
// and zeros past the end: texts whose prefixes differ compare as their
// prefixes do (a text that ends first has the lower one); only equal
// prefixes need code_point_less.
inline std::uint64_t prefix_key(QStringView text)
{
    std::uint64_t key = 0;
    for (qsizetype k = 0; k < 4; ++k)
        key = (key << 16) | (k < text.size() ? rules::code_point_rank(text[k].unicode()) : 0);
    return key;
}

struct Entry {
    std::uint64_t prefix;
    qsizetype position;
};

// The positions sorted by `before` (a strict weak order of whole entries).
template <class Before>
QList<qsizetype> sorted_positions(std::vector<Entry> &entries, Before before)
{
    std::sort(entries.begin(), entries.end(), before);
    QList<qsizetype> positions;
    positions.reserve(static_cast<qsizetype>(entries.size()));
    for (const Entry &e : entries)
        positions.append(e.position);
    return positions;
}

// Appends "<word><separator><count><end>" to `out` in one step, the count
// in decimal digits as QString::number writes them (`end` 0: none).
void append_word_line(QString &out, QStringView word, char16_t separator, std::int64_t n, char16_t end)
{
    Q_ASSERT(n >= 0); // counts are at least 1
    char16_t digits[20];
    char16_t *first = std::end(digits);
    do {
        *--first = static_cast<char16_t>(u'0' + n % 10);
        n /= 10;
    } while (n != 0);
    const qsizetype count_size = std::end(digits) - first;
    const qsizetype at = out.size();
    out.resize(at + word.size() + 2 + count_size + (end ? 1 : 0));
    char16_t *d = reinterpret_cast<char16_t *>(out.data()) + at;
    d = std::copy(word.utf16(), word.utf16() + word.size(), d);
    *d++ = separator;
    *d++ = u' ';
    d = std::copy(first, std::end(digits), d);
    if (end)
        *d = end;
}

} // namespace

QList<qsizetype> ordered(const Counts &counts, Order order)
{
    const qsizetype n = counts.words.size();
    std::vector<Entry> entries(static_cast<std::size_t>(n));
    if (order == Order::ByFrequency) {
        for (qsizetype i = 0; i < n; ++i)
            entries[static_cast<std::size_t>(i)] = Entry{prefix_key(counts.words[i]), i};
        // Words are distinct, so the order is total.
        return sorted_positions(entries, [&counts](const Entry &a, const Entry &b) {
            const std::int64_t ca = counts.counts[a.position];
            const std::int64_t cb = counts.counts[b.position];
            if (ca != cb)
                return ca > cb;
            if (a.prefix != b.prefix)
                return a.prefix < b.prefix;
            return code_point_less(counts.words[a.position], counts.words[b.position]);
        });
    }
    // The lower-case forms one after another in one text: a word of ASCII
    // letters is lowered as it is copied, any other through toLower.
    QString lowered;
    std::vector<qsizetype> starts;
    starts.reserve(static_cast<std::size_t>(n) + 1);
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
    for (qsizetype i = 0; i < n; ++i)
        entries[static_cast<std::size_t>(i)] = Entry{prefix_key(form(i)), i};
    // Equal forms keep their first-counted order: the position decides.
    return sorted_positions(entries, [&form](const Entry &a, const Entry &b) {
        if (a.prefix != b.prefix)
            return a.prefix < b.prefix;
        const QStringView fa = form(a.position);
        const QStringView fb = form(b.position);
        if (code_point_less(fa, fb))
            return true;
        if (code_point_less(fb, fa))
            return false;
        return a.position < b.position;
    });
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
    if (file) {
        // The word lines' room at once, for the usual line: a word, ", ", a
        // count of up to three digits and "\n" (a longer count grows the
        // text as it goes).
        qsizetype room = block.file.size();
        for (const QString &word : counts.words)
            room += word.size() + 6;
        block.file.reserve(room);
    }
    for (const qsizetype i : ordered(counts, options.order)) {
        const QStringView word = chat::trimmed(counts.words[i]);
        if (console) {
            QString line;
            line.reserve(word.size() + 2 + 20);
            append_word_line(line, word, u':', counts.counts[i], 0);
            block.console.append(std::move(line));
        }
        if (file)
            append_word_line(block.file, word, u',', counts.counts[i], u'\n');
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

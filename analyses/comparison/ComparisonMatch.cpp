// The comparison match: reading the speaker's tiers, pairing their words,
// and the result lines of a match table.

#include "ComparisonMatch.h"

#include "Normalize.h"
#include "TextRules.h"
#include "ViewMatch.h"
#include "Words.h"

#include <QRegularExpression>

#include <algorithm>
#include <numeric>
#include <optional>
#include <vector>

namespace comparison {

// ---- MatchTable ---------------------------------------------------------------

void MatchTable::add(QStringView base, QStringView comparison)
{
    auto it = index_.constFind(base);
    if (it == index_.cend()) {
        bases_.append(base.toString());
        it = index_.insert(QStringView(bases_.constLast()), bases_.size() - 1);
        rows_.append(Row());
    }
    Row &row = rows_[it.value()];
    const auto at = row.index.constFind(comparison);
    if (at == row.index.cend()) {
        row.pairs.append({comparison.toString(), 1});
        row.index.insert(QStringView(row.pairs.constLast().first), row.pairs.size() - 1);
    } else {
        ++row.pairs[at.value()].second;
    }
}

MatchTable::Pairs MatchTable::pairs(const QString &base) const
{
    const auto it = index_.constFind(QStringView(base));
    return it == index_.cend() ? Pairs() : rows_[it.value()].pairs;
}

// ---- Reading the tiers ------------------------------------------------------------

namespace {

// A tier of the chosen speaker: a line is that tier when it starts with
// `prefix` ("*" and the speaker code, or "%" and the tier code; the speaker
// test ignores case). Its label, the prefix with case, ":" and white space,
// is removed from the start of the line before its words are taken. The
// prefixes are plain text, so these tests are the anchored patterns "^\*CHI"
// and "^\*CHI:\s+" without a regular-expression match per line.
struct Tier {
    QString prefix;
    Qt::CaseSensitivity cs = Qt::CaseSensitive;

    bool test(QStringView line) const
    {
        if (cs == Qt::CaseInsensitive)
            return line.startsWith(prefix, cs);
        // Most lines fail at the marker: compared by hand, with no call.
        const qsizetype n = prefix.size();
        return line.size() >= n && std::equal(prefix.cbegin(), prefix.cend(), line.cbegin());
    }

    // The text after the label, or the whole text when it has none.
    QStringView text(QStringView line) const { return chat::after_label(line, prefix); }
};

// A filter searched in a word; its validity is checked when the pairing
// first reaches it.
struct Filter {
    std::optional<QRegularExpression> re;
    bool checked = false;

    explicit Filter(const QString &text)
    {
        const QString pattern = chat::trimmed(text).toString();
        if (!pattern.isEmpty())
            re = rules::regex(pattern);
    }

    bool passes(QStringView word)
    {
        if (!re)
            return true;
        if (!checked) {
            rules::require_valid(*re);
            checked = true;
        }
        return rules::contains_in(*re, word);
    }
};

// The words of a tier line: trimmed, its label removed, cleaned, split at
// runs of white space. Empty pieces are not words. The line is kept as it
// is given and cleaned only when its words are asked for (an utterance
// without the other tier needs neither); the words are views of the
// cleaned text, whose storage is kept from line to line.
class TierWords {
public:
    void take(QStringView line, const Tier &tier)
    {
        line_ = line;
        tier_ = &tier;
        cleaned_up_ = false;
    }
    void clear() { tier_ = nullptr; }
    bool has_line() const { return tier_ != nullptr; }

    const std::vector<QStringView> &words()
    {
        if (!tier_) {
            words_.clear();
            return words_;
        }
        if (!cleaned_up_) {
            const QStringView text = tier_->text(chat::trimmed(line_));
            chat::start_with_blank(spaced_, text.size());
            spaced_.append(text);
            chat::normalize_line(QStringView(spaced_), cleaned_);
            words_.clear();
            chat::for_each_token(QStringView(cleaned_), [this](QStringView word) { words_.push_back(word); });
            cleaned_up_ = true;
        }
        return words_;
    }

private:
    QStringView line_;
    const Tier *tier_ = nullptr;
    bool cleaned_up_ = false;
    QString spaced_;
    QString cleaned_;
    std::vector<QStringView> words_;
};

char16_t code_point_key(char16_t unit)
{
    // Surrogates (units of code points above U+FFFF) after every BMP unit.
    if (unit >= 0xE000)
        return static_cast<char16_t>(unit - 0x800);
    if (unit >= 0xD800)
        return static_cast<char16_t>(unit + 0x2000);
    return unit;
}

// The pairing over the lines of one input, strings or views.
template <class Range>
MatchTable match_lines(const Range &lines, const MatchOptions &options)
{
    // Tests and filters made once for this input.
    const QString speaker = u'*' + options.speaker;
    const Tier speaker_tier{speaker, Qt::CaseInsensitive};
    const auto tier = [&](const QString &code) { return Tier{code.isEmpty() ? speaker : u'%' + code}; };
    const Tier base = tier(options.base_tier);
    const Tier comparison = tier(options.comparison_tier);
    Filter base_filter(options.base_filter);
    Filter comparison_filter(options.comparison_filter);

    MatchTable table;
    TierWords base_line;
    TierWords comparison_line;
    bool speaking = false;

    const auto evaluate = [&] {
        if (!base_line.has_line() || !comparison_line.has_line())
            return; // one side has no words: nothing pairs
        const std::vector<QStringView> &base_words = base_line.words();
        if (base_words.empty())
            return;
        const std::vector<QStringView> &comparison_words = comparison_line.words();
        if (base_words.size() != comparison_words.size())
            return;
        for (std::size_t i = 0; i < base_words.size(); ++i) {
            const QStringView b = base_words[i];
            if (chat::is_unintelligible(b))
                continue;
            const QStringView c = comparison_words[i];
            if (base_filter.passes(b) && comparison_filter.passes(c))
                table.add(b, c);
        }
    };

    for (const QStringView line : lines) {
        if (line.startsWith(u'*')) {
            evaluate();
            base_line.clear();
            comparison_line.clear();
            speaking = speaker_tier.test(line);
        }
        if (!speaking)
            continue;
        if (base.test(line))
            base_line.take(line, base);
        else if (comparison.test(line))
            comparison_line.take(line, comparison);
    }
    evaluate();
    return table;
}

} // namespace

MatchTable match(const QStringList &lines, const MatchOptions &options)
{
    return match_lines(lines, options);
}

MatchTable match(const chat::Lines &lines, const MatchOptions &options)
{
    return match_lines(lines, options);
}

bool code_point_less(const QString &a, const QString &b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        if (x != y)
            return code_point_key(x) < code_point_key(y);
    }
    return a.size() < b.size();
}

QStringList result_lines(const MatchTable &table)
{
    std::vector<qsizetype> order(static_cast<std::size_t>(table.size()));
    std::iota(order.begin(), order.end(), qsizetype{0});
    const QStringList &bases = table.bases();
    std::sort(order.begin(), order.end(), [&bases](qsizetype x, qsizetype y) {
        return code_point_less(bases[x], bases[y]);
    });

    QStringList out;
    for (const qsizetype index : order) {
        out.append(bases[index]);
        MatchTable::Pairs pairs = table.pairs_at(index);
        // Most frequent first; equal counts keep the order of first pairing.
        std::stable_sort(pairs.begin(), pairs.end(),
                         [](const auto &x, const auto &y) { return x.second > y.second; });
        for (const auto &[word, count] : pairs)
            out.append(u'\t' + rules::Figure(count).text() + u' ' + word);
    }
    return out;
}

} // namespace comparison

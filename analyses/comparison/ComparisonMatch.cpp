// The comparison match: reading the speaker's tiers, pairing their words,
// and the result lines of a match table.

#include "ComparisonMatch.h"

#include "Normalize.h"
#include "TextRules.h"
#include "TokenSplit.h"
#include "ViewMatch.h"
#include "Words.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <optional>
#include <vector>

namespace comparison {

// ---- MatchTable ---------------------------------------------------------------

namespace {

// The last steps of a 64-bit hash: every bit of the input moves every bit
// of the output, so the low bits of the result pick a slot well.
std::uint64_t mixed(std::uint64_t h)
{
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

// Four UTF-16 units from `p` on as one number.
std::uint64_t four_units(const char16_t *p)
{
    std::uint64_t units;
    std::memcpy(&units, p, sizeof units);
    return units;
}

// The units of a word, four at a time, stirred into 64 bits: the start of
// its hash, which mixed() finishes (once for a pair of words). A word of
// four units or more ends with its last four, which may overlap the four
// before them, so that no loop runs over single units.
std::uint64_t stirred(QStringView word)
{
    const char16_t *p = word.utf16();
    const qsizetype n = word.size();
    std::uint64_t h = 0x9e3779b97f4a7c15ULL ^ static_cast<std::uint64_t>(n);
    const auto take = [&h](std::uint64_t chunk) {
        h = (h ^ chunk) * 0xbf58476d1ce4e5b9ULL;
        h ^= h >> 31;
    };
    if (n < 4) {
        std::uint64_t chunk = 0;
        for (qsizetype i = 0; i < n; ++i)
            chunk |= std::uint64_t{p[i]} << (16 * i);
        take(chunk);
        return h;
    }
    for (qsizetype i = 0; i + 4 < n; i += 4)
        take(four_units(p + i));
    take(four_units(p + n - 4));
    return h;
}

std::uint64_t word_hash(QStringView word)
{
    return mixed(stirred(word));
}

std::uint64_t pair_hash(QStringView base, QStringView comparison)
{
    return mixed(stirred(base) ^ (stirred(comparison) * 0x94d049bb133111ebULL + 0x2545f4914f6cdd1dULL));
}

// Words are short: compared four units at a time (the last four perhaps
// overlapping), with no call.
bool same_text(QStringView a, QStringView b)
{
    const qsizetype n = a.size();
    if (n != b.size())
        return false;
    const char16_t *x = a.utf16();
    const char16_t *y = b.utf16();
    if (n < 4)
        return std::equal(x, x + n, y);
    for (qsizetype i = 0; i + 4 < n; i += 4)
        if (four_units(x + i) != four_units(y + i))
            return false;
    return four_units(x + n - 4) == four_units(y + n - 4);
}

} // namespace

// The slot of the entry with `hash` for which `same(entry index)` holds, or
// the free slot where it would go.
template <class Same>
MatchTable::Slot &MatchTable::find(std::vector<Slot> &table, std::uint64_t hash, Same &&same)
{
    const std::size_t mask = table.size() - 1;
    const auto check = static_cast<std::uint32_t>(hash >> 32);
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        Slot &slot = table[i];
        if (slot.index == 0 || (slot.check == check && same(static_cast<qsizetype>(slot.index) - 1)))
            return slot;
    }
}

template <class HashOf>
void MatchTable::make_room(std::vector<Slot> &table, qsizetype count, HashOf &&hash_of)
{
    // At most half the slots are taken, so a probe ends soon.
    if (static_cast<std::size_t>(count + 1) * 2 <= table.size())
        return;
    std::vector<Slot> old(std::max<std::size_t>(16, table.size() * 2));
    old.swap(table);
    const std::size_t mask = table.size() - 1;
    for (const Slot &slot : old) {
        if (slot.index == 0)
            continue;
        std::size_t i = hash_of(static_cast<qsizetype>(slot.index) - 1) & mask;
        while (table[i].index != 0)
            i = (i + 1) & mask;
        table[i] = slot;
    }
}

qsizetype MatchTable::row_of(QStringView base)
{
    const std::uint64_t hash = word_hash(base);
    make_room(base_slots_, bases_.size(), [this](qsizetype row) { return base_hashes_[static_cast<std::size_t>(row)]; });
    Slot &slot = find(base_slots_, hash, [&](qsizetype row) { return same_text(bases_.at(row), base); });
    if (slot.index == 0) {
        slot = {static_cast<std::uint32_t>(bases_.size() + 1), static_cast<std::uint32_t>(hash >> 32)};
        bases_.append(base.toString());
        base_hashes_.push_back(hash);
        rows_.emplace_back();
    }
    return static_cast<qsizetype>(slot.index) - 1;
}

void MatchTable::add(QStringView base, QStringView comparison)
{
    const std::uint64_t hash = pair_hash(base, comparison);
    make_room(pair_slots_, static_cast<qsizetype>(entries_.size()),
              [this](qsizetype index) { return entries_[static_cast<std::size_t>(index)].hash; });
    Slot &slot = find(pair_slots_, hash, [&](qsizetype index) {
        const Entry &e = entries_[static_cast<std::size_t>(index)];
        return same_text(QStringView(e.comparison, e.comparison_size), comparison)
            && same_text(QStringView(e.base, e.base_size), base);
    });
    if (slot.index != 0) {
        ++entries_[slot.index - 1].count;
        counts_current_ = false;
        return;
    }
    // A new pair; the slot stays where it is while the base word's row is
    // found, which touches only the other table.
    const qsizetype row = row_of(base);
    Pairs &pairs = rows_[static_cast<std::size_t>(row)];
    pairs.append({comparison.toString(), 1});
    slot = {static_cast<std::uint32_t>(entries_.size() + 1), static_cast<std::uint32_t>(hash >> 32)};
    entries_.push_back({hash, bases_.at(row).constData(), pairs.constLast().first.constData(), base.size(),
                        comparison.size(), row, pairs.size() - 1, 1});
}

void MatchTable::update_counts() const
{
    if (counts_current_)
        return;
    for (const Entry &e : entries_)
        rows_[static_cast<std::size_t>(e.row)][e.pair].second = e.count;
    counts_current_ = true;
}

const MatchTable::Pairs &MatchTable::pairs_at(qsizetype index) const
{
    update_counts();
    return rows_[static_cast<std::size_t>(index)];
}

MatchTable::Pairs MatchTable::pairs(const QString &base) const
{
    if (base_slots_.empty())
        return Pairs();
    const std::size_t mask = base_slots_.size() - 1;
    const std::uint64_t hash = word_hash(base);
    const auto check = static_cast<std::uint32_t>(hash >> 32);
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot &slot = base_slots_[i];
        if (slot.index == 0)
            return Pairs();
        const qsizetype row = static_cast<qsizetype>(slot.index) - 1;
        if (slot.check == check && same_text(bases_.at(row), base))
            return pairs_at(row);
    }
}

// ---- Reading the tiers ------------------------------------------------------------

namespace {

// The chosen speaker's main lines: "*" and the speaker code at the start of
// a line, in any case, as QStringView::startsWith with Qt::CaseInsensitive
// has it ("^\*CHI" ignoring case). The codes are ASCII, and Qt folds an
// ASCII character to itself or its lower case only, so while the line's
// characters there are ASCII too they are compared by hand; a character
// outside ASCII (which may fold to an ASCII letter) leaves the test to Qt.
class Speaker {
public:
    explicit Speaker(const QString &code)
        : prefix_(u'*' + code),
          ascii_(std::all_of(prefix_.cbegin(), prefix_.cend(), [](QChar c) { return c.unicode() < 0x80; }))
    {
        if (prefix_.size() != 4 || !ascii_)
            return;
        // "*" and a code of three letters, the usual prefix: its four units
        // as one number, with the case bit (0x20) set in those of letters,
        // which a line's units are compared with after the same.
        for (int i = 0; i < 4; ++i) {
            const char16_t c = prefix_[i].unicode();
            const bool letter = (c | 0x20) >= u'a' && (c | 0x20) <= u'z';
            case_bits_ |= std::uint64_t{letter ? 0x20u : 0u} << (16 * i);
            folded_ |= std::uint64_t{c} << (16 * i);
        }
        folded_ |= case_bits_;
    }

    const QString &prefix() const { return prefix_; }

    bool test(QStringView line) const
    {
        const qsizetype n = prefix_.size();
        if (line.size() < n)
            return false;
        if (case_bits_ != 0) {
            const std::uint64_t units = four_units(line.utf16());
            if ((units | case_bits_) == folded_)
                return true;
            if ((units & 0xFF80FF80FF80FF80ULL) == 0)
                return false;
            return line.startsWith(prefix_, Qt::CaseInsensitive);
        }
        if (!ascii_)
            return line.startsWith(prefix_, Qt::CaseInsensitive);
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = line[i].unicode();
            if (c >= 0x80)
                return line.startsWith(prefix_, Qt::CaseInsensitive);
            if (lower(c) != lower(prefix_[i].unicode()))
                return false;
        }
        return true;
    }

private:
    static char16_t lower(char16_t c) { return c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c; }

    QString prefix_;
    bool ascii_;
    std::uint64_t case_bits_ = 0; // for a prefix of four units only
    std::uint64_t folded_ = 0;
};

// A tier of the chosen speaker's utterance: a line is that tier when it
// starts with `prefix` ("*" and the speaker code, or "%" and the tier
// code), case and all. Its label, the prefix with ":" and white space, is
// removed from the start of the line before its words are taken.
class Tier {
public:
    explicit Tier(const QString &text) : prefix(text)
    {
        if (prefix.size() == 4)
            units_ = four_units(QStringView(prefix).utf16());
    }

    const QString prefix;

    bool test(QStringView line) const
    {
        // Compared by hand, with no call: the usual prefix of four units
        // ("%mor", "*CHI") at once, another one unit by unit.
        const qsizetype n = prefix.size();
        if (line.size() < n)
            return false;
        if (n == 4)
            return four_units(line.utf16()) == units_;
        return std::equal(prefix.cbegin(), prefix.cend(), line.cbegin());
    }

    // The text after the label, or the whole text when it has none: what
    // chat::after_label(line, prefix) gives for a line that test() took,
    // which starts with the prefix, so only the ":" and the white space
    // after it are left to look at.
    QStringView text(QStringView line) const
    {
        const qsizetype n = prefix.size();
        if (line.size() < n + 2 || line[n] != u':' || !rules::is_space(line[n + 1]))
            return line;
        qsizetype i = n + 2;
        while (i < line.size() && rules::is_space(line[i]))
            ++i;
        return line.sliced(i);
    }

private:
    std::uint64_t units_ = 0;
};

// A filter searched in a word; its validity is checked when the pairing
// first reaches it. Words repeat: the pattern is asked once for each
// distinct word, and its answer kept for the rest of the input.
struct Filter {
    std::optional<QRegularExpression> re;
    bool checked = false;
    QStringList kept;                 // the words asked about so far
    QHash<QStringView, bool> answers; // keyed by views of the kept words

    explicit Filter(const QString &text)
    {
        const QString pattern = chat::trimmed(text).toString();
        if (!pattern.isEmpty())
            re = rules::regex(pattern);
    }

    bool passes(QStringView word) { return !re || asked(word); }

    bool asked(QStringView word)
    {
        if (!checked) {
            rules::require_valid(*re);
            checked = true;
        }
        if (const auto known = answers.constFind(word); known != answers.cend())
            return known.value();
        const bool answer = rules::contains_in(*re, word);
        kept.append(word.toString());
        answers.insert(QStringView(kept.constLast()), answer);
        return answer;
    }
};

// The words of a tier line: trimmed, its label removed, cleaned after a
// blank (as chat::with_leading_blank has it), split at runs of white space.
// Empty pieces are not words. The line is kept as it is given and cleaned
// only when its words are asked for (an utterance without the other tier
// needs neither); the words are views of the cleaned text, whose storage is
// kept from line to line.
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

    // Only for a tier that has a line.
    const chat::TokenSplit &words()
    {
        if (!cleaned_up_) {
            chat::normalize_line(after_blank(tier_->text(chat::trimmed(line_))), cleaned_);
            words_.split(cleaned_);
            cleaned_up_ = true;
        }
        return words_;
    }

private:
    // The text with a blank before it (so that the cleaning removes a
    // terminator right after the label as it does anywhere else). Past a
    // label the text follows white space in the line itself, and that
    // character serves as the blank: the cleaning steps and the split into
    // words treat any white-space character at the start of the text as
    // they treat a blank, so the text is not copied. A line without a
    // label is copied after a blank.
    QStringView after_blank(QStringView text)
    {
        if (text.data() != line_.data())
            return QStringView(text.data() - 1, text.size() + 1);
        chat::start_with_blank(spaced_, text.size());
        spaced_.append(text);
        return spaced_;
    }

    QStringView line_;
    const Tier *tier_ = nullptr;
    bool cleaned_up_ = false;
    QString spaced_;
    QString cleaned_;
    chat::TokenSplit words_;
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
    const Speaker speaker(options.speaker);
    const auto tier = [&](const QString &code) { return Tier(code.isEmpty() ? speaker.prefix() : u'%' + code); };
    const Tier base = tier(options.base_tier);
    const Tier comparison = tier(options.comparison_tier);
    Filter base_filter(options.base_filter);
    Filter comparison_filter(options.comparison_filter);

    MatchTable table;
    TierWords base_line;
    TierWords comparison_line;
    bool speaking = false;

    // The pairs of an utterance that has both tiers (when one side has no
    // line, nothing pairs).
    const auto pair_words = [&] {
        const chat::TokenSplit &base_words = base_line.words();
        if (base_words.empty())
            return;
        const chat::TokenSplit &comparison_words = comparison_line.words();
        if (base_words.size() != comparison_words.size())
            return;
        for (qsizetype i = 0; i < base_words.size(); ++i) {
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
            if (base_line.has_line() && comparison_line.has_line())
                pair_words();
            base_line.clear();
            comparison_line.clear();
            speaking = speaker.test(line);
        }
        if (!speaking)
            continue;
        if (base.test(line))
            base_line.take(line, base);
        else if (comparison.test(line))
            comparison_line.take(line, comparison);
    }
    if (base_line.has_line() && comparison_line.has_line())
        pair_words();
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

void for_each_result_line(const MatchTable &table, const std::function<void(const QString &)> &each)
{
    std::vector<qsizetype> order(static_cast<std::size_t>(table.size()));
    std::iota(order.begin(), order.end(), qsizetype{0});
    const QStringList &bases = table.bases();
    std::sort(order.begin(), order.end(), [&bases](qsizetype x, qsizetype y) {
        return code_point_less(bases[x], bases[y]);
    });

    QString line;                    // one pair's line, its storage kept from line to line
    std::vector<qsizetype> by_count; // one base word's pairs, most frequent first
    for (const qsizetype index : order) {
        each(bases[index]);
        const MatchTable::Pairs &pairs = table.pairs_at(index);
        by_count.resize(static_cast<std::size_t>(pairs.size()));
        std::iota(by_count.begin(), by_count.end(), qsizetype{0});
        // Equal counts keep the order of first pairing. Most base words have
        // one pair: nothing to sort, and no buffer for the sort.
        if (by_count.size() > 1)
            std::stable_sort(by_count.begin(), by_count.end(),
                             [&pairs](qsizetype x, qsizetype y) { return pairs[x].second > pairs[y].second; });
        for (const qsizetype k : by_count) {
            const auto &[word, count] = pairs[k];
            line.truncate(0);
            line += u'\t';
            line += rules::Figure(count).text();
            line += u' ';
            line += word;
            each(line);
        }
    }
}

QStringList result_lines(const MatchTable &table)
{
    QStringList out;
    for_each_result_line(table, [&out](const QString &line) { out.append(line); });
    return out;
}

} // namespace comparison

// The comparison match: reading the speaker's tiers, pairing their words,
// and the result lines of a match table.

#include "ComparisonMatch.h"

#include "Normalize.h"
#include "Scan.h"
#include "TextRules.h"
#include "TokenSplit.h"
#include "TokenSteps.h"
#include "ViewMatch.h"
#include "Words.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstring>
#include <memory>
#include <numeric>
#include <vector>

namespace comparison {

// ---- MatchTable ---------------------------------------------------------------

namespace {

// The last step of a 64-bit hash: the high half folded onto the low one,
// then one product, whose high half (the slot's check, which also picks
// where its probe starts) is moved by every bit of the input.
inline std::uint64_t mixed(std::uint64_t h)
{
    return (h ^ h >> 32) * 0x9e3779b97f4a7c15ULL;
}

// Four UTF-16 units from `p` on as one number.
inline std::uint64_t four_units(const char16_t *p)
{
    std::uint64_t units;
    std::memcpy(&units, p, sizeof units);
    return units;
}

// The units of a word of one to three units as one number, read with no
// branch on the size: a place past the last unit reads the first one
// again, and is masked out.
inline std::uint64_t few_units(const char16_t *p, qsizetype n)
{
    const std::uint64_t second = p[n > 1 ? 1 : 0];
    const std::uint64_t third = p[n > 2 ? 2 : 0];
    return std::uint64_t{p[0]} | (second << 16 & (std::uint64_t{0} - (n > 1))) | (third << 32 & (std::uint64_t{0} - (n > 2)));
}

// The units of a word, four at a time, stirred into 64 bits: the start of
// its hash, which mixed() finishes (once for a pair of words). A word of
// four to twelve units, most words, is taken as three fours that may
// overlap, at its start, its middle and its end: the same steps for every
// size, with no loop whose end depends on the size (a branch that the
// processor often guesses wrong from word to word), and each four times
// its own number, so that the three products are made side by side
// rather than one after the other. A longer word is taken as its first
// four, the fours after them and its last four, one after the other.
[[gnu::always_inline]] inline std::uint64_t stirred(QStringView word)
{
    const char16_t *p = word.utf16();
    const auto n = static_cast<std::uint64_t>(word.size());
    if (n < 4)
        return ((n == 0 ? 0 : few_units(p, word.size())) ^ n << 48) * 0xbf58476d1ce4e5b9ULL;
    const std::uint64_t ends = four_units(p) * 0xbf58476d1ce4e5b9ULL ^ (four_units(p + n - 4) ^ n) * 0x94d049bb133111ebULL;
    if (n <= 12)
        return ends ^ four_units(p + (n - 4) / 2) * 0xff51afd7ed558ccdULL;
    std::uint64_t h = ends;
    for (std::uint64_t i = 4; i + 4 < n; i += 4) {
        h = (h ^ four_units(p + i)) * 0xc4ceb9fe1a85ec53ULL;
        h ^= h >> 31;
    }
    return h;
}

std::uint64_t word_hash(QStringView word)
{
    return mixed(stirred(word));
}

std::uint64_t pair_hash(QStringView base, QStringView comparison)
{
    return mixed(stirred(base) ^ stirred(comparison) * 0x2545f4914f6cdd1dULL);
}

// Words are short: compared four units at a time (the first and last four
// first, which may overlap), with no call; up to twelve units as the three
// fours that stirred() takes, with no branch between them.
[[gnu::always_inline]] inline bool same_text(QStringView a, QStringView b)
{
    const qsizetype n = a.size();
    if (n != b.size())
        return false;
    const char16_t *x = a.utf16();
    const char16_t *y = b.utf16();
    if (n < 4)
        return n == 0 || few_units(x, n) == few_units(y, n);
    const std::uint64_t ends = (four_units(x) ^ four_units(y)) | (four_units(x + n - 4) ^ four_units(y + n - 4));
    if (n <= 12)
        return (ends | (four_units(x + (n - 4) / 2) ^ four_units(y + (n - 4) / 2))) == 0;
    if (ends != 0)
        return false;
    for (qsizetype i = 4; i + 4 < n; i += 4)
        if (four_units(x + i) != four_units(y + i))
            return false;
    return true;
}

// The slot of the entry with `hash` for which `same(slot)` holds, or the
// free slot where it would go. The high half of the hash, which a slot
// keeps as its check, picks where the probe starts.
// `Table` is a vector of slots, const for a lookup only; it must hold some.
template <class Table, class Same>
auto &find(Table &table, std::uint64_t hash, Same &&same)
{
    const std::size_t mask = table.size() - 1;
    const auto check = static_cast<std::uint32_t>(hash >> 32);
    for (std::size_t i = check & mask;; i = (i + 1) & mask) {
        auto &slot = table[i];
        if (slot.index == 0 || (slot.check == check && same(slot)))
            return slot;
    }
}

// The table twice as large (16 slots at first). A slot's place comes from
// its check alone, so the entries are not read again.
template <class Slot>
[[gnu::noinline]] void grow(std::vector<Slot> &table)
{
    std::vector<Slot> old(std::max<std::size_t>(16, table.size() * 2));
    old.swap(table);
    const std::size_t mask = table.size() - 1;
    for (const Slot &slot : old) {
        if (slot.index == 0)
            continue;
        std::size_t i = slot.check & mask;
        while (table[i].index != 0)
            i = (i + 1) & mask;
        table[i] = slot;
    }
}

// Room for one more entry in a table that holds `count`: at most half the
// slots are taken, so a probe ends soon.
template <class Slot>
inline void make_room(std::vector<Slot> &table, qsizetype count)
{
    if (static_cast<std::size_t>(count + 1) * 2 > table.size())
        grow(table);
}

} // namespace

namespace detail {

char16_t *WordStore::room(qsizetype n)
{
    // Blocks of 32 Ki units: a few for the words of a large input.
    constexpr qsizetype block = 32 * 1024;
    if (n > left_) {
        const qsizetype size = std::max(block, n);
        blocks_.push_back(std::make_unique_for_overwrite<char16_t[]>(static_cast<std::size_t>(size)));
        free_ = blocks_.back().get();
        left_ = size;
    }
    char16_t *kept = free_;
    free_ += n;
    left_ -= n;
    return kept;
}

const char16_t *WordStore::keep(QStringView word)
{
    char16_t *kept = room(word.size());
    std::copy(word.utf16(), word.utf16() + word.size(), kept);
    return kept;
}

} // namespace detail

std::uint32_t MatchTable::row_of(QStringView base)
{
    const std::uint64_t hash = word_hash(base);
    make_room(base_slots_, size());
    Slot &slot = find(base_slots_, hash, [&](const Slot &s) { return same_text(base_at(s.index - 1), base); });
    if (slot.index == 0) {
        slot = {static_cast<std::uint32_t>(rows_.size() + 1), static_cast<std::uint32_t>(hash >> 32)};
        rows_.push_back({words_.keep(base), base.size(), 0, 0});
    }
    return slot.index - 1;
}

namespace {

// A pair as a table slot keeps it: the two sizes, 32 bits each (a word of
// more units would not fit in memory), then the base word's units and the
// comparison word's.
constexpr qsizetype pair_head = 4;

std::uint64_t pair_sizes(QStringView base, QStringView comparison)
{
    return static_cast<std::uint32_t>(base.size()) | std::uint64_t{static_cast<std::uint32_t>(comparison.size())} << 32;
}

bool same_pair(const char16_t *kept, QStringView base, QStringView comparison)
{
    std::uint64_t sizes;
    std::memcpy(&sizes, kept, sizeof sizes);
    return sizes == pair_sizes(base, comparison) && same_text(QStringView(kept + pair_head, base.size()), base)
        && same_text(QStringView(kept + pair_head + base.size(), comparison.size()), comparison);
}

} // namespace

void MatchTable::grow_pairs()
{
    // As grow() does, but from the entries, one after the other: no slot is
    // looked at to find that it is free.
    std::vector<PairSlot> table(std::max<std::size_t>(16, pair_slots_.size() * 2));
    const std::size_t mask = table.size() - 1;
    for (std::size_t e = 0; e < entries_.size(); ++e) {
        const Entry &entry = entries_[e];
        std::size_t i = entry.check & mask;
        while (table[i].index != 0)
            i = (i + 1) & mask;
        table[i] = {static_cast<std::uint32_t>(e + 1), entry.check, entry.comparison - pair_head - entry.base_size};
    }
    pair_slots_.swap(table);
}

void MatchTable::add(QStringView base, QStringView comparison)
{
    const std::uint64_t hash = pair_hash(base, comparison);
    // Room for one more pair, as make_room() has it.
    if ((entries_.size() + 1) * 2 > pair_slots_.size()) [[unlikely]]
        grow_pairs();
    PairSlot &slot = find(pair_slots_, hash, [&](const PairSlot &s) { return same_pair(s.pair, base, comparison); });
    if (slot.index != 0) {
        ++entries_[slot.index - 1].count;
        return;
    }
    // A new pair; the slot stays where it is while the base word's row is
    // found, which touches only the other table.
    Row &row = rows_[row_of(base)];
    char16_t *kept = words_.room(pair_head + base.size() + comparison.size());
    const std::uint64_t sizes = pair_sizes(base, comparison);
    std::memcpy(kept, &sizes, sizeof sizes);
    char16_t *kept_comparison = std::copy(base.utf16(), base.utf16() + base.size(), kept + pair_head);
    std::copy(comparison.utf16(), comparison.utf16() + comparison.size(), kept_comparison);
    const auto index = static_cast<std::uint32_t>(entries_.size() + 1);
    const auto check = static_cast<std::uint32_t>(hash >> 32);
    slot = {index, check, kept};
    entries_.push_back({kept_comparison, 1, static_cast<std::uint32_t>(comparison.size()),
                        static_cast<std::uint32_t>(base.size()), 0, check});
    if (row.last != 0)
        entries_[row.last - 1].next = index;
    else
        row.first = index;
    row.last = index;
}

const QStringList &MatchTable::bases() const
{
    // Rows are only ever added: the words made before stay right.
    for (qsizetype i = bases_.size(); i < size(); ++i)
        bases_.append(base_at(i).toString());
    return bases_;
}

const MatchTable::Pairs &MatchTable::pairs_at(qsizetype index) const
{
    if (pair_lists_.size() < rows_.size())
        pair_lists_.resize(rows_.size());
    Pairs &pairs = pair_lists_[static_cast<std::size_t>(index)];
    pairs.clear();
    for_each_pair(index, [&pairs](QStringView word, std::int64_t count) { pairs.append({word.toString(), count}); });
    return pairs;
}

qsizetype MatchTable::find_row(QStringView base) const
{
    if (base_slots_.empty())
        return -1;
    const Slot &slot = find(base_slots_, word_hash(base), [&](const Slot &s) { return same_text(base_at(s.index - 1), base); });
    return static_cast<qsizetype>(slot.index) - 1;
}

MatchTable::Pairs MatchTable::pairs(const QString &base) const
{
    const qsizetype row = find_row(base);
    return row < 0 ? Pairs() : pairs_at(row);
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
    explicit Tier(const QString &text) : prefix(text), dependent(text.startsWith(u'%'))
    {
        if (prefix.size() == 4)
            units_ = four_units(QStringView(prefix).utf16());
    }

    const QString prefix;
    const bool dependent; // a "%" tier, not the main line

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

// What a filter pattern answered for each word asked about, with the
// compiled pattern and whether it was found valid. Kept from input to input
// in the thread that pairs, for the last two patterns (a match has two
// filters), and for a bounded number of words: past that the answers are
// let go and gathered anew, so that the memory does not grow with the
// number of inputs. A filter shares the answers it uses, so that one let go
// from the kept ones stays whole while a filter still asks it.
class Answers {
public:
    explicit Answers(const QString &pattern) : pattern_(pattern), re_(rules::regex(pattern)) {}

    // The answers of `pattern`, made when it is not among those kept.
    static std::shared_ptr<Answers> of(const QString &pattern)
    {
        thread_local std::shared_ptr<Answers> kept[2];
        thread_local int next = 0; // the one to replace: not the last one asked for
        for (int i = 0; i < 2; ++i) {
            if (kept[i] && kept[i]->pattern_ == pattern) {
                next = 1 - i;
                return kept[i];
            }
        }
        const int i = next;
        kept[i] = std::make_shared<Answers>(pattern);
        next = 1 - i;
        return kept[i];
    }

    // Throws rules::PatternError when the pattern is not valid.
    void require_valid()
    {
        if (!valid_) {
            rules::require_valid(re_);
            valid_ = true;
        }
    }

    bool passes(QStringView word)
    {
        const std::uint64_t hash = word_hash(word);
        if (answers_.size() >= most) {
            words_ = detail::WordStore();
            answers_.clear();
            slots_.clear();
        }
        make_room(slots_, static_cast<qsizetype>(answers_.size()));
        detail::Slot &slot = find(slots_, hash, [&](const detail::Slot &s) {
            const Answer &a = answers_[s.index - 1];
            return same_text(QStringView(a.word, a.size), word);
        });
        if (slot.index != 0)
            return answers_[slot.index - 1].passes;
        const bool passes = rules::contains_in(re_, word);
        slot = {static_cast<std::uint32_t>(answers_.size() + 1), static_cast<std::uint32_t>(hash >> 32)};
        answers_.push_back({words_.keep(word), word.size(), passes});
        return passes;
    }

private:
    static constexpr std::size_t most = 16 * 1024;
    struct Answer {
        const char16_t *word;
        qsizetype size;
        bool passes;
    };

    const QString pattern_;
    const QRegularExpression re_;
    bool valid_ = false;
    detail::WordStore words_;
    std::vector<Answer> answers_;
    std::vector<detail::Slot> slots_;
};

// A filter searched in a word; its validity is checked when the pairing
// first reaches it. Words repeat: the pattern is asked once for each
// distinct word, and its answer kept.
class Filter {
public:
    explicit Filter(const QString &text)
    {
        const QString pattern = chat::trimmed(text).toString();
        if (!pattern.isEmpty())
            answers_ = Answers::of(pattern);
    }

    bool passes(QStringView word)
    {
        if (!answers_)
            return true;
        if (!checked_) {
            answers_->require_valid();
            checked_ = true;
        }
        return answers_->passes(word);
    }

private:
    std::shared_ptr<Answers> answers_;
    bool checked_ = false;
};

// Whether the cleaning surely takes the last token that steps 1 and 2
// leave of a text: a lone terminator (the final terminator), or a token
// ending in "|PUNCT" that the token steps take (chat::token_cut), such as
// the %gra item of a terminator, digits "|" digits "|PUNCT". No step before
// the one that takes such a token joins it to another one: the steps
// before it either leave it whole with white space before it or take it
// themselves.
bool last_token_goes(QStringView last)
{
    const char16_t end = last.back().unicode();
    if (last.size() == 1)
        return chat::is_terminator(end);
    // Most words end in a lower-case letter: one test turns them away.
    return end == u'T' && last.endsWith(u"|PUNCT") && chat::token_cut(last);
}

// The words of a tier line: trimmed, its label removed, cleaned after a
// blank (as chat::with_leading_blank has it), split at runs of white space.
// Empty pieces are not words. The line is kept as it is given and cleaned
// only when its words are asked for (an utterance without the other tier
// needs neither). A line that only_token_steps() finds plain up to its
// terminator is not cleaned at all: its words are the tokens before the
// terminator that token_cut() leaves, read in the line itself. Others are
// cleaned into storage kept from line to line.
class TierWords {
public:
    void take(QStringView line, const Tier &tier)
    {
        line_ = line;
        tier_ = &tier;
        split_up_ = false;
        cleaned_up_ = false;
    }
    void clear() { tier_ = nullptr; }
    bool has_line() const { return tier_ != nullptr; }

    // At least as many as words() has: the tokens that steps 1 and 2 of
    // the cleaning leave (the later steps never make a token, they only
    // take some or join some), less the last one when the cleaning surely
    // takes it (the %gra item of a terminator, see last_token_goes). Only
    // for a tier that has a line.
    qsizetype most_words()
    {
        if (cleaned_up_)
            return split_.size();
        split_text();
        if (kept_ == 0)
            return 0;
        const QStringView last = split_[kept_ - 1];
        return kept_ - (last_token_goes(last) ? 1 : 0);
    }

    // Only for a tier that has a line.
    const chat::TokenSplit &words()
    {
        if (cleaned_up_)
            return split_;
        cleaned_up_ = true;
        // A dependent tier is most often plain. A main line is cleaned
        // without a look: telling its plain ones apart costs about what
        // reading them in place saves.
        if (tier_->dependent) {
            split_text();
            if (kept_end_ >= 0 && chat::only_token_steps(text_.first(kept_end_))) {
                split_.keep_first(kept_, [](QStringView token) {
                    return chat::may_be_cut(token[0].unicode()) && chat::token_cut(token);
                });
                return split_;
            }
        } else {
            text_ = after_blank(tier_->text(chat::trimmed(line_)));
        }
        chat::normalize_line(text_, cleaned_);
        split_.split(cleaned_);
        return split_;
    }

private:
    // The text of the line after a blank, split into tokens, and how many
    // of them steps 1 and 2 of the cleaning leave. They cut the text from
    // the white space before its first token that begins with a terminator
    // (the text begins with white space, so every token has some before
    // it) when no line break follows: a final terminator is such a token
    // too, and with no line break after it whatever follows matches step
    // 2's ".*". With a line break there, all tokens are counted, and the
    // words are not read from this split.
    void split_text()
    {
        if (split_up_)
            return;
        split_up_ = true;
        text_ = after_blank(tier_->text(chat::trimmed(line_)));
        split_.split(text_);
        kept_ = 0;
        while (kept_ < split_.size() && !chat::is_terminator(split_[kept_][0].unicode()))
            ++kept_;
        kept_end_ = kept_ < split_.size() ? split_[kept_].data() - text_.data() : text_.size();
        const char16_t *end = text_.utf16() + text_.size();
        if (std::find(text_.utf16() + kept_end_, end, u'\n') != end) {
            kept_ = split_.size();
            kept_end_ = -1;
        }
    }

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
    bool split_up_ = false;
    bool cleaned_up_ = false;
    QStringView text_;
    qsizetype kept_ = 0;
    qsizetype kept_end_ = 0; // -1 with a line break after the tokens kept
    QString spaced_;
    QString cleaned_;
    chat::TokenSplit split_; // the text's tokens, then its words
};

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
    // line, nothing pairs). Both sides must have the same number of words,
    // and one side's cleaned words are counted before the other side is
    // cleaned: when the other side holds fewer tokens than that even before
    // its cleaning (which never adds one), it is not cleaned at all. The
    // main line is cleaned first (its markup makes its tokens a poor bound
    // of its words), then %gra (whose items outnumber those of %mor).
    const auto rank = [](const QString &code) { return code.isEmpty() ? 0 : code == u"gra" ? 1 : 2; };
    const bool base_first = rank(options.base_tier) <= rank(options.comparison_tier);
    TierWords &first_line = base_first ? base_line : comparison_line;
    TierWords &second_line = base_first ? comparison_line : base_line;
    const auto pair_words = [&] {
        const chat::TokenSplit &first_words = first_line.words();
        if (first_words.size() == 0 || second_line.most_words() < first_words.size())
            return;
        const chat::TokenSplit &second_words = second_line.words();
        if (first_words.size() != second_words.size())
            return;
        const chat::TokenSplit &base_words = base_first ? first_words : second_words;
        const chat::TokenSplit &comparison_words = base_first ? second_words : first_words;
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

chat::TierChoice tiers_read(const MatchOptions &options)
{
    // A line is a tier of the utterance when it starts with "%" and the
    // tier's code, case and all; an utterance is the speaker's when its
    // main line starts with "*" and the code, case aside (each unit folded
    // as the speaker's test folds it).
    using chat::TierChoice;
    QList<std::function<bool(QStringView)>> tiers;
    for (const QString &code : {options.base_tier, options.comparison_tier}) {
        if (!code.isEmpty())
            tiers.append(TierChoice::may_start_with(u'%' + code, Qt::CaseSensitive));
    }
    TierChoice choice = tiers.isEmpty() ? TierChoice::none() : TierChoice([tiers](QStringView label) {
        return std::any_of(tiers.cbegin(), tiers.cend(), [label](const auto &t) { return t(label); });
    });
    choice.only_speakers(TierChoice::may_start_with(u'*' + options.speaker, Qt::CaseInsensitive));
    // With both tiers dependent, a main line only starts an utterance and
    // names its speaker, which its label shows: unless the code holds a
    // ":", when the speaker's test reads on past the label.
    if (tiers.size() == 2 && !options.speaker.contains(u':'))
        choice.cut_main_lines();
    return choice;
}

MatchTable match(const QStringList &lines, const MatchOptions &options)
{
    return match_lines(lines, options);
}

MatchTable match(const chat::Lines &lines, const MatchOptions &options)
{
    return match_lines(lines, options);
}

namespace {

// `text` made the given units, its storage kept (when no one else shares
// it) from line to line.
void set_text(QString &text, QStringView units)
{
    text.resize(units.size());
    std::copy(units.utf16(), units.utf16() + units.size(), reinterpret_cast<char16_t *>(text.data()));
}

} // namespace

bool code_point_less(const QString &a, const QString &b)
{
    return rules::code_point_less(a, b);
}

void for_each_result_line(const MatchTable &table, const std::function<void(const QString &)> &each)
{
    // The base words in code-point order, sorted by the ranks of their
    // first four units as one number (a missing unit ranks lowest), which
    // tells most words apart without reading them again; words with the
    // same four are compared whole.
    std::vector<std::pair<std::uint64_t, qsizetype>> order(static_cast<std::size_t>(table.size()));
    for (qsizetype i = 0; i < table.size(); ++i) {
        const QStringView word = table.base_at(i);
        std::uint64_t key = 0;
        for (qsizetype k = 0; k < 4; ++k)
            key = key << 16 | (k < word.size() ? rules::code_point_rank(word[k].unicode()) : 0);
        order[static_cast<std::size_t>(i)] = {key, i};
    }
    std::sort(order.begin(), order.end(), [&table](const auto &x, const auto &y) {
        if (x.first != y.first)
            return x.first < y.first;
        return rules::code_point_less(table.base_at(x.second), table.base_at(y.second));
    });

    QString line; // one line, its storage kept from line to line
    // One base word's pairs, then the same most frequent first.
    std::vector<std::pair<QStringView, std::int64_t>> pairs;
    std::vector<qsizetype> by_count;
    for (const auto &[key, index] : order) {
        set_text(line, table.base_at(index));
        each(line);
        pairs.clear();
        table.for_each_pair(index, [&pairs](QStringView word, std::int64_t count) { pairs.emplace_back(word, count); });
        by_count.resize(pairs.size());
        std::iota(by_count.begin(), by_count.end(), qsizetype{0});
        // Equal counts keep the order of first pairing. Most base words have
        // one pair: nothing to sort, and no buffer for the sort.
        if (by_count.size() > 1)
            std::stable_sort(by_count.begin(), by_count.end(), [&pairs](qsizetype x, qsizetype y) {
                return pairs[static_cast<std::size_t>(x)].second > pairs[static_cast<std::size_t>(y)].second;
            });
        for (const qsizetype k : by_count) {
            const auto [word, count] = pairs[static_cast<std::size_t>(k)];
            // TAB, the count in decimal (a count is at least 1), a blank
            // and the word.
            char16_t digits[20];
            qsizetype d = 0;
            for (auto rest = static_cast<std::uint64_t>(count); rest != 0; rest /= 10)
                digits[d++] = static_cast<char16_t>(u'0' + rest % 10);
            line.resize(d + 2 + word.size());
            char16_t *out = reinterpret_cast<char16_t *>(line.data());
            *out++ = u'\t';
            while (d > 0)
                *out++ = digits[--d];
            *out++ = u' ';
            std::copy(word.utf16(), word.utf16() + word.size(), out);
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

// Token extraction, sampling and the run over one input for the
// lexical-diversity analysis.
//
// The clean-up of a %mor item is a chain of pattern removals. Every pattern
// is a literal text, or nearly one, so each removal is a scan of the item
// here, in place in one buffer that serves every item of a run;
// fuzz/ReferenceDiversity.cpp holds the same chain as regular expressions,
// and the fuzz target compares the two. Most items hold none of "-", "&",
// "~" and "+", without which no pattern matches, and skip the chain
// altogether.

#include "DiversityCore.h"

#include "Alignment.h"
#include "Gallivet.h"
#include "Normalize.h"
#include "Scan.h"
#include "TextRules.h"
#include "TokenSplit.h"
#include "Words.h"

#include <QHash>
#include <QLatin1StringView>
#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <unordered_set>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace diversity {

namespace {

// Removes every match, scanning left to right; `match_at(text, i)` is the
// length of the match that starts at i, 0 for none. True when it removed
// anything. The text is compacted in place, so nothing is allocated: a
// match is judged on the characters from i on, which the compaction (it
// writes before i) has not touched.
template <class Match>
bool remove_all(QString &text, Match &&match_at)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    qsizetype length = 0;
    // Up to the first match nothing moves.
    while (i < n && (length = match_at(QStringView(text), i)) == 0)
        ++i;
    if (i == n)
        return false;
    QChar *d = text.data();
    const QStringView view(d, n);
    qsizetype kept = i;
    i += length;
    while (i < n) {
        length = match_at(view, i);
        if (length == 0)
            d[kept++] = d[i++];
        else
            i += length;
    }
    text.truncate(kept);
    return true;
}

// `text` holds the literal `a` at i (a plain loop: literals are short).
inline bool literal_at(QStringView text, qsizetype i, QLatin1StringView a)
{
    if (i < 0 || text.size() - i < a.size())
        return false;
    const QChar *t = text.data() + i;
    const char *l = a.data();
    for (qsizetype k = 0; k < a.size(); ++k)
        if (t[k].unicode() != static_cast<unsigned char>(l[k]))
            return false;
    return true;
}

// The first of the literal alternatives that starts at i.
qsizetype first_of(QStringView text, qsizetype i, std::initializer_list<QLatin1StringView> alternatives)
{
    for (QLatin1StringView a : alternatives)
        if (literal_at(text, i, a))
            return a.size();
    return 0;
}

// Every alternative of the lists below starts with a mark: "-", "&" or "~".
inline bool is_mark(char16_t c)
{
    return c == u'-' || c == u'&' || c == u'~';
}

// Removes every match of the alternatives, each of which starts with a mark:
// only at a mark is the list looked through.
bool remove_literals(QString &text, std::initializer_list<QLatin1StringView> alternatives)
{
    return remove_all(text, [alternatives](QStringView t, qsizetype i) {
        return is_mark(t[i].unicode()) ? first_of(t, i, alternatives) : qsizetype(0);
    });
}

// One label at the start of lines, tested with few branches: the first four
// characters are compared as one 64-bit word, any others one by one. Most
// lines differ from the label early, at a place that varies from line to
// line, where a loop over the characters would mispredict its exit.
class Prefix {
public:
    explicit Prefix(QStringView label) : label_(label)
    {
        if (label.size() >= 4)
            std::memcpy(&head_, label.data(), sizeof head_);
    }

    QStringView text() const { return label_; }

    [[gnu::always_inline]] bool starts(QStringView line) const
    {
        const qsizetype n = label_.size();
        if (line.size() < n)
            return false;
        if (n < 4)
            return std::equal(label_.begin(), label_.end(), line.begin());
        std::uint64_t head;
        std::memcpy(&head, line.data(), sizeof head);
        return head == head_ && std::equal(label_.begin() + 4, label_.end(), line.begin() + 4);
    }

private:
    QStringView label_;
    std::uint64_t head_ = 0;
};

using L = QLatin1StringView;

// "\-PASTP|\-PAST|\-PRESP|\-PL|\-3S|\&PASTP|\&PAST|\&3S|\&ZERO|\&PRES|-DIM|&PL"
void remove_stem_suffixes(QString &item)
{
    remove_literals(item, {L("-PASTP"), L("-PAST"), L("-PRESP"), L("-PL"), L("-3S"), L("&PASTP"), L("&PAST"),
                           L("&3S"), L("&ZERO"), L("&PRES"), L("-DIM"), L("&PL")});
}

// "&d(n|v)-Y|\-PASTP|\-PAST|\-PRESP|\-PL|\-3S|\&ZERO"
void remove_lemma_suffixes(QString &item)
{
    remove_literals(item, {L("&dn-Y"), L("&dv-Y"), L("-PASTP"), L("-PAST"), L("-PRESP"), L("-PL"), L("-3S"),
                           L("&ZERO")});
}

// `text` holds `c` (a plain loop: items are short).
inline bool has(QStringView text, char16_t c)
{
    return std::any_of(text.begin(), text.end(), [c](QChar x) { return x.unicode() == c; });
}

// The words that the clitic rules add: one bit per rule, in the rules'
// order, so that the words come out in the order added (each rule adds its
// word at most once).
enum Clitic : unsigned { Be = 1, Not = 2, To = 4, Have = 8, Us = 16, Will = 32, GenericWill = 64 };

QStringView clitic_word(unsigned bit)
{
    switch (bit) {
    case Be: return u"be";
    case Not: return u"not";
    case To: return u"to";
    case Have: return u"have";
    case Us: return u"us";
    default: return u"will";
    }
}

// The clitic rules in their order; each adds its word once when it removed
// anything. Returns the bits of the words added. Every rule starts at a
// "~" and only removes: once no "~" is left, no later rule can match.
unsigned take_clitics(QString &item)
{
    unsigned extra = 0;
    auto done = [&item, &extra](bool removed, unsigned bit) {
        if (!removed)
            return false;
        extra |= bit;
        return !has(item, u'~');
    };
    // "be": the clitic and the rest of its piece, up to the next clitic.
    if (done(remove_all(item,
                        [](QStringView t, qsizetype i) {
                            if (t[i] != u'~')
                                return qsizetype(0);
                            qsizetype n = first_of(t, i, {L("~cop|be"), L("~aux|be")});
                            if (n == 0)
                                return qsizetype(0);
                            while (i + n < t.size() && t[i + n] != u'~')
                                ++n;
                            return n;
                        }),
             Be))
        return extra;
    if (done(remove_literals(item, {L("~neg|not")}), Not) || done(remove_literals(item, {L("~inf|to")}), To)
        || done(remove_literals(item, {L("~aux|have")}), Have)
        || done(remove_literals(item, {L("~pro:obj|us")}), Us))
        return extra;
    // "~mod\|will(&COND)?"
    if (done(remove_all(item,
                        [](QStringView t, qsizetype i) {
                            if (t[i] != u'~')
                                return qsizetype(0);
                            const qsizetype n = first_of(t, i, {L("~mod|will")});
                            return n == 0 ? 0 : n + first_of(t, i + n, {L("&COND")});
                        }),
             Will))
        return extra;
    done(remove_literals(item, {L("~mod|genmod")}), GenericWill);
    return extra;
}

// "\+[a-z]+\|": the joints of a compound.
void join_compound(QString &item)
{
    remove_all(item, [](QStringView t, qsizetype i) {
        if (t[i] != u'+')
            return qsizetype(0);
        qsizetype j = i + 1;
        while (j < t.size() && t[j] >= u'a' && t[j] <= u'z')
            ++j;
        return j > i + 1 && j < t.size() && t[j] == u'|' ? j + 1 - i : qsizetype(0);
    });
}

void remove_markers(QString &item)
{
    // A removal only takes characters away: without an "&" now none of the
    // first five can match later.
    if (has(item, u'&')) {
        remove_literals(item, {L("&dadj-LY")});
        remove_literals(item, {L("&dn-Y")});
        remove_literals(item, {L("&13S")});
        remove_literals(item, {L("&dv-AGT")});
        remove_literals(item, {L("&CP"), L("&SP")});
    }
    if (has(item, u'~'))
        remove_literals(item, {L("~poss|s")});
}

// "\&PASTP|\&PAST|\&3S|\&PRES|&PL|-DIM$"
bool has_lemma_marker(QStringView item)
{
    for (qsizetype i = 0; i < item.size(); ++i) {
        if (item[i] == u'&'
            && (literal_at(item, i, L("&PAST")) || literal_at(item, i, L("&3S")) || literal_at(item, i, L("&PRES"))
                || literal_at(item, i, L("&PL"))))
            return true;
    }
    return literal_at(item, item.size() - 4, L("-DIM"));
}

// "^[^\|]+\|": what follows the first "|", when something precedes it.
QStringView without_part_of_speech(QStringView item)
{
    const auto bar = std::find(item.begin(), item.end(), u'|');
    return bar != item.begin() && bar != item.end() ? item.sliced(bar - item.begin() + 1) : item;
}

bool is_marker_char(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

// The item without a suffix or fusion marker that the lists above leave: cut
// at the first "&", or at the first "-" followed by a tag of capitals and
// digits that runs to the end or to the next marker ("big-CP", "be&1S"). A
// hyphen inside a name ("Mary-Ann") stays.
QStringView without_marker(QStringView item)
{
    const qsizetype amp = std::find(item.begin(), item.end(), u'&') - item.begin();
    for (qsizetype i = 0; i < amp; ++i) {
        if (item[i] != u'-')
            continue;
        qsizetype j = i + 1;
        while (j < item.size() && is_marker_char(item[j]))
            ++j;
        if (j > i + 1 && (j == item.size() || item[j] == u'-' || item[j] == u'&'))
            return item.first(i);
    }
    return item.first(amp);
}

// A token of one character `c`.
inline bool is_char(QStringView word, char16_t c)
{
    return word.size() == 1 && word[0] == c;
}

// Main-tier words whose items are not counted: markers and fillers, and
// omitted words, which the speaker did not say.
bool is_exempt(QStringView word)
{
    return chat::is_unintelligible(word) || is_char(word, u',')
        || (word.size() == 2 && word[1] == u'm' && (word[0] == u'm' || word[0] == u'h'))
        || (!word.isEmpty() && word.front() == u'0' && chat::is_omitted_word(word));
}

// Every match of "LABEL\s*" removed ("\*CHI:\s*", "%mor:\s*").
QString remove_label(QStringView text, QStringView label)
{
    qsizetype at = text.indexOf(label);
    if (at < 0)
        return text.toString();
    QString out;
    qsizetype kept = 0;
    while (at >= 0) {
        out += text.sliced(kept, at - kept);
        qsizetype end = at + label.size();
        while (end < text.size() && rules::is_space(text[end]))
            ++end;
        kept = end;
        at = text.indexOf(label, end);
    }
    out += text.sliced(kept);
    return out;
}

// Calls each(i) for every i, left to right, where the text holds `a`, `b`
// or `c`: eight characters at a time where the processor allows, the last
// few with the eight that end the text, so that no loop runs over them one
// by one (a copy of them into a buffer would stall the load on the copy's
// stores).
template <class Each>
void for_each_of(QStringView text, char16_t a, char16_t b, char16_t c, Each &&each)
{
    const char16_t *p = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi16(static_cast<short>(a));
    const __m128i vb = _mm_set1_epi16(static_cast<short>(b));
    const __m128i vc = _mm_set1_epi16(static_cast<short>(c));
    // Two bits per character; each hit is the lower of its pair. `skip`
    // bits at the bottom are of characters already looked at.
    auto hits = [&](const char16_t *q, qsizetype at, unsigned skip) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(q));
        auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi16(v, va), _mm_cmpeq_epi16(v, vb)), _mm_cmpeq_epi16(v, vc))));
        mask &= 0x5555u << skip;
        while (mask != 0) {
            each(at + std::countr_zero(mask) / 2);
            mask &= mask - 1;
        }
    };
    for (; i + 8 <= n; i += 8)
        hits(p + i, i, 0);
    if (i < n && n >= 8) {
        hits(p + n - 8, n - 8, static_cast<unsigned>(2 * (8 - (n - i))));
        return;
    }
#endif
    for (; i < n; ++i)
        if (p[i] == a || p[i] == b || p[i] == c)
            each(i);
}

// Which of a retracing ("[/") and a replacement ("[:") stand in a text, one
// bit each.
enum : unsigned { HoldsRetracing = 1, HoldsReplacement = 2 };

// The code that the "[" at `at` opens, as a bit of the above.
inline unsigned code_at(QStringView text, qsizetype at)
{
    if (at + 1 >= text.size())
        return 0;
    return text[at + 1] == u'/' ? HoldsRetracing : text[at + 1] == u':' ? HoldsReplacement : 0u;
}

unsigned codes_in(QStringView text)
{
    unsigned codes = 0;
    for (qsizetype at = chat::find_char(text, u'['); at >= 0; at = chat::find_char(text, u'[', at + 1))
        codes |= code_at(text, at);
    return codes;
}

// A line without every match of "FIRST\s*" and then of "SECOND\s*", and
// the codes of that text (codes_in). Most lines start with one of the
// labels and hold neither again, which one pass over their rest shows,
// the same pass that finds their codes: their rest is a view into the line.
// Any other line is copied into `hold`, and the view is of that.
QStringView remove_labels(QStringView line, const Prefix &first, const Prefix &second, QString &hold,
                          unsigned &codes)
{
    const Prefix *label = first.starts(line) ? &first : second.starts(line) ? &second : nullptr;
    if (label) {
        qsizetype end = label->text().size();
        while (end < line.size() && rules::is_space(line[end]))
            ++end;
        const QStringView rest = line.sliced(end);
        const char16_t a = first.text().front().unicode();
        const char16_t b = second.text().front().unicode();
        bool labelled = false;
        codes = 0;
        for_each_of(rest, a, b, u'[', [&](qsizetype at) {
            if (rest[at] == u'[') {
                codes |= code_at(rest, at);
            } else {
                const QStringView from = rest.sliced(at);
                labelled = labelled || first.starts(from) || second.starts(from);
            }
        });
        if (!labelled)
            return rest;
    }
    hold = remove_label(remove_label(line, first.text()), second.text());
    codes = codes_in(hold);
    return hold;
}

// One %mor item: its text, where its first "|" stands (-1 for none), and
// whether it holds a mark ("-", "&", "~" or "+"), without which no pattern
// of the clean-up can match.
struct Item {
    QStringView text;
    qsizetype bar = -1;
    bool marked = false;
};

// What the item scan looks for, by character code below 128.
enum : unsigned char { Blank = 1, Mark = 2, Bar = 4 };

constexpr std::array<unsigned char, 128> item_classes = [] {
    std::array<unsigned char, 128> classes{};
    for (char16_t c : {u' ', u'\t', u'\n', u'\v', u'\f', u'\r'})
        classes[c] = Blank; // white space as rules::is_space has it
    for (char16_t c : {u'-', u'&', u'~', u'+'})
        classes[c] = Mark;
    classes[u'|'] = Bar;
    return classes;
}();

inline unsigned item_class(QChar c)
{
    const char16_t u = c.unicode();
    return u < 128 ? item_classes[u] : rules::is_space(c) ? Blank : 0;
}

// Fills in the first "|" and the marks of `item` from the character at
// `from` on; returns where the item ends: at the first white space, or at
// the end of the text.
inline qsizetype scan_item(const QChar *d, qsizetype from, qsizetype n, Item &item)
{
    qsizetype i = from;
    for (; i < n; ++i) {
        const unsigned c = item_class(d[i]);
        if (c == 0) // most characters: nothing to note
            continue;
        if (c == Blank)
            break;
        if (c == Mark)
            item.marked = true;
        else if (item.bar < 0)
            item.bar = i - from;
    }
    return i;
}

// The classes of a short line's characters as bit masks, bit i for
// character i: white space (as rules::is_space has it), marks and "|"s.
struct ShortMasks {
    std::uint64_t space = 0;
    std::uint64_t mark = 0;
    std::uint64_t bar = 0;
};

// The masks of `text`, eight characters at a time: whole blocks, then the
// last eight characters (or, in a text of four to seven, the first and the
// last four) with the ones already done left out, so that no character is
// looked at alone. False for a text of fewer than 4 or more than 64
// characters, or one beyond ASCII, which the plain scans take. Splitting a
// line is then a search for the next set bit, without the branch per
// character whose outcome (where a piece ends) a processor cannot foresee.
inline bool short_masks(QStringView text, ShortMasks &masks)
{
#if defined(__SSE2__)
    const qsizetype n = text.size();
    if (n < 4 || n > 64)
        return false;
    const char16_t *const p = text.utf16();
    const __m128i zero = _mm_setzero_si128();
    // One bit per character of the eight in v.
    auto bits = [zero](__m128i v) {
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(v, zero)));
    };
    // The characters of v, which start at `at`, from `from` on.
    auto add = [&](__m128i v, qsizetype at, qsizetype from) {
        const unsigned keep = (0xffu << (from - at)) & 0xffu;
        const __m128i wide = _mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xff80)));
        if (~bits(_mm_cmpeq_epi16(wide, zero)) & keep)
            return false;
        // " ", or "\t" to "\r" (9 to 13): signed compares, exact on ASCII.
        const __m128i space = _mm_or_si128(_mm_and_si128(_mm_cmpgt_epi16(v, _mm_set1_epi16(8)),
                                                         _mm_cmplt_epi16(v, _mm_set1_epi16(14))),
                                           _mm_cmpeq_epi16(v, _mm_set1_epi16(u' ')));
        const __m128i mark = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16(u'-')),
                                                       _mm_cmpeq_epi16(v, _mm_set1_epi16(u'&'))),
                                          _mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16(u'~')),
                                                       _mm_cmpeq_epi16(v, _mm_set1_epi16(u'+'))));
        const __m128i bar = _mm_cmpeq_epi16(v, _mm_set1_epi16(u'|'));
        const auto shift = static_cast<unsigned>(at);
        masks.space |= std::uint64_t(bits(space) & keep) << shift;
        masks.mark |= std::uint64_t(bits(mark) & keep) << shift;
        masks.bar |= std::uint64_t(bits(bar) & keep) << shift;
        return true;
    };
    auto eight = [p](qsizetype at) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + at)); };
    auto four = [p](qsizetype at) { return _mm_loadl_epi64(reinterpret_cast<const __m128i *>(p + at)); };
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8)
        if (!add(eight(i), i, i))
            return false;
    if (i == n)
        return true;
    if (n >= 8)
        return add(eight(n - 8), n - 8, i);
    return add(four(0), 0, 0) && add(four(n - 4), n - 4, 4);
#else
    Q_UNUSED(text);
    Q_UNUSED(masks);
    return false;
#endif
}

// Calls each(start, end) for every white-space piece of a text of `n`
// characters (1 to 64) whose white space is `space`, left to right.
template <class Each>
inline void for_each_piece(qsizetype n, std::uint64_t space, Each &&each)
{
    const std::uint64_t inside = n == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << n) - 1;
    std::uint64_t left = ~space & inside; // the characters of the pieces still to come
    while (left != 0) {
        const int start = std::countr_zero(left);
        const std::uint64_t after = space & (~std::uint64_t(0) << start);
        const int end = after != 0 ? std::countr_zero(after) : static_cast<int>(n);
        left &= after != 0 ? ~(after - 1) : 0;
        each(start, end);
    }
}

// A line of 65 to 128 characters: its masks as 128-bit words, made of the
// masks of its first 64 characters and of the rest.
__extension__ using Mask128 = unsigned __int128;

inline int lowest_bit(Mask128 bits)
{
    const auto low = static_cast<std::uint64_t>(bits);
    return low != 0 ? std::countr_zero(low) : 64 + std::countr_zero(static_cast<std::uint64_t>(bits >> 64));
}

// The items of a line, in room that is kept from line to line and only
// grows: adding one is a store, with no test for room (a line of n
// characters has at most n / 2 + 1 white-space pieces).
class Items {
public:
    void start(qsizetype characters)
    {
        const auto most = static_cast<std::size_t>(characters / 2 + 1);
        if (room_.size() < most)
            room_.resize(most);
        count_ = 0;
    }
    void push_back(const Item &item) { room_[count_++] = item; }
    std::size_t size() const { return count_; }
    const Item &operator[](std::size_t at) const { return room_[at]; }

private:
    std::vector<Item> room_;
    std::size_t count_ = 0;
};

// The items of a cleaned %mor line: its white-space pieces (as
// chat::for_each_token splits it) that are not excluded (chat::is_excluded),
// each scanned as it is split off, in one pass over the line.
void split_items(QStringView text, Items &items)
{
    items.start(text.size());
    ShortMasks masks;
    if (short_masks(text, masks)) {
        for_each_piece(text.size(), masks.space, [&](int start, int end) {
            Item item;
            item.text = text.sliced(start, end - start);
            if (chat::is_excluded(item.text))
                return;
            // The item's own characters.
            const std::uint64_t own = (end == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << end) - 1)
                & (~std::uint64_t(0) << start);
            item.marked = (masks.mark & own) != 0;
            if (masks.bar & own)
                item.bar = std::countr_zero(masks.bar & own) - start;
            items.push_back(item);
        });
        return;
    }
    ShortMasks rest;
    if (text.size() > 64 && text.size() <= 128 && short_masks(text.first(64), masks)
        && short_masks(text.sliced(64), rest)) {
        const qsizetype n = text.size();
        auto join = [](std::uint64_t low, std::uint64_t high) { return Mask128(low) | Mask128(high) << 64; };
        const Mask128 space = join(masks.space, rest.space);
        const Mask128 marks = join(masks.mark, rest.mark);
        const Mask128 bars = join(masks.bar, rest.bar);
        const Mask128 inside = n == 128 ? ~Mask128(0) : (Mask128(1) << n) - 1;
        Mask128 left = ~space & inside; // the characters of the items still to come
        while (left != 0) {
            const int start = lowest_bit(left);
            const Mask128 from_start = ~Mask128(0) << start;
            const Mask128 after = space & from_start;
            const int end = after != 0 ? lowest_bit(after) : static_cast<int>(n);
            const Mask128 own = from_start & (after != 0 ? after - 1 : inside);
            left &= ~own;
            Item item;
            item.text = text.sliced(start, end - start);
            if (chat::is_excluded(item.text))
                continue;
            item.marked = (marks & own) != 0;
            if ((bars & own) != 0)
                item.bar = lowest_bit(bars & own) - start;
            items.push_back(item);
        }
        return;
    }
    const QChar *const d = text.data();
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && item_class(d[i]) == Blank)
            ++i;
        if (i == n)
            break;
        Item item;
        const qsizetype end = scan_item(d, i, n, item);
        item.text = text.sliced(i, end - i);
        if (!chat::is_excluded(item.text))
            items.push_back(item);
        i = end;
    }
}

// ---- Replacements kept ---------------------------------------------------
//
// chat::normalize_line with use_postcodes keeps the replacement of every
// "WORD [: TEXT]" in place of the word through a regular-expression replace,
// some thousands of instructions a line. The lines that hold "[:" are
// cleaned by clean_keeping_replacements instead: cut by the terminator steps
// (chat::terminator_cut), the replacements made by a scan, and the rest
// left to normalize_line, on a text where its terminator steps cut nothing
// and its replacement step finds no "[:", so that only the steps after it
// act. A text where either is not so goes the plain way.

// Every match of "[^\s]+\s+\[:([^\]]*)\]", left to right, replaced by its
// group, into `out`. A match starts where a run of characters other than
// white space starts (from within the run it would be the same, shorter
// match, and the leftmost wins); the run, the white space after it and the
// "[:" up to the next "]" are then fixed, so each run is tried once.
void replace_codes(QStringView text, QString &out)
{
    out.resize(0);
    const qsizetype n = text.size();
    qsizetype copied = 0; // the text before this is in `out`
    qsizetype i = 0;
    while (i < n) {
        while (i < n && rules::is_space(text[i]))
            ++i;
        const qsizetype run = i;
        while (i < n && !rules::is_space(text[i]))
            ++i;
        qsizetype code = i;
        while (code < n && rules::is_space(text[code]))
            ++code;
        if (code == i || n - code < 2 || text[code] != u'[' || text[code + 1] != u':')
            continue;
        qsizetype close = code + 2;
        while (close < n && text[close] != u']')
            ++close;
        if (close == n)
            continue;
        out.append(text.sliced(copied, run - copied));
        out.append(text.sliced(code + 2, close - code - 2));
        copied = i = close + 1;
    }
    out.append(text.sliced(copied));
}

// chat::normalize_line(line, out, true), the same text; `codes` are those
// of the line (codes_in), `scratch` a buffer for the replaced text.
void clean_keeping_replacements(QStringView line, unsigned codes, QString &out, QString &scratch)
{
    if (codes & HoldsReplacement) {
        replace_codes(line.first(chat::terminator_cut(line)), scratch);
        const QStringView replaced(scratch);
        if (chat::terminator_cut(replaced) == replaced.size()
            && !(codes_in(replaced) & HoldsReplacement)) {
            chat::normalize_line(replaced, out, true);
            return;
        }
    }
    chat::normalize_line(line, out, true);
}

// chat::aligned_main_words, the same words into the same buffers (the
// cleaned text split in `split`); `codes` are those of the text (codes_in).
void align_main_words(QStringView main_text, unsigned codes, QString &buffer, std::vector<QStringView> &words,
                      chat::TokenSplit &split, QString &scratch, chat::RetracingCut &retracings)
{
    if (codes & HoldsRetracing) {
        const QStringView kept = retracings.cut(main_text);
        clean_keeping_replacements(kept, codes_in(kept), buffer, scratch);
    } else { // nothing to cut: cleaned straight from the text
        clean_keeping_replacements(main_text, codes, buffer, scratch);
    }
    words.clear();
    auto keep = [&words](QStringView w) {
        if (!chat::is_unintelligible(w) && !(chat::is_excluded(w) && !chat::is_omitted_word(w)))
            words.push_back(w);
    };
    split.split(buffer);
    for (qsizetype i = 0; i < split.size(); ++i)
        keep(split[i]);
}

// item_tokens, each token passed to `take` as a view that lasts for the
// call only; `text` is the buffer that an item with marks is cleaned in.
// True when the main word became the token (then, and only then, the
// tokens depend on more than the item and the mode).
template <class Take>
bool append_item_tokens(const Item &scanned, Mode use, const QStringView *main_word, QString &text, Take &&take)
{
    if (!main_word || is_exempt(*main_word))
        return false;
    const QStringView item = scanned.text;
    if (!scanned.marked) { // no pattern can match: only the part of speech goes
        const QStringView rest = scanned.bar > 0 ? item.sliced(scanned.bar + 1) : item;
        if (!rest.isEmpty())
            take(rest);
        return false;
    }
    text.resize(0); // keeps its capacity
    text.append(item);
    unsigned extra = 0;
    bool took_main_word = false;
    if (use == Mode::Stems)
        remove_stem_suffixes(text);
    else
        remove_lemma_suffixes(text);
    if (has(text, u'~'))
        extra = take_clitics(text);
    if (has(text, u'+'))
        join_compound(text);
    remove_markers(text);
    if (use == Mode::Lemmas && has_lemma_marker(text)) {
        text.resize(0);
        text.append(*main_word);
        took_main_word = true;
    }
    QStringView rest = without_part_of_speech(text);
    if (!took_main_word)
        rest = without_marker(rest);
    if (!rest.isEmpty())
        take(rest);
    for (unsigned bit = 1; extra != 0; bit <<= 1) {
        if (extra & bit) {
            take(clitic_word(bit));
            extra &= ~bit;
        }
    }
    return took_main_word;
}

// The tokens of one input as type numbers: each distinct text is kept once,
// the first time it comes, its characters in one buffer with those of the
// other types, and found again through a table of its own (open addressing,
// each slot holding the text's size and its ends as two 64-bit words: a
// text of up to eight characters is compared in a few instructions without
// a loop, a longer one has only its middle compared character by character).
class TokenTable {
public:
    // The type of `token`, a new one when its text is new.
    int add(QStringView token)
    {
        bool added;
        const int type = intern(token, added);
        types_.push_back(type);
        return type;
    }

    // The type of `token` as add gives it, without counting a token;
    // `added` tells whether its text was new.
    int intern(QStringView token, bool &added)
    {
        const Key key = key_of(token);
        if (4 * (type_count() + 1) > 3 * static_cast<qsizetype>(slots_.size()))
            grow();
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = key.hash() & mask;; at = (at + 1) & mask) {
            Slot &slot = slots_[at];
            if (slot.type < 0) {
                const int type = static_cast<int>(type_count());
                chars_.insert(chars_.end(), token.utf16(), token.utf16() + token.size());
                starts_.push_back(static_cast<qsizetype>(chars_.size()));
                slot = {key, type};
                added = true;
                return type;
            }
            if (slot.key == key && (key.size <= 8 || same_middle(text(slot.type), token))) {
                added = false;
                return slot.type;
            }
        }
    }

    // One more token of a type that add has given.
    void repeat(int type) { types_.push_back(type); }

    // The text of a type, valid until the next add.
    QStringView text(int type) const
    {
        const auto t = static_cast<std::size_t>(type);
        return QStringView(chars_.data() + starts_[t], starts_[t + 1] - starts_[t]);
    }

    qsizetype size() const { return static_cast<qsizetype>(types_.size()); }
    qsizetype type_count() const { return static_cast<qsizetype>(starts_.size()) - 1; }
    const std::vector<int> &types() const { return types_; }

    // Every token's text in order.
    QStringList tokens() const { return Tokens(chars_, starts_, types_).list(); }

    // The tokens, the table left empty.
    Tokens take() { return Tokens(std::move(chars_), std::move(starts_), std::move(types_)); }

private:
    // A text's size, its first four characters and its last four (which
    // overlap in a text of fewer than eight): the whole text for up to
    // eight characters. Fewer than four are taken two and two (a text of
    // three as its first two and last two), one alone as itself.
    struct Key {
        std::uint64_t head = 0;
        std::uint64_t tail = 0;
        qsizetype size = 0;

        bool operator==(const Key &other) const
        {
            // No branch between the parts: most keys that meet are equal.
            return ((head ^ other.head) | (tail ^ other.tail) | static_cast<std::uint64_t>(size ^ other.size))
                == 0;
        }

        std::size_t hash() const
        {
            const std::uint64_t h = (head * 0x9e3779b97f4a7c15u) ^ (tail * 0xc2b2ae3d27d4eb4fu)
                ^ static_cast<std::uint64_t>(size);
            return static_cast<std::size_t>(h ^ (h >> 29));
        }
    };

    static Key key_of(QStringView token)
    {
        const char16_t *p = token.utf16();
        Key key;
        key.size = token.size();
        if (key.size >= 4) {
            std::memcpy(&key.head, p, sizeof key.head);
            std::memcpy(&key.tail, p + key.size - 4, sizeof key.tail);
        } else if (key.size >= 2) {
            std::uint32_t head;
            std::uint32_t tail;
            std::memcpy(&head, p, sizeof head);
            std::memcpy(&tail, p + key.size - 2, sizeof tail);
            key.head = head;
            key.tail = tail;
        } else if (key.size == 1) {
            key.head = p[0];
        }
        return key;
    }

    struct Slot {
        Key key;
        int type; // -1 for an empty slot
    };

    // Two texts of the same size over eight characters, whose ends are
    // equal: the characters between them.
    static bool same_middle(QStringView a, QStringView b)
    {
        return std::equal(a.begin() + 4, a.end() - 4, b.begin() + 4);
    }

    void grow()
    {
        std::vector<Slot> old(slots_.empty() ? 256 : 2 * slots_.size(), Slot{Key{}, -1});
        old.swap(slots_);
        const std::size_t mask = slots_.size() - 1;
        for (const Slot &slot : old) {
            if (slot.type < 0)
                continue;
            std::size_t at = slot.key.hash() & mask;
            while (slots_[at].type >= 0)
                at = (at + 1) & mask;
            slots_[at] = slot;
        }
    }

    std::vector<Slot> slots_;
    std::vector<char16_t> chars_; // the texts of the types, back to back
    std::vector<qsizetype> starts_{0}; // where each type's text starts, and where the last ends
    std::vector<int> types_;
};

// The result line of one utterance: each token's text followed by one
// blank, written into `line` (its capacity reused).
const QString &token_line(const TokenTable &table, const std::vector<int> &types, QString &line)
{
    qsizetype length = 0;
    for (const int type : types)
        length += table.text(type).size() + 1;
    line.resize(length);
    QChar *d = line.data();
    for (const int type : types) {
        const QStringView w = table.text(type);
        d = std::copy(w.begin(), w.end(), d);
        *d++ = u' ';
    }
    return line;
}

// Line i of an input's lines.
inline QStringView line_at(const chat::Lines &lines, qsizetype i)
{
    return lines[i];
}

inline QStringView line_at(const std::vector<QStringView> &lines, qsizetype i)
{
    return lines[static_cast<std::size_t>(i)];
}

// get_words over any range of line views, the tokens into `table`.
template <class Range>
void collect_words(const Range &lines, const QString &main_tier, Mode use, const LineSink &out, TokenTable &table)
{
    const bool words_mode = use == Mode::Words;
    const QString tier_text = u'*' + main_tier + u':';
    const QString sub_text = words_mode ? tier_text : QStringLiteral("%mor:");
    const Prefix tier_label(tier_text);
    const Prefix sub_label(sub_text);
    // The speaker's latest main line, whose words are worked out when a
    // %mor line first needs them (many main lines have no %mor line).
    QStringView main_line_text;
    bool main_line_pending = false;
    bool in_tier = false;
    // Buffers reused from line to line: the text without its labels when it
    // has to be copied, the text with its replacements made, the cleaned
    // line, the cleaned main line and its
    // aligned words, those fitted to the line's items, the items, the
    // buffer of an item's clean-up, the line's token types and the result
    // line.
    QString hold;
    QString scratch;
    chat::RetracingCut retracings;
    chat::TokenSplit main_split; // the cleaned main line's tokens
    QString cleaned;
    QString main_cleaned;
    std::vector<QStringView> main_words;
    std::vector<QStringView> aligned;
    Items items;
    QString item_text;
    std::vector<int> line_types;
    QString gw;
    // The marked items seen so far, by number, and the tokens of each: a
    // range of marked_types, after the main word's token when from_word.
    struct Tokens {
        int from;
        int count;
        bool from_word;
    };
    TokenTable marked_items;
    std::vector<Tokens> marked_tokens;
    std::vector<int> marked_types;
    // Most lines are looked at only for their label, the first touch of
    // their text since it was decoded, which has gone from the nearer
    // caches by then: the start of a line some lines ahead is fetched while
    // this one is worked on.
    constexpr qsizetype ahead = 8;
    const auto line_count = static_cast<qsizetype>(lines.size());
    for (qsizetype index = 0; index < line_count; ++index) {
        if (index + ahead < line_count)
            __builtin_prefetch(line_at(lines, index + ahead).data());
        const QStringView line = line_at(lines, index);
        const bool main_line = tier_label.starts(line);
        if (main_line) {
            in_tier = true;
            main_line_text = line;
            main_line_pending = true;
        }
        const bool counted = in_tier && (words_mode ? main_line : sub_label.starts(line));
        if (counted) {
            unsigned codes;
            const QStringView text = remove_labels(line, tier_label, sub_label, hold, codes);
            if (words_mode)
                chat::normalize_line(text, cleaned);
            else
                clean_keeping_replacements(text, codes, cleaned, scratch);
            line_types.clear();
            auto take = [&table, &line_types](QStringView w) { line_types.push_back(table.add(w)); };
            if (words_mode) {
                chat::for_each_token(cleaned, [&](QStringView w) {
                    if (chat::is_excluded(w) || chat::is_unintelligible(w) || is_char(w, u'?') || is_char(w, u'!')
                        || is_char(w, u','))
                        return;
                    take(w);
                });
            } else {
                split_items(cleaned, items);
                if (main_line_pending) {
                    unsigned main_codes;
                    const QStringView main_text = remove_labels(main_line_text, tier_label, sub_label, hold, main_codes);
                    align_main_words(main_text, main_codes, main_cleaned, main_words, main_split, scratch, retracings);
                    main_line_pending = false;
                }
                const auto count = static_cast<qsizetype>(items.size());
                // Fitted on a copy, when fitting can change anything: the
                // main line's words serve every %mor line of its block.
                const std::vector<QStringView> *words = &main_words;
                if (static_cast<qsizetype>(main_words.size()) != count) {
                    aligned = main_words;
                    chat::fit_to_items(aligned, count);
                    words = &aligned;
                }
                for (std::size_t at = 0; at < items.size(); ++at) {
                    const Item &item = items[at];
                    const QStringView *word = at < words->size() ? &(*words)[at] : nullptr;
                    if (!item.marked || !word || is_exempt(*word)) {
                        append_item_tokens(item, use, word, item_text, take);
                        continue;
                    }
                    // A marked item's tokens, once worked out, are those of
                    // its every repetition; when the main word became its
                    // token, that token is the main word's and only the
                    // clitic words after it are the item's.
                    bool new_item;
                    const int id = marked_items.intern(item.text, new_item);
                    if (!new_item) {
                        const Tokens tokens = marked_tokens[static_cast<std::size_t>(id)];
                        if (tokens.from_word) {
                            const QStringView rest = without_part_of_speech(*word);
                            if (!rest.isEmpty())
                                take(rest);
                        }
                        for (int k = tokens.from; k < tokens.from + tokens.count; ++k) {
                            table.repeat(marked_types[static_cast<std::size_t>(k)]);
                            line_types.push_back(marked_types[static_cast<std::size_t>(k)]);
                        }
                        continue;
                    }
                    const std::size_t before = line_types.size();
                    const bool from_word = append_item_tokens(item, use, word, item_text, take);
                    auto own = line_types.begin() + static_cast<std::ptrdiff_t>(before);
                    if (from_word && !without_part_of_speech(*word).isEmpty())
                        ++own; // the main word's token
                    const int from = static_cast<int>(marked_types.size());
                    marked_types.insert(marked_types.end(), own, line_types.end());
                    marked_tokens.push_back({from, static_cast<int>(marked_types.size()) - from, from_word});
                }
            }
            if (!line_types.empty())
                out(token_line(table, line_types, gw));
        }
        const QStringView tested = counted ? QStringView(cleaned) : line;
        if (tested.startsWith(u'*') && !tier_label.starts(tested))
            in_tier = false;
    }
}

} // namespace

QStringList item_tokens(const QString &item, Mode use, const QString *main_word)
{
    QStringList tokens;
    const QStringView word = main_word ? QStringView(*main_word) : QStringView();
    QString text;
    // The whole text is the item, white space and all.
    Item scanned;
    scanned.text = item;
    for (qsizetype i = 0; i < item.size(); ++i) {
        const char16_t c = item[i].unicode();
        if (c < 128 && item_classes[c] == Mark)
            scanned.marked = true;
        else if (c == u'|' && scanned.bar < 0)
            scanned.bar = i;
    }
    append_item_tokens(scanned, use, main_word ? &word : nullptr, text,
                       [&tokens](QStringView t) { tokens.append(t.toString()); });
    return tokens;
}

QStringList get_words(const QStringList &lines, const QString &main_tier, Mode use, const LineSink &out)
{
    const std::vector<QStringView> views(lines.cbegin(), lines.cend());
    TokenTable table;
    collect_words(views, main_tier, use, out, table);
    return table.tokens();
}

QStringList get_words(const chat::Lines &lines, const QString &main_tier, Mode use, const LineSink &out)
{
    TokenTable table;
    collect_words(lines, main_tier, use, out, table);
    return table.tokens();
}

QStringList Tokens::list() const
{
    QStringList texts;
    const qsizetype type_count = static_cast<qsizetype>(starts_.size()) - 1;
    texts.reserve(type_count);
    for (qsizetype t = 0; t < type_count; ++t) {
        const auto at = static_cast<std::size_t>(t);
        texts.append(QStringView(chars_.data() + starts_[at], starts_[at + 1] - starts_[at]).toString());
    }
    QStringList all;
    all.reserve(size());
    for (const int type : types_)
        all.append(texts[type]);
    return all;
}

// ---- Sampling ------------------------------------------------------------------

GeneratorSource::GeneratorSource()
{
    // Any state but all zeros; the system source makes that one unlikely
    // beyond concern, and the loop rules it out.
    do
        QRandomGenerator::system()->fillRange(state_.w);
    while (!(state_.w[0] | state_.w[1] | state_.w[2] | state_.w[3]));
}

GeneratorSource::GeneratorSource(quint32 seed)
{
    std::uint64_t x = seed;
    for (std::uint64_t &word : state_.w) {
        x += 0x9e3779b97f4a7c15u;
        std::uint64_t z = x;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
        word = z ^ (z >> 31);
    }
}

GeneratorSource::State GeneratorSource::State::settle(const State &now, uint128 product, std::uint64_t n,
                                                      std::uint64_t &value)
{
    State state = now;
    const std::uint64_t threshold = (0 - n) % n;
    while (static_cast<std::uint64_t>(product) < threshold)
        product = uint128(state.next()) * n;
    value = static_cast<std::uint64_t>(product >> 64);
    return state;
}

std::vector<std::int64_t> get_numbers(std::int64_t start, std::int64_t end, std::int64_t count,
                                      RandomSource &random)
{
    // The range's size without overflow; a range of all 2^64 numbers is
    // taken as one number shorter, its last number never drawn.
    std::uint64_t size = end < start ? 0 : static_cast<std::uint64_t>(end) - static_cast<std::uint64_t>(start) + 1;
    if (size == 0 && end >= start)
        size = UINT64_MAX;
    if (count > 0 && static_cast<std::uint64_t>(count) > size)
        throw std::invalid_argument("Cannot generate more unique numbers than available in the range.");
    std::vector<std::int64_t> chosen;
    if (count <= 0)
        return chosen;
    chosen.reserve(static_cast<std::size_t>(count));
    // Floyd's sampling: for j from range - count to range - 1, draw t in
    // [0, j]; take t, or j when t is taken already. Every subset of `count`
    // numbers comes out equally likely, with `count` draws.
    const std::uint64_t first = size - static_cast<std::uint64_t>(count);
    auto offset = [start](std::uint64_t k) {
        return static_cast<std::int64_t>(static_cast<std::uint64_t>(start) + k);
    };
    if (count <= 64) {
        std::vector<std::uint64_t> picked;
        picked.reserve(static_cast<std::size_t>(count));
        for (std::uint64_t j = first; j != size; ++j) {
            const std::uint64_t t = random.below(j + 1);
            const bool taken = std::find(picked.begin(), picked.end(), t) != picked.end();
            picked.push_back(taken ? j : t);
        }
        for (std::uint64_t k : picked)
            chosen.push_back(offset(k));
    } else {
        std::unordered_set<std::uint64_t> picked;
        picked.reserve(static_cast<std::size_t>(count));
        for (std::uint64_t j = first; j != size; ++j) {
            const std::uint64_t t = random.below(j + 1);
            const std::uint64_t k = picked.insert(t).second ? t : j;
            if (k == j)
                picked.insert(j);
            chosen.push_back(offset(k));
        }
    }
    return chosen;
}

Sampler::Sampler(const QStringList &tokens)
{
    QHash<QString, int> numbers;
    numbers.reserve(tokens.size());
    slots_.reserve(static_cast<std::size_t>(tokens.size()));
    for (const QString &t : tokens) {
        const auto it = numbers.constFind(t);
        const int type = it != numbers.cend() ? it.value() : static_cast<int>(numbers.size());
        if (it == numbers.cend())
            numbers.insert(t, type);
        slots_.push_back({static_cast<std::uint32_t>(type), 0});
    }
    number_types(numbers.size());
}

Sampler::Sampler(const std::vector<int> &types, qsizetype type_count)
{
    slots_.reserve(types.size() + static_cast<std::size_t>(type_count));
    for (const int type : types)
        slots_.push_back({static_cast<std::uint32_t>(type), 0});
    number_types(type_count);
}

// The positions' type numbers made slot numbers, and the types' slots
// added after the positions.
void Sampler::number_types(qsizetype type_count)
{
    size_ = static_cast<qsizetype>(slots_.size());
    for (Slot &slot : slots_)
        slot.type += static_cast<std::uint32_t>(size_);
    slots_.resize(slots_.size() + static_cast<std::size_t>(type_count), Slot{0, 0});
}

QList<double> Sampler::calc_t(int num, RandomSource &random)
{
    if (num < 1 || num > size_)
        throw std::invalid_argument("Cannot generate more unique numbers than available in the range.");
    // The application's own source is called directly, not through the
    // interface: a run draws some 200,000 numbers per input.
    if (auto *own = dynamic_cast<GeneratorSource *>(&random))
        return draw(num, *own);
    return draw(num, random);
}

namespace {

// The draws of Floyd's sampling for one sample: each(j, a draw below j + 1)
// for every j from first to end - 1, in that order.
template <class Source, class Each>
void floyd_draws(Source &random, std::uint64_t first, std::uint64_t end, Each &&each)
{
    for (std::uint64_t j = first; j != end; ++j)
        each(j, random.below(j + 1));
}

template <class Each>
void floyd_draws(GeneratorSource &random, std::uint64_t first, std::uint64_t end, Each &&each)
{
    random.for_each_below(first, end, each);
}

} // namespace

template <class Source>
QList<double> Sampler::draw(int num, Source &random)
{
    const auto n = static_cast<std::uint64_t>(size_);
    const auto k = static_cast<std::size_t>(num);
    QList<double> ratios(samples_per_size);
    double *const ratio = ratios.data(); // written in place: no append's checks
    if (drawn_.size() < k)
        drawn_.resize(k);
    // Floyd's sampling as in get_numbers, the positions taken marked in
    // place of a search. The draws do not depend on what is drawn, so a
    // sample's draws are made while the positions of the sample before are
    // looked up (the numbers still come in their order): the lookups, which
    // wait on memory, and the generator, which waits on arithmetic, overlap.
    // Each step's slot holds the draw of the sample under way until it is
    // looked up, then the draw of the next. Plain pointers and a local
    // stamp: the stores of the lookups are then known not to touch them.
    Slot *const positions = slots_.data();
    std::uint64_t *const pending = drawn_.data();
    const std::uint64_t first = n - static_cast<std::uint64_t>(num);
    floyd_draws(random, first, n, [pending, first](std::uint64_t j, std::uint64_t t) { pending[j - first] = t; });
    for (int s = 0; s < samples_per_size; ++s) {
        if (++sample_ == 0) { // the stamps wrapped: start them afresh
            for (Slot &slot : slots_)
                slot.drawn = 0;
            sample_ = 1;
        }
        const unsigned stamp = sample_;
        int distinct = 0;
        // Position t drawn at step j: t, or j when t is taken already (no
        // branch, so that several lookups can be under way at once).
        auto take = [positions, stamp, &distinct](std::uint64_t j, std::uint64_t t) {
            Slot *p = &positions[t];
            p = p->drawn == stamp ? &positions[j] : p;
            p->drawn = stamp;
            unsigned &type_seen = positions[p->type].drawn;
            // No stamp is ever above the sample's: below it means not yet
            // counted (a compare and an add with carry).
            distinct += static_cast<int>(type_seen < stamp);
            type_seen = stamp;
        };
        if (s + 1 < samples_per_size) {
            floyd_draws(random, first, n, [&take, positions, pending, first](std::uint64_t j, std::uint64_t t) {
                // The position drawn for the next sample is fetched into
                // the cache now, a sample ahead of its lookup.
                __builtin_prefetch(&positions[t]);
                const std::uint64_t drawn = pending[j - first];
                pending[j - first] = t;
                take(j, drawn);
            });
        } else {
            for (std::uint64_t j = first; j != n; ++j)
                take(j, pending[j - first]);
        }
        ratio[s] = static_cast<double>(distinct) / static_cast<double>(num);
    }
    return ratios;
}

// ---- The run --------------------------------------------------------------------

chat::TierChoice tiers_read(const Options &options)
{
    // Another speaker's main line only ends the speaker's block, which its
    // label shows, and nothing after it up to the next main line is
    // counted; of the dependent tiers only %mor is, in the %mor modes. Both
    // tests are case-sensitive, as the labels' tests in the count are.
    using chat::TierChoice;
    TierChoice choice = options.use == Mode::Words
        ? TierChoice::none()
        : TierChoice(TierChoice::may_start_with(QStringLiteral("%mor:"), Qt::CaseSensitive));
    choice.only_speakers(TierChoice::may_start_with(u'*' + options.main_tier + u':', Qt::CaseSensitive));
    return choice;
}

QString too_few_words(const QString &name)
{
    return QStringLiteral("Transcript ") + name
        + QStringLiteral(" does not contain enough words (50) to calculate diversity.");
}

namespace {

// run_input over any range of line views.
template <class Range>
Tokens run_lines(const Range &lines, const QString &name, const Options &options, RandomSource &random,
                 const LineSink &out, const LineSink &log)
{
    out(name);
    TokenTable table;
    collect_words(lines, options.main_tier, options.use, out, table);
    if (table.size() < fewest_tokens) {
        out(too_few_words(name));
        return table.take();
    }
    Sampler sampler(table.types(), table.type_count());
    for (int repetition = 0; repetition < repetitions; ++repetition) {
        Gallivet::Table data;
        for (int n = smallest_sample; n <= largest_sample; ++n) {
            const QList<double> ratios = sampler.calc_t(n, random);
            data.emplace(double(n), std::vector<double>(ratios.cbegin(), ratios.cend()));
        }
        try {
            // The per-ratio values (compute_individual_Ds) are in no text
            // here, and at these sample sizes they cannot fail: not worked
            // out.
            Gallivet fitter(std::move(data));
            out(fitter.get_individual_Ds_table());
            fitter.compute_best_fit_D();
            out(fitter.print_best_fit_D());
            out(QStringLiteral("\n"));
        } catch (...) {
            log(rules::error_text(std::current_exception()));
        }
    }
    return table.take();
}

} // namespace

Tokens run_input(const QStringList &lines, const QString &name, const Options &options, RandomSource &random,
                 const LineSink &out, const LineSink &log)
{
    const std::vector<QStringView> views(lines.cbegin(), lines.cend());
    return run_lines(views, name, options, random, out, log);
}

Tokens run_input(const chat::Lines &lines, const QString &name, const Options &options, RandomSource &random,
                 const LineSink &out, const LineSink &log)
{
    return run_lines(lines, name, options, random, out, log);
}

} // namespace diversity

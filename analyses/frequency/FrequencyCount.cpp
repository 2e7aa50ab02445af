// Word frequency counting: which lines count, how a counted line is
// cleaned and cut into tokens, the clitic split, the lemma rules, the
// filters and the count map in first-counted order.
//
// Every rule is stated as a regular expression in fuzz/ReferenceFrequency.cpp
// and carried out here by hand in one pass, which is what a 100 MB corpus
// needs; the fuzz target freq holds the two to the same results. The lines
// are views, the cleaning works in buffers kept from line to line, and a
// token is a view until it is counted for the first time.

#include "FrequencyCount.h"

#include "Alignment.h"
#include "Cutter.h"
#include "Normalize.h"
#include "Scan.h"
#include "TextRules.h"
#include "TokenSteps.h"
#include "Words.h"

#include <QHash>
#include <QtAlgorithms>
#include <QtEndian>
#include <QRegularExpression>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <tmmintrin.h>
#endif


namespace frequency {

namespace {

using chat::Cutter;
using chat::find_char;
using chat::starts_with;
using chat::Work;
using rules::is_space;

// Whether the text is the literal, compared in line.
inline bool equals(QStringView text, std::u16string_view literal)
{
    return text.size() == static_cast<qsizetype>(literal.size()) && starts_with(text, literal);
}

// The first place at or after `from` where the (never empty) label stands,
// or -1: a search for its first character, then a comparison.
inline qsizetype find_label(QStringView s, QStringView label, qsizetype from)
{
    const char16_t first = label.front().unicode();
    for (qsizetype i = find_char(s, first, from); i >= 0; i = find_char(s, first, i + 1))
        if (starts_with(s.sliced(i), label))
            return i;
    return -1;
}

// The end of the physical line that holds position i: the next line break
// at or after i, or the end of the text. Eight units at a time: the rest of
// a line after its terminator (a time mark, mostly) is what it skips.
inline qsizetype line_end(QStringView s, qsizetype i)
{
    const qsizetype n = s.size();
#if defined(__SSE2__)
    const char16_t *const d = s.utf16();
    const __m128i lf = _mm_set1_epi16(u'\n');
    for (; n - i >= 8; i += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + i));
        if (const unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(units, lf))))
            return i + qCountTrailingZeroBits(hits) / 2;
    }
#endif
    const qsizetype found = find_char(s, u'\n', i);
    return found < 0 ? n : found;
}

// The plain runs of the pass over a line: `copy` copies eight units from
// `src` to `dst` and returns how many of them, from the first, are letters,
// digits or & ' + , - = | (and ":" on %mor lines): characters that no step
// of the cleaning looks at inside a token, which make up most of one. The
// caller has eight units to read and room for eight to write.
#if defined(__SSE2__)
// The units of `units` in [low, low + span), as signed comparisons of
// x - low + 0x8000 with span - 0x8000.
inline __m128i in_range(__m128i units, short low, short span)
{
    return _mm_cmplt_epi16(_mm_add_epi16(units, _mm_set1_epi16(static_cast<short>(0x8000 - low))),
                           _mm_set1_epi16(static_cast<short>(span - 0x8000)));
}

// By ranges and single characters.
class PlainRuns {
public:
    // ":" is plain on %mor lines only; on main lines "=" stands in for it.
    explicit PlainRuns(bool main_line) : colon_(_mm_set1_epi16(main_line ? '=' : ':')) {}

    unsigned copy(const QChar *src, QChar *dst) const
    {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst), units);
        const __m128i letter = in_range(_mm_or_si128(units, _mm_set1_epi16(0x20)), 'a', 26);
        const __m128i digit = in_range(units, '0', 10);
        const __m128i marks = _mm_or_si128(_mm_or_si128(in_range(units, '&', 2), in_range(units, '+', 3)),
                                           _mm_or_si128(_mm_cmpeq_epi16(units, _mm_set1_epi16('=')),
                                                        _mm_cmpeq_epi16(units, _mm_set1_epi16('|'))));
        const __m128i plain
            = _mm_or_si128(_mm_or_si128(letter, digit), _mm_or_si128(marks, _mm_cmpeq_epi16(units, colon_)));
        const unsigned other = ~static_cast<unsigned>(_mm_movemask_epi8(plain)) & 0xFFFFu;
        return other ? qCountTrailingZeroBits(other) / 2 : 8;
    }

private:
    __m128i colon_;
};
#endif

#if defined(__SSE2__) && defined(__GNUC__)
#define TOLVI_FREQ_SSSE3 1

const bool has_ssse3 = chat::processor_has_ssse3();

// By a table look-up on the two halves of each unit narrowed to a byte
// (with unsigned saturation: a unit above U+00FF becomes 0xFF, or 0x00 from
// U+8000 on, which are negative as 16-bit numbers; neither is plain): a
// byte is plain when the tables of both its halves share a
// bit. The bits stand for the plain bytes of one high half (2, 3, 4 and 6,
// 5 and 7, and "|" of 7).
class PlainRunsByTable {
public:
    explicit PlainRunsByTable(bool main_line)
        : by_low_(_mm_setr_epi8(0x0A, 0x0E, 0x0E, 0x0E, 0x0E, 0x0E, 0x0F, 0x0F, 0x0E, 0x0E,
                                static_cast<char>(main_line ? 0x0C : 0x0E), 0x05, 0x15, 0x07, 0x04, 0x04)),
          by_high_(_mm_setr_epi8(0, 0, 0x01, 0x02, 0x04, 0x08, 0x04, 0x18, 0, 0, 0, 0, 0, 0, 0, 0))
    {
    }

    [[gnu::target("ssse3")]] unsigned copy(const QChar *src, QChar *dst) const
    {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst), units);
        const __m128i bytes = _mm_packus_epi16(units, units);
        const __m128i low_half = _mm_set1_epi8(0x0F);
        const __m128i high = _mm_and_si128(_mm_srli_epi16(bytes, 4), low_half);
        const __m128i plain = _mm_and_si128(_mm_shuffle_epi8(by_low_, _mm_and_si128(bytes, low_half)),
                                            _mm_shuffle_epi8(by_high_, high));
        // A bit for each of the eight units that is not plain, and one past them.
        const unsigned other = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(plain, _mm_setzero_si128())));
        return qCountTrailingZeroBits((other & 0xFFu) | 0x100u);
    }

private:
    __m128i by_low_;
    __m128i by_high_;
};
#endif

// The label (never empty) and the white space after it, wherever the label
// stands; `elsewhere` tells whether it may stand anywhere but at the start.
void remove_labels(Work &work, QStringView label, bool elsewhere)
{
    const QString &s = work.text();
    qsizetype i = starts_with(s, label) ? 0 : elsewhere ? find_label(s, label, 0) : -1;
    if (i < 0)
        return;
    const qsizetype n = s.size();
    Cutter cutter(work);
    while (i >= 0) {
        qsizetype j = i + label.size();
        while (j < n && is_space(s.at(j)))
            ++j;
        cutter.cut(i, j);
        i = elsewhere ? find_label(s, label, j) : -1;
    }
    cutter.finish();
}

// "@\S*": a special-form marker, the "@" and what follows it up to white
// space.
void remove_markers(Work &work)
{
    const QString &s = work.text();
    qsizetype i = s.indexOf(QLatin1Char('@'));
    if (i < 0)
        return;
    const qsizetype n = s.size();
    Cutter cutter(work);
    while (i >= 0) {
        qsizetype j = i + 1;
        while (j < n && !is_space(s.at(j)))
            ++j;
        cutter.cut(i, j);
        i = s.indexOf(QLatin1Char('@'), j);
    }
    cutter.finish();
}

// "\x15[^\x15\n]*\x15", a time mark from its opening to its closing
// character, and then any U+0015 left over.
void remove_time_marks(Work &work)
{
    constexpr QChar mark(0x15);
    const QString &s = work.text();
    qsizetype i = s.indexOf(mark);
    if (i < 0)
        return;
    const qsizetype n = s.size();
    Cutter cutter(work);
    while (i >= 0) {
        qsizetype j = i + 1;
        while (j < n && s.at(j) != mark && s.at(j) != u'\n')
            ++j;
        if (j < n && s.at(j) == mark) {
            cutter.cut(i, j + 1);
            i = s.indexOf(mark, j + 1);
        } else {
            cutter.cut(i, i + 1); // a lone mark character
            i = s.indexOf(mark, i + 1);
        }
    }
    cutter.finish();
}

inline bool is_digit(QChar ch)
{
    return ch >= u'0' && ch <= u'9';
}

// "[0-9]+_[0-9]+.*": a time mark written without its marks, digits "_"
// digits, and the rest of its physical line.
void cut_bare_time_marks(Work &work)
{
    const QString &s = work.text();
    qsizetype u = s.indexOf(QLatin1Char('_'));
    if (u < 0)
        return;
    const qsizetype n = s.size();
    Cutter cutter(work);
    qsizetype from = 0; // nothing before this is left to match
    while (u >= 0) {
        if (u > from && is_digit(s.at(u - 1)) && u + 1 < n && is_digit(s.at(u + 1))) {
            qsizetype start = u - 1;
            while (start > from && is_digit(s.at(start - 1)))
                --start;
            const qsizetype end = line_end(s, u + 1);
            cutter.cut(start, end);
            from = end;
            u = s.indexOf(QLatin1Char('_'), end);
        } else {
            u = s.indexOf(QLatin1Char('_'), u + 1);
        }
    }
    cutter.finish();
}

// The characters ( ) [ ] ‹ › . and, on main lines, ":".
inline bool removed_character(char16_t c, bool main_line)
{
    switch (c) {
    case u'(': case u')': case u'[': case u']': case u'.': case 0x2039: case 0x203A:
        return true;
    case u':':
        return main_line;
    default:
        return false;
    }
}

// Removes the characters of removed_character, in place.
void remove_characters(QString &s, bool main_line)
{
    const auto removed = [main_line](QChar ch) { return removed_character(ch.unicode(), main_line); };
    const QChar *const begin = s.constData();
    const QChar *const end = begin + s.size();
    const QChar *first = std::find_if(begin, end, removed);
    if (first == end)
        return;
    QChar *const data = s.data();
    QChar *out = data + (first - begin);
    for (const QChar *in = data + (first - begin) + 1; in != data + s.size(); ++in)
        if (!removed(*in))
            *out++ = *in;
    s.truncate(out - data);
}

// The clitic split "(.+)~(.+)" at the start of a token: at the last "~"
// with a character before it and one after it on the token's first
// physical line; what follows that line is dropped with the match's tail.
// Returns false (and leaves the pieces alone) when the token has no split.
// This is the split of the first line (`first`, no line break in it).
bool split_clitic_on_line(QStringView first, QStringView &host, QStringView &clitic)
{
    if (first.size() < 3)
        return false;
    qsizetype tilde = first.size() - 2;
    while (tilde >= 1 && first[tilde] != u'~')
        --tilde;
    if (tilde < 1)
        return false;
    host = first.left(tilde);
    clitic = first.mid(tilde);
    return true;
}

#if defined(__SSE2__)
// split_clitic_on_line for a text with `room` readable units after it (a
// token of the pass over a line): the "~" found eight units at a time, the
// last one standing after the first unit and before the last.
bool split_clitic_with_room(QStringView first, QStringView &host, QStringView &clitic)
{
    const QChar *const p = first.data();
    const qsizetype last = first.size() - 2; // the last place a split may stand
    const __m128i tilde = _mm_set1_epi16('~');
    qsizetype found = 0;
    for (qsizetype k = 0; k <= last; k += 8) {
        // Two bits a unit; those of the units up to `last` kept.
        unsigned bits = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + k)), tilde)));
        if (last - k < 7)
            bits &= (1u << (2 * (last - k + 1))) - 1;
        if (bits)
            found = k + (31 - std::countl_zero(bits)) / 2;
    }
    if (found < 1)
        return false;
    host = first.left(found);
    clitic = first.mid(found);
    return true;
}
#endif

// The same on a token that may hold line breaks.
bool split_clitic(QStringView token, QStringView &host, QStringView &clitic)
{
    const qsizetype lf = find_char(token, u'\n');
    return split_clitic_on_line(lf < 0 ? token : token.left(lf), host, clitic);
}

// One left-to-right pass that removes every occurrence of any of the
// literals, the first literal that matches at a position winning.
void remove_literals(Work &work, std::initializer_list<QLatin1StringView> literals)
{
    const QString &s = work.text();
    qsizetype i = s.indexOf(QLatin1Char('&'));
    if (i < 0)
        return;
    Cutter cutter(work);
    const QStringView view(s);
    while (i >= 0) {
        qsizetype next = i + 1;
        for (const QLatin1StringView literal : literals) {
            if (view.mid(i).startsWith(literal)) {
                cutter.cut(i, i + literal.size());
                next = i + literal.size();
                break;
            }
        }
        i = s.indexOf(QLatin1Char('&'), next);
    }
    cutter.finish();
}

// The length of the suffix or fusion marker of the first lemma rule that
// starts at i, or 0: -PAST(P), -PRESP, (-DIM)-PL, -3S, &PAST(P), &3S,
// &ZERO, &PRES, &PL, -DIM, tried in that order.
qsizetype marker_at(QStringView s, qsizetype i)
{
    const QStringView rest = s.sliced(i);
    const auto starts = [&rest](std::u16string_view literal) { return starts_with(rest, literal); };
    if (rest.front() == u'-') {
        if (starts(u"-PAST"))
            return starts(u"-PASTP") ? 6 : 5;
        if (starts(u"-PRESP"))
            return 6;
        if (starts(u"-DIM-PL"))
            return 7;
        if (starts(u"-PL"))
            return 3;
        if (starts(u"-3S"))
            return 3;
        if (starts(u"-DIM"))
            return 4;
        return 0;
    }
    if (starts(u"&PAST"))
        return starts(u"&PASTP") ? 6 : 5;
    if (starts(u"&3S"))
        return 3;
    if (starts(u"&ZERO"))
        return 5;
    if (starts(u"&PRES"))
        return 5;
    if (starts(u"&PL"))
        return 3;
    return 0;
}

// Whether the part of a stem (the text after an item's last "|") from its
// first "-" or "&" is one marker that the lemma rules remove whole: a
// suffix or fusion marker, or one of &dadj-LY, &dv-AGT, &CP, &SP, &1S,
// &13S (no suffix or fusion marker starts inside any of them). The lemma
// is then the stem up to there.
bool ends_in_one_marker(QStringView stem, qsizetype first)
{
    const QStringView rest = stem.sliced(first);
    if (marker_at(stem, first) == rest.size())
        return true;
    for (const std::u16string_view literal : {std::u16string_view(u"&CP"), std::u16string_view(u"&SP"),
                                              std::u16string_view(u"&1S"), std::u16string_view(u"&13S"),
                                              std::u16string_view(u"&dadj-LY"), std::u16string_view(u"&dv-AGT")})
        if (equals(rest, literal))
            return true;
    return false;
}

// Texts looked up by a view, without making a text of each token.
struct ViewHash {
    using is_transparent = void;
    std::size_t operator()(QStringView s) const noexcept { return qHash(s); }
};
struct ViewEqual {
    using is_transparent = void;
    bool operator()(QStringView a, QStringView b) const noexcept { return a == b; }
};

// The filters of one run, in their order: word list, pattern, excluded
// tokens, unintelligible markers and lone "?" or "!".
class Filters {
public:
    explicit Filters(const Options &options) : pattern_text_(options.pattern)
    {
        if (options.word_list && !options.word_list->isEmpty()) {
            has_list_ = true;
            for (const QString &word : *options.word_list)
                list_.insert(word);
        }
    }

    bool pass(QStringView token)
    {
        if (has_list_ && list_.find(token) == list_.end())
            return false;
        if (!pattern_text_.isEmpty()) {
            if (!pattern_ready_) {
                // Checked when the first token reaches it, as the pattern
                // would be compiled then.
                pattern_ = rules::regex(pattern_text_);
                rules::require_valid(pattern_);
                pattern_ready_ = true;
            }
            if (!pattern_.match(token).hasMatch())
                return false;
        }
        if (chat::is_excluded(token) || chat::is_unintelligible(token))
            return false;
        return !(token.size() == 1 && (token.front() == u'?' || token.front() == u'!'));
    }

private:
    QString pattern_text_;
    QRegularExpression pattern_;
    bool pattern_ready_ = false;
    bool has_list_ = false;
    std::unordered_set<QString, ViewHash, ViewEqual> list_;
};

// The key of a token in the count map: its first eight UTF-16 units as two
// groups of four (64 bits each, the units past its end zero), its size and
// a hash of all its units. Most words have no more than eight units, so
// their key holds the whole text and they are compared without a look at
// the characters kept; `key_with_room` reads the groups whole, so up to
// seven units after the text must be readable. The pass over a line keys
// its tokens in its buffer, which has that room.
struct Key {
    std::uint64_t first = 0;
    std::uint64_t second = 0;
    std::int32_t size = 0;
    std::uint32_t hash = 0;
};

inline std::uint64_t group_at(const QChar *p)
{
    return qFromLittleEndian<quint64>(p);
}

// The units read after a text by key_with_room.
constexpr qsizetype room = 7;

// The bits of the first `units` (0 to 4) units of a group.
constexpr std::uint64_t units_masks[5] = {0, 0xFFFF, 0xFFFF'FFFF, 0xFFFF'FFFF'FFFF, ~std::uint64_t{0}};

// The used part of the group that starts at unit k of a text of `size`.
constexpr std::uint64_t group_mask(qsizetype size, qsizetype k)
{
    return units_masks[std::clamp<qsizetype>(size - k, 0, 4)];
}

// The used parts of the first two groups of a text of `size`, by one look-up
// (most texts are that short).
struct FirstGroups {
    std::uint64_t masks[9][2] = {};
    constexpr FirstGroups()
    {
        for (qsizetype size = 0; size <= 8; ++size) {
            masks[size][0] = group_mask(size, 0);
            masks[size][1] = group_mask(size, 4);
        }
    }
};

inline const std::uint64_t *first_group_masks(qsizetype size)
{
    static constexpr FirstGroups table;
    return table.masks[std::min<qsizetype>(size, 8)];
}

constexpr std::uint64_t hash_factor = 0x9E3779B97F4A7C15u;
constexpr std::uint64_t second_factor = 0xC2B2AE3D27D4EB4Fu;

// The two first groups and the size, as two products that do not wait for
// each other; a group after them is mixed in after a turn of the bits.
inline std::uint64_t start_hash(std::uint64_t first, std::uint64_t second, qsizetype size)
{
    return (first ^ static_cast<std::uint64_t>(size)) * hash_factor + second * second_factor;
}

inline std::uint64_t mix(std::uint64_t h, std::uint64_t group)
{
    return (std::rotl(h, 29) ^ group) * hash_factor;
}

// The high half, which every unit reaches.
inline std::uint32_t finish(std::uint64_t h)
{
    return static_cast<std::uint32_t>(h >> 32);
}

Q_ALWAYS_INLINE Key key_with_room(const QChar *p, qsizetype size)
{
    const std::uint64_t *const masks = first_group_masks(size);
    Key key;
    key.first = group_at(p) & masks[0];
    key.second = group_at(p + 4) & masks[1];
    key.size = static_cast<std::int32_t>(size);
    std::uint64_t h = start_hash(key.first, key.second, size);
    for (qsizetype k = 8; k < size; k += 4)
        h = mix(h, group_at(p + k) & group_mask(size, k));
    key.hash = finish(h);
    return key;
}

// The group of four units of the text from unit k, zeros past its end.
inline std::uint64_t group_of(QStringView text, qsizetype k)
{
    std::uint64_t group = 0;
    for (qsizetype j = k; j < k + 4 && j < text.size(); ++j)
        group |= std::uint64_t{text[j].unicode()} << (16 * (j - k));
    return group;
}

// The same key for a text that may have nothing readable after it.
inline Key key_of(QStringView text)
{
    const qsizetype size = text.size();
    Key key;
    key.first = group_of(text, 0);
    key.second = group_of(text, 4);
    key.size = static_cast<std::int32_t>(size);
    std::uint64_t h = start_hash(key.first, key.second, size);
    for (qsizetype k = 8; k < size; k += 4)
        h = mix(h, group_of(text, k));
    key.hash = finish(h);
    return key;
}

// The count map: words in first-counted order. The filters depend on the
// token's text only, so each distinct token meets them once, when it is
// first seen; a token they refuse is kept as refused. The distinct tokens
// are found by an open-addressing table of their keys and places in one
// buffer of their characters, so a token that was seen before costs one
// hash of its few characters and one comparison of its key (and of the
// characters past its eighth), with no string to follow.
class CountMap {
public:
    explicit CountMap(const Options &options)
        : filters_(options), slots_(initial_slots), mask_(initial_slots - 1)
    {
    }

    void add(QStringView token) { add(token, key_of(token)); }

    // The same with the token's key already worked out, as the pass that
    // finds the token does.
    Q_ALWAYS_INLINE void add(QStringView token, const Key &key)
    {
        std::size_t i = 0;
        const std::int32_t value = find(token, key, i);
        if (value == absent)
            insert(token, key, i);
        else
            count(value);
    }

    // Counts a token that was seen before, as add does, and returns its
    // value (its place in counts_, `refused` for a refused one); returns
    // `absent`, counting nothing, for a token not seen yet.
    static constexpr std::int32_t absent = -2;
    Q_ALWAYS_INLINE std::int32_t count_if_seen(QStringView token, const Key &key)
    {
        std::size_t i = 0;
        const std::int32_t value = find(token, key, i);
        if (value != absent)
            count(value);
        return value;
    }

    // Takes back one count of a value that count_if_seen returned.
    void uncount(std::int32_t value) { --counts_[static_cast<std::size_t>(value)]; }

    Counts take()
    {
        Counts result;
        result.words = std::move(words_);
        result.counts = QList<std::int64_t>(counts_.begin() + 1, counts_.end());
        for (const std::int64_t n : result.counts)
            result.tokens += n;
        return result;
    }

private:
    // The place in counts_ of the tokens that the filters refuse, which
    // are counted there as well (and left out of the counts taken), so
    // that counting never asks which kind a token is.
    static constexpr std::int32_t refused = 0;
    static constexpr std::int32_t empty = absent;
    static constexpr std::size_t initial_slots = 256;

    struct Slot {
        std::uint64_t first = 0;    // the key's groups
        std::uint64_t second = 0;
        std::uint32_t hash = 0;
        std::int32_t value = empty; // the token's place in counts_ (refused or a word's), or empty
        std::int32_t size = 0;
        std::int32_t from = 0;      // the token's units past its eighth in tail_
    };

    // The value of the token, or `absent` with `i` at the empty slot where
    // it goes.
    Q_ALWAYS_INLINE std::int32_t find(QStringView token, const Key &key, std::size_t &i) const
    {
        const std::size_t mask = mask_;
        const Slot *const table = slots_.data();
        for (i = key.hash & mask;; i = (i + 1) & mask) {
            const Slot &slot = table[i];
            if (slot.value == empty)
                return absent;
            // One branch for the key; the hash tells almost every other
            // token apart already.
            const std::uint64_t differ = (slot.first ^ key.first) | (slot.second ^ key.second)
                | (slot.hash ^ key.hash) | static_cast<std::uint32_t>(slot.size ^ key.size);
            if (differ == 0 && (key.size <= 8 || same_tail(token, slot.from)))
                return slot.value;
        }
    }

    // Whether the token's units past its eighth are those kept at `from`.
    bool same_tail(QStringView token, std::int32_t from) const
    {
        return std::equal(token.begin() + 8, token.end(), tail_.begin() + from);
    }

    // A new token, into the empty slot i: filtered once, kept either way.
    // Apart from add, which every token meets and which stays small.
    Q_NEVER_INLINE void insert(QStringView token, const Key &key, std::size_t i)
    {
        const bool passed = filters_.pass(token);
        const std::int32_t value = passed ? static_cast<std::int32_t>(counts_.size()) : refused;
        if (passed) {
            words_.append(token.toString());
            counts_.push_back(0);
        }
        const auto from = static_cast<std::int32_t>(tail_.size());
        if (token.size() > 8)
            tail_.insert(tail_.end(), token.utf16() + 8, token.utf16() + token.size());
        slots_[i] = Slot{key.first, key.second, key.hash, value, key.size, from};
        count(value);
        if (++distinct_ * 2 > slots_.size())
            grow();
    }

    void count(std::int32_t value) { ++counts_[static_cast<std::size_t>(value)]; }

    void grow()
    {
        std::vector<Slot> grown(slots_.size() * 2);
        const std::size_t mask = grown.size() - 1;
        for (const Slot &slot : slots_) {
            if (slot.value == empty)
                continue;
            std::size_t i = slot.hash & mask;
            while (grown[i].value != empty)
                i = (i + 1) & mask;
            grown[i] = slot;
        }
        slots_ = std::move(grown);
        mask_ = mask;
    }

    Filters filters_;
    std::vector<Slot> slots_;
    std::size_t mask_;                  // slots_.size() - 1 (a power of two less one)
    std::size_t distinct_ = 0;          // the distinct tokens met, counted or refused
    std::vector<char16_t> tail_;        // the units past the eighth of every distinct token, one after another
    QStringList words_;                 // the counted words in first-counted order
    std::vector<std::int64_t> counts_ = {0}; // the refused tokens', then counts_[i + 1] belongs to words_[i]
};

// The words of the speaker's most recent main line, for derived "-Y"
// items; aligned only when an item asks for them. The line is a view into
// the input's lines, which outlive the count.
class SaidWords {
public:
    void set_line(QStringView line, qsizetype code_end)
    {
        line_ = line;
        code_end_ = code_end;
        aligned_ = false;
    }
    // The word at the 1-based position, cleaned as a main-line word; empty
    // when the line has no word there.
    QString at(qsizetype position)
    {
        if (!aligned_) {
            chat::aligned_main_words(text_after_label(), aligned_text_, words_);
            aligned_ = true;
        }
        if (position < 1 || position > static_cast<qsizetype>(words_.size()))
            return QString();
        QString word = words_[static_cast<std::size_t>(position - 1)].toString();
        Work work(word, spare_);
        remove_markers(work);
        remove_time_marks(work);
        remove_characters(work.text(), true);
        return chat::trimmed(work.text()).toString();
    }

private:
    // The text after the label: after the first ":" that follows the
    // speaker code, and the white space after it. A line without one has
    // no words.
    QStringView text_after_label() const
    {
        const qsizetype colon = line_.indexOf(QLatin1Char(':'), code_end_);
        if (colon < 0)
            return QStringView();
        qsizetype i = colon + 1;
        while (i < line_.size() && is_space(line_.at(i)))
            ++i;
        return line_.mid(i);
    }

    QStringView line_;
    qsizetype code_end_ = 0;
    QString aligned_text_;            // the cleaned line that words_ view
    std::vector<QStringView> words_;
    bool aligned_ = false;
    QString spare_;                   // the second buffer of a word's cleaning
};

// What a character of a counted line is to its cleaning: white space and
// terminators make the runs of the first step; the rest tell which steps a
// line needs and which characters the rules of a token look at.
enum : unsigned {
    Space = 1u << 0,          // white space ("\s")
    Terminator = 1u << 1,     // . ? !
    HasAt = 1u << 2,          // @
    HasTimeMark = 1u << 3,    // U+0015
    HasUnderscore = 1u << 4,  // _
    HasMarkup = 1u << 5,      // ( [ + & , | < > ^ U+2021 U+201E U+201C U+201D
    HasRemoved = 1u << 6,     // ( ) [ ] . U+2039 U+203A
    HasColon = 1u << 7,       // : (removed on main lines only)
    HasLabelStart = 1u << 8,  // * % (the first character of a label)
    HasBracket = 1u << 9,     // [
    HasParen = 1u << 10,      // (
    TakenOut = 1u << 11,      // ( ) [ ] . < > ^ U+2039 U+203A U+201C U+201D: the last steps take them out of a token
};

struct CharTable {
    unsigned ascii[128] = {};
    constexpr CharTable()
    {
        ascii[u' '] = ascii[u'\t'] = ascii[u'\n'] = ascii[0x0B] = ascii[0x0C] = ascii[u'\r'] = Space;
        ascii[u'.'] = Terminator | HasRemoved | TakenOut;
        ascii[u'?'] = ascii[u'!'] = Terminator;
        ascii[u'@'] = HasAt;
        ascii[0x15] = HasTimeMark;
        ascii[u'_'] = HasUnderscore;
        ascii[u'('] = HasMarkup | HasRemoved | HasParen | TakenOut;
        ascii[u'['] = HasMarkup | HasRemoved | HasBracket | TakenOut;
        ascii[u'+'] = ascii[u'&'] = ascii[u','] = ascii[u'|'] = HasMarkup;
        ascii[u'<'] = ascii[u'>'] = ascii[u'^'] = HasMarkup | TakenOut;
        ascii[u')'] = ascii[u']'] = HasRemoved | TakenOut;
        ascii[u':'] = HasColon;
        ascii[u'*'] = ascii[u'%'] = HasLabelStart;
    }
};

inline unsigned class_of(char16_t c)
{
    static constexpr CharTable table;
    if (c < 128)
        return table.ascii[c];
    switch (c) {
    case 0x2021: case 0x201E: return HasMarkup;
    case 0x201C: case 0x201D: return HasMarkup | TakenOut;
    case 0x2039: case 0x203A: return HasRemoved | TakenOut;
    default: return is_space(QChar(c)) ? unsigned{Space} : 0u;
    }
}

// "\s+[\.\?!].*": a run of white space (which may span a line break)
// followed by a terminator, and the rest of that terminator's physical
// line; a run starts no earlier than the end of the last match. The line is
// copied into `out` without the matches, and in the same pass the classes
// of the characters copied after the first `head` are gathered and
// returned. The head (a label) holds no white space, so no match reaches
// into it.
unsigned copy_without_terminators(QStringView line, qsizetype head, QString &out)
{
    const QChar *const d = line.data();
    const qsizetype n = line.size();
    out.resize(n);
    QChar *const target = out.data();
    std::copy(d, d + head, target);
    qsizetype written = head;
    qsizetype run = -1; // where the run of white space that ends here began in `out`; -1: none
    unsigned found = 0;
    for (qsizetype i = head; i < n; ++i) {
        const unsigned cls = class_of(d[i].unicode());
        if (cls & Space) {
            if (run < 0)
                run = written;
        } else if ((cls & Terminator) && run >= 0) {
            // The run, the terminator and the rest of its physical line go;
            // the line break stays and may begin the next run.
            written = run;
            run = -1;
            i = line_end(line, i + 1) - 1;
            continue;
        } else {
            run = -1;
        }
        found |= cls;
        target[written++] = d[i];
    }
    out.truncate(written);
    return found;
}

// The steps after the first, given the classes of the characters that the
// text holds: the steps only take characters away, so one that the text
// does not hold never turns up, and a step that needs it is skipped.
void clean_after_terminators(QString &out, QString &spare, QStringView label, bool main_line, unsigned found)
{
    Work work(out, spare);
    const QChar first = label.front();
    remove_labels(work, label, (found & HasLabelStart) || (first != u'*' && first != u'%'));
    if (found & HasAt)
        remove_markers(work);
    if (found & HasTimeMark)
        remove_time_marks(work);
    if (found & HasUnderscore)
        cut_bare_time_marks(work);
    if (found & HasMarkup)
        chat::remove_markup_in_place(work.text());
    if (found & (HasRemoved | (main_line ? HasColon : 0u)))
        remove_characters(work.text(), main_line);
    work.take(out);
}

inline bool has_space(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return is_space(c); });
}

// clean_line into `out`, with `spare` as the second buffer of the steps;
// both keep their capacity. `line` must not be a view into either.
void clean_into(QStringView line, QStringView label, bool main_line, QString &out, QString &spare)
{
    const qsizetype head = starts_with(line, label) && !has_space(label) ? label.size() : 0;
    const unsigned found = copy_without_terminators(line, head, out);
    clean_after_terminators(out, spare, label, main_line, found);
}

inline bool is_pause_character(QChar ch)
{
    return ch == u'.' || ch == u':' || is_digit(ch);
}

// A token that the markup steps remove whole (chat::token_cut): one that
// begins with "+" or "&=", or a punctuation item. Most tokens are words,
// turned away by their first unit (chat::may_be_cut) before the whole test.
inline bool goes_whole(QStringView token)
{
    return !token.isEmpty() && chat::may_be_cut(token[0].unicode()) && chat::token_cut(token);
}

// The characters that the last steps take out of a token: the scope marks
// < > ^ “ ” and those of removed_character.
inline bool removed_from_token(char16_t c, bool main_line)
{
    switch (c) {
    case u'<': case u'>': case u'^': case 0x201C: case 0x201D:
        return true;
    default:
        return removed_character(c, main_line);
    }
}

// The steps after the label and the special-form markers for one token (a
// run of characters other than white space) of a text whose steps all stay
// inside their tokens, in their order: pauses; a token that begins with "+"
// or "&=" or is a punctuation item goes whole; then the characters of
// removed_from_token. The token is cleaned in place and its new size
// returned.
qsizetype clean_token(QChar *token, qsizetype size, bool main_line)
{
    qsizetype kept = 0;
    for (qsizetype k = 0; k < size; ++k) {
        if (token[k] == u'(') {
            // "\([.:0-9]+\)"
            qsizetype m = k + 1;
            while (m < size && is_pause_character(token[m]))
                ++m;
            if (m > k + 1 && m < size && token[m] == u')') {
                k = m;
                continue;
            }
        }
        token[kept++] = token[k];
    }
    if (goes_whole(QStringView(token, kept)))
        return 0;
    qsizetype size_left = 0;
    for (qsizetype k = 0; k < kept; ++k)
        if (!removed_from_token(token[k].unicode(), main_line))
            token[size_left++] = token[k];
    return size_left;
}

// lemma into `out`, with `spare` as the second buffer of the steps.
void lemma_into(QStringView item, QString &out, QString &spare, bool *derived)
{
    // 1: suffix and fusion markers
    out.resize(item.size());
    QChar *kept = out.data();
    for (qsizetype i = 0; i < item.size();) {
        const QChar c = item[i];
        if (c == u'-' || c == u'&') {
            if (const qsizetype n = marker_at(item, i)) {
                i += n;
                continue;
            }
        }
        *kept++ = c;
        ++i;
    }
    out.truncate(kept - out.constData());
    Work work(out, spare);
    // 2: ".*\|", on each physical line: from its start to its last "|"
    if (find_char(out, u'|') >= 0) {
        const QStringView s(out);
        Cutter cutter(work);
        qsizetype start = 0;
        while (start <= s.size()) {
            const qsizetype end = line_end(s, start);
            qsizetype bar = end;
            while (bar > start && s[bar - 1] != u'|')
                --bar;
            if (bar > start)
                cutter.cut(start, bar);
            start = end + 1;
        }
        cutter.finish();
    }
    // 3 to 7, and the derived markers: each begins with "&"
    const bool has_amp = find_char(work.text(), u'&') >= 0;
    if (has_amp) {
        remove_literals(work, {QLatin1StringView("&dadj-LY")});
        remove_literals(work, {QLatin1StringView("&dv-AGT")});
        remove_literals(work, {QLatin1StringView("&CP"), QLatin1StringView("&SP")});
        remove_literals(work, {QLatin1StringView("&1S")});
        remove_literals(work, {QLatin1StringView("&13S")});
    }
    work.take(out);
    if (derived)
        *derived = has_amp
            && (out.contains(QLatin1StringView("&dn-Y")) || out.contains(QLatin1StringView("&dv-Y")));
}

// The walk over one input's lines, a line at a time; the buffers of the
// cleaning are kept from line to line.
class Counter {
public:
    explicit Counter(const Options &options)
        : on_mor_(options.mode != Mode::Words),
          main_line_(!on_mor_),
          lemmas_(options.mode == Mode::Lemmas),
          speaker_(QLatin1Char('*') + options.speaker),
          label_(on_mor_ ? QStringLiteral("%mor:") : speaker_ + QLatin1Char(':')),
          map_(options),
          label_plain_(!has_space(label_)),
          words_label_plain_(!on_mor_ && speaker_.size() == 4 && label_plain_)
    {
    }

    void line(QStringView line)
    {
        // Counting words, a line counts when it starts with the label, and
        // nothing is carried from line to line: for a code of three units,
        // one comparison of four and one of ":" tell it, in one branch.
        if (words_label_plain_) {
            if (line.size() >= 5
                && (static_cast<unsigned>(group_at(line.data()) == group_at(speaker_.constData()))
                    & static_cast<unsigned>(line[4] == u':')))
                count_line(line);
            return;
        }
        // Only a main line (which starts with "*") and a line of the label
        // matter; the first character tells most lines apart.
        const char16_t first = line.isEmpty() ? 0 : line.front().unicode();
        if (first == u'*') {
            // 4. a main line of another speaker ends the speaker's lines
            if (!is_speakers(line)) {
                in_tier_ = false;
                return;
            }
            // 1. a main line of the speaker
            in_tier_ = true;
            if (lemmas_)
                said_.set_line(line, speaker_.size());
            // A %mor label never starts a main line.
            if (on_mor_)
                return;
        } else if (!in_tier_ || first != label_.front().unicode()) {
            return;
        }
        // 3. counting; the cleaned text may begin as another speaker's
        // main line does, which ends the speaker's lines as well
        if (!in_tier_ || !starts_with_label(line))
            return;
        const QStringView tested = count_line(line);
        if (tested.startsWith(u'*') && !starts_with(tested, speaker_))
            in_tier_ = false;
    }

    Counts take() { return map_.take(); }

private:
    // Whether the line starts with the label: for one of five units (as
    // "%mor:" is), one comparison of four and one of the fifth.
    bool starts_with_label(QStringView line) const
    {
        if (label_.size() == 5)
            return line.size() >= 5 && group_at(line.data()) == group_at(label_.constData()) && line[4] == label_[4];
        return starts_with(line, label_);
    }

    // Whether the main line starts with "*" and the speaker code: for a
    // code of three units, one comparison of four.
    bool is_speakers(QStringView line) const
    {
        if (speaker_.size() == 4)
            return line.size() >= 4 && group_at(line.data()) == group_at(speaker_.constData());
        return starts_with(line, speaker_);
    }

    // Cleans one counted line and counts its pieces; returns the cleaned
    // text. When every step after the label stays inside the tokens of
    // the text, one pass over it cleans and counts, token by token;
    // otherwise the steps run one after another and the pieces are counted
    // after them. Counting words, the pass counts a word seen before as
    // soon as it has it, and takes those counts back when it gives up.
    QStringView count_line(QStringView line)
    {
        index_ = 0;
        if (label_plain_) {
            qsizetype end = 0;
            seen_count_ = 0;
            const bool passed = clean_in_one_pass(line, end);
            if (!passed) {
                for (qsizetype k = 0; k < seen_count_; ++k)
                    map_.uncount(seen_[static_cast<std::size_t>(k)]);
            } else {
                for (qsizetype k = 0; k < pending_count_; ++k) {
                    const Pending &p = pending_[static_cast<std::size_t>(k)];
                    const QStringView text = QStringView(cleaned_).sliced(p.begin, p.end - p.begin);
                    switch (p.kind) {
                    case Pending::Word: map_.add(text, p.key); break;
                    case Pending::Item: count_item(text); break;
                    case Pending::Piece: count_piece(text); break;
                    }
                }
                return QStringView(cleaned_).sliced(label_.size(), end - label_.size());
            }
        }
        const qsizetype head = label_plain_ ? label_.size() : 0;
        const unsigned found = copy_without_terminators(line, head, cleaned_);
        clean_after_terminators(cleaned_, spare_, label_, !on_mor_, found);
        count_pieces(cleaned_);
        return cleaned_;
    }

    // What the one pass leaves to count once it has gone through the line:
    // a word not seen before (the one token of its piece, keyed already;
    // new words go into the map in the line's order), a %mor item (the one
    // token of its piece, at the end of its physical line's part of it), or
    // a piece.
    struct Pending {
        enum Kind { Word, Item, Piece };
        qsizetype begin = 0;
        qsizetype end = 0;
        Key key = {};
        Kind kind = Piece;
    };

    // The cleaning of a counted line (which starts with the label) in one
    // pass over it into cleaned_, each step at its place as the pass meets
    // what it cuts: the first step's runs; a special-form marker up to
    // white space; a time mark; a code in brackets, unless its removal may
    // join a pause (which goes before the codes) from what stands on both
    // sides of it; every later step stays inside a token (a run of
    // characters other than white space) and cleans it by itself
    // (clean_token), and a token of plain characters is only copied. The
    // words, keyed as they are found, and the pieces go into pending_, and
    // `end` is the end of the text left. Returns false (the caller takes
    // back what it counted) at what may make the steps' order matter across
    // white space: a "_", a second label, a cut that reaches into another.
    bool clean_in_one_pass(QStringView line, qsizetype &end)
    {
#if defined(TOLVI_FREQ_SSSE3)
        if (has_ssse3)
            return clean_in_one_pass_ssse3(line, end);
#endif
#if defined(__SSE2__)
        return clean_in_one_pass_with(line, end, PlainRuns(main_line_));
#else
        return clean_in_one_pass_with(line, end, nullptr);
#endif
    }

#if defined(TOLVI_FREQ_SSSE3)
    [[gnu::target("ssse3")]] bool clean_in_one_pass_ssse3(QStringView line, qsizetype &end)
    {
        return clean_in_one_pass_with(line, end, PlainRunsByTable(main_line_));
    }
#endif

    // The pass, with the plain runs it copies eight units at a time (or
    // none); inlined into each kind of runs' caller, whose instructions it
    // may then use.
    template <class Runs>
    [[gnu::always_inline]] bool clean_in_one_pass_with(QStringView line, qsizetype &end,
                                                       [[maybe_unused]] const Runs &runs)
    {
        const QChar *const src = line.data();
        const qsizetype n = line.size();
        const qsizetype head = label_.size();
        const bool words = !on_mor_;
        // The pass only takes characters away; `room` more after the line
        // let the key of the last token read its groups whole. The text
        // only grows, filled with zeros, so every unit is set.
        if (cleaned_.size() < n + room)
            cleaned_.resize(n + room, QChar(0));
        QChar *const out = cleaned_.data();
        const bool main_line = main_line_;
        // A token that holds none of these is what it is, unless it goes
        // whole.
        const unsigned stops = TakenOut | (main_line ? HasColon : 0u);
        const unsigned rare = HasTimeMark | HasUnderscore | HasLabelStart | HasBracket | HasAt;
        // Room for every piece the line may hold, kept from line to line.
        if (pending_.size() < static_cast<std::size_t>(n / 2 + 1)) {
            pending_.resize(static_cast<std::size_t>(n / 2 + 1));
            seen_.resize(static_cast<std::size_t>(n / 2 + 1));
        }
        pending_count_ = 0;

        qsizetype kept = head;
        bool started = false;         // a token was met: white space before it goes with the label
        qsizetype gap = -1;           // where the white space just before here began in out; -1: none
        qsizetype blank = -1;         // the first blank of that white space; -1: none
        qsizetype after_blank = head; // where its last blank ends
        Piece piece{head};
        bool no_close = false;        // no "]" follows: no code in brackets is left
        qsizetype i = head;
        while (i < n) {
            const char16_t c = src[i].unicode();
            const unsigned cls = class_of(c);
            if (cls & Space) {
                if (gap < 0)
                    gap = kept;
                if (started) {
                    if (c == u' ') {
                        if (blank < 0)
                            blank = kept;
                        after_blank = kept + 1;
                    }
                    out[kept++] = QChar(c);
                }
                ++i;
                continue;
            }
            if ((cls & Terminator) && gap >= 0) {
                // The first step: the run of white space, the terminator
                // and the rest of its physical line; a line break stays.
                kept = gap;
                gap = -1;
                blank = -1;
                i = line_end(line, i + 1);
                continue;
            }
            // A token begins; a blank before it ends the piece before it.
            if (blank >= 0) {
                end_piece(piece, blank);
                piece.start(after_blank);
            }
            started = true;
            gap = -1;
            blank = -1;
            // Tokens one after another, a blank between two: the next one
            // begins here, as the white space and its first character would
            // have it begin in the loop above.
            for (;;) {
                const qsizetype begin = kept;
                if constexpr (!std::is_null_pointer_v<Runs>) {
                    // Most words: up to seven plain characters, then a blank
                    // and the next token, and seen before. Such a word is
                    // its piece (none of its characters is white space or
                    // one that a step looks at), so it is counted here and
                    // the pass goes on with the next token; so is such a
                    // token that goes whole (a comma, an event). Any other
                    // token is copied again below.
                    if (words && piece.tokens == 0 && n - i >= 8) {
                        const qsizetype run = runs.copy(src + i, out + kept);
                        if (run > 0 && run < 8 && i + run + 1 < n && src[i + run] == u' '
                            && !(class_of(src[i + run + 1].unicode()) & (Space | Terminator))) {
                            const qsizetype left = take_plain_word(out + kept, run);
                            if (left >= 0) {
                                out[kept + left] = QChar(u' ');
                                kept += left + 1;
                                i += run + 1;
                                piece.start(kept);
                                continue;
                            }
                        }
                    }
                }
                bool ruled = false; // the token holds a character that the token rules take out
                for (;;) {
                    // Plain characters, and those that only the token rules
                    // look at, are copied.
                    unsigned tcls = 0;
                    while (i < n) {
                        if constexpr (!std::is_null_pointer_v<Runs>) {
                            if (n - i >= 8) {
                                const unsigned run = runs.copy(src + i, out + kept);
                                i += run;
                                kept += run;
                                if (run == 8)
                                    continue;
                            }
                        }
                        const char16_t t = src[i].unicode();
                        tcls = class_of(t);
                        if (tcls & (Space | rare | stops))
                            break;
                        out[kept++] = QChar(t);
                        ++i;
                    }
                    if (i == n || (tcls & Space))
                        break;
                    if (!(tcls & rare)) {
                        // A character that the token rules take out.
                        ruled = true;
                        out[kept++] = src[i++];
                        continue;
                    }
                    // A character that may end the pass, or one that starts a
                    // cut: a special-form marker, a time mark, a code in
                    // brackets.
                    if (tcls & HasUnderscore)
                        return false;
                    if ((tcls & HasLabelStart) && starts_with(line.sliced(i), label_))
                        return false;
                    if (tcls & HasAt) {
                        // "@\S*" goes before the later steps look at it.
                        const qsizetype space = marker_end(line, i);
                        if (space == across)
                            return false;
                        i = space;
                        continue;
                    }
                    if (tcls & HasTimeMark) {
                        // "\x15[^\x15\n]*\x15", or a lone U+0015.
                        const qsizetype close = time_mark_close(line, i);
                        if (close == across)
                            return false;
                        i = close + 1;
                        continue;
                    }
                    if ((tcls & HasBracket) && !no_close) {
                        const qsizetype close = bracket_close(line, i);
                        const QChar before = kept > head ? out[kept - 1] : QChar();
                        if (close == across || (close >= 0 && may_join_pause(line, close, before)))
                            return false;
                        if (close >= 0) {
                            i = close + 1;
                            continue;
                        }
                        no_close = true;
                    }
                    ruled = ruled || (tcls & stops);
                    out[kept++] = src[i++];
                }
                if (ruled)
                    kept = begin + clean_token(out + begin, kept - begin, main_line);
                else if (goes_whole(QStringView(out + begin, kept - begin)))
                    kept = begin;
                if (kept > begin) {
                    ++piece.tokens;
                    piece.token_begin = begin;
                    piece.token_end = kept;
                    piece.key = key_with_room(out + begin, kept - begin);
                }
                if (i + 1 < n && src[i] == u' ' && !(class_of(src[i + 1].unicode()) & (Space | Terminator))) {
                    end_piece(piece, kept);
                    out[kept++] = QChar(u' ');
                    ++i;
                    piece.start(kept);
                    continue;
                }
                break;
            }
        }
        end_piece(piece, blank >= 0 ? blank : kept);
        end = kept;
        return true;
    }

    static constexpr qsizetype across = -2;

    // Whether cutting out the code in brackets that `close` closes may put
    // together a pause "([.:0-9]+)" that the text did not hold, `before`
    // being what the cleaned text holds before the code: it would hold that
    // unit and the one after the code, so one must be "(" or a pause
    // character and the other a pause character or ")". After the code, a
    // unit that a step before the pauses takes away (with what follows it,
    // perhaps) counts as one that may.
    static bool may_join_pause(QStringView line, qsizetype close, QChar before)
    {
        if (!(before == u'(' || is_pause_character(before)) || close + 1 >= line.size())
            return false;
        const QChar after = line[close + 1];
        return is_pause_character(after) || after == u')' || after == QChar(0x15) || after == u'@'
            || after == u'*' || after == u'%' || after == u'_';
    }

    // The end of the special-form marker whose "@" is at `at`: the white
    // space after it or the end of the line; `across` when the label stands
    // in it (its removal comes first).
    qsizetype marker_end(QStringView line, qsizetype at) const
    {
        for (qsizetype k = at + 1; k < line.size(); ++k) {
            const unsigned cls = class_of(line[k].unicode());
            if (cls & Space)
                return k;
            if ((cls & HasLabelStart) && starts_with(line.sliced(k), label_))
                return across;
        }
        return line.size();
    }

    // The U+0015 that closes the time mark opened at `open` on its physical
    // line, or `open` itself when none does (a lone mark); `across` when
    // the first step cuts into it, or the removal of the label or of a
    // special-form marker (which come first) may reach into it.
    qsizetype time_mark_close(QStringView line, qsizetype open) const
    {
        bool after_space = false;
        for (qsizetype k = open + 1; k < line.size(); ++k) {
            const char16_t c = line[k].unicode();
            if (c == 0x15)
                return k;
            if (c == u'\n')
                break;
            const unsigned cls = class_of(c);
            if (((cls & Terminator) && after_space) || (cls & HasAt))
                return across;
            if ((cls & HasLabelStart) && starts_with(line.sliced(k), label_))
                return across;
            after_space = cls & Space;
        }
        // A lone mark: the first step may still cut what follows it, which
        // the pass sees as it goes on.
        return open;
    }

    // The "]" that closes the code in brackets whose "[" is at `open`; -1
    // when none follows, `across` when the first step cuts into the code
    // or a step before the codes' may reach into it (a conservative test:
    // the step-by-step cleaning then decides).
    qsizetype bracket_close(QStringView line, qsizetype open) const
    {
        bool after_space = false;
        for (qsizetype k = open + 1; k < line.size(); ++k) {
            const char16_t c = line[k].unicode();
            if (c == u']')
                return k;
            const unsigned cls = class_of(c);
            if ((cls & Terminator) && after_space)
                return across;
            if (cls & (HasAt | HasParen | HasTimeMark | HasUnderscore))
                return across;
            if ((cls & HasLabelStart) && starts_with(line.sliced(k), label_))
                return across;
            after_space = cls & Space;
        }
        return -1;
    }

    // A piece of the cleaned text, as the pass finds it: where it begins,
    // how many tokens it holds, and the last of them with its key.
    struct Piece {
        qsizetype begin = 0;
        int tokens = 0;
        qsizetype token_begin = 0;
        qsizetype token_end = 0;
        Key key = {};

        // A new piece from `at`; its last token is set when it has one.
        void start(qsizetype at)
        {
            begin = at;
            tokens = 0;
        }
    };

    // The token of `size` plain characters at `word` in the pass's buffer,
    // when it is its piece: 0 when it goes whole, `size` when it is a word
    // seen before (which is counted), -1 for a new word, which the pass
    // leaves for the end of the line.
    Q_ALWAYS_INLINE qsizetype take_plain_word(const QChar *word, qsizetype size)
    {
        const QStringView text(word, size);
        if (goes_whole(text))
            return 0;
        const std::int32_t value = map_.count_if_seen(text, key_with_room(word, size));
        if (value == CountMap::absent)
            return -1;
        seen_[static_cast<std::size_t>(seen_count_++)] = value;
        return size;
    }

    // Counts a word seen before at once, in line: that is what most pieces
    // are; anything else waits in pending_.
    Q_ALWAYS_INLINE void end_piece(const Piece &p, qsizetype end)
    {
        // The piece trimmed is its one token, when it holds one; a piece
        // whose tokens all went holds nothing to count.
        if (p.tokens == 0)
            return;
        if (p.tokens == 1 && !on_mor_) {
            const QStringView word(cleaned_.constData() + p.token_begin, p.token_end - p.token_begin);
            const std::int32_t value = map_.count_if_seen(word, p.key);
            if (value != CountMap::absent) {
                seen_[static_cast<std::size_t>(seen_count_++)] = value;
                return;
            }
        }
        defer_piece(p, end);
    }

    Q_NEVER_INLINE void defer_piece(const Piece &p, qsizetype end)
    {
        Pending &next = pending_[static_cast<std::size_t>(pending_count_++)];
        if (p.tokens > 1) {
            next = Pending{p.begin, end, {}, Pending::Piece};
        } else if (!on_mor_) {
            next = Pending{p.token_begin, p.token_end, p.key, Pending::Word};
        } else if (p.begin == p.token_begin && (p.token_end == end || cleaned_.at(p.token_end) == u'\n')) {
            // The clitic split looks at the piece's first physical line:
            // here that is the token.
            next = Pending{p.token_begin, p.token_end, {}, Pending::Item};
        } else {
            next = Pending{p.begin, end, {}, Pending::Piece};
        }
    }

    // A %mor item that is a token of the pass, its piece's first physical
    // line: as count_piece counts it, with the room of the pass's buffer.
    void count_item(QStringView item)
    {
        ++index_;
        if (lemmas_ && chat::is_excluded(item))
            return;
        QStringView host;
        QStringView clitic;
#if defined(__SSE2__)
        if (split_clitic_with_room(item, host, clitic)) {
#else
        if (split_clitic_on_line(item, host, clitic)) {
#endif
            count_morpheme(host);
            count_morpheme(clitic);
        } else {
            count_morpheme(item);
        }
    }

    void count_morpheme(QStringView token)
    {
        if (lemmas_)
            count_lemma(token, index_, true);
        else
            map_.add(token, key_with_room(token.data(), token.size()));
    }

    void count_pieces(QStringView text)
    {
        qsizetype start = 0;
        while (start <= text.size()) {
            qsizetype end = find_char(text, u' ', start);
            if (end < 0)
                end = text.size();
            count_piece(text.mid(start, end - start));
            start = end + 1;
        }
    }

    // One piece of a cleaned line (the text between blanks), as it stands.
    void count_piece(QStringView raw)
    {
        const QStringView item = chat::trimmed(raw);
        if (item.isEmpty())
            return;
        ++index_;
        if (!on_mor_) {
            map_.add(item);
            return;
        }
        // An item that is not counted (an omitted word) has no countable
        // lemma either.
        if (lemmas_ && chat::is_excluded(item))
            return;
        // %mor: the clitic apart, then each piece
        QStringView pieces[2];
        qsizetype n_pieces = 1;
        QStringView host;
        QStringView clitic;
        if (split_clitic(raw, host, clitic)) {
            pieces[0] = host;
            pieces[1] = clitic;
            n_pieces = 2;
        } else {
            pieces[0] = raw;
        }
        for (qsizetype p = 0; p < n_pieces; ++p) {
            const QStringView token = chat::trimmed(pieces[p]);
            if (token.isEmpty())
                continue;
            if (lemmas_)
                count_lemma(token, index_);
            else
                map_.add(token);
        }
    }

#if defined(__SSE2__)
    // The scan of count_lemma for an item of up to 32 units with `room`
    // readable units after it, eight units at a time: `bar` after the last
    // "|" (0 when none), `first` at the first "-" or "&" from there (left
    // alone when none).
    static void find_stem_with_room(QStringView token, qsizetype &bar, qsizetype &first)
    {
        const QChar *const p = token.data();
        const qsizetype size = token.size();
        // Two bits a unit, the units up to 32 in one word each.
        std::uint64_t bars = 0;
        std::uint64_t markers = 0;
        for (qsizetype k = 0; k < size; k += 8) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + k));
            const auto bits = [&](char16_t c) {
                return std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(units, _mm_set1_epi16(static_cast<short>(c)))))}
                    << (2 * k);
            };
            bars |= bits(u'|');
            markers |= bits(u'-') | bits(u'&');
        }
        if (size < 32) {
            const std::uint64_t inside = (std::uint64_t{1} << (2 * size)) - 1;
            bars &= inside;
            markers &= inside;
        }
        bar = bars ? (63 - std::countl_zero(bars)) / 2 + 1 : 0;
        if (bar < 32)
            markers &= ~std::uint64_t{0} << (2 * bar);
        else
            markers = 0;
        if (markers)
            first = std::countr_zero(markers) / 2;
    }
#endif

    // The lemma of one piece of an item; `with_room`: the token is a view
    // into the pass's buffer (so it holds no white space, and the room
    // after it lets the count map read it a group at a time).
    void count_lemma(QStringView token, qsizetype index, bool with_room = false)
    {
        // Most items are one physical line whose part after the last "|"
        // holds no "-" or "&", or one marker that goes whole from the first
        // of them: no marker reaches that part from before it (none holds a
        // "|"), so it is the lemma as it stands, or up to that marker.
        if (with_room || find_char(token, u'\n') < 0) {
            qsizetype bar = token.size();
            qsizetype first = -1; // the first "-" or "&" after the last "|"
#if defined(__SSE2__)
            if (with_room && token.size() <= 32)
                find_stem_with_room(token, bar, first);
            else
#endif
            while (bar > 0 && token[bar - 1] != u'|') {
                --bar;
                if (token[bar] == u'-' || token[bar] == u'&')
                    first = bar;
            }
            const QStringView stem = token.sliced(bar);
            if (first < 0 || ends_in_one_marker(stem, first - bar)) {
                const QStringView lemma_text = chat::trimmed(first < 0 ? stem : stem.first(first - bar));
                if (lemma_text.isEmpty())
                    return;
                if (with_room)
                    map_.add(lemma_text, key_with_room(lemma_text.data(), lemma_text.size()));
                else
                    map_.add(lemma_text);
                return;
            }
        }
        bool derived = false;
        lemma_into(token, form_, lemma_spare_, &derived);
        if (derived) {
            // The said word comes trimmed.
            const QString word = said_.at(index);
            if (!word.isEmpty()) {
                map_.add(word);
                return;
            }
        }
        // What is left of a marker goes: a lemma carries none.
        QStringView form(form_);
        for (qsizetype k = 0; k < form.size(); ++k) {
            if (form[k] == u'-' || form[k] == u'&') {
                form.truncate(k);
                break;
            }
        }
        const QStringView lemma_text = chat::trimmed(form);
        if (!lemma_text.isEmpty())
            map_.add(lemma_text);
    }

    const bool on_mor_;
    const bool main_line_; // the counted lines are main lines
    const bool lemmas_;
    const QString speaker_;
    const QString label_;
    CountMap map_;
    SaidWords said_;
    const bool label_plain_; // the label holds no white space
    const bool words_label_plain_; // counting words, the label is "*", three units and ":" (and no white space)
    bool in_tier_ = false;
    qsizetype index_ = 0;    // the pieces of the line counted so far
    QString cleaned_;
    std::vector<Pending> pending_; // what the one pass over a line leaves to count
    qsizetype pending_count_ = 0;
    std::vector<std::int32_t> seen_; // what the pass counted of the line as it went
    qsizetype seen_count_ = 0;
    QString spare_;
    QString form_;
    QString lemma_spare_;
};

// The count over the lines of one input, strings or views.
template <class Range>
Counts count_lines(const Range &lines, const Options &options)
{
    Counter counter(options);
    for (const QStringView line : lines)
        counter.line(line);
    return counter.take();
}

} // namespace

QString clean_line(const QString &line, QStringView label, bool main_line)
{
    QString out;
    QString spare;
    clean_into(line, label, main_line, out, spare);
    return out;
}

QString lemma(QStringView item, bool *derived)
{
    QString out;
    QString spare;
    lemma_into(item, out, spare, derived);
    return out;
}

QStringList word_list_words(const QString &text)
{
    QStringList words;
    for (const QString &line : rules::split_lines_keep_ends(text)) {
        const QStringView word = chat::trimmed(line);
        if (!word.isEmpty() && !word.contains(u' '))
            words.append(word.toString());
    }
    return words;
}

bool code_point_less(QStringView a, QStringView b)
{
    return rules::code_point_less(a, b);
}

chat::TierChoice tiers_read(const Options &options)
{
    return options.mode == Mode::Words ? chat::TierChoice::none() : chat::TierChoice();
}

Counts count(const QStringList &lines, const Options &options)
{
    return count_lines(lines, options);
}

Counts count(const chat::Lines &lines, const Options &options)
{
    return count_lines(lines, options);
}

} // namespace frequency

// CHAT line normalisation (the nine cleaning steps and the markup steps
// that close them), the whole-number test of option fields and its
// conversion.
//
// The cleaning steps are stated as regular expressions. Most are simple
// enough to be carried out by hand in one pass, which gives the same result
// much faster; the one that is not (step 3 with use_postcodes) is compiled
// once. tests/chat/NormalizeTest.cpp and the fuzz target fuzz/normalize
// hold every step to its regular-expression form. A step is skipped after a
// cheap test of the characters the line holds: no step adds a character that
// the line did not hold, so a character absent from the line stays absent.
// Steps 1 and 2 only shorten the line, so they are worked out on the line
// itself: one pass copies it as far as its first terminator with white
// space before it, which is where both cut on most lines, and finds which
// of those characters the part they keep holds. Every later step cuts
// ranges out of the copy in place, and the copy is cut to size once. Steps
// 3 to 6 also need their opener after a "[", which a step that cuts may
// bring together (on most lines it cannot, and they take one pass).

#include "Normalize.h"

#include "Scan.h"
#include "TextRules.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstring>
#include <bit>
#include <limits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <tmmintrin.h>
#endif

namespace {

// Which characters that the markup and code steps need the text holds; one
// bit each. The first eight are found sixteen characters at a time (see
// flags_ssse3); HasNonAscii only says that characters above U+007F stand
// in the text, which are then looked at one by one.
enum : unsigned {
    HasBracket = 1u << 0,    // [
    HasTimeMark = 1u << 1,   // U+0015
    HasAt = 1u << 2,         // @
    HasParen = 1u << 3,      // (
    HasPlusAmp = 1u << 4,    // + & (copy_and_cut_ssse3 drops it where no "+" or "=" stands)
    HasPunctItem = 1u << 5,  // , | U+2021 U+201E (every item but the first three holds a "|")
    HasScopeMark = 1u << 6,  // < > ^ U+201C U+201D
    HasNonAscii = 1u << 7,   // U+007F and above
    HasAngleQuote = 1u << 8, // U+2039 U+203A
};

// The flag of one character (none for most).
inline unsigned flag_of(char16_t c)
{
    switch (c) {
    case u'[': return HasBracket;
    case 0x15: return HasTimeMark;
    case u'@': return HasAt;
    case u'(': return HasParen;
    case u'+': case u'&': return HasPlusAmp;
    case u',': case u'|': case 0x2021: case 0x201E: return HasPunctItem;
    case u'<': case u'>': case u'^': case 0x201C: case 0x201D: return HasScopeMark;
    case 0x2039: case 0x203A: return HasAngleQuote;
    default: return 0;
    }
}

// The flags of the characters of [d, d + n) above U+007F.
unsigned non_ascii_flags(const char16_t *d, qsizetype n)
{
    unsigned flags = 0;
    for (qsizetype i = 0; i < n; ++i)
        if (d[i] > 0x7F)
            flags |= flag_of(d[i]);
    return flags;
}

#if defined(__SSE2__)
using chat::lanes;
using chat::load8;

// Copies n < 16 characters as two pieces of fixed size that may overlap,
// each within the text, both loaded before either is stored: no library
// call for the many short lines, and right as well when `to` lies below
// `from` in the same text.
inline void copy_short(const char16_t *from, qsizetype n, char16_t *to)
{
    const auto two = [&](auto piece) {
        constexpr qsizetype size = sizeof(piece) / sizeof(char16_t);
        decltype(piece) tail;
        std::memcpy(&piece, from, sizeof(piece));
        std::memcpy(&tail, from + n - size, sizeof(tail));
        std::memcpy(to, &piece, sizeof(piece));
        std::memcpy(to + n - size, &tail, sizeof(tail));
    };
    if (n >= 8)
        two(__m128i());
    else if (n >= 4)
        two(std::uint64_t());
    else if (n >= 2)
        two(std::uint32_t());
    else if (n == 1)
        to[0] = from[0];
}
#endif

unsigned flags_plain(const char16_t *d, qsizetype n)
{
    unsigned flags = 0;
    for (qsizetype i = 0; i < n; ++i)
        flags |= flag_of(d[i]);
    return flags;
}

#if defined(__SSE2__) && defined(__GNUC__)
#define TOLVI_FLAGS_SSSE3 1

// The flags of sixteen characters at a time, by a table lookup on the two
// halves of each character narrowed to a byte (with signed saturation:
// U+0080 to U+7FFF become 0x7F, and the rest 0x80, which has no flag). A
// byte has a flag when the tables of both its halves have that flag's bit;
// the only byte that comes along with the ones wanted is "\" (with < > ^).
// The tables of the flags by high half and by low half (flag_tables).
struct Halves {
    __m128i by_high;
    __m128i by_low;
    __m128i low_half;

    [[gnu::target("ssse3"), gnu::always_inline]] inline __m128i flags_of(__m128i bytes) const
    {
        return _mm_and_si128(_mm_shuffle_epi8(by_low, _mm_and_si128(bytes, low_half)),
                             _mm_shuffle_epi8(by_high, _mm_and_si128(_mm_srli_epi16(bytes, 4), low_half)));
    }

    // The flags of the sixteen characters at p, which with `copy` are
    // stored at `to` + at as well.
    template <bool copy>
    [[gnu::target("ssse3"), gnu::always_inline]] inline __m128i
    flags_at(const char16_t *p, [[maybe_unused]] char16_t *to, [[maybe_unused]] qsizetype at) const
    {
        const __m128i low = load8(p);
        const __m128i high = load8(p + 8);
        if constexpr (copy) {
            _mm_storeu_si128(reinterpret_cast<__m128i *>(to + at), low);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(to + at + 8), high);
        }
        return flags_of(_mm_packs_epi16(low, high));
    }
};

[[gnu::always_inline]] inline Halves flag_tables()
{
    constexpr auto b = [](unsigned flags) { return static_cast<char>(flags); };
    // by high half 0 to 7 (none above), and by low half 0 to F
    const __m128i by_high = _mm_setr_epi8(0, b(HasTimeMark), b(HasParen | HasPlusAmp | HasPunctItem), b(HasScopeMark),
                                          b(HasAt), b(HasBracket | HasScopeMark), 0, b(HasPunctItem | HasNonAscii),
                                          0, 0, 0, 0, 0, 0, 0, 0);
    const __m128i by_low = _mm_setr_epi8(b(HasAt), 0, 0, 0, 0, b(HasTimeMark), b(HasPlusAmp), 0, b(HasParen), 0, 0,
                                         b(HasBracket | HasPlusAmp), b(HasPunctItem | HasScopeMark), 0,
                                         b(HasScopeMark), b(HasNonAscii));
    return Halves{by_high, by_low, _mm_set1_epi8(0x0F)};
}

// The flags of a vector of sixteen, as one byte.
[[gnu::always_inline]] inline unsigned fold_flags(__m128i found)
{
    found = _mm_or_si128(found, _mm_srli_si128(found, 8));
    found = _mm_or_si128(found, _mm_srli_si128(found, 4));
    found = _mm_or_si128(found, _mm_srli_si128(found, 2));
    found = _mm_or_si128(found, _mm_srli_si128(found, 1));
    return static_cast<unsigned>(_mm_cvtsi128_si32(found)) & 0xFFu;
}

// The flags of the characters of [d, d + n). With `copy`, the sixteen
// characters looked at each time are stored at the same place in `to` as
// well, which then takes the text in the same pass; `to` must have room
// for sixteen characters at least.
template <bool copy>
[[gnu::target("ssse3")]] unsigned flags_ssse3(const char16_t *d, qsizetype n, [[maybe_unused]] char16_t *to)
{
    const Halves halves = flag_tables();
    __m128i found = _mm_setzero_si128();
    if (n >= 16) {
        qsizetype i = 0;
        for (; n - i >= 16; i += 16)
            found = _mm_or_si128(found, halves.flags_at<copy>(d + i, to, i));
        if (i < n) {
            // The last sixteen, less those already looked at.
            alignas(16) static constexpr unsigned char after[32] = {
                0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
                0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
            const __m128i rest = _mm_loadu_si128(reinterpret_cast<const __m128i *>(after + (n - i)));
            found = _mm_or_si128(found, _mm_and_si128(rest, halves.flags_at<copy>(d + n - 16, to, n - 16)));
        }
    } else {
        // A short text is looked at in a copy filled up with NUL, which has
        // no flag.
        alignas(16) char16_t padded[16] = {};
        copy_short(d, n, padded);
        found = halves.flags_at<copy>(padded, to, 0);
    }
    unsigned flags = fold_flags(found);
    if (flags & HasNonAscii)
        flags |= non_ascii_flags(d, n);
    return flags;
}

const bool has_ssse3 = chat::processor_has_ssse3();
#endif

// The flags of the characters of [d, d + n).
unsigned scan(const char16_t *d, qsizetype n)
{
#if TOLVI_FLAGS_SSSE3
    if (has_ssse3)
        return flags_ssse3<false>(d, n, nullptr);
#endif
    return flags_plain(d, n);
}

// The same, with the characters copied to `to` on the way, which must have
// room for n characters (normalize_line without SSSE3).
unsigned copy_and_scan(const char16_t *d, qsizetype n, char16_t *to)
{
    std::copy(d, d + n, to);
    return flags_plain(d, n);
}

// Where the first `c` in [from, n) stands; n when there is none.
inline qsizetype find(const char16_t *d, qsizetype from, qsizetype n, char16_t c)
{
    const qsizetype at = chat::find_char(QStringView(d, n), c, from);
    return at < 0 ? n : at;
}

// Where the last `c` in [from, to) stands; from - 1 when there is none.
inline qsizetype find_last(const char16_t *d, qsizetype from, qsizetype to, char16_t c)
{
#if defined(__SSE2__)
    const __m128i want = _mm_set1_epi16(static_cast<short>(c));
    for (; to - from >= 8; to -= 8)
        if (const unsigned mask = lanes(_mm_cmpeq_epi16(load8(d + to - 8), want)))
            return to - 8 + (31 - std::countl_zero(mask)) / 2;
#endif
    while (--to >= from)
        if (d[to] == c)
            return to;
    return from - 1;
}

// Whether a line break stands in [from, to).
inline bool has_line_break(const char16_t *d, qsizetype from, qsizetype to)
{
#if defined(__SSE2__)
    // eight at a time, the last eight taking some again (or, before `from`,
    // left out: two bits each)
    if (to >= 8) {
        const __m128i line_feed = _mm_set1_epi16(u'\n');
        for (; to - from > 8; from += 8)
            if (lanes(_mm_cmpeq_epi16(load8(d + from), line_feed)))
                return true;
        const unsigned before = static_cast<unsigned>(2 * qMax<qsizetype>(from - (to - 8), 0));
        return from < to && (lanes(_mm_cmpeq_epi16(load8(d + to - 8), line_feed)) >> before) != 0;
    }
#endif
    return find(d, from, to, u'\n') < to;
}

using chat::is_terminator;
using rules::is_space;

// Where the first terminator in [from, n) stands; n when there is none.
[[gnu::always_inline]] inline qsizetype find_terminator(const char16_t *d, qsizetype from, qsizetype n)
{
    qsizetype i = from;
#if defined(__SSE2__)
    const __m128i dot = _mm_set1_epi16(u'.');
    const __m128i question = _mm_set1_epi16(u'?');
    const __m128i exclamation = _mm_set1_epi16(u'!');
    const auto terminators = [&](qsizetype at) {
        const __m128i v = load8(d + at);
        return lanes(_mm_or_si128(_mm_cmpeq_epi16(v, dot),
                                  _mm_or_si128(_mm_cmpeq_epi16(v, question), _mm_cmpeq_epi16(v, exclamation))));
    };
    if (n >= 8) {
        for (; n - i >= 8; i += 8)
            if (const unsigned mask = terminators(i))
                return i + std::countr_zero(mask) / 2;
        if (i >= n)
            return n;
        // The last few with the eight that end the text, less the places
        // looked at already or before `from` (two bits each).
        const unsigned seen = static_cast<unsigned>(2 * (8 - (n - i)));
        const unsigned mask = terminators(n - 8) >> seen << seen;
        return mask ? n - 8 + std::countr_zero(mask) / 2 : n;
    }
#endif
    for (; i < n; ++i)
        if (is_terminator(d[i]))
            return i;
    return n;
}

// Steps 1 and 2 only cut off the end of the text: each gives the size of
// what is left of [d, d + n).

// 1: "\s+[\.\?!]\s*$". Only white space may follow the terminator, so it is
// the last character that is not white space, and the match runs from the
// start of the white space before it to the end of the text.
qsizetype without_final_terminator(const char16_t *d, qsizetype n)
{
    qsizetype k = n - 1;
    while (k >= 0 && is_space(d[k]))
        --k;
    if (k < 1 || !is_terminator(d[k]) || !is_space(d[k - 1]))
        return n;
    qsizetype p = k - 1;
    while (p > 0 && is_space(d[p - 1]))
        --p;
    return p;
}

// 2: "\s+[\.\?!]\s*.*\s*$". What follows the terminator matches "\s*.*\s*$"
// exactly when, without its white space at both ends, it holds no line
// break: when no character other than white space stands between the
// terminator and the last line break before the text's last character that
// is not white space. The leftmost terminator with white space before it
// that passes this test starts the match at the start of that white space,
// and the match runs to the end of the text. No terminator stands before
// `first_terminator`, so neither the search nor a line break before it
// matters.
qsizetype without_terminator_and_rest(const char16_t *d, qsizetype n, qsizetype first_terminator)
{
    qsizetype last = n - 1; // the last character that is not white space
    while (last >= 0 && is_space(d[last]))
        --last;
    const qsizetype from = qMax<qsizetype>(first_terminator, 1);
    if (last < from)
        return n;
    qsizetype bound = from; // where the search starts
    const qsizetype line_break = find_last(d, from, last, u'\n');
    if (line_break >= from) {
        // the last non-white character before that line break
        qsizetype k = line_break;
        while (k >= 0 && is_space(d[k]))
            --k;
        bound = qMax(bound, k);
    }
    for (qsizetype q = find_terminator(d, bound, last + 1); q <= last; q = find_terminator(d, q + 1, last + 1)) {
        if (!is_space(d[q - 1]))
            continue;
        qsizetype p = q - 1;
        while (p > 0 && is_space(d[p - 1]))
            --p;
        return p;
    }
    return n;
}

// Steps 1 and 2 together, given where the first terminator of [d, d + n)
// stands (n when none does) and whether a line break stands after it but
// for a last character; the size of what they leave. On the common line,
// whose first terminator has white space before it and no such line break
// after it, both steps cut from the start of that white space: when step 1
// cuts the same terminator away, it cuts from there too, and when it cuts a
// later one, step 2 finds the first one still in place with nothing after
// it that holds it back.
qsizetype terminator_steps(const char16_t *d, qsizetype n, qsizetype first, bool break_after)
{
    if (first == n)
        return n;
    if (first > 0 && is_space(d[first - 1]) && !break_after) {
        qsizetype p = first - 1;
        while (p > 0 && is_space(d[p - 1]))
            --p;
        return p;
    }
    return without_terminator_and_rest(d, without_final_terminator(d, n), first);
}

// The same, finding the marks on the way.
qsizetype without_terminators(const char16_t *d, qsizetype n)
{
    const qsizetype first = find_terminator(d, 0, n);
    if (first == n)
        return n;
    return terminator_steps(d, n, first, find_last(d, first + 1, n - 1, u'\n') > first);
}

#if TOLVI_FLAGS_SSSE3
// What copy_and_cut_ssse3 finds as it goes.
class LineCut {
public:
    LineCut(const char16_t *d, qsizetype n, char16_t *to) : d_(d), to_(to), first(n), cut(n) {}

    // Copies and looks at the sixteen characters `low`, `high` that stand at
    // `base`, from the place `skip` of them on (those before are looked at
    // already); true when the first terminator with white space before it
    // is among them.
    [[gnu::target("ssse3"), gnu::always_inline]] inline bool look(__m128i low, __m128i high, qsizetype base, int skip)
    {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(to_ + base), low);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(to_ + base + 8), high);
        const __m128i bytes = _mm_packs_epi16(low, high);
        const __m128i here = halves_.flags_of(bytes);
        const auto is = [&](char c) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)); };
        const __m128i plus_equals = _mm_or_si128(is('+'), is('='));
        for (unsigned ends = lanes(_mm_or_si128(is('.'), _mm_or_si128(is('?'), is('!')))) >> skip << skip; ends;
             ends &= ends - 1) {
            const qsizetype q = base + std::countr_zero(ends);
            first = qMin(first, q);
            if (q > 0 && is_space(d_[q - 1])) {
                // 0xFF for the first k of sixteen bytes, loaded from 16 - k on
                alignas(16) static constexpr unsigned char first_bytes[32] = {
                    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0};
                cut = q;
                const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i *>(first_bytes + 16 - (q - base)));
                found = _mm_or_si128(found, _mm_and_si128(here, before));
                plus_or_equals = _mm_or_si128(plus_or_equals, _mm_and_si128(plus_equals, before));
                return true;
            }
        }
        found = _mm_or_si128(found, here);
        plus_or_equals = _mm_or_si128(plus_or_equals, plus_equals);
        return false;
    }

private:
    const char16_t *d_;
    char16_t *to_;
    Halves halves_ = flag_tables();

public:
    qsizetype first; // the first terminator, n when there is none
    qsizetype cut;   // the first one with white space before it, n when there is none
    __m128i found = _mm_setzero_si128(); // the flags of the characters before `cut`
    __m128i plus_or_equals = _mm_setzero_si128(); // the "+" and "=" before `cut`
};

// Steps 1 and 2 on the line [d, d + n), n > 0, copied to `to` (with room for
// n characters, and sixteen at least) with the flags of what they leave; the
// size of that. Most lines end in a terminator with white space before it
// and perhaps a time mark and a line break after it: then no line break
// stands after the first terminator but for the last character, and both
// steps cut from the white space before the first terminator that has white
// space before it (none when there is none, see terminator_steps). So one
// pass copies the line and finds its flags and its terminators sixteen
// characters at a time only as far as that terminator, and the rest of the
// line is looked at for line breaks only. A line that has one there takes
// the general way.
[[gnu::target("ssse3")]] qsizetype copy_and_cut_ssse3(const char16_t *d, qsizetype n, char16_t *to, unsigned &flags)
{
    LineCut line(d, n, to);
    qsizetype at = 0;
    for (; n - at >= 16; at += 16)
        if (line.look(load8(d + at), load8(d + at + 8), at, 0))
            break;
    if (line.cut == n && at < n) {
        if (n >= 16) {
            // the last sixteen, some looked at already
            line.look(load8(d + n - 16), load8(d + n - 8), n - 16, static_cast<int>(at - (n - 16)));
        } else {
            // a short line, in a copy filled up with NUL, which has no flag
            // and is no terminator
            alignas(16) char16_t padded[16] = {};
            copy_short(d, n, padded);
            line.look(load8(padded), load8(padded + 8), 0, 0);
        }
    }
    const qsizetype first = line.first;
    qsizetype cut = line.cut;
    if (first < n && has_line_break(d, first + 1, n - 1)) {
        // the general way, on a copy of what it leaves
        const qsizetype kept = without_terminator_and_rest(d, without_final_terminator(d, n), first);
        flags = flags_ssse3<true>(d, kept, to);
        return kept;
    }
    if (cut < n) {
        while (cut > 0 && is_space(d[cut - 1]))
            --cut;
    }
    flags = fold_flags(line.found);
    if (flags & HasNonAscii)
        flags |= non_ascii_flags(to, cut);
    // Every token that step 12 cuts holds a "+" or a "=" ("&="): without
    // either, an "&" (of a filler such as "&-uh", on many lines) asks for
    // no look at the tokens.
    if (!lanes(line.plus_or_equals))
        flags &= ~HasPlusAmp;
    return cut;
}
#endif

// Cuts ranges out of a text in place, left to right: what is kept between
// the cuts is moved down over what was cut, only when a range is cut and
// only as far as the start of that range. So the text from the start of the
// last cut on is still the step's own text, and a step may look back at it.
class Squeeze {
public:
    explicit Squeeze(char16_t *d) : d_(d) {}
    void cut(qsizetype from, qsizetype to) // [from, to), from >= the end of the last cut
    {
        keep(from);
        kept_ = to;
    }
    // The size of what is left of a text of size n.
    qsizetype finish(qsizetype n)
    {
        if (kept_ == 0)
            return n; // nothing cut
        keep(n);
        return written_;
    }
    // The last character kept so far, 0 when none is.
    char16_t last_kept() const { return written_ ? d_[written_ - 1] : 0; }

private:
    void keep(qsizetype to)
    {
        if (written_ != kept_)
            move_down(d_ + written_, d_ + kept_, to - kept_);
        written_ += to - kept_;
    }

    // Moves `count` characters from `from` down to `to` (to < from). The
    // pieces are short: inline, eight at a time, each loaded before it is
    // stored, and no store reaches the eight that come next. The last few
    // go as the eight that end the piece (or, for fewer than eight, as two
    // pieces of a fixed size that may overlap), loaded before any store,
    // which may reach them, instead of one character at a time.
    static void move_down(char16_t *to, const char16_t *from, qsizetype count)
    {
#if defined(__SSE2__)
        if (count >= 8) {
            const __m128i last = load8(from + count - 8);
            for (qsizetype i = 0; count - i > 8; i += 8)
                _mm_storeu_si128(reinterpret_cast<__m128i *>(to + i), load8(from + i));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(to + count - 8), last);
            return;
        }
        copy_short(from, count, to);
#else
        for (qsizetype i = 0; i < count; ++i)
            to[i] = from[i];
#endif
    }

    char16_t *d_;
    qsizetype kept_ = 0;
    qsizetype written_ = 0;
};

// Which of the openers of steps 3 to 6 follow a "[" in the text.
enum : unsigned {
    OpensReplacement = 1u << 0, // [:
    OpensExplanation = 1u << 1, // [=
    OpensGuess = 1u << 2,       // [?
    OpensError = 1u << 3,       // [*
};

inline unsigned opener_of(char16_t c)
{
    switch (c) {
    case u':': return OpensReplacement;
    case u'=': return OpensExplanation;
    case u'?': return OpensGuess;
    case u'*': return OpensError;
    default: return 0;
    }
}

// The bracketed codes of a text as steps 3 to 6 and 11 need to know them:
// which openers follow a "[" (a code step that cuts adds the opener that
// it brings next to a kept "["), and how many "[" the text holds at most.
struct Codes {
    unsigned openers = 0;
    qsizetype brackets = 0;
};

Codes codes_of(const char16_t *d, qsizetype n)
{
    Codes codes;
    for (qsizetype i = find(d, 0, n, u'['); i < n; i = find(d, i + 1, n, u'[')) {
        ++codes.brackets;
        if (i + 1 < n)
            codes.openers |= opener_of(d[i + 1]);
    }
    return codes;
}

// Where the first "[" or "]" in [from, n) stands; n when there is none.
inline qsizetype find_bracket(const char16_t *d, qsizetype from, qsizetype n)
{
#if defined(__SSE2__)
    const __m128i open = _mm_set1_epi16(u'[');
    const __m128i close = _mm_set1_epi16(u']');
    for (; n - from >= 8; from += 8) {
        const __m128i v = load8(d + from);
        if (const unsigned mask = lanes(_mm_or_si128(_mm_cmpeq_epi16(v, open), _mm_cmpeq_epi16(v, close))))
            return from + std::countr_zero(mask) / 2;
    }
#endif
    for (; from < n; ++from)
        if (d[from] == u'[' || d[from] == u']')
            return from;
    return n;
}

// Steps 3 to 6 in one pass on a text in which no "[" stands between a "["
// and the next "]": each cuts from a "[" to the next "]", none of them
// brings a "[" next to an opener then, and the codes they cut are all
// there is to find. With `all`, step 11 goes along (only when nothing that
// the steps between them cut can make a difference: no time mark, marker or
// pause), as it cuts the codes that are left the same way. Gives the size
// of what is left, `left` saying whether a code is left for step 11; or
// -1, the text unchanged, when a "[" stands between a "[" and a "]" after
// it, when more codes stand in the text than one pass takes, or when
// `keep_replacements` (step 3 with use_postcodes) meets a replacement code.
qsizetype remove_plain_codes(char16_t *d, qsizetype n, bool all, bool keep_replacements, bool &left)
{
    // The codes to cut are found first, so that a text that is not plain
    // is left as it is.
    constexpr int most = 8;
    qsizetype from[most];
    qsizetype to[most];
    int count = 0;
    left = false;
    // The code from the "[" at `open` to the "]" at `close`, taken or left
    // for step 11; false when the text is to stay as it is.
    const auto take = [&](qsizetype open, qsizetype close) {
        const unsigned opener = opener_of(d[open + 1]);
        if (keep_replacements && (opener & OpensReplacement))
            return false;
        if (opener || all) {
            if (count == most)
                return false;
            from[count] = open;
            to[count] = close + 1;
            ++count;
        } else {
            left = true;
        }
        return true;
    };
#if defined(__SSE2__)
    if (n >= 16 && n <= 64) {
        // Most texts: the "[" and "]" of the whole text as two masks, one
        // bit per place, from four sixteens (each at 16 k or, past the end,
        // the last sixteen again); the codes are then found by bit
        // operations rather than searches that each stop at a different
        // place.
        std::uint64_t opens = 0;
        std::uint64_t closes = 0;
        const __m128i open = _mm_set1_epi16(u'[');
        const __m128i close = _mm_set1_epi16(u']');
        for (qsizetype k = 0; k < 64; k += 16) {
            const qsizetype at = qMin(k, n - 16);
            const __m128i low = load8(d + at);
            const __m128i high = load8(d + at + 8);
            const auto bits = [&](__m128i c) {
                return std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(
                           _mm_packs_epi16(_mm_cmpeq_epi16(low, c), _mm_cmpeq_epi16(high, c))))}
                    << at;
            };
            opens |= bits(open);
            closes |= bits(close);
        }
        // the places after `i`
        const auto after = [](qsizetype i) { return ~((std::uint64_t{2} << i) - 1); };
        for (std::uint64_t next = opens; next != 0;) {
            const auto i = static_cast<qsizetype>(std::countr_zero(next));
            const std::uint64_t both = (opens | closes) & after(i);
            if (both == 0)
                break; // no "]" after this "[": none after any later one either
            const auto end = static_cast<qsizetype>(std::countr_zero(both));
            if ((opens >> end & 1u) || !take(i, end))
                return -1;
            next = opens & after(end);
        }
    } else
#endif
    for (qsizetype i = find(d, 0, n, u'['); i < n;) {
        const qsizetype close = find_bracket(d, i + 1, n);
        if (close == n)
            break; // no "]" after this "[": none after any later one either
        if (d[close] == u'[' || !take(i, close))
            return -1;
        i = find(d, close + 1, n, u'[');
    }
    if (count == 0)
        return n;
    Squeeze squeeze(d);
    for (int k = 0; k < count; ++k)
        squeeze.cut(from[k], to[k]);
    return squeeze.finish(n);
}

// "\[" + opener + "[^\]]*\]" (steps 3 with the flag false, 4, 5, 6), or with
// no opener "\[[^\]]*\]" (step 11): from each "[" (and opener) to the next
// "]". Gives the size of what is left and keeps `codes` up to date.
qsizetype remove_codes(char16_t *d, qsizetype n, char16_t opener, Codes &codes)
{
    const qsizetype head = opener ? 2 : 1;
    Squeeze squeeze(d);
    qsizetype i = find(d, 0, n, u'[');
    while (i < n) {
        if (opener && (i + 1 >= n || d[i + 1] != opener)) {
            i = find(d, i + 1, n, u'[');
            continue;
        }
        // the "]" that closes it, and the "[" on the way
        const qsizetype close = find(d, i + head, n, u']');
        if (close == n)
            break; // no "]" after this one: none after any later one either
        qsizetype inner = 0;
        for (qsizetype k = find(d, i + head, close, u'['); k < close; k = find(d, k + 1, close, u'['))
            ++inner;
        squeeze.cut(i, close + 1);
        codes.brackets -= 1 + inner;
        if (squeeze.last_kept() == u'[' && close + 1 < n)
            codes.openers |= opener_of(d[close + 1]);
        i = find(d, close + 1, n, u'[');
    }
    return squeeze.finish(n);
}

// 8: "\x15.*": from each U+0015 up to the next line break (not included).
qsizetype remove_time_marks(char16_t *d, qsizetype n)
{
    Squeeze squeeze(d);
    for (qsizetype i = find(d, 0, n, 0x15); i < n;) {
        const qsizetype end = find(d, i + 1, n, u'\n');
        squeeze.cut(i, end);
        i = find(d, end + 1, n, 0x15);
    }
    return squeeze.finish(n);
}

// 9: "@[^ ]+": an "@" with the run of characters other than the blank after
// it, when that run is not empty.
qsizetype remove_markers(char16_t *d, qsizetype n)
{
    Squeeze squeeze(d);
    for (qsizetype i = find(d, 0, n, u'@'); i < n;) {
        const qsizetype j = find(d, i + 1, n, u' ');
        if (j > i + 1) {
            squeeze.cut(i, j);
            i = find(d, j, n, u'@');
        } else {
            i = find(d, i + 1, n, u'@');
        }
    }
    return squeeze.finish(n);
}

inline bool is_digit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// 10: "\([.:0-9]+\)".
qsizetype remove_pauses(char16_t *d, qsizetype n)
{
    Squeeze squeeze(d);
    for (qsizetype i = find(d, 0, n, u'('); i < n;) {
        qsizetype j = i + 1;
        while (j < n && (d[j] == u'.' || d[j] == u':' || is_digit(d[j])))
            ++j;
        if (j > i + 1 && j < n && d[j] == u')') {
            squeeze.cut(i, j + 1);
            i = find(d, j + 1, n, u'(');
        } else {
            i = find(d, i + 1, n, u'(');
        }
    }
    return squeeze.finish(n);
}

// Where the next of up to six characters stands in [from, n); n when none
// does. Eight characters at a time where the processor allows.
class SixChars {
public:
    SixChars(char16_t a, char16_t b, char16_t c, char16_t d, char16_t e, char16_t f)
        : c_{a, b, c, d, e, f}
#if defined(__SSE2__)
        , v_{set(a), set(b), set(c), set(d), set(e), set(f)}
#endif
    {
    }

    // `from` may lie past `n` (then `n` is returned).
    [[gnu::always_inline]] qsizetype find(const char16_t *d, qsizetype from, qsizetype n) const
    {
#if defined(__SSE2__)
        const auto hits = [this](const char16_t *p) {
            const __m128i v = load8(p);
            return lanes(_mm_or_si128(
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, v_[0]), _mm_cmpeq_epi16(v, v_[1])),
                             _mm_or_si128(_mm_cmpeq_epi16(v, v_[2]), _mm_cmpeq_epi16(v, v_[3]))),
                _mm_or_si128(_mm_cmpeq_epi16(v, v_[4]), _mm_cmpeq_epi16(v, v_[5]))));
        };
        if (n >= 8) {
            for (; n - from >= 8; from += 8)
                if (const unsigned mask = hits(d + from))
                    return from + std::countr_zero(mask) / 2;
            if (from >= n)
                return n;
            // The last few with the eight that end the text, less the
            // places before `from` (two bits each).
            const unsigned before = static_cast<unsigned>(2 * (8 - (n - from)));
            const unsigned mask = hits(d + n - 8) >> before << before;
            return mask ? n - 8 + std::countr_zero(mask) / 2 : n;
        }
#endif
        for (; from < n; ++from) {
            const char16_t ch = d[from];
            if (ch == c_[0] || ch == c_[1] || ch == c_[2] || ch == c_[3] || ch == c_[4] || ch == c_[5])
                return from;
        }
        return n;
    }

private:
#if defined(__SSE2__)
    static __m128i set(char16_t c) { return _mm_set1_epi16(static_cast<short>(c)); }
#endif

    char16_t c_[6];
#if defined(__SSE2__)
    __m128i v_[6];
#endif
};

// Where steps 12 and 13 may cut: one bit for each place of [at, at + 16)
// (as far as n) that holds a "+" after white space (or at the start) or a
// "=" after a "&" (with `plus`), or a "," or a character from U+007F to
// U+7FFF (among them "‡" and "„", the only ones the steps cut), or
// the "|" of an item that stands between the last letter and the first
// letter of its half ("m|c", "g|b", "d|e") or the last "|" of a %gra item
// that stands between a digit and the first letter of its relation ("P",
// "L") (with `items`). Sixteen characters at a time, each narrowed to a
// byte as in flags_ssse3 and paired with the ones before and after it (0x7F
// counts as white space, which covers every white space character above
// U+007F); a place found may still fail the full test.
inline unsigned token_candidates(const char16_t *d, qsizetype n, qsizetype at, bool plus, bool items)
{
#if defined(__SSE2__)
    const auto is = [](__m128i v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
    // whether each byte lies in [low, low + count)
    const auto within = [](__m128i v, char low, char count) {
        return _mm_cmpeq_epi8(_mm_subs_epu8(_mm_sub_epi8(v, _mm_set1_epi8(low)), _mm_set1_epi8(char(count - 1))),
                              _mm_setzero_si128());
    };
    const auto bytes = [](const char16_t *p) { return _mm_packs_epi16(load8(p), load8(p + 8)); };
    __m128i here;
    __m128i before;
    char16_t next = 0; // an ASCII letter after the sixteen, or NUL
    qsizetype from = at; // where the sixteen looked at start
    if (n - at >= 16) {
        here = bytes(d + at);
        // the start of the text counts as white space
        before = at > 0 ? bytes(d + at - 1) : _mm_or_si128(_mm_slli_si128(here, 1), _mm_cvtsi32_si128(' '));
        if (items && at + 16 < n && d[at + 16] < 0x80)
            next = d[at + 16];
    } else if (n >= 17) {
        // the sixteen that end the text, some looked at already
        from = n - 16;
        here = bytes(d + from);
        before = bytes(d + from - 1);
    } else {
        // a short text, filled up with NUL (no mark)
        alignas(16) char16_t padded[17] = {u' '};
        copy_short(d, n, padded + 1);
        here = bytes(padded + 1);
        before = bytes(padded);
    }
    unsigned found = 0;
    if (plus) {
        const __m128i space_before = _mm_or_si128(_mm_or_si128(is(before, ' '), within(before, 0x09, 5)), is(before, 0x7F));
        found |= lanes(_mm_or_si128(_mm_and_si128(is(here, '+'), space_before), _mm_and_si128(is(here, '='), is(before, '&'))));
    }
    if (items) {
        const __m128i after = _mm_or_si128(_mm_srli_si128(here, 1), _mm_slli_si128(_mm_cvtsi32_si128(next), 15));
        const __m128i gra = _mm_and_si128(within(before, '0', 10), _mm_or_si128(is(after, 'P'), is(after, 'L')));
        const __m128i half = _mm_or_si128(_mm_and_si128(is(before, 'm'), is(after, 'c')),
                                          _mm_or_si128(_mm_and_si128(is(before, 'g'), is(after, 'b')),
                                                       _mm_and_si128(is(before, 'd'), is(after, 'e'))));
        found |= lanes(_mm_or_si128(_mm_or_si128(is(here, ','), is(here, 0x7F)),
                                    _mm_and_si128(is(here, '|'), _mm_or_si128(gra, half))));
    }
    return found >> (at - from);
#else
    unsigned found = 0;
    for (qsizetype i = at; i < n && i < at + 16; ++i) {
        const char16_t c = d[i];
        const char16_t before = i > 0 ? d[i - 1] : u' ';
        const char16_t after = i + 1 < n ? d[i + 1] : 0;
        const bool mark = plus ? (c == u'+' && (i == 0 || rules::is_space(before))) || (c == u'=' && before == u'&')
                               : false;
        const bool item = items ? c == u',' || c > 0x7E
                                      || (c == u'|' && ((is_digit(before) && (after == u'P' || after == u'L'))
                                                        || (before == u'm' && after == u'c')
                                                        || (before == u'g' && after == u'b')
                                                        || (before == u'd' && after == u'e')))
                                : false;
        if (mark || item)
            found |= 1u << (i - at);
    }
    return found;
#endif
}

// 12: "(?<!\S)(?:\+|&=)\S*": a token that begins with "+" or "&=".
// 13: "(?<!\S)(?:,|‡|„|cm\|cm|beg\|beg|end\|end|[0-9]+\|[0-9]+\|(?:PUNCT|LP))(?!\S)":
// a token that is one of these items: the punctuation of the main line, its
// %mor items, and the %gra items of a terminator (relation PUNCT) or a comma
// (relation LP). Each item has one character that marks it ("," "‡" "„", or
// its first "|"); whole tokens never overlap.
// Both steps cut whole tokens only, so what step 12 cuts has white space or
// an end of the text on both sides and neither makes nor unmakes a token of
// step 13, and no item of step 13 lies inside a token that step 12 cuts:
// one pass from left to right does both, each step when `plus` or `items`
// asks for it. Every cut ends at white space or at the end of the text, and
// no test looks back past white space, so what the tests read is still the
// step's own text (see Squeeze).
qsizetype remove_tokens(char16_t *d, qsizetype n, bool plus, bool items)
{
    const auto token_starts = [&](qsizetype i) { return i == 0 || is_space(d[i - 1]); };
    const auto token_ends = [&](qsizetype j) { return j >= n || is_space(d[j]); };
    // the item "half|half" around the "|" at i, when it is a whole token
    const auto item_at = [&](qsizetype i, QLatin1StringView half) -> bool {
        const qsizetype k = half.size();
        if (i < k || i + k >= n)
            return false;
        for (qsizetype t = 0; t < k; ++t)
            if (d[i - k + t] != half[t].unicode() || d[i + 1 + t] != half[t].unicode())
                return false;
        return token_starts(i - k) && token_ends(i + 1 + k);
    };
    // the %gra item "number|number|RELATION" whose last "|" is at i, when
    // it is a whole token: [start, end)
    const auto gra_item_at = [&](qsizetype i, qsizetype &start, qsizetype &end) -> bool {
        qsizetype k = i - 1; // the first "|"
        while (k >= 0 && is_digit(d[k]))
            --k;
        if (k == i - 1 || k < 0 || d[k] != u'|')
            return false;
        start = k;
        while (start > 0 && is_digit(d[start - 1]))
            --start;
        if (start == k || !token_starts(start))
            return false;
        // the two relations differ in their first letter
        const QLatin1StringView name = d[i + 1] == u'P' ? QLatin1StringView("PUNCT") : QLatin1StringView("LP");
        if (n - (i + 1) < name.size())
            return false;
        for (qsizetype t = 0; t < name.size(); ++t)
            if (d[i + 1 + t] != name[t].unicode())
                return false;
        end = i + 1 + name.size();
        return token_ends(end);
    };
    // The places where a token may start to be cut (or, for "&=", its
    // "="), left to right; `resume` is where the last cut ended, as no
    // place before it counts any more. The text at and after the start of
    // the last cut is still the step's own (see Squeeze), so the bits of
    // sixteen places found after a cut still hold.
    Squeeze squeeze(d);
    qsizetype resume = 0;
    for (qsizetype at = 0; at < n; at += 16) {
        for (unsigned marks = token_candidates(d, n, at, plus, items); marks; marks &= marks - 1) {
            const qsizetype i = at + std::countr_zero(marks);
            if (i < resume)
                continue;
            const char16_t c = d[i];
            if (c == u'+' || c == u'=') {
                const qsizetype start = c == u'+' ? i : i - 1;
                if (!plus || start < 0 || (c == u'=' && d[start] != u'&') || !token_starts(start))
                    continue;
                qsizetype j = i + 1;
                while (j < n && !is_space(d[j]))
                    ++j;
                squeeze.cut(start, j);
                resume = j;
            } else if (c == u',' || c == 0x2021 || c == 0x201E) {
                if (items && token_starts(i) && token_ends(i + 1)) {
                    squeeze.cut(i, i + 1);
                    resume = i + 1;
                }
            } else if (c == u'|' && items) {
                // The characters around the "|" tell which item it may be (see
                // token_candidates): a digit before it a %gra item, a letter
                // the %mor item of that half.
                qsizetype start = 0;
                qsizetype end = 0;
                if (is_digit(d[i - 1])) {
                    if (!gra_item_at(i, start, end))
                        continue;
                } else {
                    const char16_t next = d[i + 1];
                    const QLatin1StringView half = next == u'c'   ? QLatin1StringView("cm")
                                                   : next == u'b' ? QLatin1StringView("beg")
                                                                  : QLatin1StringView("end");
                    if (!item_at(i, half))
                        continue;
                    start = i - half.size();
                    end = i + 1 + half.size();
                }
                squeeze.cut(start, end);
                resume = end;
            }
        }
    }
    return squeeze.finish(n);
}

// Removes every one of the characters `marks` looks for (the character
// classes of steps 7, 14), in place; gives the size of what is left.
qsizetype remove_chars(char16_t *d, qsizetype n, const SixChars &marks)
{
    Squeeze squeeze(d);
    for (qsizetype i = marks.find(d, 0, n); i < n; i = marks.find(d, i + 1, n))
        squeeze.cut(i, i + 1);
    return squeeze.finish(n);
}

// Steps 10 to 14 on [d, d + n), given which characters the text holds (a
// "[" only when `brackets` says one may be left); the size of what is left.
qsizetype markup_steps(char16_t *d, qsizetype n, unsigned found, bool brackets = true)
{
    if (found & HasParen)
        n = remove_pauses(d, n); // 10
    if ((found & HasBracket) && brackets) {
        Codes codes; // step 11 keeps none of it
        n = remove_codes(d, n, 0, codes); // 11
    }
    if (const unsigned tokens = found & (HasPlusAmp | HasPunctItem))
        n = remove_tokens(d, n, tokens & HasPlusAmp, tokens & HasPunctItem); // 12, 13
    if (found & HasScopeMark)
        n = remove_chars(d, n, SixChars(u'<', u'>', u'^', 0x201C, 0x201D, u'<')); // 14
    return n;
}

// The characters of a string to work on in place.
inline char16_t *chars(QString &text)
{
    return reinterpret_cast<char16_t *>(text.data());
}

// Room for n characters (and the NUL after them) in `out`, unshared; its
// size is whatever it was until set_size gives it one. Within the capacity
// `out` has, the two are what QString::resize does, without its out-of-line
// call: once per line, that call and the one that cut the string back to
// size cost more than many of the steps.
inline char16_t *room(QString &out, qsizetype n)
{
    QString::DataPointer &p = out.data_ptr();
    if (p.needsDetach() || n > p.constAllocatedCapacity() - p.freeSpaceAtBegin())
        out.resize(n);
    return p.data();
}

// Gives `out`, made ready by room for at least n characters, the size n.
inline void set_size(QString &out, qsizetype n)
{
    QString::DataPointer &p = out.data_ptr();
    p.size = n;
    p.data()[n] = 0;
}

} // namespace

QStringList chat::normalize_lines(const QStringList &lines)
{
    QStringList result;
    result.reserve(lines.size());
    // What a continuation line belongs to: the last kept line, a dropped
    // header (the continuation goes with its header), or
    // nothing at all (an input that begins with a continuation line; it
    // continues nothing that is kept, so it is dropped too).
    enum class Last { Nothing, Kept, Header } last = Last::Nothing;
    for (const QString &line : lines) {
        const QChar first = line.isEmpty() ? QChar() : line.front();
        if (first == u'@') {
            last = Last::Header;
        } else if (first == u'\t') {
            if (last == Last::Kept) {
                QString &target = result.last();
                target.reserve(target.size() + line.size());
                target += QLatin1Char(' ');
                target += QStringView(line).mid(1);
            }
        } else {
            result.append(line);
            last = Last::Kept;
        }
    }
    return result;
}

namespace {

// Capacity for `more` characters after the text, growing it by at least
// half so that many appends stay linear.
void make_room(QString &text, qsizetype more)
{
    const qsizetype needed = text.size() + more;
    if (needed > text.capacity())
        text.reserve(qMax(needed, text.capacity() + text.capacity() / 2));
}

} // namespace

chat::Lines chat::normalize_lines(Lines lines)
{
    // The same walk as above, on the spans: a kept span is moved down to
    // its place in the result. A continuation that directly follows the
    // text of the line it joins (a file line with nothing dropped between
    // them) joins in place: its TAB becomes the blank and the line's span
    // grows over it. Any other join copies the line to the end of the text,
    // once, and goes on there.
    QString &text = lines.text_;
    std::vector<Lines::Span> &spans = lines.spans_;
    std::size_t kept = 0;
    enum class Last { Nothing, Kept, Header } last = Last::Nothing;
    for (const Lines::Span line : spans) {
        const QChar first = line.size ? text.at(line.from) : QChar();
        if (first == u'@') {
            last = Last::Header;
        } else if (first == u'\t') {
            if (last != Last::Kept)
                continue;
            Lines::Span &target = spans[kept - 1];
            const qsizetype target_end = target.from + target.size;
            if (target_end == line.from) {
                text[line.from] = u' ';
            } else {
                // Room first: a part of the text appended to the text itself
                // must not move on the way.
                make_room(text, target.size + line.size);
                if (target_end != text.size()) {
                    const qsizetype copy = text.size();
                    text.append(QStringView(text).mid(target.from, target.size));
                    target.from = copy;
                }
                text.append(u' ');
                text.append(QStringView(text).mid(line.from + 1, line.size - 1));
            }
            target.size += line.size;
        } else {
            spans[kept++] = line;
            last = Last::Kept;
        }
    }
    spans.resize(kept);
    return lines;
}

void chat::normalize_line(QStringView line, QString &out, bool use_postcodes, bool remove_special_forms)
{
    const char16_t *in = line.utf16();
    const qsizetype size = line.size();
    if (size == 0) {
        out.truncate(0);
        return;
    }
    // The steps work in place in `out`, which is given its size once at the
    // end.
    char16_t *d = room(out, qMax<qsizetype>(size, 16));
    qsizetype n = 0;
    unsigned flags = 0;
#if TOLVI_FLAGS_SSSE3
    if (has_ssse3) {
        n = copy_and_cut_ssse3(in, size, d, flags); // 1, 2
    } else
#endif
    {
        n = without_terminators(in, size); // 1, 2
        flags = copy_and_scan(in, n, d);
    }
    if (n == 0) {
        set_size(out, 0);
        return;
    }

    // Steps 3 to 6 each need their opener after a "[", and step 11 a "["
    // left over.
    bool brackets = flags & HasBracket;
    qsizetype plain = -1;
    if (brackets) {
        // most lines: every code in one pass
        const bool all = !(flags & (HasTimeMark | HasParen)) && !(remove_special_forms && (flags & HasAt));
        bool left = false;
        plain = remove_plain_codes(d, n, all, use_postcodes, left);
        if (plain >= 0) {
            n = plain; // 3 to 6, and 11 with `all`
            brackets = left;
        }
    }
    if (plain < 0 && brackets) {
        Codes codes = codes_of(d, n);
        if (codes.openers & OpensReplacement) {
            // 3: replacement codes
            if (!use_postcodes) {
                n = remove_codes(d, n, u':', codes);
            } else {
                static const QRegularExpression re = rules::regex(QStringLiteral(R"([^\s]+\s+\[:([^\]]*)\])"));
                set_size(out, n);
                out.replace(re, QStringLiteral("\\1"));
                n = out.size();
                if (n == 0)
                    return; // `out` may hold no buffer of its own now
                d = chars(out);
                codes = codes_of(d, n);
            }
        }
        if (codes.openers & OpensExplanation)
            n = remove_codes(d, n, u'=', codes); // 4: explanations
        if (codes.openers & OpensGuess)
            n = remove_codes(d, n, u'?', codes); // 5: best guesses
        if (codes.openers & OpensError)
            n = remove_codes(d, n, u'*', codes); // 6: error codes
        brackets = codes.brackets > 0;
    }
    if (flags & HasAngleQuote)
        n = remove_chars(d, n, SixChars(0x2039, 0x203A, 0x2039, 0x203A, 0x2039, 0x203A)); // 7
    if (flags & HasTimeMark)
        n = remove_time_marks(d, n); // 8
    if (remove_special_forms && (flags & HasAt))
        n = remove_markers(d, n); // 9
    if (brackets || (flags & (HasParen | HasPlusAmp | HasPunctItem | HasScopeMark)))
        n = markup_steps(d, n, flags, brackets);
    set_size(out, n);
}

qsizetype chat::final_terminator_cut(QStringView line)
{
    return without_final_terminator(line.utf16(), line.size());
}

qsizetype chat::terminator_cut(QStringView line)
{
    return without_terminators(line.utf16(), line.size());
}

QString chat::normalize_line(const QString &line, bool use_postcodes, bool remove_special_forms)
{
    QString out;
    normalize_line(line, out, use_postcodes, remove_special_forms);
    return out;
}

QString chat::remove_markup(const QString &line)
{
    QString out = line;
    remove_markup_in_place(out);
    return out;
}

void chat::remove_markup_in_place(QString &text)
{
    const unsigned found = scan(QStringView(text).utf16(), text.size());
    if (!(found & (HasParen | HasBracket | HasPlusAmp | HasPunctItem | HasScopeMark)))
        return;
    text.truncate(markup_steps(chars(text), text.size(), found));
}

namespace {

// The code points of a trimmed field when it is an optional sign and decimal
// digits with single underscores between digits (any Unicode decimal digit,
// also outside the Basic Multilingual Plane); none otherwise.
std::optional<QList<char32_t>> whole_number_digits(const QString &text, bool &negative)
{
    negative = false;
    const QList<uint> ucs = text.trimmed().toUcs4();
    qsizetype i = 0;
    if (!ucs.isEmpty() && (ucs.front() == u'+' || ucs.front() == u'-')) {
        negative = ucs.front() == u'-';
        ++i;
    }
    QList<char32_t> digits;
    if (i >= ucs.size() || !QChar::isDigit(ucs.at(i)))
        return std::nullopt;
    for (; i < ucs.size(); ++i) {
        const char32_t c = ucs.at(i);
        if (QChar::isDigit(c)) {
            digits.append(c);
            continue;
        }
        // An underscore stands only between two digits.
        if (c == u'_' && i + 1 < ucs.size() && QChar::isDigit(ucs.at(i + 1)))
            continue;
        return std::nullopt;
    }
    return digits;
}

} // namespace

bool chat::validate_input(const QString &text)
{
    if (text.trimmed().isEmpty())
        return true;
    bool negative = false;
    return whole_number_digits(text, negative).has_value();
}

std::optional<std::int64_t> chat::to_whole(const QString &text)
{
    bool negative = false;
    const auto digits = whole_number_digits(text, negative);
    if (!digits)
        return std::nullopt;
    // Accumulate as a negative number, which reaches the minimum of 64 bits.
    constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
    std::int64_t value = 0;
    for (const char32_t c : *digits) {
        const int d = QChar::digitValue(c);
        if (value < (min + d) / 10)
            return std::nullopt;
        value = value * 10 - d;
    }
    if (negative)
        return value;
    if (value == min)
        return std::nullopt;
    return -value;
}

#pragma once
// Lines that the cleaning (chat::normalize_line) can only take whole tokens
// from, and the tokens it takes: for code that reads the words of such a
// line in the line itself, without cleaning a copy of it.

#include <QStringView>

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace chat {

// Whether the cleaning, on a text that steps 1 and 2 (the terminators)
// have cut already, can only take whole tokens: the text holds none of the
// characters that the other steps look for ("[" for the codes and step 11,
// "(" for pauses, "@" for markers, U+0015 for time marks, the angle quotes,
// the scope marks), only those of the token steps ("+", "&", ",", "|",
// U+2021, U+201E) or none at all. Then the cleaning keeps every token but
// those that token_cut() names, unchanged: it cuts no part of a token, and
// a cut token leaves the white space around it, so the tokens after it stay
// as they were. Most %mor and %gra lines are such.
inline bool only_token_steps(QStringView text)
{
    const char16_t *d = text.utf16();
    const qsizetype n = text.size();
    const auto stops = [](char16_t c) {
        if (c < 0x80)
            return c == u'[' || c == u'(' || c == u'@' || c == u'<' || c == u'>' || c == u'^' || c == 0x15;
        return c == 0x2039 || c == 0x203A || c == 0x201C || c == 0x201D;
    };
    qsizetype i = 0;
#if defined(__SSE2__)
    // Eight units at a time: the ASCII ones compared at once, a block with
    // a unit from U+0080 on looked at unit by unit.
    const auto set = [](char16_t c) { return _mm_set1_epi16(static_cast<short>(c)); };
    const __m128i bracket = set(u'['), paren = set(u'('), at = set(u'@'), angle = set(u'>'), caret = set(u'^'),
                  time_mark = set(0x15), two = set(2), high = set(0xFF80), zero = _mm_setzero_si128();
    const auto block_stops = [&](const char16_t *p) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, high), zero)) != 0xFFFF)
            return std::any_of(p, p + 8, stops);
        // "<" and ">" differ in the bit of 2 only
        const __m128i hits = _mm_or_si128(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, bracket), _mm_cmpeq_epi16(v, paren)),
                         _mm_or_si128(_mm_cmpeq_epi16(v, at), _mm_cmpeq_epi16(_mm_or_si128(v, two), angle))),
            _mm_or_si128(_mm_cmpeq_epi16(v, caret), _mm_cmpeq_epi16(v, time_mark)));
        return _mm_movemask_epi8(hits) != 0;
    };
    if (n >= 8) {
        for (; n - i >= 8; i += 8)
            if (block_stops(d + i))
                return false;
        // the last few with the eight that end the text
        return i == n || !block_stops(d + n - 8);
    }
#endif
    return std::none_of(d + i, d + n, stops);
}

// Whether token_cut() may name a token that begins with `first`: "+", "&",
// ",", a digit, "c", "b", "e", U+2021 or U+201E. One test, inline, that
// turns most words away before the whole one is called.
inline bool may_be_cut(char16_t first)
{
    // ASCII as bits of two words: 0x26 "&", 0x2B "+", 0x2C ",", 0x30 to
    // 0x39 the digits; 0x62 "b", 0x63 "c", 0x65 "e".
    constexpr unsigned long long low = 1ull << 0x26 | 1ull << 0x2B | 1ull << 0x2C | 0x3FFull << 0x30;
    constexpr unsigned long long high = 1ull << (0x62 - 64) | 1ull << (0x63 - 64) | 1ull << (0x65 - 64);
    if (first < 0x80)
        return ((first < 64 ? low : high) >> (first & 63) & 1u) != 0;
    return first == 0x2021 || first == 0x201E;
}

// Whether the token steps of the cleaning (12 and 13) cut a whole token: one
// that begins with "+" or "&=", a lone ",", U+2021 or U+201E, one of the
// %mor items "cm|cm", "beg|beg", "end|end", or a %gra item "digits|digits|"
// with the relation PUNCT or LP.
inline bool token_cut(QStringView token)
{
    const char16_t *d = token.utf16();
    const qsizetype n = token.size();
    // Told apart by the first unit, with tests that mostly fail at once (a
    // switch would jump through a table, often mispredicted, for every
    // word).
    const char16_t first = d[0];
    const auto is = [d, n](const char16_t *text, qsizetype size) {
        return n == size && std::equal(text, text + size, d);
    };
    if (first >= u'0' && first <= u'9') {
        // The relation first, the end of most %gra items, then digits,
        // "|", digits before its "|".
        static constexpr char16_t punct[] = u"|PUNCT";
        qsizetype bar = 0;
        if (n >= 9 && d[n - 1] == u'T' && std::equal(punct, punct + 6, d + n - 6))
            bar = n - 6;
        else if (n >= 6 && d[n - 1] == u'P' && d[n - 2] == u'L' && d[n - 3] == u'|')
            bar = n - 3;
        else
            return false;
        qsizetype i = 1;
        while (d[i] >= u'0' && d[i] <= u'9')
            ++i;
        if (d[i] != u'|' || i + 1 >= bar)
            return false;
        for (++i; i < bar; ++i)
            if (d[i] < u'0' || d[i] > u'9')
                return false;
        return true;
    }
    if (first == u'c')
        return is(u"cm|cm", 5);
    if (first == u'b')
        return is(u"beg|beg", 7);
    if (first == u'e')
        return is(u"end|end", 7);
    if (first == u'+')
        return true;
    if (first == u'&')
        return n > 1 && d[1] == u'=';
    return n == 1 && (first == u',' || first == 0x2021 || first == 0x201E);
}

} // namespace chat

#pragma once
// Small scans over UTF-16 text that the hot loops of the cleaning and the
// analyses share: in line, so that the few characters of a label or a token
// are not handed to a library call. Qt Core only.

#include <QStringView>

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace chat {

#if defined(__SSE2__) && defined(__GNUC__)
// Whether the processor runs SSSE3 or AVX instructions, for code that picks
// its path once at run time. A build with TOLVI_ISA_FALLBACKS says no, so
// that the tests check the fallbacks on any processor.
inline bool processor_has_ssse3()
{
#if defined(TOLVI_ISA_FALLBACKS)
    return false;
#else
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3") != 0;
#endif
}

inline bool processor_has_avx()
{
#if defined(TOLVI_ISA_FALLBACKS)
    return false;
#else
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx") != 0;
#endif
}
#endif

#if defined(__SSE2__)
// Eight characters of a text as one vector.
inline __m128i load8(const char16_t *p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
}

// One bit pair per character of `hits` (as _mm_movemask_epi8 gives them).
inline unsigned lanes(__m128i hits)
{
    return static_cast<unsigned>(_mm_movemask_epi8(hits));
}
#endif

// The text starts with `prefix`. Most lines differ from a label in their
// first character, so that one is compared first.
inline bool starts_with(QStringView text, QStringView prefix)
{
    const qsizetype n = prefix.size();
    if (n == 0)
        return true;
    const char16_t *t = text.utf16();
    const char16_t *p = prefix.utf16();
    if (text.size() < n || t[0] != p[0])
        return false;
    for (qsizetype i = 1; i < n; ++i) {
        if (t[i] != p[i])
            return false;
    }
    return true;
}

// The first place at or after `from` that holds the character, or -1;
// eight characters at a time where the processor allows.
inline qsizetype find_char(QStringView text, char16_t c, qsizetype from = 0)
{
    const char16_t *d = text.utf16();
    const qsizetype n = text.size();
#if defined(__SSE2__)
    const __m128i want = _mm_set1_epi16(static_cast<short>(c));
    for (; n - from >= 8; from += 8)
        if (const unsigned mask = lanes(_mm_cmpeq_epi16(load8(d + from), want)))
            return from + std::countr_zero(mask) / 2;
#endif
    for (; from < n; ++from)
        if (d[from] == c)
            return from;
    return -1;
}

// ".", "?" or "!": the signs that end an utterance.
inline bool is_terminator(char16_t c)
{
    return c == u'.' || c == u'?' || c == u'!';
}


} // namespace chat

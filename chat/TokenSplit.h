#pragma once
// The white-space tokens of a text, as chat::for_each_token has them (runs
// of characters other than "\s"), found sixteen characters at a time where
// the processor allows: for code that splits every cleaned line of an
// input, keeps the split in storage it reuses and reads the tokens by
// position.

#include "TextRules.h"

#include <QStringView>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace chat {

// Whether a character is white space (rules::is_space), with the test of
// Qt's tables only for the few ranges outside ASCII that hold any.
inline bool is_white(char16_t c)
{
    if (c < 0x80)
        return c == u' ' || (c >= 0x09 && c <= 0x0D);
    return (c <= 0xFF || (c >= 0x1680 && c <= 0x3000)) && rules::is_space(QChar(c));
}

namespace token_split_detail {

#if defined(__SSE2__)
// The white space among characters narrowed to bytes with unsigned
// saturation (`bytes`, from the characters at `p`): bit j for byte j.
// Every character from U+0080 on has its top bit set then and is looked at
// alone; a zero byte is neither.
inline unsigned white_of(__m128i bytes, const char16_t *p)
{
    // " " or TAB to CR
    const __m128i hits = _mm_or_si128(
        _mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')),
        _mm_cmpeq_epi8(_mm_subs_epu8(_mm_sub_epi8(bytes, _mm_set1_epi8(0x09)), _mm_set1_epi8(4)), _mm_setzero_si128()));
    unsigned spaces = static_cast<unsigned>(_mm_movemask_epi8(hits));
    for (unsigned wide = static_cast<unsigned>(_mm_movemask_epi8(bytes)); wide; wide &= wide - 1) {
        const int j = std::countr_zero(wide);
        if (is_white(p[j]))
            spaces |= 1u << j;
    }
    return spaces;
}

// The white space among the sixteen characters from `p` on: bit j for
// p[j].
inline unsigned white_mask(const char16_t *p)
{
    return white_of(_mm_packus_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)),
                                     _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 8))),
                    p);
}

// The same for the n < 16 characters of a text, read within the text: as
// its first eight and its last eight (or fours), which may overlap, so
// that no copy is stored and read back at once (which stalls the
// processor).
inline unsigned short_white_mask(const char16_t *d, qsizetype n)
{
    const __m128i zero = _mm_setzero_si128();
    const auto eight = [zero](const char16_t *p) {
        return white_of(_mm_packus_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)), zero), p);
    };
    const auto four = [zero](const char16_t *p) {
        return white_of(_mm_packus_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(p)), zero), p);
    };
    if (n >= 8)
        return eight(d) | eight(d + n - 8) << (n - 8);
    if (n >= 4)
        return four(d) | four(d + n - 4) << (n - 4);
    unsigned spaces = 0;
    for (qsizetype i = 0; i < n; ++i)
        spaces |= (is_white(d[i]) ? 1u : 0u) << i;
    return spaces;
}
#endif

// Calls `marks(from, bits)` with the changes between white space and the
// rest in a text, sixty-four characters at a time where the processor
// allows: bit j of `bits` (64 bits) is set where character from + j is
// white space and the one before it is not, or the other way round (the
// start of the text has white space before it). The mask of sixty-four is
// made of four blocks of sixteen, always four, so that the work does not
// depend on the length of the text (a loop that ends after a varying
// number of blocks is often guessed wrong): in the last part of the text a
// block that would run past its end is read where the text ends instead,
// overlapping the one before it, and its bits moved into place. A text of
// fewer than sixteen characters is read as short_white_mask has it. Gives
// whether the last character is white space (true for an empty text).
template <class Marks>
bool for_each_change(QStringView text, Marks &&marks)
{
    const char16_t *d = text.utf16();
    const qsizetype n = text.size();
#if defined(__SSE2__)
    if (n < 16) {
        const std::uint64_t spaces = short_white_mask(d, n);
        marks(0, (spaces ^ (spaces << 1 | 1u)) & ((std::uint64_t{1} << n) - 1));
        return n == 0 || (spaces >> (n - 1) & 1u) != 0;
    }
    std::uint64_t before = 1; // 1 when the character before is white space
    for (qsizetype i = 0; i < n; i += 64) {
        std::uint64_t spaces = 0;
        for (qsizetype k = 0; k < 64; k += 16) {
            const qsizetype from = std::min(i + k, n - 16);
            const std::uint64_t block = white_mask(d + from);
            spaces |= from >= i ? block << (from - i) : block >> (i - from);
        }
        const qsizetype left = n - i;
        const std::uint64_t in_text = left >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << left) - 1;
        marks(i, (spaces ^ (spaces << 1 | before)) & in_text);
        before = left >= 64 ? spaces >> 63 : spaces >> (left - 1) & 1u;
    }
    return before != 0;
#else
    bool before = true;
    for (qsizetype i = 0; i < n; ++i) {
        const bool now = is_white(d[i]);
        if (now != before)
            marks(i, std::uint64_t{1});
        before = now;
    }
    return before;
#endif
}

// The number of bits set, with no branch and no call (std::popcount is a
// call where the processor's instruction is not assumed).
inline int bits_set(std::uint64_t x)
{
    x = x - (x >> 1 & 0x5555555555555555u);
    x = (x & 0x3333333333333333u) + (x >> 2 & 0x3333333333333333u);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return static_cast<int>((x * 0x0101010101010101u) >> 56);
}

} // namespace token_split_detail

// The number of white-space tokens of a text (as TokenSplit has them): every
// other change between white space and the rest starts one.
inline qsizetype token_count(QStringView text)
{
    qsizetype changes = 0;
    const bool white_at_end = token_split_detail::for_each_change(
        text, [&changes](qsizetype, std::uint64_t bits) { changes += token_split_detail::bits_set(bits); });
    return (changes + (white_at_end ? 0 : 1)) / 2;
}

// The white-space tokens of a text, as chat::for_each_token has them (runs
// of characters other than "\s"), kept as the places where they start and
// end, in storage kept from text to text; the tokens can be thinned out in
// place.
class TokenSplit {
public:
    // Splits `text`, which must outlive the tokens read from this split.
    void split(QStringView text)
    {
        const qsizetype n = text.size();
        if (edges_.size() < static_cast<std::size_t>(n + 1)) // at most n + 1 edges
            edges_.resize(static_cast<std::size_t>(n + 1));
        qsizetype *end = edges_.data();
        const bool white_at_end = token_split_detail::for_each_change(text, [&end](qsizetype from, std::uint64_t bits) {
            // The end of the edges in a local pointer: a count kept in the
            // caller's variable would be stored and loaded again for every
            // edge, since an edge written might be that variable.
            qsizetype *out = end;
            for (; bits; bits &= bits - 1)
                *out++ = from + std::countr_zero(bits);
            end = out;
        });
        if (!white_at_end)
            *end++ = n; // a token that runs to the end ends there
        text_ = text.data();
        count_ = (end - edges_.data()) / 2;
    }

    qsizetype size() const { return count_; }
    bool empty() const { return count_ == 0; }
    QStringView operator[](qsizetype i) const
    {
        const qsizetype from = edges_[static_cast<std::size_t>(2 * i)];
        return QStringView(text_ + from, edges_[static_cast<std::size_t>(2 * i + 1)] - from);
    }

    // Keeps, of the first n tokens, those that `cut` does not name, in
    // their order, and no others.
    template <class Cut>
    void keep_first(qsizetype n, Cut &&cut)
    {
        qsizetype kept = 0;
        for (qsizetype i = 0; i < n; ++i) {
            const bool keep = !cut((*this)[i]);
            edges_[static_cast<std::size_t>(2 * kept)] = edges_[static_cast<std::size_t>(2 * i)];
            edges_[static_cast<std::size_t>(2 * kept + 1)] = edges_[static_cast<std::size_t>(2 * i + 1)];
            kept += keep ? 1 : 0;
        }
        count_ = kept;
    }

private:
    const QChar *text_ = nullptr;
    qsizetype count_ = 0;
    std::vector<qsizetype> edges_;
};

} // namespace chat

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

class TokenSplit {
public:
    // Splits `text`, which must outlive the tokens read from this split.
    void split(QStringView text);

    qsizetype size() const { return count_; }
    bool empty() const { return count_ == 0; }
    // The i-th token, a view into the text.
    QStringView operator[](qsizetype i) const
    {
        const qsizetype from = edges_[static_cast<std::size_t>(2 * i)];
        return QStringView(text_ + from, edges_[static_cast<std::size_t>(2 * i + 1)] - from);
    }

private:
    const QChar *text_ = nullptr;
    qsizetype count_ = 0;
    // Where each token starts and where it ends (one past its last
    // character), in pairs; kept from text to text.
    std::vector<qsizetype> edges_;
};

namespace token_split_detail {

// The white space among the `m` (1 to 16) characters of the text `d` from
// `at` on: bit j for d[at + j], and the bits from m to 15 set. ASCII white
// space is found by comparison; past ASCII, only a character in
// U+0080..U+00FF or U+1680..U+3000 can be white space, and each of those
// few goes through rules::is_space. Sixteen characters are read at once:
// those that end where the block ends, so that a short last block is read
// with characters of the block before it (shifted out after), or, in a
// text of fewer than sixteen characters, from a copy after blanks.
Q_ALWAYS_INLINE unsigned white_space(const QChar *d, qsizetype at, qsizetype m)
{
    const qsizetype skip = 16 - m; // places before the block's first character
#if defined(__SSE2__)
    QChar copy[16];
    const QChar *lane;
    if (at < skip) {
        std::fill(copy, copy + skip, QChar(u' '));
        std::copy(d + at, d + at + m, copy + skip);
        lane = copy;
    } else {
        lane = d + at - skip;
    }
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i *>(lane));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i *>(lane + 8));
    const __m128i zero = _mm_setzero_si128();
    const auto within = [zero](__m128i x, char16_t from, char16_t to) {
        const __m128i above = _mm_subs_epu16(_mm_sub_epi16(x, _mm_set1_epi16(static_cast<short>(from))),
                                             _mm_set1_epi16(static_cast<short>(to - from)));
        return _mm_cmpeq_epi16(above, zero);
    };
    // One bit for each of the sixteen characters where `test` holds.
    const auto lanes = [&](auto test) {
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(test(low), test(high))));
    };
    unsigned white = lanes([&](__m128i x) { return _mm_or_si128(_mm_cmpeq_epi16(x, _mm_set1_epi16(u' ')), within(x, 0x09, 0x0D)); });
    // Most blocks are ASCII only.
    const __m128i ascii = _mm_set1_epi16(static_cast<short>(0xFF80));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(_mm_or_si128(low, high), ascii), zero)) != 0xFFFF) {
        for (unsigned rare = lanes([&](__m128i x) { return _mm_or_si128(within(x, 0x80, 0xFF), within(x, 0x1680, 0x3000)); });
             rare; rare &= rare - 1) {
            const int j = std::countr_zero(rare);
            if (rules::is_space(lane[j]))
                white |= 1u << j;
        }
    }
    return white >> skip | (0xFFFFu << m & 0xFFFFu);
#else
    unsigned white = 0xFFFFu << m & 0xFFFFu;
    for (qsizetype j = 0; j < m; ++j)
        if (rules::is_space(d[at + j]))
            white |= 1u << j;
    return white;
#endif
}

} // namespace token_split_detail

inline void TokenSplit::split(QStringView text)
{
    const QChar *d = text.data();
    const qsizetype n = text.size();
    if (edges_.size() < static_cast<std::size_t>(n + 1)) // at most n + 1 edges
        edges_.resize(static_cast<std::size_t>(n + 1));
    qsizetype *edge = edges_.data();
    qsizetype k = 0; // edges written
    // Sixty-four characters at a time: a mask of their white space (the
    // places past the end count as white space), and from it the edges,
    // where a character is white space and the one before it is not, or
    // the other way round. Only the edges are walked, not the characters.
    std::uint64_t before = 0; // 1 when the character before the chunk is part of a token
    for (qsizetype at = 0; at < n; at += 64) {
        const qsizetype m = std::min<qsizetype>(64, n - at);
        std::uint64_t white = ~std::uint64_t{0};
        for (qsizetype j = 0; j < m; j += 16) {
            const std::uint64_t block = token_split_detail::white_space(d, at + j, std::min<qsizetype>(16, m - j));
            white &= ~(std::uint64_t{0xFFFF} << j) | block << j;
        }
        const std::uint64_t tokens = ~white;
        std::uint64_t edges = tokens ^ (tokens << 1 | before);
        before = tokens >> 63;
        for (; edges; edges &= edges - 1)
            edge[k++] = at + std::countr_zero(edges);
    }
    // A token that runs to the end ends there, unless the last chunk's
    // places past the end have ended it already.
    if (before)
        edge[k++] = n;
    text_ = d;
    count_ = k / 2;
}

} // namespace chat

#pragma once
// The white-space tokens of a text, as chat::for_each_token has them (runs
// of characters other than "\s"), found sixteen characters at a time where
// the processor allows: for code that splits every cleaned line of an
// input, keeps the split in storage it reuses and reads the tokens by
// position.

#include "TextRules.h"

#include <QStringView>

#include <bit>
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

inline void TokenSplit::split(QStringView text)
{
    const QChar *d = text.data();
    const qsizetype n = text.size();
    // At most n + 1 edges, and a block may write sixteen places ahead.
    if (edges_.size() < static_cast<std::size_t>(n + 17))
        edges_.resize(static_cast<std::size_t>(n + 17));
    qsizetype *edge = edges_.data();
    qsizetype k = 0;        // edges written
    bool in_token = false;  // whether the character before i is part of a token
    qsizetype i = 0;
#if defined(__SSE2__)
    // Per block of sixteen characters a mask of the white space (bit j for
    // the character at i + j): ASCII white space by comparison; past ASCII,
    // only a character in U+0080..U+00FF or U+1680..U+3000 can be white
    // space, and each of those few goes through rules::is_space. An edge is
    // where a character is white space and the one before it is not, or the
    // other way round; the edges of a block are written eight at a time
    // without a test per edge.
    const __m128i blank = _mm_set1_epi16(u' ');
    const __m128i tab = _mm_set1_epi16(0x09);
    const __m128i tab_to_cr = _mm_set1_epi16(0x0D - 0x09);
    const __m128i latin1 = _mm_set1_epi16(0x80);
    const __m128i latin1_span = _mm_set1_epi16(0xFF - 0x80);
    const __m128i spaces_from = _mm_set1_epi16(0x1680);
    const __m128i spaces_span = _mm_set1_epi16(0x3000 - 0x1680);
    const __m128i zero = _mm_setzero_si128();
    const auto at_most = [zero](__m128i v, __m128i from, __m128i span) {
        return _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(v, from), span), zero);
    };
    const auto white = [&](__m128i v) {
        return _mm_or_si128(_mm_cmpeq_epi16(v, blank), at_most(v, tab, tab_to_cr));
    };
    const auto maybe_white = [&](__m128i v) {
        return _mm_or_si128(at_most(v, latin1, latin1_span), at_most(v, spaces_from, spaces_span));
    };
    for (; n - i >= 16; i += 16) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + i));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + i + 8));
        unsigned spaces = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(white(low), white(high))));
        for (unsigned rare = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(maybe_white(low), maybe_white(high))));
             rare; rare &= rare - 1) {
            const int j = std::countr_zero(rare);
            if (rules::is_space(d[i + j]))
                spaces |= 1u << j;
        }
        const unsigned tokens = ~spaces & 0xFFFFu;
        unsigned edges = (tokens ^ ((tokens << 1) | unsigned(in_token))) & 0xFFFFu;
        in_token = tokens >> 15;
        const int count = std::popcount(edges);
        for (int j = 0; j < 8; ++j) {
            edge[k + j] = i + std::countr_zero(edges);
            edges &= edges - 1;
        }
        for (int j = 8; j < count; ++j) {
            edge[k + j] = i + std::countr_zero(edges);
            edges &= edges - 1;
        }
        k += count;
    }
#endif
    for (; i < n; ++i) {
        const bool token = !rules::is_space(d[i]);
        if (token != in_token)
            edge[k++] = i;
        in_token = token;
    }
    if (in_token)
        edge[k++] = n;
    text_ = d;
    count_ = k / 2;
}

} // namespace chat

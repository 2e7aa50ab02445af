// Lines of one input: the one-pass decoder (validation, UTF-16 conversion,
// line ends and line boundaries together) and the input tab's split.

#include "Lines.h"

#include "TextRules.h"
#include "Utf8.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace {

constexpr std::uint64_t high_bits = 0x8080808080808080ULL;
constexpr std::uint64_t each_byte = 0x0101010101010101ULL;

// 0x80 in every byte of v that is zero, 0 in every other byte (exact: no
// borrow runs from one byte into the next).
inline std::uint64_t zero_bytes(std::uint64_t v)
{
    return ~(((v & ~high_bits) + ~high_bits) | v) & high_bits;
}

// Eight bytes, the first in the lowest byte of the value.
inline std::uint64_t load8(const unsigned char *p)
{
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::big)
        v = __builtin_bswap64(v);
    return v;
}

// Four bytes in the low half of v to four 16-bit units, the first lowest.
inline std::uint64_t spread(std::uint64_t v)
{
    v &= 0xFFFFFFFFULL;
    v = (v | (v << 16)) & 0x0000FFFF0000FFFFULL;
    return (v | (v << 8)) & 0x00FF00FF00FF00FFULL;
}

// Eight ASCII bytes to eight UTF-16 units; v holds them as load8 gives
// them.
inline void widen(std::uint64_t v, const unsigned char *in, char16_t *out)
{
    if constexpr (std::endian::native == std::endian::little) {
        const std::uint64_t units[2] = {spread(v), spread(v >> 32)};
        std::memcpy(out, units, sizeof units);
    } else {
        for (int k = 0; k < 8; ++k)
            out[k] = in[k];
    }
}

} // namespace

namespace chat {

Lines Lines::decode(QByteArrayView bytes, const QString &source)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;

    Lines lines;
    // A character never takes more UTF-16 units than UTF-8 bytes.
    lines.text_.resize(n - i);
    // Room for lines of 32 bytes on average (transcripts have about 40),
    // so that the list rarely has to move.
    lines.spans_.reserve(static_cast<std::size_t>(n / 32 + 1));
    auto *out = reinterpret_cast<char16_t *>(lines.text_.data());
    qsizetype o = 0;          // units written
    qsizetype line_start = 0; // where the line being decoded starts
    auto end_line = [&](qsizetype end) {
        lines.spans_.push_back({line_start, end - line_start});
        line_start = end;
    };

    while (i < n) {
        // Eight bytes at a time while they are ASCII without a CR; a CR
        // (which may be followed by a LF to drop) and any byte from 0x80 up
        // take the path below, one character at a time.
        if (i + 8 <= n) {
            const std::uint64_t v = load8(p + i);
            if (!(v & high_bits) && !zero_bytes(v ^ (each_byte * '\r'))) {
                widen(v, p + i, out + o);
                for (std::uint64_t lf = zero_bytes(v ^ (each_byte * '\n')); lf; lf &= lf - 1)
                    end_line(o + std::countr_zero(lf) / 8 + 1);
                i += 8;
                o += 8;
                continue;
            }
        }
        const unsigned char c = p[i];
        if (c < 0x80) {
            if (c == '\r') {
                out[o++] = u'\n';
                end_line(o);
                i += i + 1 < n && p[i + 1] == '\n' ? 2 : 1;
                continue;
            }
            out[o++] = c;
            ++i;
            if (c == '\n')
                end_line(o);
            continue;
        }
        const int length = rules::utf8::sequence_length(p + i, n - i);
        if (length == 0)
            throw rules::invalid_utf8(bytes, i, source);
        const char32_t cp = rules::utf8::code_point(p + i, length);
        if (cp < 0x10000) {
            out[o++] = static_cast<char16_t>(cp);
        } else {
            out[o++] = QChar::highSurrogate(cp);
            out[o++] = QChar::lowSurrogate(cp);
        }
        i += length;
    }
    if (o > line_start)
        end_line(o);
    lines.text_.truncate(o);
    return lines;
}

Lines Lines::read(const QString &path)
{
    return decode(rules::read_file(path), path);
}

Lines Lines::split_at_line_feeds(const QString &text)
{
    Lines lines;
    lines.text_ = text;
    const QStringView all(lines.text_);
    qsizetype start = 0;
    for (;;) {
        const qsizetype lf = all.indexOf(u'\n', start);
        if (lf < 0)
            break;
        lines.spans_.push_back({start, lf - start});
        start = lf + 1;
    }
    lines.spans_.push_back({start, all.size() - start});
    return lines;
}

QStringList Lines::to_list() const
{
    QStringList list;
    list.reserve(size());
    for (const Span &s : spans_)
        list.append(view(s).toString());
    return list;
}

} // namespace chat

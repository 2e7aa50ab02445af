// Lines of one input: the one-pass decoder (validation, UTF-16 conversion,
// line ends and line boundaries together) and the input tab's split.

#include "Lines.h"

#include "TextRules.h"
#include "Utf8.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The end (one past the ":") of the label of the dependent tier or main
// line that starts at p[i] ("%" or "*"), or 0 when the line has no such
// label among its first 32 bytes (a line end, a blank or a byte from 0x80
// up comes first).
qsizetype label_end(const unsigned char *p, qsizetype i, qsizetype n)
{
    constexpr qsizetype longest = 32;
    const qsizetype last = n - i < longest ? n : i + longest;
    for (qsizetype k = i + 1; k < last; ++k) {
        const unsigned char c = p[k];
        if (c == ':')
            return k + 1;
        if (c == '\n' || c == '\r' || c == '\t' || c == ' ' || c >= 0x80)
            return 0;
    }
    return 0;
}

// What becomes of a line the decoder asks about.
enum class Answer : std::uint8_t {
    read,          // decoded whole
    cut,           // cut to its label
    cut_utterance, // a main line cut to its label, the lines after it up to the next main line left out
    left_out,      // left out whole, and the lines after it up to the next main line
};

// The answers of a TierChoice for the lines of one input, with the answers
// for the labels met so far that fit in eight bytes, held by their bytes
// (the ":" that ends each one keeps a short label from looking like a
// longer one, and the first byte a main line's label from a tier's): the
// choice is asked once per label, not once per line.
class TierAnswers {
public:
    TierAnswers(const chat::TierChoice &tiers, const unsigned char *p, qsizetype n)
        : tiers_(tiers), no_tier_(tiers.no_tier()), p_(p), n_(n)
    {
    }

    // Whether a line that starts with `c` may be refused: a dependent tier
    // line, or a main line when speakers are chosen.
    template <bool Speakers>
    __attribute__((always_inline)) static bool may_refuse(unsigned char c)
    {
        return c == '%' || (Speakers && c == '*');
    }

    // What becomes of the line at p[i] (i < n); when it is cut, `label` is
    // the end of its label. With MainOnly, a line that begins with neither
    // "*" nor a TAB is left out (a TAB line goes with the line it
    // continues).
    template <bool Speakers, bool MainOnly>
    __attribute__((always_inline)) Answer refuses(qsizetype i, qsizetype &label)
    {
        const unsigned char c = p_[i];
        if constexpr (MainOnly) {
            if (c != '*')
                return c != '\t' ? Answer::left_out : Answer::read;
        }
        return may_refuse<Speakers>(c) ? refused(i, label) : Answer::read;
    }

    // What becomes of the line at p[i], which may_refuse; when it is cut,
    // `label` is the end of its label.
    __attribute__((always_inline)) Answer refused(qsizetype i, qsizetype &label)
    {
#if defined(__SSE2__)
        if (i + 16 <= n_) {
            // A label of up to sixteen bytes found in one load.
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p_ + i));
            const auto is = [&v](char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
            const auto colons = static_cast<std::uint32_t>(_mm_movemask_epi8(is(':')));
            const auto stops = static_cast<std::uint32_t>(_mm_movemask_epi8(
                _mm_or_si128(_mm_or_si128(v, _mm_or_si128(is('\n'), is('\r'))), _mm_or_si128(is('\t'), is(' ')))));
            if (colons) {
                const int at = std::countr_zero(colons);
                if (stops & ((1u << at) - 1))
                    return Answer::read;
                label = i + at + 1;
                if (no_tier_ && p_[i] == '%')
                    return Answer::cut;
                if (at < 8)
                    return answer(load8(p_ + i) & (~std::uint64_t(0) >> (56 - 8 * at)), i);
                return ask(i, label);
            }
            if (stops)
                return Answer::read;
            return refused_long(i, label);
        }
#endif
        return refused_long(i, label);
    }

private:
    // refused for a line whose label one load does not hold: near the end
    // of the text, longer than the load, or without a processor that has
    // one, with the label found a byte at a time.
    [[gnu::noinline]] Answer refused_long(qsizetype i, qsizetype &label)
    {
        label = label_end(p_, i, n_);
        if (label == 0)
            return Answer::read;
        if (no_tier_ && p_[i] == '%')
            return Answer::cut;
        std::uint64_t key = 0;
        if (label - i <= 8) {
            for (qsizetype k = label; k-- > i;)
                key = key << 8 | p_[k];
        }
        return label - i <= 8 ? answer(key, i) : ask(i, label);
    }

    // The answer for a label of up to eight bytes at p[i], held as `key`.
    __attribute__((always_inline)) Answer answer(std::uint64_t key, qsizetype i)
    {
        for (int k = 0; k < used_; ++k) {
            if (keys_[k] == key)
                return answers_[k];
        }
        const int size = (64 - std::countl_zero(key) + 7) / 8;
        const Answer a = ask(i, i + size);
        if (used_ < room) {
            keys_[used_] = key;
            answers_[used_++] = a;
        }
        return a;
    }

    [[gnu::noinline]] Answer ask(qsizetype i, qsizetype end) const
    {
        char16_t units[32];
        std::copy(p_ + i, p_ + end, units);
        const QStringView label(units, end - i);
        if (p_[i] == '%')
            return tiers_.reads(label) ? Answer::read : Answer::cut;
        if (!tiers_.speaks(label))
            return Answer::cut_utterance;
        return tiers_.cuts_main_lines() ? Answer::cut : Answer::read;
    }

    static constexpr int room = 16;
    const chat::TierChoice &tiers_;
    const bool no_tier_;  // every tier label refused: none needs looking up
    const unsigned char *p_;
    qsizetype n_;
    std::uint64_t keys_[room] = {};
    Answer answers_[room] = {};
    int used_ = 0;
};

// The end of the line that goes on at p[i]: where its line end starts, or n
// when it has none. Its characters are checked as the decoder checks them.
__attribute__((always_inline)) inline qsizetype line_end(QByteArrayView bytes, qsizetype i, const QString &source)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    // The TAB after a label or at the start of a continuation line.
    if (i < n && p[i] == '\t')
        ++i;
    for (;;) {
#if defined(__SSE2__)
        // Thirty-two bytes at a time while they are ASCII from "\x0e" up:
        // a byte from 0x80 up and the control characters below "\x0e",
        // line ends among them, are each below it as signed bytes.
        const __m128i low = _mm_set1_epi8(0x0e);
        auto stops = [&](qsizetype at) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + at));
            return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmplt_epi8(v, low)));
        };
        while (i + 32 <= n) {
            const std::uint32_t found = stops(i) | stops(i + 16) << 16;
            if (found) {
                i += std::countr_zero(found);
                break;
            }
            i += 32;
        }
#endif
        if (i >= n)
            return n;
        const unsigned char c = p[i];
        if (c == '\n' || c == '\r')
            return i;
        if (c < 0x80) {
            ++i;
            continue;
        }
        const int length = rules::utf8::sequence_length(p + i, n - i);
        if (length == 0)
            throw rules::invalid_utf8(bytes, i, source);
        i += length;
    }
}

// Past the line end (CR LF, or one CR or LF) at p[at].
inline qsizetype after_end(const unsigned char *p, qsizetype n, qsizetype at)
{
    return at + (p[at] == '\r' && at + 1 < n && p[at + 1] == '\n' ? 2 : 1);
}

// From p[i], the start of a line, past every line up to the next one that
// begins with "*" (or the end of the text), each checked as UTF-8: where
// that line starts.
__attribute__((always_inline)) inline qsizetype skip_to_main_line(QByteArrayView bytes, qsizetype i,
                                                                  const QString &source)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    while (i < n && p[i] != '*') {
        i = line_end(bytes, i, source);
        if (i < n)
            i = after_end(p, n, i);
    }
    return i;
}

// The line at p[i], its label ending at `label`, cut to its label: the
// label and a "\n" (none when the text ends in it) written at out[w] with
// their span, the rest of the line and its continuation lines checked and
// passed. Returns the units written after it, and leaves i where the next
// line starts.
template <class Spans>
__attribute__((always_inline)) inline qsizetype cut_to_label(QByteArrayView bytes, const QString &source, qsizetype &i,
                                                             qsizetype label, char16_t *out, qsizetype w, Spans &spans)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    const qsizetype from = w;
    // The label is ASCII. Eight units are written at once when there are
    // eight bytes to read: the units written never outnumber the bytes
    // read, so the text has room for them.
    if (label - i <= 8 && i + 8 <= n) {
#if defined(__SSE2__)
        const __m128i bytes8 = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(p + i));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + w), _mm_unpacklo_epi8(bytes8, _mm_setzero_si128()));
#else
        widen(load8(p + i), p + i, out + w);
#endif
    } else
        std::copy(p + i, p + label, out + w);
    w += label - i;
    i = label;
    for (;;) {
        i = line_end(bytes, i, source);
        if (i == n)
            break;
        i = after_end(p, n, i);
        if (i == n || p[i] != '\t') {
            out[w++] = u'\n';
            break;
        }
    }
    spans.push_back({from, w - from});
    return w;
}

// The lines from p[i] on that the reader does not look into, the first
// one's answer given with the end of its label (Answer::read: the line at
// i is yet to be asked about), each as its answer says: cut to its label
// (cut_to_label), or, for a line left out whole and after a main line
// whose utterance is refused, with the lines up to the next main line
// checked and left out. `o` is the units written before them.
// Out of line, with the decoder's state in locals, so that a run of refused
// lines is passed in a tight loop, and taking and giving that state by
// value, so that the decoder keeps its own in registers.
struct Passed {
    qsizetype i; // where the first line not passed starts
    qsizetype o; // the units written after the lines passed
};
template <bool Speakers, bool MainOnly, class Spans>
[[gnu::noinline]] Passed pass_lines(QByteArrayView bytes, const QString &source, TierAnswers &answers, qsizetype i,
                                    qsizetype label, Answer answer, char16_t *out, qsizetype o, Spans &spans)
{
    const qsizetype n = bytes.size();
    if (answer == Answer::read && !(i < n && (answer = answers.refuses<Speakers, MainOnly>(i, label)) != Answer::read))
        return {i, o};
    qsizetype w = o;
    for (;;) {
        const bool whole = MainOnly && answer == Answer::left_out;
        if (!whole)
            w = cut_to_label(bytes, source, i, label, out, w, spans);
        if (whole || (Speakers && answer == Answer::cut_utterance)) {
            // What follows a line left out whole, or the rest of a refused
            // speaker's utterance, up to the next main line, is checked and
            // left out.
            i = skip_to_main_line(bytes, i, source);
        }
        if (!(i < n && (answer = answers.refuses<Speakers, MainOnly>(i, label)) != Answer::read))
            break;
    }
    return {i, w};
}

} // namespace

namespace chat {

// The decoder; with Choosing, the lines of the tiers `tiers` refuses are
// cut to their labels, with Speakers also those of its speakers, and with
// MainOnly the lines that are not main lines are left out. Each instance
// starts on a cache line of its own, so that where its loops fall in the
// cache lines does not move with the code before it: it ran 4 % slower on
// one such move.
template <bool Choosing, bool Speakers, bool MainOnly>
[[gnu::aligned(64)]] void Lines::decode_into(QByteArrayView bytes, const QString &source, const TierChoice &tiers,
                                             Lines &lines)
{
    QString &text = lines.text_;
    std::vector<Span> &spans = lines.spans_;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;

    // A character never takes more UTF-16 units than UTF-8 bytes.
    text.resize(n - i);
    // Room for lines of 32 bytes on average (transcripts have about 40),
    // so that the list rarely has to move.
    spans.reserve(static_cast<std::size_t>(n / 32 + 1));
    auto *out = reinterpret_cast<char16_t *>(text.data());
    qsizetype o = 0;          // units written
    qsizetype line_start = 0; // where the line being decoded starts
    auto end_line = [&](qsizetype end) __attribute__((always_inline)) {
        spans.push_back({line_start, end - line_start});
        line_start = end;
    };
    TierAnswers answers(tiers, p, n);
    // At the start of a line: passes it while the reader does not look
    // into it (a line whose label is known refused: from that label).
    auto pass_refused = [&](qsizetype label = 0, Answer answer = Answer::read) __attribute__((always_inline)) {
        const Passed passed = pass_lines<Speakers, MainOnly>(bytes, source, answers, i, label, answer, out, o, spans);
        i = passed.i;
        o = passed.o;
        line_start = o;
    };

    if constexpr (Choosing)
        pass_refused();
    while (i < n) {
        // Eight bytes at a time while they are ASCII without a CR; a CR
        // (which may be followed by a LF to drop) and any byte from 0x80 up
        // take the path below, one character at a time.
        if (i + 8 <= n) {
            const std::uint64_t v = load8(p + i);
            if (!(v & high_bits) && !zero_bytes(v ^ (each_byte * '\r'))) {
                widen(v, p + i, out + o);
                bool restart = false;
                for (std::uint64_t lf = zero_bytes(v ^ (each_byte * '\n')); lf; lf &= lf - 1) {
                    const qsizetype next = std::countr_zero(lf) / 8 + 1;
                    end_line(o + next);
                    if constexpr (Choosing) {
                        // A refused line starts in these eight bytes: it is
                        // passed, and the decoding goes on after it.
                        qsizetype label = 0;
                        Answer answer;
                        if (i + next < n
                            && (answer = answers.refuses<Speakers, MainOnly>(i + next, label)) != Answer::read) {
                            i += next;
                            o += next;
                            pass_refused(label, answer);
                            restart = true;
                            break;
                        }
                    }
                }
                if (restart)
                    continue;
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
                if constexpr (Choosing)
                    pass_refused();
                continue;
            }
            out[o++] = c;
            ++i;
            if (c == '\n') {
                end_line(o);
                if constexpr (Choosing)
                    pass_refused();
            }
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
    text.truncate(o);
}

Lines Lines::decode(QByteArrayView bytes, const QString &source, const TierChoice &tiers)
{
    Lines lines;
    // Main lines are asked about when speakers are chosen or main lines cut.
    const bool speakers = tiers.speakers_chosen() || tiers.cuts_main_lines();
    if (tiers.every_tier())
        decode_into<false, false, false>(bytes, source, tiers, lines);
    else if (tiers.main_lines_only())
        speakers ? decode_into<true, true, true>(bytes, source, tiers, lines)
                 : decode_into<true, false, true>(bytes, source, tiers, lines);
    else
        speakers ? decode_into<true, true, false>(bytes, source, tiers, lines)
                 : decode_into<true, false, false>(bytes, source, tiers, lines);
    return lines;
}

Lines Lines::read(const QString &path, const TierChoice &tiers)
{
    return decode(rules::read_file(path), path, tiers);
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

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
// itself and only what they leave is copied; steps 3 to 6 also need their
// opener after a "[", which a step that cuts may bring together.

#include "Normalize.h"

#include "Cutter.h"
#include "TextRules.h"

#include <QRegularExpression>

#include <algorithm>
#include <bit>
#include <limits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Which characters that the patterns need the line holds.
enum : unsigned {
    HasTerminator = 1u << 0,  // . ? !
    HasBracket = 1u << 1,     // [
    HasAngleQuote = 1u << 2,  // U+2039 U+203A
    HasTimeMark = 1u << 3,    // U+0015
    HasAt = 1u << 4,          // @
    HasParen = 1u << 5,       // (
    HasPlusAmp = 1u << 6,     // + &
    HasPunctItem = 1u << 7,   // , U+2021 U+201E | (every item but the first three holds a "|")
    HasScopeMark = 1u << 8,   // < > U+201C U+201D ^
};

struct ScanTable {
    unsigned ascii[128] = {};
    constexpr ScanTable()
    {
        ascii[u'.'] = ascii[u'?'] = ascii[u'!'] = HasTerminator;
        ascii[u'['] = HasBracket;
        ascii[0x15] = HasTimeMark;
        ascii[u'@'] = HasAt;
        ascii[u'('] = HasParen;
        ascii[u'+'] = ascii[u'&'] = HasPlusAmp;
        ascii[u','] = ascii[u'|'] = HasPunctItem;
        ascii[u'<'] = ascii[u'>'] = ascii[u'^'] = HasScopeMark;
    }
};

// What scan found: the flags above, and where the first terminator stands
// (the size of the text when there is none).
struct Found {
    unsigned flags = 0;
    qsizetype first_terminator = 0;
};

// The flag of one character.
inline unsigned flag_of(char16_t c)
{
    static constexpr ScanTable table;
    if (c < 128)
        return table.ascii[c];
    switch (c) {
    case 0x2039: case 0x203A: return HasAngleQuote;
    case 0x2021: case 0x201E: return HasPunctItem;
    case 0x201C: case 0x201D: return HasScopeMark;
    default: return 0;
    }
}

Found scan(QStringView text)
{
    const QChar *d = text.data();
    const qsizetype n = text.size();
    unsigned found = 0;
    qsizetype first_terminator = n;
    const auto look_at = [&](qsizetype i) {
        const unsigned flag = flag_of(d[i].unicode());
        if ((flag & HasTerminator) && first_terminator == n)
            first_terminator = i;
        found |= flag;
    };
    qsizetype i = 0;
#if defined(__SSE2__)
    // Eight characters at a time, looking only at those that may have a
    // flag: U+0015, "!" to "@" (digits and more among them), "[", "^",
    // "|" and all but ASCII.
    const __m128i control = _mm_set1_epi16(0x15);
    const __m128i first_mark = _mm_set1_epi16(0x21);
    const __m128i mark_range = _mm_set1_epi16(0x40 - 0x21);
    const __m128i bracket = _mm_set1_epi16(u'[');
    const __m128i caret = _mm_set1_epi16(u'^');
    const __m128i bar = _mm_set1_epi16(u'|');
    const __m128i zero = _mm_setzero_si128();
    for (; n - i >= 8; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + i));
        const __m128i ascii = _mm_cmpeq_epi16(_mm_srli_epi16(v, 7), zero);
        const __m128i in_range = _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(v, first_mark), mark_range), zero);
        const __m128i marks = _mm_or_si128(
            _mm_or_si128(in_range, _mm_cmpeq_epi16(v, control)),
            _mm_or_si128(_mm_cmpeq_epi16(v, bracket), _mm_or_si128(_mm_cmpeq_epi16(v, caret), _mm_cmpeq_epi16(v, bar))));
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(ascii, _mm_cmpeq_epi16(zero, zero))))
            | static_cast<unsigned>(_mm_movemask_epi8(marks));
        while (mask) {
            const int lane = std::countr_zero(mask) / 2;
            look_at(i + lane);
            mask &= ~(3u << (2 * lane));
        }
    }
#endif
    for (; i < n; ++i)
        look_at(i);
    return {found, first_terminator};
}

using rules::is_space;

inline bool is_terminator(QChar ch)
{
    return ch == u'.' || ch == u'?' || ch == u'!';
}

using chat::Cutter;
using chat::Work;

// Steps 1 and 2 only cut off the end of the text: each gives the size of
// what is left of `s`.

// 1: "\s+[\.\?!]\s*$". Only white space may follow the terminator, so it is
// the last character that is not white space, and the match runs from the
// start of the white space before it to the end of the text.
qsizetype without_final_terminator(QStringView s)
{
    qsizetype k = s.size() - 1;
    while (k >= 0 && is_space(s[k]))
        --k;
    if (k < 1 || !is_terminator(s[k]) || !is_space(s[k - 1]))
        return s.size();
    qsizetype p = k - 1;
    while (p > 0 && is_space(s[p - 1]))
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
qsizetype without_terminator_and_rest(QStringView s, qsizetype first_terminator)
{
    qsizetype last = s.size() - 1; // the last character that is not white space
    while (last >= 0 && is_space(s[last]))
        --last;
    const qsizetype from = qMax<qsizetype>(first_terminator, 1);
    if (last < from)
        return s.size();
    qsizetype bound = from; // where the search starts
    const qsizetype line_break = s.sliced(from, last - from).lastIndexOf(QLatin1Char('\n'));
    if (line_break >= 0) {
        // the last non-white character before that line break
        qsizetype k = from + line_break;
        while (k >= 0 && is_space(s[k]))
            --k;
        bound = qMax(bound, k);
    }
    for (qsizetype q = bound; q <= last; ++q) {
        if (!is_terminator(s[q]) || !is_space(s[q - 1]))
            continue;
        qsizetype p = q - 1;
        while (p > 0 && is_space(s[p - 1]))
            --p;
        return p;
    }
    return s.size();
}

// "\[" + opener + "[^\]]*\]" (steps 3 with the flag false, 4, 5, 6), or with
// no opener "\[[^\]]*\]" (step 11): from each "[" (and opener) to the next
// "]". Whether anything was cut.
bool remove_codes(Work &work, char16_t opener)
{
    const QString &s = work.text();
    const qsizetype n = s.size();
    const qsizetype head = opener ? 2 : 1;
    Cutter cutter(work);
    qsizetype i = s.indexOf(QLatin1Char('['));
    while (i >= 0) {
        if (opener && (i + 1 >= n || s.at(i + 1) != opener)) {
            i = s.indexOf(QLatin1Char('['), i + 1);
            continue;
        }
        const qsizetype close = s.indexOf(QLatin1Char(']'), i + head);
        if (close < 0)
            break; // no "]" after this one: none after any later one either
        cutter.cut(i, close + 1);
        i = s.indexOf(QLatin1Char('['), close + 1);
    }
    return cutter.finish();
}

// 8: "\x15.*": from each U+0015 up to the next line break (not included).
void remove_time_marks(Work &work)
{
    const QString &s = work.text();
    Cutter cutter(work);
    qsizetype i = s.indexOf(QChar(0x15));
    while (i >= 0) {
        const qsizetype end = s.indexOf(QLatin1Char('\n'), i + 1);
        if (end < 0) {
            cutter.cut(i, s.size());
            break;
        }
        cutter.cut(i, end);
        i = s.indexOf(QChar(0x15), end + 1);
    }
    cutter.finish();
}

// 9: "@[^ ]+": an "@" with the run of characters other than the blank after
// it, when that run is not empty.
void remove_markers(Work &work)
{
    const QString &s = work.text();
    const qsizetype n = s.size();
    Cutter cutter(work);
    qsizetype i = s.indexOf(QLatin1Char('@'));
    while (i >= 0) {
        qsizetype j = i + 1;
        while (j < n && s.at(j) != u' ')
            ++j;
        if (j > i + 1) {
            cutter.cut(i, j);
            i = s.indexOf(QLatin1Char('@'), j);
        } else {
            i = s.indexOf(QLatin1Char('@'), i + 1);
        }
    }
    cutter.finish();
}

// 10: "\([.:0-9]+\)".
void remove_pauses(Work &work)
{
    const QString &s = work.text();
    const qsizetype n = s.size();
    Cutter cutter(work);
    qsizetype i = s.indexOf(QLatin1Char('('));
    while (i >= 0) {
        qsizetype j = i + 1;
        while (j < n) {
            const char16_t c = s.at(j).unicode();
            if (!(c == u'.' || c == u':' || (c >= u'0' && c <= u'9')))
                break;
            ++j;
        }
        if (j > i + 1 && j < n && s.at(j) == u')') {
            cutter.cut(i, j + 1);
            i = s.indexOf(QLatin1Char('('), j + 1);
        } else {
            i = s.indexOf(QLatin1Char('('), i + 1);
        }
    }
    cutter.finish();
}

// Whether a token may start at i (nothing but white space before it) and
// end at j (nothing but white space after it).
inline bool token_starts(const QString &s, qsizetype i)
{
    return i == 0 || is_space(s.at(i - 1));
}

inline bool token_ends(const QString &s, qsizetype j)
{
    return j >= s.size() || is_space(s.at(j));
}

// Where the next of six characters stands in [from, end); `end` when none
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

    // `from` may lie past `end` (then `end` is returned).
    const QChar *find(const QChar *from, const QChar *end) const
    {
#if defined(__SSE2__)
        for (; end - from >= 8; from += 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from));
            const __m128i hit = _mm_or_si128(
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, v_[0]), _mm_cmpeq_epi16(v, v_[1])),
                             _mm_or_si128(_mm_cmpeq_epi16(v, v_[2]), _mm_cmpeq_epi16(v, v_[3]))),
                _mm_or_si128(_mm_cmpeq_epi16(v, v_[4]), _mm_cmpeq_epi16(v, v_[5])));
            if (const int mask = _mm_movemask_epi8(hit))
                return from + std::countr_zero(static_cast<unsigned>(mask)) / 2;
        }
#endif
        for (; from < end; ++from) {
            const char16_t ch = from->unicode();
            if (ch == c_[0] || ch == c_[1] || ch == c_[2] || ch == c_[3] || ch == c_[4] || ch == c_[5])
                return from;
        }
        return end;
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
// asks for it.
void remove_tokens(Work &work, bool plus, bool items)
{
    const QString &s = work.text();
    const qsizetype n = s.size();
    const QChar *d = s.constData();
    const auto is_digit = [](QChar ch) { return ch >= u'0' && ch <= u'9'; };
    // the item "left|right" around the "|" at i, when it is a whole token
    auto item_at = [&](qsizetype i, QLatin1StringView half) -> bool {
        const qsizetype k = half.size();
        if (i < k || i + k >= n)
            return false;
        for (qsizetype t = 0; t < k; ++t)
            if (d[i - k + t] != QLatin1Char(half[t]) || d[i + 1 + t] != QLatin1Char(half[t]))
                return false;
        return token_starts(s, i - k) && token_ends(s, i + 1 + k);
    };
    // the %gra item "number|number|RELATION" whose first "|" is at i, when
    // it is a whole token: [start, end)
    auto gra_item_at = [&](qsizetype i, qsizetype &start, qsizetype &end) -> bool {
        start = i;
        while (start > 0 && is_digit(d[start - 1]))
            --start;
        if (start == i || !token_starts(s, start))
            return false;
        qsizetype j = i + 1;
        while (j < n && is_digit(d[j]))
            ++j;
        if (j == i + 1 || j >= n || d[j] != u'|')
            return false;
        const QStringView relation = QStringView(s).sliced(j + 1);
        for (const QLatin1StringView name : {QLatin1StringView("PUNCT"), QLatin1StringView("LP")}) {
            end = j + 1 + name.size();
            if (relation.startsWith(name) && token_ends(s, end))
                return true;
        }
        return false;
    };
    // The characters that start a look: a step that is not asked for
    // repeats one of the other step's.
    const SixChars marks = !items ? SixChars(u'+', u'&', u'+', u'&', u'+', u'&')
                           : !plus ? SixChars(u',', u'|', 0x2021, 0x201E, u',', u'|')
                                   : SixChars(u'+', u'&', u',', u'|', 0x2021, 0x201E);
    Cutter cutter(work);
    for (qsizetype i = marks.find(d, d + n) - d; i < n; i = marks.find(d + i + 1, d + n) - d) {
        const char16_t c = d[i].unicode();
        if (c == u'+' || c == u'&') {
            if (!token_starts(s, i) || (c == u'&' && (i + 1 >= n || d[i + 1] != u'=')))
                continue;
            qsizetype j = i + 1;
            while (j < n && !is_space(d[j]))
                ++j;
            cutter.cut(i, j);
            i = j;
        } else if (c != u'|') { // , ‡ „
            if (token_starts(s, i) && token_ends(s, i + 1))
                cutter.cut(i, i + 1);
        } else {
            // every item has a digit or the first letter of its half after
            // its first "|"
            const char16_t next = i + 1 < n ? d[i + 1].unicode() : 0;
            if (!is_digit(QChar(next)) && next != u'c' && next != u'b' && next != u'e')
                continue;
            qsizetype start = 0;
            qsizetype end = 0;
            if (gra_item_at(i, start, end)) {
                cutter.cut(start, end);
                i = end;
                continue;
            }
            for (const QLatin1StringView half : {QLatin1StringView("cm"), QLatin1StringView("beg"),
                                                 QLatin1StringView("end")}) {
                if (item_at(i, half)) {
                    cutter.cut(i - half.size(), i + 1 + half.size());
                    i += half.size();
                    break;
                }
            }
        }
    }
    cutter.finish();
}

// Removes every character for which `in_set` holds (the character classes
// of steps 7, 14), in place.
template <typename InSet>
void remove_chars(QString &text, InSet in_set)
{
    const qsizetype n = text.size();
    const QChar *d = text.constData();
    qsizetype i = 0;
    while (i < n && !in_set(d[i].unicode()))
        ++i;
    if (i == n)
        return;
    QChar *out = text.data();
    qsizetype kept = i;
    for (++i; i < n; ++i)
        if (!in_set(out[i].unicode()))
            out[kept++] = out[i];
    text.truncate(kept);
}

bool is_angle_quote(char16_t c)
{
    return c == 0x2039 || c == 0x203A;
}

bool is_scope_mark(char16_t c)
{
    return c == u'<' || c == u'>' || c == u'^' || c == 0x201C || c == 0x201D;
}

// Steps 10 to 14, given which characters the line holds.
void markup_steps(Work &work, unsigned found)
{
    if (found & HasParen)
        remove_pauses(work); // 10
    if (found & HasBracket)
        remove_codes(work, 0); // 11
    if (found & (HasPlusAmp | HasPunctItem))
        remove_tokens(work, found & HasPlusAmp, found & HasPunctItem); // 12, 13
    if (found & HasScopeMark)
        remove_chars(work.text(), is_scope_mark); // 14
}

// Which of the openers of steps 3 to 6 follow a "[" in the text.
enum : unsigned {
    OpensReplacement = 1u << 0, // [:
    OpensExplanation = 1u << 1, // [=
    OpensGuess = 1u << 2,       // [?
    OpensError = 1u << 3,       // [*
    OpensAny = 0xFu,
};

unsigned code_openers(QStringView s)
{
    unsigned openers = 0;
    for (qsizetype i = s.indexOf(u'['); i >= 0 && i + 1 < s.size(); i = s.indexOf(u'[', i + 1)) {
        switch (s[i + 1].unicode()) {
        case u':': openers |= OpensReplacement; break;
        case u'=': openers |= OpensExplanation; break;
        case u'?': openers |= OpensGuess; break;
        case u'*': openers |= OpensError; break;
        default: break;
        }
    }
    return openers;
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
    const Found found = scan(line);
    // Steps 1 and 2 only shorten the line: only what they leave is copied.
    qsizetype size = line.size();
    if (found.flags & HasTerminator) {
        size = without_final_terminator(line);                                        // 1
        size = without_terminator_and_rest(line.first(size), found.first_terminator); // 2
    }
    out.resize(size);
    std::copy(line.begin(), line.begin() + size, out.data());
    Work work(out);

    if (found.flags & HasBracket) {
        // Steps 3 to 6 each need their opener after a "["; a step that cuts
        // may bring a "[" next to any opener.
        unsigned openers = code_openers(out);
        if (openers & OpensReplacement) {
            // 3: replacement codes
            if (!use_postcodes) {
                if (remove_codes(work, u':'))
                    openers = OpensAny;
            } else {
                static const QRegularExpression re = rules::regex(QStringLiteral(R"([^\s]+\s+\[:([^\]]*)\])"));
                work.text().replace(re, QStringLiteral("\\1"));
                openers = OpensAny;
            }
        }
        if ((openers & OpensExplanation) && remove_codes(work, u'=')) // 4: explanations
            openers = OpensAny;
        if ((openers & OpensGuess) && remove_codes(work, u'?')) // 5: best guesses
            openers = OpensAny;
        if (openers & OpensError)
            remove_codes(work, u'*'); // 6: error codes
    }
    if (found.flags & HasAngleQuote)
        remove_chars(work.text(), is_angle_quote); // 7
    if (found.flags & HasTimeMark)
        remove_time_marks(work); // 8
    if (remove_special_forms && (found.flags & HasAt))
        remove_markers(work); // 9
    markup_steps(work, found.flags);
    work.take(out);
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
    Work work(out);
    markup_steps(work, scan(line).flags);
    work.take(out);
    return out;
}

void chat::remove_markup_in_place(QString &text)
{
    const unsigned found = scan(text).flags;
    if (!found)
        return;
    Work work(text);
    markup_steps(work, found);
    work.take(text);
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

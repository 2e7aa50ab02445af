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

#include "Normalize.h"

#include "Cutter.h"
#include "TextRules.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>
#include <utility>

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

unsigned scan(QStringView text)
{
    static constexpr ScanTable table;
    unsigned found = 0;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c < 128) {
            found |= table.ascii[c];
            continue;
        }
        switch (c) {
        case 0x2039: case 0x203A: found |= HasAngleQuote; break;
        case 0x2021: case 0x201E: found |= HasPunctItem; break;
        case 0x201C: case 0x201D: found |= HasScopeMark; break;
        default: break;
        }
    }
    return found;
}

using rules::is_space;

inline bool is_terminator(QChar ch)
{
    return ch == u'.' || ch == u'?' || ch == u'!';
}

using chat::Cutter;
using chat::Work;

// 1: "\s+[\.\?!]\s*$". Only white space may follow the terminator, so it is
// the last character that is not white space, and the match runs from the
// start of the white space before it to the end of the text.
void strip_final_terminator(QString &s)
{
    qsizetype k = s.size() - 1;
    while (k >= 0 && is_space(s.at(k)))
        --k;
    if (k < 1 || !is_terminator(s.at(k)) || !is_space(s.at(k - 1)))
        return;
    qsizetype p = k - 1;
    while (p > 0 && is_space(s.at(p - 1)))
        --p;
    s.truncate(p);
}

// 2: "\s+[\.\?!]\s*.*\s*$". What follows the terminator matches "\s*.*\s*$"
// exactly when, without its white space at both ends, it holds no line
// break: when no character other than white space stands between the
// terminator and the last line break before the text's last character that
// is not white space. The leftmost terminator with white space before it
// that passes this test starts the match at the start of that white space,
// and the match runs to the end of the text.
void strip_terminator_and_rest(QString &s)
{
    const qsizetype n = s.size();
    qsizetype last = n - 1; // the last character that is not white space
    while (last >= 0 && is_space(s.at(last)))
        --last;
    if (last < 1)
        return;
    qsizetype bound = -1; // the last non-white character before that line break
    const qsizetype line_break = QStringView(s).left(last).lastIndexOf(QLatin1Char('\n'));
    if (line_break >= 0) {
        bound = line_break;
        while (bound >= 0 && is_space(s.at(bound)))
            --bound;
    }
    for (qsizetype q = qMax<qsizetype>(bound, 1); q <= last; ++q) {
        if (!is_terminator(s.at(q)) || !is_space(s.at(q - 1)))
            continue;
        qsizetype p = q - 1;
        while (p > 0 && is_space(s.at(p - 1)))
            --p;
        s.truncate(p);
        return;
    }
}

// "\[" + opener + "[^\]]*\]" (steps 3 with the flag false, 4, 5, 6), or with
// no opener "\[[^\]]*\]" (step 11): from each "[" (and opener) to the next
// "]".
void remove_codes(Work &work, char16_t opener)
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
    cutter.finish();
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

// 12: "(?<!\S)(?:\+|&=)\S*": a token that begins with "+" or "&=".
void remove_plus_tokens(Work &work)
{
    const QString &s = work.text();
    const qsizetype n = s.size();
    const QChar *d = s.constData();
    Cutter cutter(work);
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = d[i].unicode();
        if (c != u'+' && c != u'&')
            continue;
        if (!token_starts(s, i) || (c == u'&' && (i + 1 >= n || d[i + 1] != u'=')))
            continue;
        qsizetype j = i + 1;
        while (j < n && !is_space(d[j]))
            ++j;
        cutter.cut(i, j);
        i = j;
    }
    cutter.finish();
}

// 13: "(?<!\S)(?:,|‡|„|cm\|cm|beg\|beg|end\|end|[0-9]+\|[0-9]+\|(?:PUNCT|LP))(?!\S)":
// a token that is one of these items: the punctuation of the main line, its
// %mor items, and the %gra items of a terminator (relation PUNCT) or a comma
// (relation LP). Each item has one character that marks it ("," "‡" "„", or
// its first "|"); whole tokens never overlap.
void remove_punctuation_tokens(Work &work)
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
    Cutter cutter(work);
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = d[i].unicode();
        if (c == u',' || c == 0x2021 || c == 0x201E) {
            if (token_starts(s, i) && token_ends(s, i + 1))
                cutter.cut(i, i + 1);
        } else if (c == u'|') {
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

// Removes every character of `set` (the character classes of steps 7, 14).
void remove_chars(QString &text, std::initializer_list<char16_t> set)
{
    text.removeIf([&set](QChar ch) {
        for (const char16_t c : set)
            if (ch.unicode() == c)
                return true;
        return false;
    });
}

// Steps 10 to 14, given which characters the line holds.
void markup_steps(Work &work, unsigned found)
{
    if (found & HasParen)
        remove_pauses(work); // 10
    if (found & HasBracket)
        remove_codes(work, 0); // 11
    if (found & HasPlusAmp)
        remove_plus_tokens(work); // 12
    if (found & HasPunctItem)
        remove_punctuation_tokens(work); // 13
    if (found & HasScopeMark)
        remove_chars(work.text(), {u'<', u'>', 0x201C, 0x201D, u'^'}); // 14
}

// The second buffer of the cleaning steps, kept from call to call; one that
// a very long line made large is let go afterwards.
QString &spare_buffer()
{
    thread_local QString spare;
    return spare;
}

void let_go_if_large(QString &spare)
{
    if (spare.capacity() > 64 * 1024)
        spare = QString();
}

// Puts the cleaned text into `out` when it ended up in the other buffer.
void take_result(Work &work, QString &out)
{
    work.take(out);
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
    out.resize(line.size());
    std::copy(line.begin(), line.end(), out.data());
    const unsigned found = scan(line);
    QString &spare = spare_buffer();
    Work work(out, spare);

    if (found & HasTerminator) {
        strip_final_terminator(work.text());    // 1
        strip_terminator_and_rest(work.text()); // 2
    }
    if (found & HasBracket) {
        // 3: replacement codes
        if (!use_postcodes) {
            remove_codes(work, u':');
        } else if (work.text().contains(QLatin1String("[:"))) {
            static const QRegularExpression re = rules::regex(QStringLiteral(R"([^\s]+\s+\[:([^\]]*)\])"));
            work.text().replace(re, QStringLiteral("\\1"));
        }
        remove_codes(work, u'='); // 4: explanations
        remove_codes(work, u'?'); // 5: best guesses
        remove_codes(work, u'*'); // 6: error codes
    }
    if (found & HasAngleQuote)
        remove_chars(work.text(), {0x2039, 0x203A}); // 7
    if (found & HasTimeMark)
        remove_time_marks(work); // 8
    if (remove_special_forms && (found & HasAt))
        remove_markers(work); // 9
    markup_steps(work, found);
    take_result(work, out);
    let_go_if_large(spare);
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
    QString &spare = spare_buffer();
    Work work(out, spare);
    markup_steps(work, scan(line));
    take_result(work, out);
    let_go_if_large(spare);
    return out;
}

void chat::remove_markup_in_place(QString &text)
{
    const unsigned found = scan(text);
    if (!found)
        return;
    QString &spare = spare_buffer();
    Work work(text, spare);
    markup_steps(work, found);
    take_result(work, text);
    let_go_if_large(spare);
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

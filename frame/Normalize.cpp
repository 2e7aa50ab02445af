// The frame's pure text operations: CHAT line normalisation (Part 1.104 and
// the markup steps of issue 4), the whole-number test of option fields
// (Part 1.103) and its conversion.
//
// Every pattern is compiled once (function-local statics). A substitution
// whose pattern cannot match is skipped after a cheap test of the characters
// the line holds: no step adds a character that the line did not hold, so a
// character absent from the line stays absent through every step.

#include "Wendrel.h"

#include "TextRules.h"

#include <QRegularExpression>

#include <limits>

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
    HasPunctItem = 1u << 7,   // , U+2021 U+201E |
    HasScopeMark = 1u << 8,   // < > U+201C U+201D ^
};

unsigned scan(const QString &text)
{
    unsigned found = 0;
    for (const QChar ch : text) {
        switch (ch.unicode()) {
        case u'.': case u'?': case u'!': found |= HasTerminator; break;
        case u'[': found |= HasBracket; break;
        case 0x2039: case 0x203A: found |= HasAngleQuote; break;
        case 0x0015: found |= HasTimeMark; break;
        case u'@': found |= HasAt; break;
        case u'(': found |= HasParen; break;
        case u'+': case u'&': found |= HasPlusAmp; break;
        case u',': case 0x2021: case 0x201E: case u'|': found |= HasPunctItem; break;
        case u'<': case u'>': case 0x201C: case 0x201D: case u'^': found |= HasScopeMark; break;
        default: break;
        }
    }
    return found;
}

void strip(QString &text, const QRegularExpression &re)
{
    text.replace(re, QString());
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
void markup_steps(QString &s, unsigned found)
{
    // 10: pauses
    if (found & HasParen) {
        static const QRegularExpression re = rules::regex(QStringLiteral(R"(\([.:0-9]+\))"));
        strip(s, re);
    }
    // 11: every bracketed code left
    if (found & HasBracket) {
        static const QRegularExpression re = rules::regex(QStringLiteral(R"(\[[^\]]*\])"));
        strip(s, re);
    }
    // 12: tokens that begin with "+" or "&="
    if (found & HasPlusAmp) {
        static const QRegularExpression re = rules::regex(QStringLiteral(R"((?<!\S)(?:\+|&=)\S*)"));
        strip(s, re);
    }
    // 13: punctuation tokens and the %mor items that stand for them
    if (found & HasPunctItem) {
        static const QRegularExpression re = rules::regex(
            QStringLiteral("(?<!\\S)(?:,|\u2021|\u201E|cm\\|cm|beg\\|beg|end\\|end)(?!\\S)"));
        strip(s, re);
    }
    // 14: scope brackets, quotation marks, the syllable-pause mark
    if (found & HasScopeMark)
        remove_chars(s, {u'<', u'>', 0x201C, 0x201D, u'^'});
}

} // namespace

QStringList Wendrel::normalize_lines(const QStringList &lines)
{
    QStringList result;
    result.reserve(lines.size());
    // What a continuation line belongs to: the last kept line, a dropped
    // header (decided departure: the continuation goes with its header), or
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

QString Wendrel::normalize_line(const QString &line, bool use_postcodes)
{
    QString s = line;
    const unsigned found = scan(s);

    if (found & HasTerminator) {
        // 1: a spaced terminator at the end, with the white space around it
        static const QRegularExpression re1 = rules::regex(QStringLiteral(R"(\s+[\.\?!]\s*$)"));
        strip(s, re1);
        // 2: a spaced terminator and whatever follows it on its line
        static const QRegularExpression re2 = rules::regex(QStringLiteral(R"(\s+[\.\?!]\s*.*\s*$)"));
        strip(s, re2);
    }
    if (found & HasBracket) {
        // 3: replacement codes
        if (use_postcodes) {
            static const QRegularExpression re = rules::regex(QStringLiteral(R"([^\s]+\s+\[:([^\]]*)\])"));
            s.replace(re, QStringLiteral("\\1"));
        } else {
            static const QRegularExpression re = rules::regex(QStringLiteral(R"(\[:[^\]]*\])"));
            strip(s, re);
        }
        // 4: explanations, 5: best guesses, 6: error codes
        static const QRegularExpression re4 = rules::regex(QStringLiteral(R"(\[=[^\]]*\])"));
        static const QRegularExpression re5 = rules::regex(QStringLiteral(R"(\[\?[^\]]*\])"));
        static const QRegularExpression re6 = rules::regex(QStringLiteral(R"(\[\*[^\]]*\])"));
        strip(s, re4);
        strip(s, re5);
        strip(s, re6);
    }
    // 7: the marks U+2039 and U+203A
    if (found & HasAngleQuote)
        remove_chars(s, {0x2039, 0x203A});
    // 8: a time mark and the rest of its physical line
    if (found & HasTimeMark) {
        static const QRegularExpression re = rules::regex(QStringLiteral("\\x{15}.*"));
        strip(s, re);
    }
    // 9: the marker behind a special word form
    if (found & HasAt) {
        static const QRegularExpression re = rules::regex(QStringLiteral("@[^ ]+"));
        strip(s, re);
    }
    markup_steps(s, found);
    return s;
}

QString Wendrel::remove_markup(const QString &line)
{
    QString s = line;
    markup_steps(s, scan(s));
    return s;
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

bool Wendrel::validate_input(const QString &text)
{
    if (text.trimmed().isEmpty())
        return true;
    bool negative = false;
    return whole_number_digits(text, negative).has_value();
}

std::optional<std::int64_t> Wendrel::to_whole(const QString &text)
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

#pragma once
// Rules shared by every analysis: how result numbers are written, how
// regular expressions are built and applied, and how transcript files are
// decoded. One home for each, so that all analyses agree to the last digit.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <variant>

namespace rules {

// ---- Numbers -------------------------------------------------------------

// Shortest decimal text that reads back as the same double, always with a
// point and a digit after it ("3.0", "1.667", "0.1"); exponent form with a
// sign and at least two exponent digits outside [1e-4, 1e16) ("5e-05").
QString shortest(double value);

// The exact value of `value` taken to the nearest multiple of 10^-places,
// an exact tie going to the even last digit (2.0625 -> 2.062 at 3 places).
double round_half_even(double value, int places);

// Fixed-point text with exactly `places` digits after the point (none and
// no point for 0 places): the decimal nearest to the exact value of the
// double, an exact tie going to the even last digit ("64.000", "0.050").
// "nan", "inf" and "-inf" as shortest writes them.
QString fixed(double value, int places);

// A result figure that is either a whole number ("0", "12") or a real
// number written in the shortest form ("0.0", "2.5").
struct Figure {
    std::variant<std::int64_t, double> value{std::int64_t{0}};

    Figure() = default;
    Figure(std::int64_t whole) : value(whole) {}
    Figure(int whole) : value(std::int64_t{whole}) {}
    Figure(double real) : value(real) {}

    bool is_whole() const { return std::holds_alternative<std::int64_t>(value); }
    double as_double() const;
    QString text() const;
    bool operator==(const Figure &other) const = default;
};

// Sample standard deviation (divisor n - 1) rounded to 3 places with ties
// to even: the whole number 0 for fewer than two values, else a real number
// (so equal values give 0.0). Whole-number data is summed exactly.
Figure stdev3(const QList<std::int64_t> &values);
Figure stdev3(const QList<double> &values);

// ---- Regular expressions -------------------------------------------------

// A pattern with Unicode-aware classes ("\s" is any Unicode white space).
// Compile once and keep it. A pattern from user input may be invalid: check
// it with require_valid before use.
QRegularExpression regex(const QString &pattern,
                         QRegularExpression::PatternOptions extra = {});

struct PatternError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws PatternError naming the pattern and the engine's message when the
// pattern does not compile.
void require_valid(const QRegularExpression &re);

// "match": the pattern must match starting at the first character.
QRegularExpressionMatch match(const QRegularExpression &re, const QString &text);
bool matches_at_start(const QRegularExpression &re, const QString &text);

// "search": the first match anywhere.
bool contains(const QRegularExpression &re, const QString &text);

// White space as the patterns' "\s" has it: the Unicode white-space
// characters (TAB and the line breaks included) and U+180E, which the
// engine counts too. For scanners that stand in for a pattern.
inline bool is_space(QChar ch)
{
    const char16_t c = ch.unicode();
    if (c < 0x80)
        return c == u' ' || (c >= 0x09 && c <= 0x0D);
    return c == 0x180E || ch.isSpace();
}

// Replace every non-overlapping match, left to right; "\1" in the
// replacement stands for the first group's text.
QString sub(const QRegularExpression &re, const QString &replacement, const QString &text);

// Split at every match, keeping empty pieces (also at either end).
QStringList split(const QRegularExpression &re, const QString &text);

// ---- Text files ----------------------------------------------------------

// A failure to read or decode a text file; what() says what and where.
// `file` and `problem` (what is wrong, without the file's name) hold the
// two apart for a message that names the file already.
struct TextFileError : std::runtime_error {
    using std::runtime_error::runtime_error;
    TextFileError(const QString &file_, const QString &problem_, const QString &text)
        : std::runtime_error(text.toStdString()), file(file_), problem(problem_)
    {
    }
    QString file;
    QString problem;
};

// Byte offset of the first byte that is not part of a well-formed UTF-8
// sequence, or -1 when all of `bytes` is valid (overlong forms, surrogates
// and code points above U+10FFFF are invalid).
qsizetype first_invalid_utf8(const QByteArray &bytes);

// Decodes UTF-8 strictly; a byte-order mark at the very start is dropped
// (one elsewhere stays). Throws TextFileError naming `source`, the byte
// offset and the line number of the first invalid byte.
QString decode_utf8(const QByteArray &bytes, const QString &source);

// The failure decode_utf8 reports for the invalid byte at `offset`: it names
// `source`, the byte, its offset and its line (universal line ends).
TextFileError invalid_utf8(QByteArrayView bytes, qsizetype offset, const QString &source);

// Splits text into lines with universal line ends: LF, CR LF and a lone CR
// each end a line and become "\n", which stays at the end of its line; the
// last line has none when the text does not end with a line end. Empty text
// gives no lines.
QStringList split_lines_keep_ends(const QString &text);

// Reads a whole file; throws TextFileError when it cannot be opened or read.
QByteArray read_file(const QString &path);

// read_file + decode_utf8.
QString read_utf8_text(const QString &path);

// ---- Errors --------------------------------------------------------------

// The text of a caught exception: what() of a std::exception (read as
// UTF-8), "unknown error" for anything else.
QString error_text(std::exception_ptr error);

// The same for a message that names `file` already: a TextFileError about
// that file gives only what is wrong with it.
QString error_text(std::exception_ptr error, const QString &file);

// The rank of a UTF-16 unit in the order of code points: surrogates (the
// units of code points above U+FFFF) after every other unit. Ranks fit in
// 16 bits.
inline char16_t code_point_rank(char16_t unit)
{
    if (unit >= 0xE000)
        return static_cast<char16_t>(unit - 0x800);
    if (unit >= 0xD800)
        return static_cast<char16_t>(unit + 0x2000);
    return unit;
}

// True when `a` comes before `b` in the order of their Unicode code points
// (not of their UTF-16 units); a text comes before the longer ones it
// starts.
inline bool code_point_less(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    const char16_t *x = a.utf16();
    const char16_t *y = b.utf16();
    for (qsizetype i = 0; i < n; ++i)
        if (x[i] != y[i])
            return code_point_rank(x[i]) < code_point_rank(y[i]);
    return a.size() < b.size();
}

} // namespace rules

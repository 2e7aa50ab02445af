// The shared text rules: number forms, the regular-expression conventions
// and the reading and decoding of transcript files.

#include "TextRules.h"

#include "Utf8.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace rules {

// Writes and rounds result numbers, applies regular expressions under shared conventions, reads
// transcript files as strict UTF-8 and turns caught exceptions into message text. A standard
// deviation goes through round_half_even into a Figure, whose text comes from shortest when it is
// a real number. A file goes from read_file to decode_utf8, which checks the bytes with
// first_invalid_utf8 before it decodes them and throws what invalid_utf8 builds. The functions
// keep no state between calls.
__extension__ using int128 = __int128;

// ---- Numbers -------------------------------------------------------------

QString shortest(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");

    // The shortest round-trip digits, in scientific form: [-]d[.ddd]e[+-]xx
    char buf[64];
    // Shortest round-trip form needs at most 17 digits, a sign, a point and an exponent, so the
    // buffer cannot run out and res.ec is not looked at.
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string sci(buf, res.ptr);

    bool negative = false;
    std::size_t pos = 0;
    if (sci[0] == '-') {
        negative = true;
        pos = 1;
    }
    const std::size_t epos = sci.find('e');
    std::string digits;
    // Collects the digits without the point, so that it can be placed anew: 1.667 gives "1667"
    // with exponent 0.
    for (std::size_t i = pos; i < epos; ++i)
        if (sci[i] != '.')
            digits += sci[i];
    const int exponent = std::atoi(sci.c_str() + epos + 1);

    std::string out = negative ? "-" : "";
    // Plain notation for these exponents only: 0.0001 stays plain, while 0.00005 (exponent -5)
    // becomes "5e-05" below.
    if (exponent >= -4 && exponent < 16) {
        if (exponent < 0) {
            out += "0.";
            // 0.05 has digits "5" and exponent -2, so one zero follows the point before the
            // digits.
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out += digits;
        } else {
            const std::size_t intDigits = static_cast<std::size_t>(exponent) + 1;
            // The digits may end before the units place: 1200 has digits "12" and four integer
            // places, so two zeros and ".0" are added.
            if (digits.size() <= intDigits) {
                out += digits;
                out.append(intDigits - digits.size(), '0');
                out += ".0";
            } else {
                out += digits.substr(0, intDigits);
                out += '.';
                out += digits.substr(intDigits);
            }
        }
    } else {
        out += digits.substr(0, 1);
        if (digits.size() > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += 'e';
        out += exponent < 0 ? '-' : '+';
        const int mag = std::abs(exponent);
        if (mag < 10)
            out += '0';
        out += std::to_string(mag);
    }
    return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

QString fixed(double value, int places)
{
    if (!std::isfinite(value))
        return shortest(value);
    // to_chars with a precision works on the exact binary value and breaks
    // exact ties to even. The largest double has 309 integer digits.
    char buf[1100];
    // With places held to 0 to 700, the longest text is a sign, 309 digits, a point and 700 more,
    // 1011 characters, which fits the buffer.
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, std::clamp(places, 0, 700));
    return QString::fromLatin1(buf, res.ptr - buf);
}

double round_half_even(double value, int places)
{
    if (!std::isfinite(value))
        return value;
    // to_chars with a precision works on the exact binary value and breaks
    // exact ties to even, which is the rule; reading the text back gives the
    // double nearest to the rounded decimal.
    char buf[512];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, places);
    // A large places value can make the text outgrow the buffer; the value then comes back
    // unrounded.
    if (res.ec != std::errc())
        return value;
    double rounded = 0.0;
    // The sign is kept even when everything rounds away: -0.0001 at 3 places is read back from
    // "-0.000" as negative zero.
    std::from_chars(buf, res.ptr, rounded);
    return rounded;
}

double Figure::as_double() const
{
    // A whole number beyond 2^53 may lose its last digits in the conversion.
    return is_whole() ? static_cast<double>(std::get<std::int64_t>(value)) : std::get<double>(value);
}

QString Figure::text() const
{
    if (is_whole())
        return QString::number(std::get<std::int64_t>(value));
    return shortest(std::get<double>(value));
}

Figure stdev3(const QList<std::int64_t> &values)
{
    const qsizetype n = values.size();
    if (n < 2)
        return Figure(std::int64_t{0});
    // The square of a 64-bit value can need 126 bits, hence the wider sums.
    int128 sum = 0;
    int128 sumSquares = 0;
    for (std::int64_t v : values) {
        sum += v;
        // The cast comes before the product; without it the multiplication would be done in 64
        // bits and could overflow.
        sumSquares += static_cast<int128>(v) * v;
    }
    // n * sum of squared deviations, exactly: n*Sx2 - Sx^2
    const int128 scaled = static_cast<int128>(n) * sumSquares - sum * sum;
    // The only division comes after the exact sums. For 1, 2, 4: scaled is 3 * 21 - 7 * 7 = 14,
    // divided by 3 * 2 gives 2.333, and the root rounds to 1.528.
    const double variance = static_cast<double>(scaled) / (static_cast<double>(n) * static_cast<double>(n - 1));
    return Figure(round_half_even(std::sqrt(variance), 3));
}

Figure stdev3(const QList<double> &values)
{
    const qsizetype n = values.size();
    if (n < 2)
        return Figure(std::int64_t{0});
    double sum = 0.0;
    for (double v : values)
        sum += v;
    // Real values take two passes, since the deviations need the finished mean: 0.5 and 1.5 have
    // mean 1, squares summing to 0.5, and give 0.707.
    const double mean = sum / static_cast<double>(n);
    double squares = 0.0;
    for (double v : values)
        squares += (v - mean) * (v - mean);
    return Figure(round_half_even(std::sqrt(squares / static_cast<double>(n - 1)), 3));
}

// ---- Regular expressions -------------------------------------------------

QRegularExpression regex(const QString &pattern, QRegularExpression::PatternOptions extra)
{
    // Does not throw on a bad pattern; the object is merely invalid until require_valid is asked.
    return QRegularExpression(pattern, QRegularExpression::UseUnicodePropertiesOption | extra);
}

void require_valid(const QRegularExpression &re)
{
    if (!re.isValid())
        throw PatternError(QStringLiteral("invalid pattern \"%1\": %2 at offset %3")
                               .arg(re.pattern(), re.errorString())
                               .arg(re.patternErrorOffset())
                               .toStdString());
}

QRegularExpressionMatch match(const QRegularExpression &re, const QString &text)
{
    // Anchors only the start: the match may end before the text does.
    return re.match(text, 0, QRegularExpression::NormalMatch,
                    QRegularExpression::AnchorAtOffsetMatchOption);
}

bool matches_at_start(const QRegularExpression &re, const QString &text)
{
    return match(re, text).hasMatch();
}

bool contains(const QRegularExpression &re, const QString &text)
{
    return re.match(text).hasMatch();
}

QString sub(const QRegularExpression &re, const QString &replacement, const QString &text)
{
    // QString::replace works in place, so it is given a copy.
    QString result = text;
    result.replace(re, replacement);
    return result;
}

QStringList split(const QRegularExpression &re, const QString &text)
{
    // A text without a match comes back as one piece.
    return text.split(re, Qt::KeepEmptyParts);
}

// ---- Text files ----------------------------------------------------------

qsizetype first_invalid_utf8(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        // Runs of ASCII, eight bytes at a time.
        while (i + 8 <= n) {
            std::uint64_t chunk;
            // memcpy, because p + i need not be aligned for a 64-bit read.
            std::memcpy(&chunk, p + i, sizeof chunk);
            // A set top bit in any of the eight bytes means a non-ASCII byte among them.
            if (chunk & 0x8080808080808080ULL)
                break;
            i += 8;
        }
        if (i >= n)
            break;
        // Steps singly over ASCII that precedes a non-ASCII byte in the block, or that is left in
        // a tail of fewer than eight.
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        // A length of 0 marks an invalid sequence, and the offset returned is where that sequence
        // starts.
        const int length = utf8::sequence_length(p + i, n - i);
        if (length == 0)
            return i;
        i += length;
    }
    return -1;
}

TextFileError invalid_utf8(QByteArrayView bytes, qsizetype offset, const QString &source)
{
    qsizetype line = 1;
    for (qsizetype i = 0; i < offset; ++i) {
        const char c = bytes[i];
        if (c == '\n' || (c == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n')))
            ++line;
    }
    // `offset` must lie inside `bytes`, as the byte there is read for the message.
    const QString where = QStringLiteral("byte 0x%1 at offset %2 (line %3)")
                              .arg(static_cast<unsigned char>(bytes[offset]), 2, 16, QLatin1Char('0'))
                              .arg(offset)
                              .arg(line);
    return TextFileError(source, QStringLiteral("it is not valid UTF-8: ") + where,
                         source + QStringLiteral(" is not valid UTF-8: ") + where);
}

QString decode_utf8(const QByteArray &bytes, const QString &source)
{
    // Checked first because the decoder would put replacement characters for invalid bytes instead
    // of failing.
    const qsizetype bad = first_invalid_utf8(bytes);
    if (bad >= 0)
        throw invalid_utf8(bytes, bad, source);
    // Keep every mark while decoding, then drop exactly one leading mark.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder(bytes);
    // The three bytes of the mark decode to one UTF-16 unit, so one is removed; a second mark
    // right after it stays.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 1);
    return text;
}

QStringList split_lines_keep_ends(const QString &text)
{
    QStringList lines;
    if (text.isEmpty())
        return lines;
    // CR LF and a lone CR become LF first; most transcripts have neither.
    QString unified;
    const QString *source = &text;
    if (text.contains(u'\r')) {
        unified = text;
        // CR LF must go first: replacing lone CRs before it would turn each CR LF into two line
        // ends.
        unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        unified.replace(u'\r', u'\n');
        source = &unified;
    }
    const qsizetype n = source->size();
    lines.reserve(source->count(u'\n') + 1);
    qsizetype start = 0;
    while (start < n) {
        const qsizetype lf = source->indexOf(u'\n', start);
        // The LF belongs to its line. After a final LF, start equals n and the loop ends, so no
        // empty last line is added.
        const qsizetype end = lf < 0 ? n : lf + 1;
        lines.append(source->mid(start, end - start));
        start = end;
    }
    return lines;
}

QByteArray read_file(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TextFileError(path, QStringLiteral("it cannot be opened: ") + file.errorString(),
                            QStringLiteral("cannot open %1: %2").arg(path, file.errorString()));
    QByteArray bytes = file.readAll();
    // readAll reports no failure by itself, so the error state is checked before the bytes are
    // handed on.
    if (file.error() != QFileDevice::NoError)
        throw TextFileError(path, QStringLiteral("it cannot be read: ") + file.errorString(),
                            QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    return bytes;
}

QString read_utf8_text(const QString &path)
{
    // The path also serves as the source name, so decoding errors carry it in `file`, which
    // error_text compares.
    return decode_utf8(read_file(path), path);
}

// ---- Errors --------------------------------------------------------------

QString error_text(std::exception_ptr error)
{
    try {
        // Rethrowing is how the type behind the pointer is found; `error` must not be null.
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

QString error_text(std::exception_ptr error, const QString &file)
{
    try {
        std::rethrow_exception(error);
    } catch (const TextFileError &e) {
        // An error built from a message alone has an empty `problem`; it, like one about another
        // file, falls through to the full text.
        if (!e.problem.isEmpty() && e.file == file)
            return e.problem;
    } catch (...) {
    }
    return error_text(error);
}

} // namespace rules

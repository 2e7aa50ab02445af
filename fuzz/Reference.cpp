#include "Reference.h"

#include "TextRules.h"

#include <QRegularExpression>

namespace reference {

QStringList normalize_lines(const QStringList &lines)
{
    QStringList result;
    bool continues_kept = false; // the last line that was not a continuation was kept
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1Char('@'))) {
            continues_kept = false;
        } else if (line.startsWith(QLatin1Char('\t'))) {
            if (continues_kept)
                result.last() = result.last() + QLatin1Char(' ') + line.mid(1);
        } else {
            result.append(line);
            continues_kept = true;
        }
    }
    return result;
}

namespace {

const QRegularExpression &re(int step)
{
    static const QRegularExpression patterns[] = {
        rules::regex(QStringLiteral(R"(\s+[\.\?!]\s*$)")),                 // 1
        rules::regex(QStringLiteral(R"(\s+[\.\?!]\s*.*\s*$)")),            // 2
        rules::regex(QStringLiteral(R"([^\s]+\s+\[:([^\]]*)\])")),         // 3, use_postcodes
        rules::regex(QStringLiteral(R"(\[:[^\]]*\])")),                    // 3
        rules::regex(QStringLiteral(R"(\[=[^\]]*\])")),                    // 4
        rules::regex(QStringLiteral(R"(\[\?[^\]]*\])")),                   // 5
        rules::regex(QStringLiteral(R"(\[\*[^\]]*\])")),                   // 6
        rules::regex(QStringLiteral("[\u2039\u203A]")),                    // 7
        rules::regex(QStringLiteral(R"(\x15.*)")),                         // 8
        rules::regex(QStringLiteral(R"(@[^ ]+)")),                         // 9
        rules::regex(QStringLiteral(R"(\([.:0-9]+\))")),                   // 10
        rules::regex(QStringLiteral(R"(\[[^\]]*\])")),                     // 11
        rules::regex(QStringLiteral(R"((?<!\S)(?:\+|&=)\S*)")),            // 12
        rules::regex(QStringLiteral("(?<!\\S)(?:,|\u2021|\u201E|cm\\|cm|beg\\|beg|end\\|end)(?!\\S)")), // 13
        rules::regex(QStringLiteral("[<>\u201C\u201D^]")),                 // 14
    };
    return patterns[step];
}

QString markup(QString s)
{
    for (int step = 10; step <= 14; ++step)
        s = rules::sub(re(step), QString(), s);
    return s;
}

} // namespace

QString normalize_line(const QString &line, bool use_postcodes)
{
    QString s = line;
    s = rules::sub(re(0), QString(), s);
    s = rules::sub(re(1), QString(), s);
    if (use_postcodes)
        s = rules::sub(re(2), QStringLiteral("\\1"), s);
    else
        s = rules::sub(re(3), QString(), s);
    for (int step = 4; step <= 9; ++step)
        s = rules::sub(re(step), QString(), s);
    return markup(s);
}

QString remove_markup(const QString &line)
{
    return markup(line);
}

} // namespace reference

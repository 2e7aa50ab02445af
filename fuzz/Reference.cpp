#include "Reference.h"

#include "TextRules.h"

#include <QRegularExpression>

#include <algorithm>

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

namespace reference {

namespace {

__extension__ typedef __int128 Wide;

// The label of the counted lines, "%tier:\s*" or "\*speaker:\s*".
QRegularExpression tier_pattern(const QString &main_tier, const QString &sub_tier)
{
    QRegularExpression re = sub_tier != main_tier ? rules::regex(QStringLiteral("%") + sub_tier + QStringLiteral(":\\s*"))
                                                  : rules::regex(QStringLiteral("\\*") + main_tier + QStringLiteral(":\\s*"));
    rules::require_valid(re);
    return re;
}

const QRegularExpression &unintelligible()
{
    static const QRegularExpression re = rules::regex(QStringLiteral("xxx|yyy|www"));
    return re;
}

const QRegularExpression &excluded()
{
    static const QRegularExpression re = rules::regex(QStringLiteral("0|&|\\*|\\-|\\$|\\+"));
    return re;
}

const QRegularExpression &piece_separator()
{
    static const QRegularExpression re = rules::regex(QStringLiteral("[ ~]"));
    return re;
}

bool unintelligible_word(const QString &piece)
{
    return piece == QLatin1String("xxx") || piece == QLatin1String("yyy") || piece == QLatin1String("www");
}

QString without_leading_tab(QString text)
{
    if (text.startsWith(QLatin1Char('\t')))
        text.remove(0, 1);
    return text;
}

} // namespace

Counts calc_mlu(const QStringList &lines, const QString &main_tier, const QString &sub_tier,
                std::int64_t skip, std::int64_t max_utts, bool ignore_unint, bool top5)
{
    static const QRegularExpression suffix = rules::regex(QStringLiteral("-PAST|-PASTP|-PRESP|-PL|-3S|-CP|-SP|-POSS"));
    static const QStringList fillers = {QStringLiteral("co|hm"), QStringLiteral("co|oh"), QStringLiteral("co|uh"),
                                        QStringLiteral("co|ah"), QStringLiteral("co|rah"), QStringLiteral("hm"),
                                        QStringLiteral("oh"), QStringLiteral("uh"), QStringLiteral("ah"),
                                        QStringLiteral("rah")};
    const QRegularExpression speaker = rules::regex(QStringLiteral("\\*") + main_tier);
    rules::require_valid(speaker);
    const QRegularExpression tier_pat = tier_pattern(main_tier, sub_tier);

    std::int64_t utt_num = 0, num_utts = 0, num_morphs = 0;
    bool in_tier = false;
    QList<std::int64_t> counts, tops;
    for (const QString &line : lines) {
        if (rules::matches_at_start(speaker, line)) {
            ++utt_num;
            if (ignore_unint && rules::contains(unintelligible(), line)) {
                in_tier = false;
                continue;
            }
            if (utt_num <= skip) {
                in_tier = false;
                continue;
            }
            if (Wide(utt_num) - Wide(skip) > Wide(max_utts))
                break;
            in_tier = true;
        }
        QString tested = line;
        if (in_tier && rules::matches_at_start(tier_pat, line)) {
            QString text = line;
            text = rules::sub(re(0), QString(), text);
            text = rules::sub(re(1), QString(), text);
            for (int step = 3; step <= 8; ++step)
                text = rules::sub(re(step), QString(), text);
            text = markup(text);
            text = without_leading_tab(rules::sub(tier_pat, QString(), text));
            tested = text;
            std::int64_t mor_count = 0;
            for (const QString &raw : rules::split(piece_separator(), text)) {
                const QString piece = raw.trimmed();
                if (piece.isEmpty() || rules::matches_at_start(excluded(), piece) || fillers.contains(piece)
                    || unintelligible_word(piece))
                    continue;
                mor_count += rules::contains(suffix, piece) ? 2 : 1;
            }
            if (mor_count > 0) {
                if (top5) {
                    if (tops.size() < 5) {
                        tops.append(mor_count);
                    } else {
                        const qsizetype smallest = std::min_element(tops.begin(), tops.end()) - tops.begin();
                        if (mor_count > tops[smallest]) {
                            tops.removeAt(smallest);
                            tops.append(mor_count);
                        }
                    }
                } else {
                    ++num_utts;
                    num_morphs += mor_count;
                    counts.append(mor_count);
                }
            }
        }
        if (tested.startsWith(QLatin1Char('*')) && !tested.startsWith(QLatin1Char('*') + main_tier))
            in_tier = false;
    }
    if (top5) {
        std::int64_t sum = 0;
        for (const std::int64_t c : tops)
            sum += c;
        return Counts{rules::Figure(sum), tops.size(), rules::stdev3(tops)};
    }
    return Counts{rules::Figure(num_morphs), num_utts, rules::stdev3(counts)};
}

Counts calc_mlt(const QStringList &lines, const QString &main_tier, const QString &sub_tier,
                std::int64_t skip, std::int64_t max_utts, bool ignore_unint_words,
                bool ignore_unint_utts, bool ignore_no_words, bool count_ms)
{
    static const QRegularExpression time_span = rules::regex(QStringLiteral("([0-9]+)_([0-9]+)"));
    const QRegularExpression speaker = rules::regex(QStringLiteral("\\*") + main_tier);
    rules::require_valid(speaker);
    const QRegularExpression tier_pat = tier_pattern(main_tier, sub_tier);

    std::int64_t utt_num = 0, mor_count = 0, num_turns = 0, num_morphs = 0;
    bool in_tier = false;
    double ms = 0, tot_ms = 0;
    QList<std::int64_t> word_counts;
    QList<double> second_counts;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        // A left-out or passed-over line counts nothing and ends no turn; the
        // end of the input still ends the open one.
        bool left_out = false;
        if (rules::matches_at_start(speaker, line)) {
            ++utt_num;
            if ((ignore_unint_utts && rules::contains(unintelligible(), line)) || utt_num <= skip) {
                if (i < lines.size() - 1)
                    continue;
                left_out = true;
            } else if (Wide(utt_num) - Wide(skip) > Wide(max_utts)) {
                break;
            } else {
                in_tier = true;
            }
        }
        QString tested = line;
        if (!left_out && in_tier && rules::matches_at_start(tier_pat, line)) {
            if (count_ms) {
                const QRegularExpressionMatch m = time_span.match(line);
                if (m.hasMatch()) {
                    bool ok1 = false, ok2 = false;
                    const qlonglong start = m.captured(1).toLongLong(&ok1);
                    const qlonglong end = m.captured(2).toLongLong(&ok2);
                    // Runs too long for 64 bits are no time mark.
                    if (ok1 && ok2)
                        ms += static_cast<double>(end - start) / 1000.0;
                }
            }
            const QString text = without_leading_tab(rules::sub(tier_pat, QString(), normalize_line(line, false)));
            tested = text;
            for (const QString &raw : rules::split(piece_separator(), text)) {
                const QString piece = raw.trimmed();
                if (piece.isEmpty() || rules::matches_at_start(excluded(), piece))
                    continue;
                if (ignore_unint_words && unintelligible_word(piece))
                    continue;
                ++mor_count;
            }
        }
        const bool other = tested.startsWith(QLatin1Char('*')) && !tested.startsWith(QLatin1Char('*') + main_tier);
        if (other || i == lines.size() - 1) {
            if (in_tier && (mor_count > 0 || !ignore_no_words)) {
                if (count_ms) {
                    if (ms != 0) {
                        ++num_turns;
                        tot_ms += ms;
                        second_counts.append(ms);
                    }
                } else {
                    ++num_turns;
                    num_morphs += mor_count;
                    word_counts.append(mor_count);
                }
            }
            ms = 0;
            mor_count = 0;
            in_tier = false;
        }
    }
    if (count_ms)
        return Counts{num_turns ? rules::Figure(rules::round_half_even(tot_ms, 3)) : rules::Figure(0), num_turns,
                      rules::stdev3(second_counts)};
    return Counts{rules::Figure(num_morphs), num_turns, rules::stdev3(word_counts)};
}

} // namespace reference

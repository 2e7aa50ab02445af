// The plain regular-expression forms of the text rules and of the
// analyses' counting, which the fuzz targets compare the application with.

#include "Reference.h"

#include "TextRules.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace reference {

// Drops header lines and joins continuation lines to the line before them: "*CHI:\tgo" and "\ton
// ." become "*CHI:\tgo on .", the tab replaced by a blank. A continuation of a dropped header goes
// with it, and so does a tab line at the very start. The flag therefore also keeps last() from
// being called on an empty list.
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

// The index counts from 0, while the numbers beside the patterns name steps. The two agree from
// index 3 on; below that, index 0 is step 1, index 1 is step 2 and index 2 is the postcode form of
// step 3. A pattern put in between shifts every loop that runs over these indexes.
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
        rules::regex(QStringLiteral("(?<!\\S)(?:,|\u2021|\u201E|cm\\|cm|beg\\|beg|end\\|end|[0-9]+\\|[0-9]+\\|(?:PUNCT|LP))(?!\\S)")), // 13
        rules::regex(QStringLiteral("[<>\u201C\u201D^]")),                 // 14
    };
    return patterns[step];
}

// The order matters: tokens are removed before the scope brackets. In "<&=laughs>" the "&="
// follows "<" and so does not start a token at step 12; step 14 then takes the brackets away and
// "&=laughs" stays. With the two swapped, the token would go as well.
QString markup(QString s)
{
    for (int step = 10; step <= 14; ++step)
        s = rules::sub(re(step), QString(), s);
    return s;
}

} // namespace

QString normalize_line(const QString &line, bool use_postcodes, bool remove_special_forms)
{
    QString s = line;
    // Takes off only a terminator that ends the line and has white space before it. The next step
    // cuts from the first such mark to the end, whatever follows: "go home . [+ bch]" passes this
    // step unchanged and becomes "go home" in the next.
    s = rules::sub(re(0), QString(), s);
    s = rules::sub(re(1), QString(), s);
    // With postcodes the replacement takes the place of the word before it: "gonna [: going to]"
    // gives " going to", the blank after the colon included. Without them only the bracket goes
    // and "gonna " stays. Step 11 in markup would remove the bracket with its text, so this has to
    // come first.
    if (use_postcodes)
        s = rules::sub(re(2), QStringLiteral("\\1"), s);
    else
        s = rules::sub(re(3), QString(), s);
    // Step 8 cuts everything from the first \x15 on. Step 9 is the optional one: it removes an "@"
    // and what follows up to the next blank, so "dog@o" becomes "dog" only when special forms are
    // to go.
    for (int step = 4; step <= 9; ++step)
        if (step < 9 || remove_special_forms)
            s = rules::sub(re(step), QString(), s);
    return markup(s);
}

// Only steps 10 to 14: terminators, "@" endings and text after \x15 are left in place.
QString remove_markup(const QString &line)
{
    return markup(line);
}

} // namespace reference

namespace reference {

namespace {

// Wide enough for the difference of any two 64-bit numbers. With a skip at the lower extreme,
// utt_num - skip would overflow in std::int64_t, which is undefined behaviour.
__extension__ typedef __int128 Wide;

// The label of the counted lines, "%tier:\s*" or "\*speaker:\s*".
QRegularExpression tier_pattern(const QString &main_tier, const QString &sub_tier)
{
    // Equal codes mean that the speaker's own line is counted; otherwise it is a dependent tier.
    // The codes go in unescaped and act as patterns, so "m.r" also matches "%mor:". Such a code
    // may form an invalid pattern, hence the check before it is used.
    QRegularExpression re = sub_tier != main_tier ? rules::regex(QStringLiteral("%") + sub_tier + QStringLiteral(":\\s*"))
                                                  : rules::regex(QStringLiteral("\\*") + main_tier + QStringLiteral(":\\s*"));
    rules::require_valid(re);
    return re;
}

// Searched for anywhere in a line, so a longer word that contains "xxx" is a hit too.
// unintelligible_word below asks for the whole piece instead.
const QRegularExpression &unintelligible()
{
    static const QRegularExpression re = rules::regex(QStringLiteral("xxx|yyy|www"));
    return re;
}

// Used with matches_at_start, so only the first character of a piece counts: "&uh" and "0is" are
// left out, while "n|dog-PL" stays although it holds a "-".
const QRegularExpression &excluded()
{
    static const QRegularExpression re = rules::regex(QStringLiteral("0|&|\\*|\\-|\\$|\\+"));
    return re;
}

// The "~" separates joined items, so "pro|it~v|be" counts as two pieces.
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

// A speaker line opens the tier, and the matching tier lines after it are counted until another
// speaker's line closes it. The result holds the sum, the number of counted utterances and the
// deviation; the mean is not worked out here.
Counts calc_mlu(const QStringList &lines, const QString &main_tier, const QString &sub_tier,
                std::int64_t skip, std::int64_t max_utts, bool ignore_unint, bool top5)
{
    static const QRegularExpression suffix = rules::regex(QStringLiteral("-PAST|-PASTP|-PRESP|-PL|-3S|-CP|-SP|-POSS"));
    static const QStringList fillers = {QStringLiteral("co|hm"), QStringLiteral("co|oh"), QStringLiteral("co|uh"),
                                        QStringLiteral("co|ah"), QStringLiteral("co|rah"), QStringLiteral("hm"),
                                        QStringLiteral("oh"), QStringLiteral("uh"), QStringLiteral("ah"),
                                        QStringLiteral("rah")};
    // There is no colon after the code, so the speaker "CH" also takes the lines of "*CHI:".
    const QRegularExpression speaker = rules::regex(QStringLiteral("\\*") + main_tier);
    rules::require_valid(speaker);
    const QRegularExpression tier_pat = tier_pattern(main_tier, sub_tier);

    std::int64_t utt_num = 0, num_utts = 0, num_morphs = 0;
    bool in_tier = false;
    QList<std::int64_t> counts, tops;
    for (const QString &line : lines) {
        if (rules::matches_at_start(speaker, line)) {
            // Every line of the speaker is numbered, those left out as unintelligible too, so skip
            // and maximum refer to places in the transcript and not to counted utterances.
            ++utt_num;
            if (ignore_unint && rules::contains(unintelligible(), line)) {
                // Closing the tier also leaves out the dependent lines below this one; the
                // continue alone would still let them be counted for the utterance before.
                in_tier = false;
                continue;
            }
            if (utt_num <= skip) {
                in_tier = false;
                continue;
            }
            // With skip 2 and maximum 3 the utterances 3, 4 and 5 are counted; the sixth gives 6 -
            // 2 = 4, more than 3, and ends the reading.
            if (Wide(utt_num) - Wide(skip) > Wide(max_utts))
                break;
            in_tier = true;
        }
        QString tested = line;
        if (in_tier && rules::matches_at_start(tier_pat, line)) {
            QString text = line;
            // The same steps as normalize_line without postcodes and without step 9, so endings
            // with "@" stay on the words. The label is removed after the cleaning.
            text = rules::sub(re(0), QString(), text);
            text = rules::sub(re(1), QString(), text);
            for (int step = 3; step <= 8; ++step)
                text = rules::sub(re(step), QString(), text);
            text = markup(text);
            text = without_leading_tab(rules::sub(tier_pat, QString(), text));
            // The test at the end of the loop then sees the cleaned text without its label in
            // place of the raw line.
            tested = text;
            std::int64_t mor_count = 0;
            for (const QString &raw : rules::split(piece_separator(), text)) {
                const QString piece = raw.trimmed();
                if (piece.isEmpty() || rules::matches_at_start(excluded(), piece) || fillers.contains(piece)
                    || unintelligible_word(piece))
                    continue;
                mor_count += rules::contains(suffix, piece) ? 2 : 1;
            }
            // An utterance with no countable piece is not an utterance with zero: it does not
            // enter the number of utterances or the deviation.
            if (mor_count > 0) {
                if (top5) {
                    if (tops.size() < 5) {
                        tops.append(mor_count);
                    } else {
                        // Holds the five largest counts. Only a strictly larger one replaces the
                        // smallest: from 3, 4, 5, 6, 7 a new 5 removes the 3, while another 3
                        // changes nothing.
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
        // A plain text comparison, whereas the speaker was matched as a pattern. With the code
        // "C.I" and the tier "mor", a line "*CHI:" opens the tier above and closes it again here.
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

// Counts by turn: pieces or seconds add up over the lines of the speaker until another speaker's
// line or the last line of the input closes the turn. count_ms decides which of the two is
// returned.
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
                // The last line may not be passed over by continue, because the closing step
                // further down has to see it. It goes on marked as left out, which keeps it from
                // being counted. Unlike in calc_mlu, in_tier keeps its value.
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
                // Read from the raw line, since normalize_line cuts everything from \x15 on. Only
                // the first mark of a line is used: "1500_4000" adds 2.5, so `ms` and `tot_ms`
                // hold seconds.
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
        // Either another speaker or the end of the input closes the turn. The last line has been
        // counted above, so it still belongs to the turn it closes.
        if (other || i == lines.size() - 1) {
            // Without ignore_no_words a turn in which no piece was counted still counts as a turn
            // of length zero and lowers the mean.
            if (in_tier && (mor_count > 0 || !ignore_no_words)) {
                if (count_ms) {
                    // A turn without a time, or whose times add up to zero, is not a turn when
                    // time is measured.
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
            // Runs for another speaker's turn as well, so nothing carries over. The next line of
            // the counted speaker opens the tier again.
            ms = 0;
            mor_count = 0;
            in_tier = false;
        }
    }
    // Rounded once, after all turns are added, so that the rounding does not build up. Without
    // turns the figure is a whole 0.
    if (count_ms)
        return Counts{num_turns ? rules::Figure(rules::round_half_even(tot_ms, 3)) : rules::Figure(0), num_turns,
                      rules::stdev3(second_counts)};
    return Counts{rules::Figure(num_morphs), num_turns, rules::stdev3(word_counts)};
}

} // namespace reference

// ---- Length tables and comparison match --------------------------------------

namespace reference {

namespace {

QString trim_ws(const QString &text)
{
    static const QRegularExpression ends = rules::regex(QStringLiteral("^\\s+|\\s+$"));
    return rules::sub(ends, QString(), text);
}

bool only_ws(const QString &text)
{
    static const QRegularExpression re = rules::regex(QStringLiteral("^\\s*$"));
    // "$" also matches before a final line break, which is white space too.
    return rules::matches_at_start(re, text);
}

// Zero and negative numbers mean no maximum. length_table_lines applies this again because it is
// also given the maximum as the caller holds it; a second pass changes nothing.
std::optional<std::int64_t> effective(std::optional<std::int64_t> maximum)
{
    if (maximum && *maximum <= 0)
        return std::nullopt;
    return maximum;
}

// All lengths above the maximum share one column: with maximum 7 a length of 7 stays 7, while 8
// and 12 both become 8. The addition cannot overflow, as it is reached only when a larger length
// exists.
std::int64_t capped(std::int64_t length, std::optional<std::int64_t> maximum)
{
    return maximum && length > *maximum ? *maximum + 1 : length;
}

// The code of a speaker line, or a null text.
QString length_speaker(const QString &line)
{
    static const QRegularExpression re = rules::regex(QStringLiteral("\\*([A-Z]+):"));
    const QRegularExpressionMatch m = rules::match(re, line);
    return m.hasMatch() ? m.captured(1) : QString();
}

// Splits at blanks and at "_", so "New_York" is two words. Without `unint` the pieces xxx, yyy and
// www are dropped first, and only when they stand alone between white space.
QStringList utterance_words(const QString &line, const QString &code, bool unint)
{
    // One compiled pattern per code (codes repeat on every line).
    static QHash<QString, QRegularExpression> labels;
    auto label = labels.constFind(code);
    if (label == labels.cend()) {
        // Bounds the cache, which lives as long as the program: past 1000 patterns it is emptied
        // and filled anew. The iterator is invalid after the clear, but the insert below sets it
        // again.
        if (labels.size() > 1000)
            labels.clear();
        label = labels.insert(code, rules::regex(QStringLiteral("\\*") + code + QStringLiteral(":\\s")));
    }
    QString text = rules::sub(*label, QString(), line);
    // The blank in front lets rules that need white space before a mark work at the start of the
    // text. An utterance that is only "." becomes " .", which step 1 removes; without the blank
    // the "." would be counted as a word.
    text = normalize_line(QLatin1Char(' ') + text, false);
    if (!unint) {
        static const QRegularExpression runs = rules::regex(QStringLiteral("\\s+"));
        QString kept;
        for (const QString &piece : rules::split(runs, text))
            if (!unintelligible_word(piece))
                kept += piece + QLatin1Char(' ');
        text = trim_ws(kept);
    }
    static const QRegularExpression separators = rules::regex(QStringLiteral("[ _]"));
    QStringList words;
    for (const QString &piece : rules::split(separators, text))
        if (!only_ws(piece))
            words.append(piece);
    return words;
}

// Codes and rows grow together and share their index. A speaker gets a row at the first line, even
// if nothing of it is ever counted, and the rows keep the order of first appearance.
void add_code(LengthTable &t, const QString &code)
{
    if (!t.codes.contains(code)) {
        t.codes.append(code);
        t.rows.append(std::map<std::int64_t, std::int64_t>());
    }
}

// The code must have been added before, or indexOf gives -1 and the row lookup goes wrong. A
// length met for the first time starts at 0.
void count(LengthTable &t, const QString &code, std::int64_t length)
{
    ++t.rows[t.codes.indexOf(code)][length];
}

LengthTable word_lengths(const QStringList &lines, std::optional<std::int64_t> maximum)
{
    LengthTable t;
    for (const QString &line : lines) {
        const QString code = length_speaker(line);
        if (code.isNull())
            continue;
        add_code(t, code);
        for (const QString &word : utterance_words(line, code, false)) {
            // Measured in code points, not in UTF-16 units, so a character outside the basic plane
            // counts as 1 and not as 2. Unintelligible words are dropped here whatever the
            // caller's `unint` says.
            const std::int64_t length = capped(word.toUcs4().size(), maximum);
            if (length > 0)
                count(t, code, length);
        }
    }
    return t;
}

LengthTable utt_lengths(const QStringList &lines, std::optional<std::int64_t> maximum, bool unint)
{
    LengthTable t;
    for (const QString &line : lines) {
        const QString code = length_speaker(line);
        if (code.isNull())
            continue;
        add_code(t, code);
        const std::int64_t length = capped(utterance_words(line, code, unint).size(), maximum);
        // An utterance with no words left gets no column; its speaker has a row all the same.
        if (length > 0)
            count(t, code, length);
    }
    return t;
}

// Turns: runs of speaker lines of one code; `measure` gives what a line
// adds to its turn.
template <class Measure>
LengthTable turn_lengths(const QStringList &lines, std::optional<std::int64_t> maximum, Measure measure)
{
    LengthTable t;
    QString open;
    std::int64_t length = 0;
    // The cap is applied to the whole turn, not to the single lines: with maximum 5, lines of 3
    // and 4 words make a turn of 7, entered under 6. A turn without any words is left out.
    const auto close = [&] {
        if (!open.isNull() && length > 0)
            count(t, open, capped(length, maximum));
    };
    for (const QString &line : lines) {
        const QString code = length_speaker(line);
        if (code.isNull())
            continue;
        add_code(t, code);
        // `open` starts as a null text, so the first speaker line takes the other branch, where
        // close has nothing to count yet. Lines without a speaker code were passed over and do not
        // end a turn.
        if (code == open) {
            length += measure(line, code);
        } else {
            close();
            open = code;
            length = measure(line, code);
        }
    }
    // No change of speaker follows the last turn, so it is counted here.
    close();
    return t;
}

// Pads on the left to six places, "12" getting four blanks. Longer text is kept whole, and the
// lower bound of 0 keeps the number of blanks from going negative.
QString field6(const QString &text)
{
    return QString(std::max<qsizetype>(0, 6 - text.size()), QLatin1Char(' ')) + text;
}

} // namespace

LengthTables lengths(const QStringList &lines, std::optional<std::int64_t> maximum, bool unint)
{
    // Made plain once for all four tables, so that a maximum of 0 does not put every length into
    // column 1.
    maximum = effective(maximum);
    LengthTables t;
    t.words = word_lengths(lines, maximum);
    t.utts = utt_lengths(lines, maximum, unint);
    t.turn_utts = turn_lengths(lines, maximum, [](const QString &, const QString &) { return std::int64_t{1}; });
    t.turn_words = turn_lengths(lines, maximum, [unint](const QString &line, const QString &code) {
        return static_cast<std::int64_t>(utterance_words(line, code, unint).size());
    });
    return t;
}

QStringList length_table_lines(const LengthTable &table, std::optional<std::int64_t> maximum, const QString &do_tier)
{
    maximum = effective(maximum);
    // The widest length over all speakers, even when do_tier prints only one of them, so a
    // speaker's row can end in columns of zeros.
    std::int64_t columns = 0;
    for (const auto &row : table.rows)
        for (const auto &[length, n] : row)
            columns = std::max(columns, length);
    QString header = QStringLiteral("lengths:");
    // The shared last column is marked: with maximum 7, column 8 gives 8 - 1 = 7 and reads "8+".
    // It appears only if some length went over the maximum.
    for (std::int64_t i = 1; i <= columns; ++i)
        header += field6(rules::Figure(i).text() + (maximum && i - 1 == *maximum ? QStringLiteral("+") : QString()));
    header += QStringLiteral("  Mean");
    QStringList out{header};
    for (qsizetype r = 0; r < table.codes.size(); ++r) {
        if (!do_tier.isEmpty() && table.codes[r] != do_tier)
            continue;
        QString row = QLatin1Char('*') + table.codes[r] + QStringLiteral("    ");
        // The mean comes from the table itself, so capped lengths enter as maximum + 1. Two of
        // length 1, one of 2 and one of 3 give 7 / 4 = 1.75. A row without entries shows "-" and
        // avoids the division by zero.
        std::int64_t weighted = 0, total = 0;
        for (std::int64_t i = 1; i <= columns; ++i) {
            const auto it = table.rows[r].find(i);
            const std::int64_t n = it == table.rows[r].end() ? 0 : it->second;
            weighted += i * n;
            total += n;
            row += field6(rules::Figure(n).text());
        }
        row += field6(total > 0 ? rules::shortest(rules::round_half_even(double(weighted) / double(total), 2))
                                : QStringLiteral("-"));
        out.append(row);
    }
    return out;
}

QStringList length_input_lines(const QString &name, const LengthTables &tables,
                               std::optional<std::int64_t> maximum, const QString &do_tier)
{
    return QStringList{name, QStringLiteral("Words by length in characters")}
        + length_table_lines(tables.words, maximum, do_tier) + QStringList{QStringLiteral("Utterances by length in words")}
        + length_table_lines(tables.utts, maximum, do_tier) + QStringList{QStringLiteral("Turns by length in utterances")}
        + length_table_lines(tables.turn_utts, maximum, do_tier) + QStringList{QStringLiteral("Turns by length in words")}
        + length_table_lines(tables.turn_words, maximum, do_tier);
}

namespace {

// The label arrives as a pattern, "\*CHI" or "%mor", and is removed only when white space follows
// its colon. Unlike utterance_words, this does not split at "_" and keeps unintelligible pieces,
// so that the positions on the two tiers stay comparable.
QStringList tier_words(const QString &line, const QString &label_pattern)
{
    QString text = trim_ws(line);
    static QHash<QString, QRegularExpression> labels; // a handful of tiers
    auto label = labels.constFind(label_pattern);
    if (label == labels.cend())
        label = labels.insert(label_pattern, rules::regex(QStringLiteral("^") + label_pattern + QStringLiteral(":\\s+")));
    text = rules::sub(*label, QString(), text);
    text = normalize_line(QLatin1Char(' ') + text, false);
    static const QRegularExpression runs = rules::regex(QStringLiteral("\\s+"));
    QStringList words;
    for (const QString &piece : rules::split(runs, text))
        if (!piece.isEmpty())
            words.append(piece);
    return words;
}

} // namespace

// Pairs the words of two tiers by their position within an utterance and counts how often each
// pair occurs. Lines are gathered until the next speaker line, and only then compared, so the two
// tiers may come in either order.
Match match(const QStringList &lines, const MatchOptions &o)
{
    const QString speaker = QStringLiteral("\\*") + o.speaker;
    // The speaker is recognised in either case, but the tier labels below are case-sensitive, the
    // one for "Main" included.
    const QRegularExpression speaker_re =
        rules::regex(QStringLiteral("^") + speaker, QRegularExpression::CaseInsensitiveOption);
    const auto tier = [&](const QString &name) {
        return name == QLatin1String("Main") ? speaker : QStringLiteral("%") + name;
    };
    const QString base = tier(o.base_tier), compare = tier(o.compare_tier);
    const QRegularExpression base_re = rules::regex(QStringLiteral("^") + base);
    const QRegularExpression compare_re = rules::regex(QStringLiteral("^") + compare);
    const QString base_filter = trim_ws(o.base_filter), compare_filter = trim_ws(o.compare_filter);
    // The "x" merely stands in for an empty filter and is never matched against a word, because
    // `passes` returns true for an empty filter first.
    const QRegularExpression base_filter_re = rules::regex(base_filter.isEmpty() ? QStringLiteral("x") : base_filter);
    const QRegularExpression compare_filter_re = rules::regex(compare_filter.isEmpty() ? QStringLiteral("x") : compare_filter);

    Match m;
    QStringList base_words, compare_words;
    bool speaking = false;
    const auto passes = [](const QString &filter, const QRegularExpression &re, const QString &word) {
        if (filter.isEmpty())
            return true;
        // Checked only when a word reaches the filter, so an invalid pattern goes unnoticed in an
        // input that has no words to compare.
        rules::require_valid(re);
        return rules::contains(re, word);
    };
    const auto evaluate = [&] {
        // Words can be paired only when both tiers have the same number. With 3 against 4 the
        // whole utterance is left out, since there is no telling where the extra word belongs.
        if (base_words.isEmpty() || base_words.size() != compare_words.size())
            return;
        for (qsizetype i = 0; i < base_words.size(); ++i) {
            const QString &b = base_words[i], &c = compare_words[i];
            // Only the base word is tested; skipping by index leaves the later pairs in step.
            if (unintelligible_word(b))
                continue;
            if (!passes(base_filter, base_filter_re, b) || !passes(compare_filter, compare_filter_re, c))
                continue;
            // `bases` and `pairs` share their index, and both keep the order of first appearance.
            // Base "go home" against "v|go n|home" gives "go" the pair "v|go" and "home" the pair
            // "n|home", each with count 1.
            qsizetype row = m.bases.indexOf(b);
            if (row < 0) {
                row = m.bases.size();
                m.bases.append(b);
                m.pairs.append(QList<std::pair<QString, std::int64_t>>());
            }
            auto &pairs = m.pairs[row];
            const auto it = std::find_if(pairs.begin(), pairs.end(), [&c](const auto &p) { return p.first == c; });
            if (it == pairs.end())
                pairs.append({c, 1});
            else
                ++it->second;
        }
    };
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1Char('*'))) {
            // The utterance before is evaluated before its words are cleared. Any speaker's line
            // does this, and the new line is then read itself, as it may be the "Main" tier.
            evaluate();
            base_words.clear();
            compare_words.clear();
            speaking = rules::matches_at_start(speaker_re, line);
        }
        if (!speaking)
            continue;
        // The base is tried first, so a line that fits both labels goes to the base alone. A
        // second line with the same label replaces the words of the first.
        if (rules::matches_at_start(base_re, line))
            base_words = tier_words(line, base);
        else if (rules::matches_at_start(compare_re, line))
            compare_words = tier_words(line, compare);
    }
    // No speaker line follows the last utterance, so it is evaluated here.
    evaluate();
    return m;
}

QStringList match_lines(const Match &match)
{
    QList<qsizetype> order;
    for (qsizetype i = 0; i < match.bases.size(); ++i)
        order.append(i);
    // Sorted by code points: a plain QString comparison works on UTF-16 units and would put
    // characters outside the basic plane before U+FF01. Indexes are sorted in place of the words
    // so that each base keeps its pairs.
    std::sort(order.begin(), order.end(), [&match](qsizetype x, qsizetype y) {
        return match.bases[x].toUcs4() < match.bases[y].toUcs4();
    });
    QStringList out;
    for (const qsizetype i : order) {
        out.append(match.bases[i]);
        auto pairs = match.pairs[i];
        // Highest count first. The sort has to be stable, so that pairs with equal counts stay in
        // the order in which they were first met.
        std::stable_sort(pairs.begin(), pairs.end(), [](const auto &x, const auto &y) { return x.second > y.second; });
        for (const auto &[word, n] : pairs)
            out.append(QLatin1Char('\t') + rules::Figure(n).text() + QLatin1Char(' ') + word);
    }
    return out;
}

} // namespace reference

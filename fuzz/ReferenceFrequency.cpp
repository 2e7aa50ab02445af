// Word frequency counting as a chain of regular expressions: the reference
// that the fuzz target freq holds the counting core to.

#include "ReferenceFrequency.h"

#include "Alignment.h"
#include "Reference.h"
#include "TextRules.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <numeric>

namespace reference {

namespace {

// Each pattern compiled once.
QRegularExpression re(const QString &pattern)
{
    // Keyed by the pattern text, so calls inside the token loop cost a lookup and no compilation.
    // The expression is returned by value, so a later insert that rehashes the table cannot
    // disturb one a caller holds.
    static QHash<QString, QRegularExpression> compiled;
    auto it = compiled.constFind(pattern);
    if (it == compiled.constEnd())
        it = compiled.insert(pattern, rules::regex(pattern));
    return *it;
}

QString remove(const QString &pattern, const QString &text)
{
    return rules::sub(re(pattern), QString(), text);
}

QString trim(const QString &text)
{
    return remove(QStringLiteral(R"(\A\s+|\s+\z)"), text);
}

// Strips a %mor token to its stem in fixed order: inflection marks, then all up to the last "|",
// then the remaining marks. "n|dog-PL" becomes "n|dog", then "dog". "&dn-Y" and "&dv-Y" are left
// in, because freq looks for them afterwards.
QString lemma_rules(QString s)
{
    // The empty last alternative matches where no mark stands and removes nothing.
    s = remove(QStringLiteral(R"(\-PAST(P)?|\-PRESP|(-DIM)?-PL|\-PL|\-3S|\&PAST(P)?|\&3S|\&ZERO|\&PRES|\&PL|-DIM|)"), s);
    s = remove(QStringLiteral(R"(.*\|)"), s);
    s = remove(QStringLiteral("&dadj-LY"), s);
    s = remove(QStringLiteral("&dv-AGT"), s);
    s = remove(QStringLiteral("&(CP|SP)"), s);
    s = remove(QStringLiteral("&1S"), s);
    s = remove(QStringLiteral("&13S"), s);
    return s;
}

} // namespace

// Walks the lines once, carrying in_tier and, for lemmas, the speaker's last main line. Words mode
// counts the speaker's own line, the other modes the %mor lines below it. A token must pass the
// word list, the pattern and the exclusions, in that order, before it is counted.
FreqCounts freq(const QStringList &lines, const QString &speaker, FreqMode mode, const QString &pattern,
                const std::optional<QStringList> &word_list)
{
    const QString code = QRegularExpression::escape(speaker);
    const QRegularExpression speaker_re = re(QStringLiteral(R"(\*)") + code);
    const QRegularExpression tier_re = re(mode == FreqMode::Words ? QStringLiteral(R"(\*)") + code + QStringLiteral(R"(:\s*)")
                                                                  : QStringLiteral(R"(%mor:\s*)"));
    // speaker_re asks for no colon, so text may stand between the code and the colon; [^:]* steps
    // over it to where the words begin.
    const QRegularExpression label_re = re(QStringLiteral(R"(\*)") + code + QStringLiteral(R"([^:]*:\s*)"));
    const QRegularExpression clitic_re = re(QStringLiteral("(.+)~(.+)"));
    const QRegularExpression excluded_re = re(QStringLiteral(R"(0|&|\*|\-|\$|\+)"));
    const QRegularExpression derived_re = re(QStringLiteral("&d(n|v)-Y"));
    const QRegularExpression user_re = re(pattern);
    const bool lemmas = mode == FreqMode::Lemmas;

    FreqCounts result;
    QHash<QString, qsizetype> positions;
    bool in_tier = false;
    QString main_line;
    for (const QString &line : lines) {
        if (rules::matches_at_start(speaker_re, line)) {
            in_tier = true;
            if (lemmas)
                main_line = line;
        }
        const bool counted = in_tier && rules::matches_at_start(tier_re, line);
        QString s;
        if (counted) {
            // Cuts from the first white space followed by ".", "?" or "!" to the end of the line,
            // so nothing after the terminator is counted.
            s = remove(QStringLiteral(R"(\s+[\.\?!].*)"), line);
            s = rules::sub(tier_re, QString(), s);
            s = remove(QStringLiteral(R"(@\S*)"), s);
            // Pairs go first: deleting single \x15 characters earlier would leave the text between
            // them behind as tokens.
            s = remove(QStringLiteral("\\x15[^\\x15\\n]*\\x15"), s);
            s = remove(QStringLiteral("\\x15"), s);
            s = remove(QStringLiteral("[0-9]+_[0-9]+.*"), s);
            s = remove_markup(s);
            // The colon goes only in Words mode; in a %mor item it belongs to the code, as in
            // "pro:sub|I".
            s = remove(mode == FreqMode::Words ? QStringLiteral("[:\\(\\)\\]\\[\u2039\u203A\\.]")
                                               : QStringLiteral("[\\(\\)\\]\\[\u2039\u203A\\.]"),
                       s);
            qsizetype index = 0;
            for (const QString &raw : rules::split(re(QStringLiteral("[ ]")), s)) {
                const QString item = trim(raw);
                if (item.isEmpty())
                    continue;
                // Counted once per non-empty item, before the exclusion below and before a clitic
                // is split off, so that it stays the item's 1-based place among the main line's
                // aligned words.
                ++index;
                QStringList pieces{raw};
                if (mode != FreqMode::Words) {
                    const QRegularExpressionMatch m = rules::match(clitic_re, raw);
                    // The first group is greedy, so the cut falls at the last "~" with text on
                    // both sides: "pro|it~v|be&3S" gives "pro|it" and "~v|be&3S".
                    if (m.hasMatch())
                        pieces = QStringList{m.captured(1), QStringLiteral("~") + m.captured(2)};
                }
                // Tested on the whole item because lemma_rules drops the part before "|": "0v|be"
                // would come out as "be" and pass the later test.
                if (lemmas && rules::matches_at_start(excluded_re, item))
                    continue;
                for (const QString &piece : pieces) {
                    QString token = trim(piece);
                    if (token.isEmpty())
                        continue;
                    if (lemmas) {
                        token = lemma_rules(token);
                        bool from_main_line = false;
                        // A stem with this mark is replaced by the word spoken: for
                        // "adj|luck&dn-Y" as third item, words[2], say "lucky", is taken. With no
                        // label, too few words or a word that cleans to nothing, the stem is kept.
                        if (rules::contains(derived_re, token)) {
                            const QRegularExpressionMatch label = rules::match(label_re, main_line);
                            const QStringList words = label.hasMatch()
                                ? chat::aligned_main_words(QStringView(main_line).mid(label.capturedEnd()))
                                : QStringList();
                            if (index <= words.size()) {
                                QString word = words[index - 1];
                                word = remove(QStringLiteral(R"(@\S*)"), word);
                                word = remove(QStringLiteral("\\x15[^\\x15\\n]*\\x15"), word);
                                word = remove(QStringLiteral("\\x15"), word);
                                word = trim(remove(QStringLiteral("[:\\(\\)\\]\\[\u2039\u203A\\.]"), word));
                                if (!word.isEmpty()) {
                                    token = word;
                                    from_main_line = true;
                                }
                            }
                        }
                        // Cuts a stem at its first "-" or "&", so "luck&dn-Y" falls back to
                        // "luck". A word from the main line is spared, since its hyphen is part of
                        // the word.
                        if (!from_main_line)
                            token = remove(QStringLiteral("(?s)[-&].*"), token);
                        token = trim(token);
                        if (token.isEmpty())
                            continue;
                    }
                    if (word_list && !word_list->isEmpty() && !word_list->contains(token))
                        continue;
                    if (!pattern.isEmpty()) {
                        // Checked only here, so a bad pattern goes unnoticed when the word list
                        // drops every token.
                        rules::require_valid(user_re);
                        if (!rules::contains(user_re, token))
                            continue;
                    }
                    // Comes after the pattern, so a token such as "&um" still makes an invalid
                    // pattern throw although it would not be counted.
                    if (rules::matches_at_start(excluded_re, token))
                        continue;
                    static const QStringList skipped{QStringLiteral("www"), QStringLiteral("xxx"), QStringLiteral("yyy"),
                                                     QStringLiteral("?"), QStringLiteral("!")};
                    if (skipped.contains(token))
                        continue;
                    // positions maps a word to its index in both words and counts, which grow
                    // together; tokens stays the sum of counts.
                    const auto at = positions.constFind(token);
                    if (at == positions.constEnd()) {
                        positions.insert(token, result.words.size());
                        result.words.append(token);
                        result.counts.append(1);
                    } else {
                        ++result.counts[*at];
                    }
                    ++result.tokens;
                }
            }
        }
        // A counted line is judged by its cleaned text, so %mor text that begins with "*" once its
        // label is gone also closes the tier.
        const QString &tested = counted ? s : line;
        if (tested.startsWith(QLatin1Char('*')) && !rules::matches_at_start(speaker_re, tested))
            in_tier = false;
    }
    return result;
}

QString freq_file_block(const QString &input, const FreqCounts &counts, bool by_frequency, std::int64_t top,
                        bool ratio)
{
    QList<qsizetype> order(counts.words.size());
    std::iota(order.begin(), order.end(), qsizetype{0});
    if (by_frequency) {
        // Sorts indices, leaving counts untouched. Comparing UCS-4 gives code point order, which
        // UTF-16 units do not give beyond U+FFFF.
        std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
            if (counts.counts[a] != counts.counts[b])
                return counts.counts[a] > counts.counts[b];
            return counts.words[a].toUcs4() < counts.words[b].toUcs4();
        });
    } else {
        std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
            // Words that differ only in case compare equal and keep their first-counted order.
            return counts.words[a].toLower().toUcs4() < counts.words[b].toLower().toUcs4();
        });
    }
    QString out = QStringLiteral("File: ") + input + QLatin1Char('\n');
    std::int64_t lines = 0;
    for (const qsizetype i : order) {
        out += trim(counts.words[i]) + QStringLiteral(", ") + QString::number(counts.counts[i]) + QLatin1Char('\n');
        // A cut list gets an extra blank line, even when top equals the number of words; a larger
        // top adds none.
        if (top != 0 && ++lines == top) {
            out += QLatin1Char('\n');
            break;
        }
    }
    if (!ratio)
        return out + QLatin1Char('\n');
    out += QStringLiteral("\nType/token ratio (TTR) = ");
    // The ratio covers all words, including those cut by top: 3 words over 4 tokens is 0.75. Zero
    // tokens would divide by zero.
    if (counts.tokens == 0)
        out += QStringLiteral("0 / 0 = 0");
    else
        out += QString::number(counts.words.size()) + QStringLiteral(" / ") + QString::number(counts.tokens)
            + QStringLiteral(" = ")
            + rules::shortest(static_cast<double>(counts.words.size()) / static_cast<double>(counts.tokens));
    return out + QStringLiteral("\n\n");
}

} // namespace reference

// Lexical-diversity token extraction as regular expressions, step by step:
// the labels of the speaker's lines, the cleaning (the plain form in
// Reference.cpp), the token and exemption rules and the clean-up chain of
// a %mor item. The main-tier words an item is read against come from the
// text core's alignment (chat::aligned_main_words and chat::fit_to_items),
// which has tables of its own.

#include "ReferenceDiversity.h"

#include "Alignment.h"
#include "Reference.h"
#include "TextRules.h"

#include <QRegularExpression>

namespace reference {

namespace {

QRegularExpression re(const QString &pattern)
{
    return rules::regex(pattern);
}

QString remove(const QRegularExpression &pattern, const QString &text)
{
    return rules::sub(pattern, QString(), text);
}

// The pieces of a split at "\s+" that are not empty.
QStringList pieces(const QString &text)
{
    static const QRegularExpression space = re(QStringLiteral("\\s+"));
    QStringList out;
    for (const QString &p : rules::split(space, text))
        if (!p.isEmpty())
            out.append(p);
    return out;
}

bool excluded(const QString &token)
{
    static const QRegularExpression pattern = re(QStringLiteral("0|&|\\*|\\-|\\$|\\+"));
    return rules::matches_at_start(pattern, token);
}

// One %mor item's tokens; `word` the aligned main-tier word, null for none.
QStringList item(QString text, bool stems, const QString *word)
{
    static const QRegularExpression exempt = re(QStringLiteral("^(?:xxx|yyy|www|,|mm|hm|0.+)$"));
    if (!word || rules::contains(exempt, *word))
        return {};
    static const QRegularExpression stem_suffix =
        re(QStringLiteral("\\-PASTP|\\-PAST|\\-PRESP|\\-PL|\\-3S|\\&PASTP|\\&PAST|\\&3S|\\&ZERO|\\&PRES|-DIM|&PL"));
    static const QRegularExpression lemma_suffix = re(QStringLiteral("&d(n|v)-Y|\\-PASTP|\\-PAST|\\-PRESP|\\-PL|\\-3S|\\&ZERO"));
    struct Clitic {
        QRegularExpression test, removal;
        QString word;
    };
    static const QList<Clitic> clitics = {
        // "be" takes the rest of its clitic, up to the next one.
        {re(QStringLiteral("~cop\\|be|~aux\\|be")), re(QStringLiteral("(~cop\\|be|~aux\\|be)[^~]*")), QStringLiteral("be")},
        {re(QStringLiteral("~neg\\|not")), re(QStringLiteral("~neg\\|not")), QStringLiteral("not")},
        {re(QStringLiteral("\\~inf\\|to")), re(QStringLiteral("\\~inf\\|to")), QStringLiteral("to")},
        {re(QStringLiteral("~aux\\|have")), re(QStringLiteral("~aux\\|have")), QStringLiteral("have")},
        {re(QStringLiteral("\\~pro:obj\\|us")), re(QStringLiteral("\\~pro:obj\\|us")), QStringLiteral("us")},
        {re(QStringLiteral("~mod\\|will")), re(QStringLiteral("~mod\\|will(&COND)?")), QStringLiteral("will")},
        {re(QStringLiteral("~mod\\|genmod")), re(QStringLiteral("~mod\\|genmod")), QStringLiteral("will")},
    };
    static const QRegularExpression compound = re(QStringLiteral("\\+[a-z]+\\|"));
    static const QList<QRegularExpression> markers = {
        re(QStringLiteral("&dadj-LY")), re(QStringLiteral("&dn-Y")), re(QStringLiteral("&13S")),
        re(QStringLiteral("&dv-AGT")), re(QStringLiteral("&(CP|SP)")), re(QStringLiteral("~poss\\|s")),
    };
    static const QRegularExpression lemma_marker = re(QStringLiteral("\\&PASTP|\\&PAST|\\&3S|\\&PRES|&PL|-DIM$"));
    static const QRegularExpression part_of_speech = re(QStringLiteral("^[^\\|]+\\|"));
    // A marker left over: from the first "&", or from a "-" that starts a
    // tag of capitals and digits, to the end.
    static const QRegularExpression left_over = re(QStringLiteral("(?:&|-[A-Z0-9]+(?=-|&|$)).*"));

    text = remove(stems ? stem_suffix : lemma_suffix, text);
    QStringList extra;
    for (const Clitic &c : clitics) {
        if (rules::contains(c.test, text)) {
            text = remove(c.removal, text);
            extra.append(c.word);
        }
    }
    if (rules::contains(compound, text))
        text = remove(compound, text);
    for (const QRegularExpression &m : markers)
        text = remove(m, text);
    bool took_word = false;
    if (!stems && rules::contains(lemma_marker, text)) {
        text = *word;
        took_word = true;
    }
    text.replace(part_of_speech, QString()); // at most one match: anchored
    if (!took_word) {
        const QRegularExpressionMatch m = left_over.match(text);
        if (m.hasMatch())
            text.truncate(m.capturedStart());
    }
    QStringList tokens;
    if (!text.isEmpty())
        tokens.append(text);
    return tokens + extra;
}

} // namespace

DiversityWords diversity_words(const QStringList &lines, const QString &main_tier, const QString &use)
{
    const bool words_mode = use == QLatin1String("words");
    const QRegularExpression tier_pat = re(QStringLiteral("\\*") + main_tier + QStringLiteral(":\\s*"));
    const QRegularExpression sub_tier_pat =
        words_mode ? tier_pat : re(QStringLiteral("%mor:\\s*"));
    static const QRegularExpression star = re(QStringLiteral("\\*"));
    DiversityWords result;
    QStringList main_words;
    bool in_tier = false;
    for (const QString &raw : lines) {
        QString line = raw;
        if (rules::matches_at_start(tier_pat, line)) {
            in_tier = true;
            if (!words_mode)
                main_words = chat::aligned_main_words(remove(sub_tier_pat, remove(tier_pat, line)));
        }
        if (in_tier && rules::matches_at_start(sub_tier_pat, line)) {
            line = normalize_line(remove(sub_tier_pat, remove(tier_pat, line)), !words_mode);
            QStringList good;
            QStringList items;
            for (const QString &p : pieces(line))
                if (!excluded(p))
                    items.append(p);
            if (words_mode) {
                static const QRegularExpression dropped = re(QStringLiteral("^(?:www|xxx|yyy|\\?|!|,)$"));
                for (const QString &w : items)
                    if (!rules::contains(dropped, w))
                        good.append(w);
            } else {
                const QStringList aligned = chat::fit_to_items(main_words, items.size());
                for (qsizetype i = 0; i < items.size(); ++i)
                    good += item(items[i], use == QLatin1String("stems"), i < aligned.size() ? &aligned[i] : nullptr);
            }
            result.tokens += good;
            if (!good.isEmpty())
                result.lines.append(good.join(u' ') + u' ');
        }
        if (rules::matches_at_start(star, line) && !rules::matches_at_start(tier_pat, line))
            in_tier = false;
    }
    return result;
}

} // namespace reference

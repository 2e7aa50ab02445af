#pragma once
// Words of a CHAT line and the speaker and tier codes: the token rules that
// the analyses share.

#include "TextRules.h"

#include <QLatin1StringView>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace chat {

// The speaker chooser's codes and labels, in chooser order.
inline const QStringList &speaker_codes()
{
    static const QStringList codes{QStringLiteral("CHI"), QStringLiteral("MOT"), QStringLiteral("FAT"),
                                   QStringLiteral("INV"), QStringLiteral("PAR"), QStringLiteral("OPE")};
    return codes;
}

inline const QStringList &speaker_labels()
{
    static const QStringList labels{QStringLiteral("Child"), QStringLiteral("Mother"),
                                    QStringLiteral("Father"), QStringLiteral("Investigator"),
                                    QStringLiteral("Participant"), QStringLiteral("Operator")};
    return labels;
}

// The dependent-tier codes, index 1 "pho" to 4 "mod"; index 0 is empty (the
// speaker's main tier, or no tier).
inline const QStringList &sub_tier_codes()
{
    static const QStringList codes{QString(), QStringLiteral("pho"), QStringLiteral("mor"),
                                   QStringLiteral("gra"), QStringLiteral("mod")};
    return codes;
}

// The unintelligible-speech markers "xxx", "yyy" and "www" as whole tokens.
inline bool is_unintelligible(QStringView token)
{
    if (token.size() != 3)
        return false;
    const char16_t c = token[0].unicode();
    return (c == u'x' || c == u'y' || c == u'w') && token[1] == c && token[2] == c;
}

// "xxx", "yyy" or "www" anywhere in the text, in one pass: three
// characters in a row hold one whose index is 2 modulo 3, so only every
// third character is looked at, and around an x, y or w the run of it is
// measured.
inline bool has_unintelligible(QStringView text)
{
    const QChar *d = text.data();
    const qsizetype n = text.size();
    for (qsizetype i = 2; i < n; i += 3) {
        const char16_t c = d[i].unicode();
        if (c != u'x' && c != u'y' && c != u'w')
            continue;
        int run = 1;
        for (qsizetype k = i - 1; k >= i - 2 && d[k] == c; --k)
            ++run;
        for (qsizetype k = i + 1; k < n && k <= i + 2 && d[k] == c; ++k)
            ++run;
        if (run >= 3)
            return true;
    }
    return false;
}

// A token that begins with 0, &, *, -, $ or + is never counted.
inline bool is_excluded(QStringView token)
{
    if (token.isEmpty())
        return false;
    switch (token.front().unicode()) {
    case u'0': case u'&': case u'*': case u'-': case u'$': case u'+':
        return true;
    default:
        return false;
    }
}

// The text without the white space (as "\s" has it) at either end.
inline QStringView trimmed(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && rules::is_space(text[begin]))
        ++begin;
    while (end > begin && rules::is_space(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

// Calls `each` with every run of non-white-space characters of the text,
// left to right (the pieces of a split at "\s+", less the empty ones).
template <class Each>
void for_each_token(QStringView text, Each &&each)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && rules::is_space(text[i]))
            ++i;
        const qsizetype start = i;
        while (i < n && !rules::is_space(text[i]))
            ++i;
        if (i > start)
            each(text.sliced(start, i - start));
    }
}

// The tokens of a text as a list.
inline QStringList tokens(QStringView text)
{
    QStringList out;
    for_each_token(text, [&out](QStringView t) { out.append(t.toString()); });
    return out;
}

// The text after a tier label: when `line` starts with `prefix` followed by
// ":" and white space, what follows that white space; otherwise `line`.
inline QStringView after_label(QStringView line, QStringView prefix)
{
    const qsizetype n = prefix.size();
    if (line.size() < n + 2 || !line.startsWith(prefix) || line[n] != u':' || !rules::is_space(line[n + 1]))
        return line;
    qsizetype i = n + 2;
    while (i < line.size() && rules::is_space(line[i]))
        ++i;
    return line.sliced(i);
}

// Empties `out`, makes room for a blank and `size` more characters, and
// puts the blank in: the start of a with_leading_blank text built piece by
// piece, in storage kept from line to line.
inline void start_with_blank(QString &out, qsizetype size)
{
    out.truncate(0);
    out.reserve(size + 1);
    out.append(u' ');
}

// A blank and then the text: a terminator that stood right behind a removed
// label then follows white space, and the cleaning removes it as it does
// anywhere else (an utterance of only "." or "?" has no word left).
inline QString with_leading_blank(QStringView text)
{
    QString spaced;
    start_with_blank(spaced, text.size());
    spaced.append(text);
    return spaced;
}

} // namespace chat

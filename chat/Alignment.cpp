// Main-tier words aligned with %mor items: retraced material cut out by a
// token walk that keeps every other character in place, then the shared
// cleaning and the word rules.

#include "Alignment.h"

#include "Normalize.h"
#include "TextRules.h"
#include "Words.h"

#include <QLatin1StringView>

#include <algorithm>
#include <utility>

namespace chat {

namespace {

bool is_retracing_code(QStringView token)
{
    return token == u"[/]" || token == u"[//]" || token == u"[///]" || token == u"[/-]"
        || token == u"[/?]";
}

qsizetype leading(QStringView token, QChar c)
{
    qsizetype n = 0;
    while (n < token.size() && token[n] == c)
        ++n;
    return n;
}

qsizetype trailing(QStringView token, QChar c)
{
    qsizetype n = 0;
    while (n < token.size() && token[token.size() - 1 - n] == c)
        ++n;
    return n;
}

} // namespace

QStringView RetracingCut::cut(QStringView text)
{
    // Tokens: a bracketed code "[...]" is one token even with blanks
    // inside; anything else runs to the next white space or "[".
    kept_.clear();
    cuts_.clear();
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        if (rules::is_space(text[i])) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        if (text[i] == u'[') {
            const qsizetype close = text.indexOf(u']', i);
            i = close < 0 ? n : close + 1;
        } else {
            while (i < n && !rules::is_space(text[i]) && text[i] != u'[')
                ++i;
        }
        if (!is_retracing_code(text.sliced(start, i - start))) {
            kept_.push_back({start, i});
            continue;
        }
        // Codes that belong to the retraced word or group go with it.
        auto token_at = [&](const Span &s) { return text.sliced(s.begin, s.end - s.begin); };
        while (!kept_.empty() && token_at(kept_.back()).startsWith(u'['))
            kept_.pop_back();
        // The retraced word, or the group that closes right before the
        // code. Opening brackets of an enclosing group stay.
        qsizetype from = start;
        if (!kept_.empty()) {
            qsizetype depth = 0;
            do {
                const QStringView t = token_at(kept_.back());
                if (!t.startsWith(u'['))
                    depth += trailing(t, u'>') - leading(t, u'<');
                from = kept_.back().begin;
                kept_.pop_back();
            } while (depth > 0 && !kept_.empty());
            if (depth < 0) {
                kept_.push_back({from, from - depth});
                from -= depth;
            }
        }
        // A later cut that reaches back over earlier ones swallows them.
        while (!cuts_.empty() && cuts_.back().begin >= from)
            cuts_.pop_back();
        cuts_.push_back({from, i});
    }
    out_.resize(0); // keeps its capacity
    qsizetype at = 0;
    for (const Span &c : cuts_) {
        out_.append(text.sliced(at, c.begin - at));
        at = c.end;
    }
    out_.append(text.sliced(at));
    return out_;
}

QString without_retracings(QStringView text)
{
    if (!text.contains(QLatin1StringView("[/")))
        return text.toString();
    RetracingCut retracings;
    return retracings.cut(text).toString();
}

void aligned_main_words(QStringView main_text, QString &buffer, std::vector<QStringView> &words)
{
    // A plain scan for "[/": most lines have no bracket at all.
    const auto bracket = std::adjacent_find(main_text.begin(), main_text.end(),
                                            [](QChar a, QChar b) { return a == u'[' && b == u'/'; });
    if (bracket != main_text.end())
        normalize_line(without_retracings(main_text), buffer, true);
    else // nothing to cut: cleaned straight from the text
        normalize_line(main_text, buffer, true);
    words.clear();
    for_each_token(buffer, [&words](QStringView w) {
        if (is_unintelligible(w))
            return;
        if (is_excluded(w) && !is_omitted_word(w))
            return;
        words.push_back(w);
    });
}

QStringList aligned_main_words(QStringView main_text)
{
    QString buffer;
    std::vector<QStringView> views;
    aligned_main_words(main_text, buffer, views);
    QStringList words;
    words.reserve(static_cast<qsizetype>(views.size()));
    for (QStringView w : views)
        words.append(w.toString());
    return words;
}

bool is_omitted_word(QStringView word)
{
    return word.size() > 1 && word.front() == u'0';
}

QStringList fit_to_items(const QStringList &words, qsizetype item_count)
{
    if (words.size() == item_count)
        return words;
    QStringList said;
    for (const QString &w : words)
        if (!is_omitted_word(w))
            said.append(w);
    return said.size() == item_count ? said : words;
}

void fit_to_items(std::vector<QStringView> &words, qsizetype item_count)
{
    if (static_cast<qsizetype>(words.size()) == item_count)
        return;
    const auto said = static_cast<qsizetype>(
        std::count_if(words.begin(), words.end(), [](QStringView w) { return !is_omitted_word(w); }));
    if (said == item_count)
        std::erase_if(words, [](QStringView w) { return is_omitted_word(w); });
}

} // namespace chat

// Lexical classes: the class table, the item rules and the walk over the
// lines of one input. The cleaning is done in place on views of the line,
// without copies; fuzz/ReferenceLexical.cpp states the same rules as
// regular expressions and the fuzz target holds the two to each other.

#include "LexicalClasses.h"

#include "Normalize.h"
#include "Scan.h"
#include "TextRules.h"
#include "Words.h"

#include <QLatin1StringView>

#include <algorithm>

namespace lexical {

namespace {

using chat::find_char;
using chat::starts_with;

struct CodeClass {
    QLatin1StringView code;
    Class kind;
};

constexpr CodeClass class_table[] = {
    {QLatin1StringView("v"), Verbs},     {QLatin1StringView("cop"), Verbs},
    {QLatin1StringView("part"), Verbs},  {QLatin1StringView("inf"), Verbs},
    {QLatin1StringView("aux"), Verbs},   {QLatin1StringView("n"), Nouns},
    {QLatin1StringView("adv"), Advs},    {QLatin1StringView("adj"), Adjs},
    {QLatin1StringView("det"), Dets},    {QLatin1StringView("mod"), Mods},
    {QLatin1StringView("conj"), Conjs},  {QLatin1StringView("coord"), Coords},
    {QLatin1StringView("pro"), Prons},   {QLatin1StringView("prep"), Preps},
    {QLatin1StringView("qn"), Quants},   {QLatin1StringView("on"), Onoms},
    {QLatin1StringView("co"), Cos},      {QLatin1StringView("sing"), Sings},
    {QLatin1StringView("neg"), Negs},
};

// Items that are never counted: fillers, and the %mor forms of the comma
// and the two quotation marks.
constexpr QLatin1StringView uncounted_items[] = {
    QLatin1StringView("co|hm"), QLatin1StringView("co|oh"),   QLatin1StringView("co|uh"),
    QLatin1StringView("cm|cm"), QLatin1StringView("beg|beg"), QLatin1StringView("end|end"),
};

// The text equals the Latin-1 text: compared in line, the sizes first,
// which tells most items and codes apart at once.
bool same(QStringView text, QLatin1StringView latin)
{
    if (text.size() != latin.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i].unicode() != latin[i].unicode())
            return false;
    return true;
}

bool starts_with(QStringView text, QLatin1StringView prefix)
{
    return text.size() >= prefix.size() && same(text.first(prefix.size()), prefix);
}

// The text before the first `sep`, or all of it.
QStringView before(QStringView text, char16_t sep)
{
    const qsizetype at = find_char(text, sep);
    return at < 0 ? text : text.first(at);
}

// "*" and the speaker code at the start of the line.
bool is_speaker_line(QStringView line, QStringView code)
{
    return line.startsWith(u'*') && starts_with(line.sliced(1), code);
}

} // namespace

Class class_of_code(QStringView code)
{
    for (const CodeClass &row : class_table)
        if (same(code, row.code))
            return row.kind;
    return Others;
}

std::optional<Class> item_class(QStringView item)
{
    const QStringView bare = chat::trimmed(item);
    if (bare.isEmpty() || chat::is_excluded(item))
        return std::nullopt;
    for (const QLatin1StringView uncounted : uncounted_items)
        if (same(bare, uncounted))
            return std::nullopt;

    QStringView code = chat::trimmed(before(before(item, u'|'), u':'));
    // Prefixes go: everything up to the last "#". The removal works line by
    // line, and a line break is never removed, so a code that still holds
    // one names no class.
    if (find_char(code, u'\n') >= 0)
        return Others;
    qsizetype hash = code.size();
    while (hash > 0 && code[hash - 1] != u'#')
        --hash;
    code = code.sliced(hash);
    return class_of_code(code);
}

namespace {

// The walk over one input's lines, a line at a time.
class Walk {
public:
    explicit Walk(const Options &options) : speaker_(options.main_tier) {}

    void line(QStringView text)
    {
        static constexpr QLatin1StringView label("%mor:");
        if (is_speaker_line(text, speaker_))
            in_tier_ = true;
        if (in_tier_ && starts_with(text, label)) {
            // The terminator needs white space before it, so the label,
            // which holds none, is never part of what goes with it.
            text = text.first(chat::final_terminator_cut(text)).sliced(label.size());
            qsizetype from = 0;
            while (from < text.size() && rules::is_space(text[from]))
                ++from;
            text = text.sliced(from);
            // Items are what lies between single blanks; empty ones count
            // nothing.
            qsizetype start = 0;
            while (start <= text.size()) {
                qsizetype end = find_char(text, u' ', start);
                if (end < 0)
                    end = text.size();
                if (const auto kind = item_class(text.sliced(start, end - start))) {
                    ++counts_.classes[*kind];
                    ++counts_.words;
                }
                start = end + 1;
            }
        }
        // The cleaned text stands for a counted line here.
        if (text.startsWith(u'*') && !is_speaker_line(text, speaker_))
            in_tier_ = false;
    }

    const Counts &counts() const { return counts_; }

private:
    QStringView speaker_;
    Counts counts_;
    bool in_tier_ = false;
};

// The count over the lines of one input, strings or views.
template <class Range>
Counts count_lines(const Range &lines, const Options &options)
{
    Walk walk(options);
    for (const QStringView line : lines)
        walk.line(line);
    return walk.counts();
}

} // namespace

Counts count(const QStringList &lines, const Options &options)
{
    return count_lines(lines, options);
}

Counts count(const chat::Lines &lines, const Options &options)
{
    return count_lines(lines, options);
}

} // namespace lexical

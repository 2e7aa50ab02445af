// Counting Brown's morphemes in the child's %mor items, and the
// comma-separated rows of the results. Each test is a plain substring or
// whole-item test that gives what its regular expression gives on a
// trimmed item; fuzz/ReferenceBrown.cpp holds them to the regular
// expressions.

#include "BrownCounts.h"

#include "Csv.h"
#include "Normalize.h"
#include "TextRules.h"
#include "Words.h"

#include <QLatin1StringView>

#include <algorithm>

namespace {

using L1 = QLatin1StringView;

// "^%mor:\s+": the label of a counted line, with white space after it.
bool is_mor_line(QStringView line)
{
    return line.size() > 5 && line.startsWith(L1("%mor:")) && rules::is_space(line.at(5));
}

// Removes each special-form marker: an "@" and the rest of its item, up to
// the next blank. The items after it stay. `out` is replaced.
void remove_markers(QStringView text, QString &out)
{
    out.truncate(0);
    out.reserve(text.size());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype at = text.indexOf(u'@', i);
        if (at < 0) {
            out += text.sliced(i);
            break;
        }
        out += text.sliced(i, at - i);
        i = at + 1;
        while (i < n && text[i] != u' ')
            ++i;
    }
}

// A counted line without its label, special-form markers and markup, into
// `cleaned`; `unmarked` holds the text between the steps. Both keep their
// storage from line to line.
void clean_mor_line(QStringView line, QString &unmarked, QString &cleaned)
{
    const QStringView items = chat::after_label(line, u"%mor");
    if (!items.contains(u'@')) {
        chat::normalize_line(items, cleaned, false);
        return;
    }
    remove_markers(items, unmarked);
    chat::normalize_line(QStringView(unmarked), cleaned, false);
}

// The pieces that are no items: unintelligible markers, the terminators
// "?" and "!", and those that begin with an excluded character.
bool counts_nothing(QStringView piece)
{
    if (piece.isEmpty() || chat::is_excluded(piece) || chat::is_unintelligible(piece))
        return true;
    return piece.size() == 1 && (piece[0] == u'?' || piece[0] == u'!');
}

// Items are a few characters long: a plain scan answers these tests
// without the set-up of the library's searches.
class Item {
public:
    explicit Item(QStringView item) : text_(item.utf16()), size_(item.size()) {}

    template <std::size_t N>
    bool contains(const char16_t (&needle)[N]) const
    {
        constexpr qsizetype n = N - 1;
        for (qsizetype i = 0; i + n <= size_; ++i) {
            if (text_[i] == needle[0] && std::equal(needle + 1, needle + n, text_ + i + 1))
                return true;
        }
        return false;
    }
    bool contains(char16_t ch) const { return std::find(text_, text_ + size_, ch) != text_ + size_; }
    template <std::size_t N>
    bool ends_with(const char16_t (&needle)[N]) const
    {
        constexpr qsizetype n = N - 1;
        return size_ >= n && std::equal(needle, needle + n, text_ + size_ - n);
    }
    template <std::size_t N>
    bool equals(const char16_t (&needle)[N]) const
    {
        return size_ == N - 1 && std::equal(needle, needle + N - 1, text_);
    }

private:
    const char16_t *text_;
    qsizetype size_;
};

} // namespace

void morphemes::count_item(QStringView view, Counts &counts)
{
    const Item item(view);
    // Every test but the two prepositions needs one of "-", "&" or "|".
    const bool dash = item.contains(u'-');
    const bool amp = item.contains(u'&');
    const bool bar = item.contains(u'|');

    if (dash && item.contains(u"-PRESP"))
        ++counts[Presp];
    if (item.equals(u"prep|on"))
        ++counts[PrepOn];
    if (item.equals(u"prep|in"))
        ++counts[PrepIn];
    if (dash && item.contains(u"-PL"))
        ++counts[Plural];
    if (amp && item.contains(u"&PAST"))
        ++counts[IrrPast];
    if (bar) {
        if (item.contains(u"poss|"))
            ++counts[Poss];
        if (item.contains(u"~cop|be"))
            ++counts[ConCop];
        else if (item.contains(u"cop|be"))
            ++counts[UnCop];
        if (item.ends_with(u"art|a") || item.ends_with(u"art|the"))
            ++counts[Art];
    }
    if (dash && item.contains(u"-PAST"))
        ++counts[RegPast];
    if (dash && item.contains(u"-3S"))
        ++counts[ThirdSg];
    if (amp) {
        if (item.contains(u"have&3S") || item.contains(u"do&3S"))
            ++counts[ThirdIrr];
        if (bar) {
            if (item.contains(u"~aux|be&3S"))
                ++counts[ConAux];
            else if (item.contains(u"aux|be&3S"))
                ++counts[UnAux];
        }
    }
}

namespace {

// The counting over the lines of one input, strings or views.
template <class Range>
morphemes::Counts count_range(const Range &lines)
{
    // "*CHI" at the start, compared by hand: most lines fail at the marker.
    const auto is_child = [](QStringView line) {
        return line.size() >= 4 && line[0] == u'*' && line[1] == u'C' && line[2] == u'H' && line[3] == u'I';
    };
    morphemes::Counts counts{};
    bool in_tier = false;
    QString unmarked;
    QString cleaned;
    for (const QStringView line : lines) {
        if (is_child(line))
            in_tier = true;

        const bool counted = in_tier && is_mor_line(line);
        if (counted) {
            clean_mor_line(line, unmarked, cleaned);
            const QStringView text(cleaned);
            qsizetype start = 0;
            const qsizetype n = text.size();
            for (qsizetype i = 0; i <= n; ++i) {
                if (i < n && text[i] != u' ')
                    continue;
                const QStringView piece = chat::trimmed(text.sliced(start, i - start));
                if (!counts_nothing(piece))
                    morphemes::count_item(piece, counts);
                start = i + 1;
            }
        }

        // Another speaker's line closes the child's utterance; a counted
        // line is tested as its cleaning left it.
        const QStringView tested = counted ? QStringView(cleaned) : line;
        if (tested.startsWith(u'*') && !is_child(tested))
            in_tier = false;
    }
    return counts;
}

} // namespace

morphemes::Counts morphemes::count_lines(const QStringList &lines)
{
    return count_range(lines);
}

morphemes::Counts morphemes::count_lines(const chat::Lines &lines)
{
    return count_range(lines);
}

QString morphemes::header_row()
{
    return QStringLiteral("File,PRESP,prep:in,prep:on,PL,irr_PAST,poss,un_cop,det:art,PAST,3S,irr_3S,"
                          "un_aux,con_cop,con_aux");
}

QString morphemes::result_row(const QString &input, const Counts &counts)
{
    QString row = chat::csv_field(chat::input_display_name(input));
    for (const std::int64_t count : counts) {
        row += u',';
        row += rules::Figure(count).text();
    }
    return row;
}

// Counting Brown's morphemes in the child's %mor items, and the
// comma-separated rows of the results. Each test is a plain substring or
// whole-item test that gives what its regular expression gives on a
// trimmed item; fuzz/ReferenceBrown.cpp holds them to the regular
// expressions.

#include "BrownCounts.h"

#include "Csv.h"
#include "Normalize.h"
#include "Scan.h"
#include "TextRules.h"
#include "Words.h"

#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

#if defined(__SSE2__)
using chat::load8;

// Sixteen characters narrowed to a byte each, with signed saturation: every
// character above U+007E becomes 0x7F or 0x80, so a comparison with an ASCII
// sign below 0x7F finds that sign only.
inline __m128i narrow16(const char16_t *p)
{
    return _mm_packs_epi16(load8(p), load8(p + 8));
}
#endif

// "^%mor:\s+": the label of a counted line, with white space after it,
// compared by hand.
bool is_mor_line(QStringView line)
{
    return line.size() > 5 && line[0] == u'%' && line[1] == u'm' && line[2] == u'o' && line[3] == u'r' &&
           line[4] == u':' && rules::is_space(line[5]);
}

// "^\*CHI": a main line of the child (any code that begins with CHI).
bool is_child(QStringView line)
{
    return line.size() >= 4 && line[0] == u'*' && line[1] == u'C' && line[2] == u'H' && line[3] == u'I';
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

// A counted line (is_mor_line holds) without its label, special-form markers
// and markup, into `cleaned`; `unmarked` holds the text between the steps.
// Both keep their storage from line to line.
void clean_mor_line(QStringView line, QString &unmarked, QString &cleaned)
{
    // chat::after_label(line, u"%mor"), whose test is_mor_line has made:
    // the label, its ":" and the white space after it go.
    qsizetype from = 6;
    while (from < line.size() && rules::is_space(line[from]))
        ++from;
    const QStringView items = line.sliced(from);
    if (chat::find_char(items, u'@') < 0) {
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

// Characters of a line or of one item, for the tests at the marks "-", "&"
// and "|" that each morpheme name holds: one pass, looking around each
// mark, answers every substring test.
class Chars {
public:
    explicit Chars(QStringView text) : text_(text.utf16()), size_(text.size()) {}

    qsizetype size() const { return size_; }
    char16_t operator[](qsizetype i) const { return text_[i]; }

    // The text holds `needle` starting at `at` (which may lie outside it).
    template <std::size_t N>
    bool has_at(qsizetype at, const char16_t (&needle)[N]) const
    {
        constexpr qsizetype n = N - 1;
        return at >= 0 && at <= size_ - n && std::equal(needle, needle + n, text_ + at);
    }
    // The text holds `needle` ending right before `at`.
    template <std::size_t N>
    bool has_before(qsizetype at, const char16_t (&needle)[N]) const
    {
        return has_at(at - static_cast<qsizetype>(N - 1), needle);
    }
    template <std::size_t N>
    bool ends_with(const char16_t (&needle)[N]) const
    {
        return has_before(size_, needle);
    }
    template <std::size_t N>
    bool equals(const char16_t (&needle)[N]) const
    {
        return size_ == N - 1 && has_at(0, needle);
    }

private:
    const char16_t *text_;
    qsizetype size_;
};

// What the marks of one item show, read left to right. No name tested
// holds white space, so a test read in the whole line never matches across
// the item's ends: it reads the same as in the item alone.
class ItemMarks {
public:
    // The characters around which the tests look.
    static bool is_mark(char16_t c) { return c == u'|' || c == u'-' || c == u'&'; }

    // Reads the mark at `i` of `text`, the line or the item.
    void read(const Chars &text, qsizetype i)
    {
        switch (text[i]) {
        case u'|':
            if (text.has_before(i, u"poss"))
                mark(morphemes::Poss);
            // "prep|on", "prep|in", "art|a" and "art|the" are tested on
            // the whole item at its end.
            if (text.has_before(i, u"prep") || text.has_before(i, u"art"))
                whole_ = true;
            if (text.has_at(i, u"|be")) {
                if (text.has_before(i, u"cop")) {
                    cop_ = true;
                    clitic_cop_ = clitic_cop_ || text.has_before(i, u"~cop");
                } else if (text.has_before(i, u"aux") && text.has_at(i, u"|be&3S")) {
                    aux_ = true;
                    clitic_aux_ = clitic_aux_ || text.has_before(i, u"~aux");
                }
            }
            break;
        case u'-':
            if (text.has_at(i, u"-PRESP"))
                mark(morphemes::Presp);
            if (text.has_at(i, u"-PL"))
                mark(morphemes::Plural);
            if (text.has_at(i, u"-PAST"))
                mark(morphemes::RegPast);
            if (text.has_at(i, u"-3S"))
                mark(morphemes::ThirdSg);
            break;
        case u'&':
            if (text.has_at(i, u"&PAST"))
                mark(morphemes::IrrPast);
            if (text.has_at(i, u"&3S") && (text.has_before(i, u"have") || text.has_before(i, u"do")))
                mark(morphemes::ThirdIrr);
            break;
        default:
            break;
        }
    }

    // The item may count in some column: otherwise count() adds nothing.
    bool any() const { return found_ != 0 || cop_ || aux_ || whole_; }

    // Adds the item's counts, `item` being its trimmed text, every
    // character of it read.
    void count(const Chars &item, morphemes::Counts &counts)
    {
        // A clitic copula or auxiliary counts as contractible only.
        if (cop_)
            mark(clitic_cop_ ? morphemes::ConCop : morphemes::UnCop);
        if (aux_)
            mark(clitic_aux_ ? morphemes::ConAux : morphemes::UnAux);
        if (item.equals(u"prep|on"))
            mark(morphemes::PrepOn);
        if (item.equals(u"prep|in"))
            mark(morphemes::PrepIn);
        if (item.ends_with(u"art|a") || item.ends_with(u"art|the"))
            mark(morphemes::Art);
        // Most items count in no column.
        for (unsigned rest = found_; rest != 0; rest &= rest - 1)
            ++counts[static_cast<std::size_t>(std::countr_zero(rest))];
    }

private:
    void mark(morphemes::Column column) { found_ |= 1u << column; }

    unsigned found_ = 0;                        // one bit per column (1 << Column)
    bool cop_ = false, clitic_cop_ = false; // "cop|be", "~cop|be"
    bool aux_ = false, clitic_aux_ = false; // "aux|be&3S", "~aux|be&3S"
    bool whole_ = false;                    // "prep|" or "art|" seen
};

} // namespace

void morphemes::count_item(QStringView view, Counts &counts)
{
    const Chars item(view);
    ItemMarks marks;
    for (qsizetype i = 0; i < item.size(); ++i) {
        if (ItemMarks::is_mark(item[i]))
            marks.read(item, i);
    }
    marks.count(item, counts);
}

namespace {

// Counts the items of a cleaned line, the pieces between blanks, trimmed,
// in one pass over the line: each item's marks are read as the pass meets
// them, and at its end the item counts unless it is none.
void count_items(QStringView line, morphemes::Counts &counts)
{
    const Chars text(line);
    const qsizetype n = text.size();
    ItemMarks marks;
    qsizetype start = 0;
    const auto end_item = [&](qsizetype end) {
        // Most items have no mark that counts: those are passed by.
        if (marks.any()) {
            const QStringView piece = chat::trimmed(line.sliced(start, end - start));
            if (!counts_nothing(piece))
                marks.count(Chars(piece), counts);
            marks = ItemMarks();
        }
        start = end + 1;
    };
    const auto look_at = [&](qsizetype i) {
        if (text[i] == u' ')
            end_item(i);
        else
            marks.read(text, i);
    };
    qsizetype i = 0;
#if defined(__SSE2__)
    // Letters, digits and most signs are neither blank nor mark: sixteen
    // characters at a time, only the blanks and marks among them are
    // looked at.
    const char16_t *d = line.utf16();
    const __m128i blank = _mm_set1_epi8(' ');
    const __m128i bar = _mm_set1_epi8('|');
    const __m128i hyphen = _mm_set1_epi8('-');
    const __m128i ampersand = _mm_set1_epi8('&');
    const auto look_at_block = [&](qsizetype at, unsigned skip) {
        const __m128i v = narrow16(d + at);
        const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, blank), _mm_cmpeq_epi8(v, bar)),
                                          _mm_or_si128(_mm_cmpeq_epi8(v, hyphen), _mm_cmpeq_epi8(v, ampersand)));
        for (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits)) >> skip << skip; mask != 0;
             mask &= mask - 1)
            look_at(at + std::countr_zero(mask));
    };
    if (n >= 16) {
        for (; n - i >= 16; i += 16)
            look_at_block(i, 0);
        // The last few are read with the sixteen that end the line, less
        // the places looked at already.
        if (i < n)
            look_at_block(n - 16, static_cast<unsigned>(16 - (n - i)));
        i = n;
    }
#endif
    for (; i < n; ++i) {
        const char16_t c = text[i];
        if (c == u' ' || ItemMarks::is_mark(c))
            look_at(i);
    }
    end_item(n);
}

// The counting over the lines of one input, strings or views. Only the
// first characters of a line decide whether it is read further.
template <class Range>
morphemes::Counts count_range(const Range &lines)
{
    morphemes::Counts counts{};
    bool in_tier = false;
    QString unmarked;
    QString cleaned;
    for (const QStringView line : lines) {
        if (line.startsWith(u'*')) {
            // A main line opens the child's utterance or closes it.
            in_tier = is_child(line);
            continue;
        }
        if (!in_tier || !is_mor_line(line))
            continue;
        clean_mor_line(line, unmarked, cleaned);
        count_items(cleaned, counts);
        // A counted line is tested as its cleaning left it: one that then
        // reads as another speaker's main line closes the utterance too.
        if (cleaned.startsWith(u'*') && !is_child(cleaned))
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

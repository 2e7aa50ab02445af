// The counting of the length tables in one pass over an input's lines, and
// the written form of a table.

#include "LengthTables.h"

#include "Normalize.h"
#include "Scan.h"
#include "TextRules.h"
#include "Words.h"

#include <algorithm>
#include <bit>
#include <initializer_list>
#include <limits>
#include <stdexcept>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace length {

// ---- CountTable -------------------------------------------------------------

qsizetype CountTable::append_code(const QString &code)
{
    const qsizetype row = codes_.size();
    index_.insert(code, row);
    codes_.append(code);
    rows_.append(Counts());
    return row;
}

qsizetype CountTable::add_code(const QString &code)
{
    if (last_ >= 0 && codes_[last_] == code)
        return last_;
    const auto it = index_.constFind(code);
    last_ = it == index_.cend() ? append_code(code) : it.value();
    return last_;
}

namespace {

// Two short texts are equal: a plain comparison, cheaper than a call into
// the library for the few characters of a code.
bool same(QStringView a, QStringView b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

} // namespace

qsizetype CountTable::add_code(QStringView code)
{
    if (last_ >= 0 && same(codes_[last_], code))
        return last_;
    // A transcript has few speakers: looking along their codes is cheaper
    // than making a string to hash.
    constexpr qsizetype few = 16;
    if (codes_.size() > few)
        return add_code(code.toString());
    for (qsizetype r = 0; r < codes_.size(); ++r) {
        if (same(codes_[r], code)) {
            last_ = r;
            return last_;
        }
    }
    last_ = append_code(code.toString());
    return last_;
}

const CountTable::Counts &CountTable::counts(const QString &code) const
{
    static const Counts none;
    const auto it = index_.constFind(code);
    return it == index_.cend() ? none : rows_[it.value()];
}

std::int64_t CountTable::columns() const
{
    std::int64_t largest = 0;
    for (const Counts &row : rows_)
        if (!row.empty())
            largest = std::max(largest, row.rbegin()->first);
    return largest;
}

// ---- Words of an utterance --------------------------------------------------

// The small helpers of the count that run for every line or every few
// characters are marked Q_ALWAYS_INLINE: the count is instantiated for two
// kinds of line range, and a call per eight characters would cost about as
// much as the work it does.

namespace {

using rules::is_space;

bool only_space(QStringView piece)
{
    for (const QChar c : piece)
        if (!is_space(c))
            return false;
    return true;
}

// Calls `token` with each run of non-white-space characters of the text,
// left to right, leaving out the unintelligible markers "xxx", "yyy" and
// "www".
template <class F>
void for_each_intelligible_token(QStringView text, F &&token)
{
    chat::for_each_token(text, [&token](QStringView piece) {
        if (!chat::is_unintelligible(piece))
            token(piece);
    });
}

// Calls `word` with each word of a cleaned utterance, exactly the pieces that
// splitting filter_words(text, unint) at blanks and underscores gives, less
// the pieces that are empty or only white space.
template <class F>
void for_each_word(QStringView text, bool unint, F &&word)
{
    const qsizetype n = text.size();
    if (unint) {
        // The text unchanged, split at every single blank and underscore.
        qsizetype start = 0;
        for (qsizetype i = 0; i <= n; ++i) {
            if (i == n || text[i] == u' ' || text[i] == u'_') {
                const QStringView piece = text.sliced(start, i - start);
                if (!piece.isEmpty() && !only_space(piece))
                    word(piece);
                start = i + 1;
            }
        }
        return;
    }
    // The tokens, each split at its underscores.
    for_each_intelligible_token(text, [&word](QStringView token) {
        qsizetype from = 0;
        for (qsizetype j = 0; j <= token.size(); ++j) {
            if (j == token.size() || token[j] == u'_') {
                if (j > from)
                    word(token.sliced(from, j - from));
                from = j + 1;
            }
        }
    });
}

// The characters of a stretch of up to 64 characters of a text that a word
// scan stops at, one bit per character (bit k for the k-th). Most of a
// text are plain word characters that none of these holds.
struct WordMarks {
    std::uint64_t ends = 0;    // ASCII white space and "_": a word ends there
    std::uint64_t others = 0;  // beyond ASCII: white space or a half of a surrogate pair, or neither
    std::uint64_t letters = 0; // "w", "x" and "y", the letters of the unintelligible markers
    std::uint64_t controls = 0; // TAB to CR, when asked for

    // Adds the marks of eight characters that begin at bit `at`.
    void add(unsigned e, unsigned o, unsigned l, int at)
    {
        ends |= std::uint64_t{e} << at;
        others |= std::uint64_t{o} << at;
        letters |= std::uint64_t{l} << at;
    }
};

#if defined(__SSE2__)
// Adds to `marks` at bit `at` the marks of the sixteen characters at `d`;
// the controls too when `Controls`.
template <bool Controls>
Q_ALWAYS_INLINE void add_marks16(WordMarks &marks, const char16_t *d, int at)
{
    // The sixteen characters as bytes, each at most 0xFF (the smaller of it
    // and 0xFF, so nothing beyond ASCII becomes ASCII): ASCII keeps its
    // value and the rest have the top bit set, and one comparison covers
    // sixteen characters.
    const __m128i top = _mm_set1_epi16(0xFF);
    const __m128i a = chat::load8(d);
    const __m128i b = chat::load8(d + 8);
    const __m128i bytes = _mm_packus_epi16(_mm_subs_epu16(a, _mm_subs_epu16(a, top)),
                                           _mm_subs_epu16(b, _mm_subs_epu16(b, top)));
    const __m128i zero = _mm_setzero_si128();
    // TAB to CR: c - 9 at most 4 (smaller characters wrap round to large);
    // "w" to "y" the same way
    const __m128i controls =
        _mm_cmpeq_epi8(_mm_subs_epu8(_mm_sub_epi8(bytes, _mm_set1_epi8(9)), _mm_set1_epi8(4)), zero);
    const __m128i ends = _mm_or_si128(_mm_or_si128(controls, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(' '))),
                                      _mm_cmpeq_epi8(bytes, _mm_set1_epi8('_')));
    const __m128i letters =
        _mm_cmpeq_epi8(_mm_subs_epu8(_mm_sub_epi8(bytes, _mm_set1_epi8('w')), _mm_set1_epi8(2)), zero);
    const auto bits = [](__m128i v) { return std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(v))}; };
    marks.ends |= bits(ends) << at;
    marks.others |= bits(bytes) << at;
    marks.letters |= bits(letters) << at;
    if constexpr (Controls)
        marks.controls |= bits(controls) << at;
}

#endif

// The marks of the characters of a text of `n` characters at `d` from `i`
// on, 64 or as many as are left, one character at a time (where the
// processor has no SSE2).
template <bool Controls>
Q_ALWAYS_INLINE WordMarks word_marks(const char16_t *d, qsizetype n, qsizetype i)
{
    WordMarks marks;
    const int count = static_cast<int>(std::min<qsizetype>(64, n - i));
    for (int k = 0; k < count; ++k) {
        const char16_t c = d[i + k];
        const bool control = c >= 0x09 && c <= 0x0D; // TAB to CR
        marks.add(control || c == u' ' || c == u'_', c >= 0x80, c >= u'w' && c <= u'y', k);
        marks.controls |= std::uint64_t{control} << k;
    }
    return marks;
}

// The marks of the characters of a text of `n` characters at `d` from `i`
// on, 64 or as many as are left, read sixteen at a time and at least 32:
// the storage at `d` must reach 32 characters past `n` (what lies beyond
// `n` is read but its marks are dropped).
template <bool Controls>
Q_ALWAYS_INLINE WordMarks word_marks_padded(const char16_t *d, qsizetype n, qsizetype i)
{
    WordMarks marks;
    const int count = static_cast<int>(std::min<qsizetype>(64, n - i));
#if defined(__SSE2__)
    // The first 32 always: most utterances are that short, and a loop that
    // ends after one or two passes would often end other than guessed.
    add_marks16<Controls>(marks, d + i, 0);
    add_marks16<Controls>(marks, d + i + 16, 16);
    for (int k = 32; k < count; k += 16)
        add_marks16<Controls>(marks, d + i + k, k);
    if (count < 64) {
        const std::uint64_t in = (std::uint64_t{1} << count) - 1;
        marks.ends &= in;
        marks.others &= in;
        marks.letters &= in;
        marks.controls &= in;
    }
    return marks;
#else
    return word_marks<Controls>(d, n, i);
#endif
}

// Whether the three characters at `p` are an unintelligible marker: "xxx",
// "yyy" or "www".
inline bool is_marker3(const char16_t *p)
{
    const char16_t c = p[0];
    return (c == u'x' || c == u'y' || c == u'w') && p[1] == c && p[2] == c;
}

// What a word scan of a cleaned utterance found: its words, and the
// unintelligible markers it left out.
struct WordTally {
    std::int64_t words = 0;
    std::int64_t markers = 0;
    // False when the text holds white space beyond ASCII or, when asked
    // for, ASCII white space but the blank other than as its first or last
    // character (see tally).
    bool plain = true;
};

// The lengths of words that are counted in an array while a text is
// scanned; a longer word goes to a call.
constexpr std::int64_t small_length = 64;

// Counts in `cells` (small_length of them) each word's length in characters
// (as code_points counts them), for the words that for_each_word(text,
// false, ...) gives; a word of small_length characters or more goes to
// `large(length)` instead. `room` is the size of the storage at
// text.utf16(), which must reach 32 characters past the text: the text is
// read sixteen characters at a time without a separate look at its last
// few. One pass over the text that stops only
// at the characters word_marks picks; the stops of up to 64 characters are
// found first, then taken in one loop, so that a branch seldom goes other
// than the processor guessed.
template <bool Controls, class F>
Q_ALWAYS_INLINE WordTally tally_words(QStringView text, qsizetype room, std::int64_t *cells, F &&large)
{
    const char16_t *const d = text.utf16();
    const qsizetype n = text.size();
    // Each stretch reads at least 32 characters, and whole sixteens: at most
    // 31 past the text's end.
    Q_ASSERT(n + 32 <= room);
    Q_UNUSED(room);
    // Where the word under way began, one further on for each surrogate
    // pair in it so far (the pair is one character), so that its length is
    // where it ends less this.
    qsizetype from = 0;
    std::uint64_t before = 0; // the letters of the 64 characters before
    WordTally tally;
    // The work on the stretch of up to 64 characters from `i`.
    const auto stretch = [&](qsizetype i) __attribute__((always_inline)) {
        WordMarks marks = word_marks_padded<Controls>(d, n, i);
        if constexpr (Controls) {
            std::uint64_t inner = marks.controls;
            if (i == 0)
                inner &= ~std::uint64_t{1};
            if (n - i <= 64 && n > i)
                inner &= ~(std::uint64_t{1} << (n - i - 1)); // the last character
            tally.plain &= inner == 0;
        }
        // The end of the text ends its last word and token, as white space
        // would.
        if (n - i < 64) {
            const std::uint64_t end = std::uint64_t{1} << (n - i);
            marks.ends |= end;
        }
        // Bit k: the three characters before the k-th are each "w", "x" or
        // "y". Only a word that ends there can be a marker, so the full
        // test is seldom made.
        const std::uint64_t l = marks.letters;
        const std::uint64_t triples = (l << 1 | before >> 63) & (l << 2 | before >> 62) & (l << 3 | before >> 61);
        before = l;
        std::uint64_t stops = marks.ends | marks.others;
        if ((marks.others | (triples & stops)) == 0) {
            // Most stretches: each stop ends a word, or an empty one when
            // white space follows white space. The empty ones are counted
            // in cells[0] and taken off the words below, so that this loop
            // has no branch but the rare long word.
            // Places counted from the stretch's start, `start` below 0 for
            // a word that began before it.
            qsizetype start = from - i;
            for (; stops != 0; stops &= stops - 1) {
                const auto at = static_cast<qsizetype>(static_cast<unsigned>(std::countr_zero(stops)));
                const qsizetype length = at - start;
                start = at + 1;
                if (static_cast<std::uint64_t>(length) < small_length) [[likely]]
                    ++cells[length];
                else
                    large(static_cast<std::int64_t>(length));
                ++tally.words;
            }
            from = i + start;
            return;
        }
        for (; stops != 0; stops &= stops - 1) {
            const int k = std::countr_zero(stops);
            const qsizetype at = i + k;
            if (marks.others >> k & 1u) [[unlikely]] {
                if (!is_space(QChar(d[at]))) {
                    if (QChar::isLowSurrogate(d[at]) && at > 0 && QChar::isHighSurrogate(d[at - 1]))
                        ++from;
                    continue;
                }
                tally.plain = false;
            }
            // A word ends at "_" or white space.
            const qsizetype length = at - from;
            std::int64_t ends_word = length > 0;
            if (triples >> k & 1u) [[unlikely]] {
                // A whole token can be an unintelligible marker, which holds
                // no "_" and so is the token's one word: three letters
                // alike with neither "_" before them nor after. (Three
                // characters before the end that are letters leave no room
                // for a surrogate pair in a word of length 3.)
                const bool marker = length == 3 && is_marker3(d + at - 3) && (at == 3 || d[at - 4] != u'_')
                    && (at == n || d[at] != u'_');
                ends_word &= !marker;
                tally.markers += marker;
            }
            if (static_cast<std::uint64_t>(length) < small_length)
                cells[length] += ends_word;
            else
                large(static_cast<std::int64_t>(length));
            tally.words += ends_word;
            from = at + 1;
        }
    };
    // Most utterances are one stretch: taken apart from the loop, its
    // start and what comes before it are known.
    if (n < 64) {
        stretch(0);
    } else {
        for (qsizetype i = 0; i <= n; i += 64)
            stretch(i);
    }
    tally.words -= cells[0];
    cells[0] = 0;
    return tally;
}

std::int64_t count_words(QStringView text, bool unint)
{
    std::int64_t n = 0;
    for_each_word(text, unint, [&n](QStringView) { ++n; });
    return n;
}

// Length in characters: code points, a surrogate pair being one.
std::int64_t code_points(QStringView word)
{
    std::int64_t n = word.size();
    for (qsizetype i = 0; i + 1 < word.size(); ++i) {
        if (word[i].isHighSurrogate() && word[i + 1].isLowSurrogate()) {
            --n;
            ++i;
        }
    }
    return n;
}

Maximum effective(Maximum maximum)
{
    if (maximum && *maximum <= 0)
        return std::nullopt;
    return maximum;
}

// The speaker code of a speaker line ("*" + capitals A-Z + ":") as the
// first characters of the line give it: its length (0 when the line is not
// a speaker line) and a number that tells it apart from every other code of
// up to twelve capitals, each letter in five bits (0 for a longer code).
struct Label {
    qsizetype size = 0;
    std::uint64_t key = 0;
};

Q_ALWAYS_INLINE Label read_label(QStringView line)
{
    const qsizetype n = line.size();
    if (n < 3 || line[0] != u'*')
        return {};
    constexpr qsizetype packed = 12;
    std::uint64_t key = 0;
    qsizetype i = 1;
    for (; i < n && line[i] >= u'A' && line[i] <= u'Z'; ++i)
        key = key << 5 | static_cast<std::uint64_t>(line[i].unicode() - u'A' + 1);
    if (i == 1 || i == n || line[i] != u':')
        return {};
    const qsizetype size = i - 1;
    return {size, size <= packed ? key : 0};
}

// Whether `c` stands anywhere in the text: sixteen characters at a time where
// the processor allows, without a call into the library for a short line.
Q_ALWAYS_INLINE bool holds(QStringView text, char16_t c)
{
    const char16_t *const d = text.utf16();
    const qsizetype n = text.size();
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi16(static_cast<short>(c));
    const auto in_eight = [&wanted](const char16_t *at) { return _mm_cmpeq_epi16(chat::load8(at), wanted); };
    const auto in_sixteen = [&](const char16_t *at) {
        return _mm_movemask_epi8(_mm_or_si128(in_eight(at), in_eight(at + 8))) != 0;
    };
    if (n >= 16) {
        qsizetype i = 0;
        for (; n - i >= 16; i += 16)
            if (in_sixteen(d + i))
                return true;
        // The last sixteen, some looked at already.
        return i < n && in_sixteen(d + n - 16);
    }
    if (n >= 8)
        return _mm_movemask_epi8(_mm_or_si128(in_eight(d), in_eight(d + n - 8))) != 0;
#endif
    return std::find(d, d + n, c) != d + n;
}

// Puts into `rest` a blank (chat::with_leading_blank says why) and then
// `line` with every "*CODE:" followed by one white-space character removed,
// left to right, as a substitution of "\*CODE:\s" would. `rest` keeps its
// storage from call to call.
void strip_labels(QStringView line, QStringView code, QString &rest)
{
    // The text is written through a pointer into storage made large enough
    // at once, then cut to the length written.
    const qsizetype n = line.size();
    rest.resize(n + 1);
    QChar *const start = rest.data();
    QChar *out = start;
    *out++ = u' ';
    const QChar *const in = line.data();
    const qsizetype label = code.size() + 2; // "*" CODE ":"
    qsizetype copied = 0;
    qsizetype from = 0;
    // Every label begins with "*", which few lines hold past their own
    // label: look for that character, then for the rest of the label. A
    // speaker line's own "*" is at its start, where no search is needed.
    for (qsizetype at = line.startsWith(u'*') ? 0 : line.indexOf(u'*'); at >= 0;
         at = line.indexOf(u'*', from)) {
        const qsizetype after = at + label;
        if (after <= n && line[after - 1] == u':' && same(line.sliced(at + 1, code.size()), code)
            && after < n && is_space(line[after])) {
            out = std::copy(in + copied, in + at, out);
            copied = after + 1;
            from = copied;
        } else {
            from = at + 1;
        }
    }
    out = std::copy(in + copied, in + n, out);
    rest.truncate(out - start);
}

// Counts of small lengths, kept in one array while counting and added to the
// table's maps at the end; larger lengths go to the maps at once. A length
// beyond the maximum goes to the table as one more than the maximum: small
// ones when they are added to the maps, so a count needs no comparison.
class SmallCounts {
public:
    static constexpr std::int64_t limit = small_length;

    // `largest`: the maximum, or the largest 64-bit number for none.
    SmallCounts(CountTable &table, std::int64_t largest) : table_(table), largest_(largest) {}
    void add_row() { cells_.resize(cells_.size() + limit, 0); }
    void count(qsizetype row, std::int64_t length) { add(row, length, 1); }
    // The counts of the small lengths of the row at `row`, `limit` of them;
    // valid until a row is added.
    std::int64_t *cells(qsizetype row) { return cells_.data() + row * limit; }
    // `n` more of `length`, n being 0 or 1: a small length is counted
    // without a branch on n.
    void add(qsizetype row, std::int64_t length, std::int64_t n)
    {
        if (length >= 0 && length < limit)
            cells_[static_cast<std::size_t>(row * limit + length)] += n;
        else if (n != 0)
            table_.count(row, capped(length), n);
    }
    void flush()
    {
        for (std::size_t i = 0; i < cells_.size(); ++i) {
            if (cells_[i] != 0) {
                const auto row = static_cast<qsizetype>(i / limit);
                table_.count(row, capped(static_cast<std::int64_t>(i % limit)), cells_[i]);
            }
        }
        cells_.clear();
    }

private:
    std::int64_t capped(std::int64_t length) const { return length > largest_ ? largest_ + 1 : length; }

    CountTable &table_;
    std::int64_t largest_;
    std::vector<std::int64_t> cells_;
};

// The text of a speaker line to clean: a blank and the line with every
// "*CODE:" of its own code and the white-space character after it removed,
// as strip_labels makes it. Most lines hold no "*" past their own label
// and have a blank or a TAB after it: then that is the line from that
// character on, a view that needs no copy. A TAB there stands in for the
// blank: the cleaning treats every white-space character alike but in the
// run after an "@" (which a blank ends), and no such run reaches the first
// character; a cut that takes the first character in takes the rest of
// the text too. So the cleaned text is the same but that it starts with
// the TAB where it would start with the blank, white space either way.
// `tab_as_blank` false asks for the copy when that character is a TAB, for
// a caller that splits at blanks only. `rest` is the storage for a copy.
Q_ALWAYS_INLINE QStringView utterance_of(QStringView line, qsizetype code_size, bool tab_as_blank,
                                          QString &rest)
{
    const qsizetype after = code_size + 2; // "*" CODE ":"
    if (after < line.size()) {
        const QChar first = line[after];
        if ((first == u' ' || (first == u'\t' && tab_as_blank)) && !holds(line.sliced(after + 1), u'*'))
            return line.sliced(after);
    }
    strip_labels(line, line.sliced(1, code_size), rest);
    return rest;
}

// The row of each speaker code in the four tables, which get every code in
// the same order, so one row index serves them all. A code is found by its
// key among the few codes of a transcript (a look along a short array), so
// no string is made or hashed for a line; a code too long for a key is
// looked up by the word table.
class SpeakerRows {
public:
    SpeakerRows(Tables &tables, std::initializer_list<SmallCounts *> counts)
        : tables_(tables), counts_(counts)
    {
    }

    Q_ALWAYS_INLINE qsizetype row(QStringView code, std::uint64_t key)
    {
        if (key != 0) {
            const auto it = std::find(keys_.begin(), keys_.end(), key);
            if (it != keys_.end())
                return it - keys_.begin();
        }
        return add(code, key);
    }

    // The row of a line that begins with the label ("*" CODE ":") of a code
    // of up to six letters already seen, found by comparing the line's
    // first eight characters with each such label at once, and the code's
    // length in `size`; -1 when none is there or the line is shorter.
    Q_ALWAYS_INLINE qsizetype seen(QStringView line, qsizetype &size) const
    {
#if defined(__SSE2__)
        if (line.size() >= 8) {
            const __m128i v = chat::load8(line.utf16());
            for (std::size_t r = 0; r < labels_.size(); ++r) {
                const Label8 &l = labels_[r];
                const auto same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(v, l.chars)));
                if ((same & l.mask) == l.mask) {
                    size = l.size;
                    return static_cast<qsizetype>(r);
                }
            }
        }
#else
        Q_UNUSED(line);
        Q_UNUSED(size);
#endif
        return -1;
    }

private:
    // The row of a code without a key, or of a new code (made in every
    // table).
    qsizetype add(QStringView code, std::uint64_t key)
    {
        const qsizetype row = tables_.words.add_code(code);
        if (row == static_cast<qsizetype>(keys_.size())) {
            keys_.push_back(key);
            const QString &name = tables_.words.codes()[row];
#if defined(__SSE2__)
            // A label longer than eight characters gets one no line
            // matches: no line begins with a zero character there.
            Label8 l;
            l.size = name.size();
            alignas(16) char16_t chars[8] = {};
            if (name.size() <= 6) {
                chars[0] = u'*';
                std::copy(name.utf16(), name.utf16() + name.size(), chars + 1);
                chars[name.size() + 1] = u':';
                l.mask = (1u << (2 * (name.size() + 2))) - 1;
            }
            l.chars = _mm_load_si128(reinterpret_cast<const __m128i *>(chars));
            labels_.push_back(l);
#endif
            tables_.utts.add_code(name);
            tables_.turn_utts.add_code(name);
            tables_.turn_words.add_code(name);
            for (SmallCounts *c : counts_)
                c->add_row();
        }
        return row;
    }

    Tables &tables_;
    std::vector<SmallCounts *> counts_;
    std::vector<std::uint64_t> keys_; // by row; 0 for a code without a key
#if defined(__SSE2__)
    // A label by row: its characters, one bit per byte of them, the code's
    // length.
    struct Label8 {
        __m128i chars;
        unsigned mask = 0xFFFFu;
        qsizetype size = 0;
    };
    std::vector<Label8> labels_;
#endif
};

// The characters the storage of `s` has room for from its first character
// on (QString::capacity counts from the start of the storage, which can
// lie before it).
qsizetype room_from_start(const QString &s)
{
    const QString::DataPointer &p = s.data_ptr();
    return p.constAllocatedCapacity() - p.freeSpaceAtBegin();
}

// Makes sure that the storage of `s` reaches 32 characters past its text,
// which the word scan reads (and drops the marks of). The reserve before
// the cleaning gives that room; a new copy is made only if it is gone.
void keep_scan_room(QString &s)
{
    if (room_from_start(s) >= s.size() + 32)
        return;
    QString copy;
    copy.reserve(s.size() + 32);
    copy.append(s);
    s.swap(copy);
}

// Counts the four tables; the word table splits with `word_unint`, the
// utterance and turns-by-words tables with `utt_unint`. `lines` is any range
// that gives QStringView-convertible lines in order.
template <class Range>
Tables tally(const Range &lines, Maximum maximum, bool word_unint, bool utt_unint)
{
    maximum = effective(maximum);
    const std::int64_t largest = maximum ? *maximum : std::numeric_limits<std::int64_t>::max();

    Tables t;
    SmallCounts words_n(t.words, largest);
    SmallCounts utts_n(t.utts, largest);
    SmallCounts turn_utts_n(t.turn_utts, largest);
    SmallCounts turn_words_n(t.turn_words, largest);
    SpeakerRows rows(t, {&words_n, &utts_n, &turn_utts_n, &turn_words_n});
    qsizetype turn_row = -1; // the open turn's speaker, -1 before the first
    std::int64_t turn_utts = 0;
    std::int64_t turn_words = 0;
    const auto close_turn = [&] {
        if (turn_row < 0)
            return;
        turn_utts_n.count(turn_row, turn_utts);
        if (turn_words > 0)
            turn_words_n.count(turn_row, turn_words);
    };

    // A copy of an utterance and the cleaned text, their storage reused.
    QString rest;
    QString text;
    text.reserve(1024);
    for (const QStringView line : lines) {
        // Most lines are not speaker lines: their first character tells.
        if (line.isEmpty() || line.front() != u'*')
            continue;
        qsizetype size = 0;
        qsizetype row = rows.seen(line, size);
        if (row < 0) {
            const Label label = read_label(line);
            if (label.size == 0)
                continue;
            size = label.size;
            row = rows.row(line.sliced(1, size), label.key);
        }
        const QStringView utterance = utterance_of(line, size, !word_unint, rest);
        // Room for the word scan to read up to 32 characters past the
        // cleaned text, which is at most as long as what is cleaned, or 16;
        // keep_scan_room holds it whatever the cleaning did with the storage.
        if (const qsizetype wanted = std::max<qsizetype>(utterance.size(), 16) + 32; text.capacity() < wanted)
            text.reserve(2 * wanted);
        chat::normalize_line(utterance, text);
        keep_scan_room(text);

        std::int64_t words = 0;
        if (word_unint) {
            for_each_word(text, true, [&](QStringView word) {
                ++words;
                if (const std::int64_t length = code_points(word); length > 0)
                    words_n.count(row, length);
            });
            if (!utt_unint)
                words = count_words(text, false);
        } else {
            std::int64_t *const cells = words_n.cells(row);
            const auto large = [&](std::int64_t length) { words_n.count(row, length); };
            if (!utt_unint) {
                words = tally_words<false>(text, room_from_start(text), cells, large).words;
            } else {
                // Split at blanks and underscores alone, the pieces are the
                // scan's words and the markers it left out as long as any
                // white space other than a blank is the text's first or
                // last character: there it only begins or ends a piece,
                // where inside one it would split the piece for the scan.
                // Otherwise the text is split again.
                const WordTally found = tally_words<true>(text, room_from_start(text), cells, large);
                words = found.plain ? found.words + found.markers : count_words(text, true);
            }
        }
        if (words > 0)
            utts_n.count(row, words);

        if (row == turn_row) {
            ++turn_utts;
            turn_words += words;
        } else {
            close_turn();
            turn_row = row;
            turn_utts = 1;
            turn_words = words;
        }
    }
    close_turn();
    for (SmallCounts *c : {&words_n, &utts_n, &turn_utts_n, &turn_words_n})
        c->flush();
    return t;
}

QString field(const QString &text)
{
    return text.rightJustified(6, u' ');
}

// Appends to `to` the whole number `v` in decimal (as QString::number
// writes it), and a "+" after it when `plus`, right-justified in a field
// of six characters as field() makes it: a table has many such fields.
void append_field(QString &to, std::int64_t v, bool plus = false)
{
    char16_t text[24];
    char16_t *const end = text + 24;
    char16_t *p = end;
    if (plus)
        *--p = u'+';
    // The magnitude as an unsigned number, which holds that of the most
    // negative one too.
    std::uint64_t m = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    do {
        *--p = static_cast<char16_t>(u'0' + m % 10);
        m /= 10;
    } while (m != 0);
    if (v < 0)
        *--p = u'-';
    constexpr qsizetype width = 6;
    for (qsizetype pad = width - (end - p); pad > 0; --pad)
        to.append(u' ');
    to.append(QStringView(p, end - p));
}

} // namespace

QString speaker_code(const QString &line)
{
    const qsizetype n = read_label(line).size;
    return n == 0 ? QString() : line.mid(1, n);
}

QString utterance_text(const QString &line, const QString &code)
{
    QString rest;
    strip_labels(line, code, rest);
    return chat::normalize_line(rest);
}

QString filter_words(const QString &line, bool unint)
{
    if (unint)
        return line;
    QString kept;
    kept.reserve(line.size());
    for_each_intelligible_token(line, [&kept](QStringView token) {
        if (!kept.isEmpty())
            kept.append(u' ');
        kept.append(token);
    });
    return kept;
}

Tables all_lengths(const QStringList &lines, Maximum maximum, bool unint)
{
    return tally(lines, maximum, false, unint);
}

Tables all_lengths(const chat::Lines &lines, Maximum maximum, bool unint)
{
    return tally(lines, maximum, false, unint);
}

CountTable word_lengths(const QStringList &lines, Maximum maximum, bool unint)
{
    return tally(lines, maximum, unint, unint).words;
}

CountTable utt_lengths(const QStringList &lines, Maximum maximum, bool unint)
{
    return tally(lines, maximum, unint, unint).utts;
}

CountTable turn_lengths_utts(const QStringList &lines, Maximum maximum)
{
    return tally(lines, maximum, false, false).turn_utts;
}

CountTable turn_lengths_words(const QStringList &lines, Maximum maximum, bool unint)
{
    return tally(lines, maximum, unint, unint).turn_words;
}

QStringList table_lines(const CountTable &tiers, Maximum maximum, const QString &do_tier)
{
    maximum = effective(maximum);
    const std::int64_t columns = tiers.columns();

    QStringList out;
    QString header = QStringLiteral("lengths:");
    header.reserve(header.size() + 6 * (columns + 1));
    for (std::int64_t i = 1; i <= columns; ++i)
        append_field(header, i, maximum && i - 1 == *maximum);
    header += QStringLiteral("  Mean");
    out.append(header);

    for (qsizetype r = 0; r < tiers.size(); ++r) {
        const QString &code = tiers.codes()[r];
        if (!do_tier.isEmpty() && code != do_tier)
            continue;
        const CountTable::Counts &counts = tiers.counts_at(r);
        QString row = u'*' + code + QStringLiteral("    ");
        row.reserve(row.size() + 6 * (columns + 1));
        std::int64_t weighted = 0;
        std::int64_t total = 0;
        auto it = counts.lower_bound(1);
        for (std::int64_t i = 1; i <= columns; ++i) {
            std::int64_t count = 0;
            if (it != counts.end() && it->first == i) {
                count = it->second;
                ++it;
            }
            weighted += i * count;
            total += count;
            append_field(row, count);
        }
        // A row without counts has no mean; "-" says so rather than a
        // made-up number.
        const QString mean = total > 0
            ? rules::shortest(rules::round_half_even(static_cast<double>(weighted)
                                                         / static_cast<double>(total), 2))
            : QStringLiteral("-");
        row += field(mean);
        out.append(row);
    }
    return out;
}

QStringList input_lines(const QString &name, const Tables &tables, Maximum maximum, const QString &do_tier)
{
    QStringList out{name};
    out.append(QStringLiteral("Words by length in characters"));
    out += table_lines(tables.words, maximum, do_tier);
    out.append(QStringLiteral("Utterances by length in words"));
    out += table_lines(tables.utts, maximum, do_tier);
    out.append(QStringLiteral("Turns by length in utterances"));
    out += table_lines(tables.turn_utts, maximum, do_tier);
    out.append(QStringLiteral("Turns by length in words"));
    out += table_lines(tables.turn_words, maximum, do_tier);
    return out;
}

Maximum read_maximum(const QString &text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    if (const auto whole = chat::to_whole(text))
        return effective(*whole);
    // A whole number beyond 64 bits: no length reaches a positive one, and
    // a negative one acts as no maximum.
    if (chat::validate_input(text))
        return std::nullopt;
    throw std::runtime_error(("the 'Maximum' field holds \"" + text
                              + "\", which is not a whole number").toStdString());
}

} // namespace length

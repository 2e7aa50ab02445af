#pragma once
// The tier filter's core: which utterances of one speaker are copied, and
// which of their dependent tier lines go with them, from a main pattern and
// up to three sub-tier patterns. Options in, the lines to write out; no
// widgets.

#include "Lines.h"

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <optional>
#include <vector>

namespace filtering {

// One sub-tier row in use: its tier code ("mor") and its match text.
struct SubTierRule {
    QString code;
    QString text;
};

struct FilterOptions {
    QString speaker = QStringLiteral("CHI"); // speaker code of the main lines
    QString main_text;                       // match text of the main line
    QList<SubTierRule> sub_tiers;            // the rows with a tier, in row order
    bool match_all = false;                  // "All sub-tiers" rather than "Any"
};

// A line test: the line begins with a marker ("*" or "%") and a code, and,
// when a match text is given, holds a match of that text after the code on
// its first line. The test ignores case. The text is a regular expression
// taken as one group, so a "|" in it offers alternatives within the match.
class LinePattern {
public:
    // Throws rules::PatternError when the text is not a valid pattern.
    LinePattern(QChar marker, const QString &code, const QString &text);

    // `line` as matched_form gives it.
    bool test(const QString &line) const;
    // The same on a view; `joined` is room for the matched form of a line
    // with joined continuations, kept from line to line.
    bool test(QStringView line, QString &joined) const;

    // The whole pattern, as the engine gets it ("^\*CHI.*(?:text)").
    const QString &pattern() const { return pattern_; }

private:
    friend class TierFilter;
    // test's work, inlined into the filter's loop over lines along with
    // the steps below it: they are defined in the .cpp and used only there.
    inline bool matches(QStringView line, QString &joined) const;
    // The line starts with the plain prefix, ASCII letters of either case
    // standing for each other.
    inline bool has_prefix(QStringView line) const;
    // The match text searched after a plain prefix (see the .cpp).
    bool text_follows_prefix(QStringView line) const;
    // The same for ASCII alternatives, searched by hand; `stop` is where
    // the search stopped without a match: the first line feed, or the end.
    inline bool literal_follows_prefix(QStringView line, qsizetype &stop) const;
    // Where the search goes on from `at`: the next character that may begin
    // an alternative, or a line feed; `size` when there is none.
    inline qsizetype next_candidate(const char16_t *text, qsizetype at, qsizetype size) const;
    void add_folded_start(char16_t c);

    QString prefix_;                       // marker and code
    bool plain_prefix_ = false;            // prefix testable without the engine
    // A plain prefix of up to eight characters in lower case, and 0x20 at
    // each of its letters (nothing past its end): compared eight characters
    // at a time.
    std::array<char16_t, 8> prefix_lower_{};
    std::array<char16_t, 8> prefix_case_{};
    std::optional<QRegularExpression> re_; // when the engine is needed
    bool by_hand_ = false;                 // or the text's literals are searched by hand
    std::optional<QRegularExpression> text_re_; // a literal match text alone
    QStringList literals_; // its alternatives, ASCII, in lower case
    std::array<bool, 0x80> literal_starts_{}; // their first characters, either case
    bool empty_literal_ = false;              // one of them is empty
    bool literal_has_line_feed_ = false;      // one of them holds a line feed
    std::vector<char16_t> folded_starts_;     // their first characters | 0x20
    QString pattern_;
};

class TierFilter {
public:
    // Builds and checks every pattern in use; throws rules::PatternError,
    // naming the pattern and the engine's message, for an invalid match
    // text, before any line is read.
    explicit TierFilter(const FilterOptions &options);

    // The lines to write for one input's normalised lines: each selected
    // utterance's main line, then its dependent lines that matched a
    // sub-tier pattern, in input order, each text once, in written_form.
    // The utterance still open when the lines run out is tested too.
    QStringList filter(const QStringList &lines) const;
    QStringList filter(const chat::Lines &lines) const;

    // The indices of the lines that filter gives, in the same order: the
    // lines can then be written without a string each.
    QList<qsizetype> selected(const QStringList &lines) const;
    QList<qsizetype> selected(const chat::Lines &lines) const;

    // A line as the patterns see it: each "\n " that joined a continuation
    // line reads as one blank.
    static QString matched_form(const QString &line);

    // A line as it is written: without its own final line break, and with a
    // line break and a TAB before each joined continuation, as the
    // transcript has it.
    static QString written_form(const QString &line);
    static QString written_form(QStringView line);
    // The same as a view: the line itself when it has no joined
    // continuation, else its form made in `room`.
    static QStringView written_view(QStringView line, QString &room);

private:
    template <class Range>
    QList<qsizetype> select_range(const Range &lines) const;
    template <class Range>
    static QStringList written_forms(const Range &lines, const QList<qsizetype> &selected);

    LinePattern main_;
    QList<LinePattern> subs_;
    bool match_all_;
};

// TierFilter(options).filter(lines).
QStringList filter_lines(const QStringList &lines, const FilterOptions &options);

// The dependent tiers a filter with these options looks into: none without
// a sub-tier row (only main lines are then tested and written), every tier
// otherwise.
chat::TierChoice tiers_read(const FilterOptions &options);

} // namespace filtering

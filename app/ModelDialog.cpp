/*
 * Pairs the words of two tiers of one speaker's utterances by position and counts, for each base
 * word, which comparison words stood against it. proc_lines drives the run for one input: match
 * reads the widgets, walks the lines and fills a MatchTable, then result_lines sorts that table
 * into the text that is output. A main line closes the utterance before it, so the order of the
 * input lines decides which tiers belong together. The table is made anew for each input, so no
 * counts carry over from one file to the next.
 */
#include "Normalize.h"
#include "ModelDialog.h"

#include "TextRules.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>
#include <optional>
#include <vector>

// ---- MatchTable ---------------------------------------------------------------

void MatchTable::add(const QString &base, const QString &comparison)
{
    // Each base word gets a position, shared by bases_ and rows_, that index_ looks up; a row does
    // the same for its own pairs. Adding dog/dog, cat/tat, dog/dog gives the bases dog, cat, with
    // the pair dog at count 2 in row 0.
    auto it = index_.constFind(base);
    if (it == index_.cend()) {
        // The size is read before the append, so it is the position the new word is about to take.
        it = index_.insert(base, bases_.size());
        bases_.append(base);
        rows_.append(Row());
    }
    Row &row = rows_[it.value()];
    const auto at = row.index.constFind(comparison);
    if (at == row.index.cend()) {
        row.index.insert(comparison, row.pairs.size());
        row.pairs.append({comparison, 1});
    } else {
        ++row.pairs[at.value()].second;
    }
}

MatchTable::Pairs MatchTable::pairs(const QString &base) const
{
    const auto it = index_.constFind(base);
    return it == index_.cend() ? Pairs() : rows_[it.value()].pairs;
}

// ---- Reading the tiers ------------------------------------------------------------

namespace {

using rules::is_space;

// Returns a view into the caller's text, which must outlive it. For all-blank text `begin` reaches
// `end` and the result is empty.
QStringView trimmed(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && is_space(text[begin]))
        ++begin;
    while (end > begin && is_space(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

// match asks this of base words only, and the whole word must be equal, case included.
bool is_marker(const QString &word)
{
    return word == u"xxx" || word == u"yyy" || word == u"www";
}

// A tier of the chosen speaker: a line is that tier when it starts with
// `prefix` ("*" and the speaker code, or "%" and the tier code; the speaker
// test ignores case). Its label, the prefix with case, ":" and white space,
// is removed from the start of the line before its words are taken. The
// prefixes are plain text, so these tests are the anchored patterns "^\*CHI"
// and "^\*CHI:\s+" without a regular-expression match per line.
struct Tier {
    QString prefix;
    Qt::CaseSensitivity cs = Qt::CaseSensitive;

    bool test(const QString &line) const { return line.startsWith(prefix, cs); }

    // The text after the label, or the whole text when it has none.
    QStringView text(QStringView line) const
    {
        // The size check comes first because line[n] and line[n + 1] are read after it. For
        // "%mor:", a tab and "n|dog", n is 4, the colon is at 4, the tab at 5, and the view
        // returned starts at 6: "n|dog".
        const qsizetype n = prefix.size();
        if (line.size() < n + 2 || !line.startsWith(prefix) || line[n] != u':'
            || !is_space(line[n + 1]))
            return line;
        qsizetype i = n + 2;
        while (i < line.size() && is_space(line[i]))
            ++i;
        return line.sliced(i);
    }
};

// A filter searched in a word; its validity is checked when the pairing
// first reaches it.
struct Filter {
    std::optional<QRegularExpression> re;
    bool checked = false;

    explicit Filter(const QString &text)
    {
        const QString pattern = trimmed(text).toString();
        // Blank text leaves `re` empty, and passes then accepts every word.
        if (!pattern.isEmpty())
            re = rules::regex(pattern);
    }

    bool passes(const QString &word)
    {
        if (!re)
            return true;
        if (!checked) {
            rules::require_valid(*re);
            checked = true;
        }
        return rules::contains(*re, word);
    }
};

// The words of a tier line: trimmed, its label removed, cleaned, split at
// runs of white space. Empty pieces are not words.
QStringList tier_words(const QString &line, const Tier &tier)
{
    const QStringView text = tier.text(trimmed(line));
    // The blank in front lets a terminator that stood right behind the label
    // go as one that follows white space.
    QString spaced;
    spaced.reserve(text.size() + 1);
    spaced.append(u' ').append(text);
    const QString cleaned = chat::normalize_line(spaced);
    QStringList words;
    const qsizetype n = cleaned.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && is_space(cleaned[i]))
            ++i;
        const qsizetype start = i;
        while (i < n && !is_space(cleaned[i]))
            ++i;
        // After trailing white space `start` equals n; without this test an empty word would be
        // added and upset the count that match compares.
        if (i > start)
            words.append(cleaned.mid(start, i - start));
    }
    return words;
}

char16_t code_point_key(char16_t unit)
{
    // Surrogates (units of code points above U+FFFF) after every BMP unit.
    if (unit >= 0xE000)
        return static_cast<char16_t>(unit - 0x800);
    // Only units below 0xE000 get here. The two shifts swap the ranges without overlap: U+FF01
    // becomes 0xF701, while the lead surrogate 0xD83D becomes 0xF83D and so sorts after it.
    if (unit >= 0xD800)
        return static_cast<char16_t>(unit + 0x2000);
    return unit;
}

} // namespace

// ---- ModelDialog --------------------------------------------------------------------

ModelDialog::ModelDialog(Controller *controller, QWidget *parent)
    : Wendrel(controller, parent, false)
{
    setWindowTitle(QStringLiteral("Comparison Match"));
    // Same order as tier_names below, since match uses a combo's index to pick the code here.
    // Index 0 is no tier code: match reads it as the main line.
    sub_tiers = {QStringLiteral("Main"), QStringLiteral("pho"), QStringLiteral("mor"),
                 QStringLiteral("gra"), QStringLiteral("mod")};
    input_group->setGeometry(20, 20, 400, 70);

    const QStringList tier_names = {QStringLiteral("Main"), QStringLiteral("Phonetic"),
                                    QStringLiteral("Morpheme"), QStringLiteral("Grammar"),
                                    QStringLiteral("Model")};

    auto *speaker_row = new QHBoxLayout;
    speaker_row->setAlignment(Qt::AlignLeft);
    main_tier_label = new QLabel(QStringLiteral("Speaker (Tier):"), this);
    main_tier_combo = new QComboBox(this);
    // The entry order must agree with `tiers`, which match looks up by this combo's current index.
    main_tier_combo->addItems({QStringLiteral("Child"), QStringLiteral("Mother"),
                               QStringLiteral("Father"), QStringLiteral("Investigator"),
                               QStringLiteral("Participant"), QStringLiteral("Operator")});
    speaker_row->addWidget(main_tier_label);
    speaker_row->addWidget(main_tier_combo);
    main_layout->addLayout(speaker_row);

    auto *base_row = new QHBoxLayout;
    base_row->setAlignment(Qt::AlignLeft);
    sub_tier1_label = new QLabel(QStringLiteral("Base:"), this);
    sub_tier1_combo = new QComboBox(this);
    sub_tier1_combo->addItems(tier_names);
    sub1_search_label = new QLabel(QStringLiteral("Match:"), this);
    sub1_search_box = new QLineEdit(this);
    base_row->addWidget(sub_tier1_label);
    base_row->addWidget(sub_tier1_combo);
    base_row->addWidget(sub1_search_label);
    base_row->addWidget(sub1_search_box);
    main_layout->addLayout(base_row);

    auto *comparison_row = new QHBoxLayout;
    comparison_row->setAlignment(Qt::AlignLeft);
    sub_tier2_label = new QLabel(QStringLiteral("Comparison:"), this);
    sub_tier2_combo = new QComboBox(this);
    sub_tier2_combo->addItems(tier_names);
    sub2_search_label = new QLabel(QStringLiteral("Match:"), this);
    sub2_search_box = new QLineEdit(this);
    comparison_row->addWidget(sub_tier2_label);
    comparison_row->addWidget(sub_tier2_combo);
    comparison_row->addWidget(sub2_search_label);
    comparison_row->addWidget(sub2_search_box);
    main_layout->addLayout(comparison_row);

    add_main_buttons(QStringLiteral("comp"));
}

bool ModelDialog::validate()
{
    // Equal tiers could pair nothing: match tests the base first, so the comparison words would
    // stay empty. Both combos start at index 0, so an untouched dialog is stopped here.
    if (sub_tier1_combo->currentIndex() != sub_tier2_combo->currentIndex())
        return true;
    field_message(QStringLiteral("Model"), QStringLiteral("The model and comparison tiers must be different."));
    return false;
}

MatchTable ModelDialog::match(const QStringList &lines) const
{
    // Tests and filters from the widgets as they stand, made once for this
    // input.
    const QString speaker = u'*' + tiers.value(main_tier_combo->currentIndex());
    const Tier speaker_tier{speaker, Qt::CaseInsensitive};
    // Index 0, or one outside the list, gives the speaker's main line; index 2 gives "%mor".
    const auto tier = [&](int index) {
        return Tier{index > 0 && index < sub_tiers.size() ? u'%' + sub_tiers[index] : speaker};
    };
    const Tier base = tier(sub_tier1_combo->currentIndex());
    const Tier comparison = tier(sub_tier2_combo->currentIndex());
    Filter base_filter(sub1_search_box->text());
    Filter comparison_filter(sub2_search_box->text());

    MatchTable table;
    QStringList base_words;
    QStringList comparison_words;
    bool speaking = false;

    const auto evaluate = [&] {
        // Words are paired by position, so one missing word would shift all that follow; an
        // utterance with unequal counts, say 3 against 2, is left out whole.
        if (base_words.isEmpty() || base_words.size() != comparison_words.size())
            return;
        for (qsizetype i = 0; i < base_words.size(); ++i) {
            const QString &b = base_words[i];
            if (is_marker(b))
                continue;
            const QString &c = comparison_words[i];
            if (base_filter.passes(b) && comparison_filter.passes(c))
                table.add(b, c);
        }
    };

    for (const QString &line : lines) {
        if (line.startsWith(u'*')) {
            // This must precede the clearing, as the lists still hold the previous utterance. Any
            // speaker's main line closes it. At the first main line the lists are empty and
            // evaluate returns at once.
            evaluate();
            base_words.clear();
            comparison_words.clear();
            speaking = speaker_tier.test(line);
        }
        if (!speaking)
            continue;
        // The main line itself gets here too, which lets Main serve as either tier. A second line
        // of the same tier replaces the words of the first.
        if (base.test(line))
            base_words = tier_words(line, base);
        else if (comparison.test(line))
            comparison_words = tier_words(line, comparison);
    }
    // No main line follows the last utterance, so it is counted here.
    evaluate();
    return table;
}

bool ModelDialog::code_point_less(const QString &a, const QString &b)
{
    // The first differing unit decides; if there is none, the shorter word comes first, "dog"
    // before "dogs".
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        if (x != y)
            return code_point_key(x) < code_point_key(y);
    }
    return a.size() < b.size();
}

QStringList ModelDialog::result_lines(const MatchTable &table)
{
    // Positions are sorted rather than words, so each base still leads to its row. The bases are
    // distinct, so the unstable sort has no ties to disturb.
    std::vector<qsizetype> order(static_cast<std::size_t>(table.size()));
    std::iota(order.begin(), order.end(), qsizetype{0});
    const QStringList &bases = table.bases();
    std::sort(order.begin(), order.end(), [&bases](qsizetype x, qsizetype y) {
        return code_point_less(bases[x], bases[y]);
    });

    QStringList out;
    for (const qsizetype index : order) {
        out.append(bases[index]);
        // A copy, so the sort leaves the table as it is. Counts 1, 3, 1 for dod, doggy, dog come
        // out as doggy, dod, dog.
        MatchTable::Pairs pairs = table.pairs_at(index);
        // Most frequent first; equal counts keep the order of first pairing.
        std::stable_sort(pairs.begin(), pairs.end(),
                         [](const auto &x, const auto &y) { return x.second > y.second; });
        for (const auto &[word, count] : pairs)
            out.append(u'\t' + rules::Figure(count).text() + u' ' + word);
    }
    return out;
}

void ModelDialog::proc_lines(const QStringList &lines, const QString &file)
{
    const bool to_console = console_button->isChecked();
    if (to_console)
        open_console();
    output(file);
    const MatchTable table = match(lines);
    for (const QString &line : result_lines(table))
        output(line);
    if (to_console)
        reset_console();
}

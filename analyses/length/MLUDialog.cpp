#include "Normalize.h"
#include "MLUDialog.h"

#include "LengthCommon.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLatin1StringView>
#include <QLineEdit>
#include <QList>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

namespace {

// Removes every match of `re`, when the text holds `needle` (without which
// the pattern cannot match).
template <class Needle>
void remove_where(QString &text, const Needle &needle, const QRegularExpression &re)
{
    if (text.contains(needle))
        text.replace(re, QString());
}

// An utterance line cleaned for counting: terminator and what follows it,
// bracketed replacement, explanation, best-guess and error codes, the marks
// "‹" and "›", time marks, then the remaining markup (pauses, other codes,
// "+" and "&=" tokens, punctuation, scope brackets), then the label.
QString clean_line(const QString &line, const length::CodePattern &label)
{
    static const QRegularExpression final_terminator = rules::regex(QStringLiteral("\\s+[\\.\\?!]\\s*$"));
    static const QRegularExpression terminator_and_tail = rules::regex(QStringLiteral("\\s+[\\.\\?!]\\s*.*\\s*$"));
    static const QRegularExpression replacement = rules::regex(QStringLiteral("\\[:[^\\]]*\\]"));
    static const QRegularExpression explanation = rules::regex(QStringLiteral("\\[=[^\\]]*\\]"));
    static const QRegularExpression best_guess = rules::regex(QStringLiteral("\\[\\?[^\\]]*\\]"));
    static const QRegularExpression error_mark = rules::regex(QStringLiteral("\\[\\*[^\\]]*\\]"));
    static const QRegularExpression angle_quotes = rules::regex(QStringLiteral("[\u2039\u203A]"));
    static const QRegularExpression time_mark = rules::regex(QStringLiteral("\\x15.*"));

    QString text = line;
    if (text.contains(u'.') || text.contains(u'?') || text.contains(u'!')) {
        text.replace(final_terminator, QString());
        text.replace(terminator_and_tail, QString());
    }
    if (text.contains(u'[')) {
        remove_where(text, QLatin1StringView("[:"), replacement);
        remove_where(text, QLatin1StringView("[="), explanation);
        remove_where(text, QLatin1StringView("[?"), best_guess);
        remove_where(text, QLatin1StringView("[*"), error_mark);
    }
    if (text.contains(QChar(0x2039)) || text.contains(QChar(0x203A)))
        text.replace(angle_quotes, QString());
    remove_where(text, QChar(0x15), time_mark);
    text = chat::remove_markup(text);
    return length::drop_leading_tab(label.remove_all(text));
}

// The items of a cleaned line that count: fillers, unintelligible items and
// excluded items count nothing; an item with a grammatical suffix counts one
// more.
std::int64_t count_items(const QString &text)
{
    static const QLatin1StringView fillers[] = {
        QLatin1StringView("co|hm"), QLatin1StringView("co|oh"), QLatin1StringView("co|uh"),
        QLatin1StringView("co|ah"), QLatin1StringView("co|rah"), QLatin1StringView("hm"),
        QLatin1StringView("oh"), QLatin1StringView("uh"), QLatin1StringView("ah"),
        QLatin1StringView("rah"),
    };
    // "-PASTP" holds "-PAST", so it needs no entry of its own.
    static const QLatin1StringView suffixes[] = {
        QLatin1StringView("-PAST"), QLatin1StringView("-PRESP"), QLatin1StringView("-PL"),
        QLatin1StringView("-3S"), QLatin1StringView("-CP"), QLatin1StringView("-SP"),
        QLatin1StringView("-POSS"),
    };

    std::int64_t count = 0;
    length::for_each_piece(text, [&](QStringView item) {
        if (item.isEmpty() || length::is_excluded(item) || length::is_unintelligible_word(item))
            return;
        if (std::find(std::begin(fillers), std::end(fillers), item) != std::end(fillers))
            return;
        ++count;
        if (item.contains(u'-')) {
            for (QLatin1StringView suffix : suffixes) {
                if (item.contains(suffix)) {
                    ++count;
                    break;
                }
            }
        }
    });
    return count;
}

} // namespace

MLUDialog::MLUDialog(Controller *controller, QWidget *parent)
    : Wendrel(controller, parent, false)
{
    setWindowTitle(QStringLiteral("Mean Length of Utterance"));

    count_group = new QGroupBox(QStringLiteral("Count"), this);
    count_box_layout = new QHBoxLayout;
    count_box_layout->setAlignment(Qt::AlignCenter);
    count_button_group = new QButtonGroup(this);
    count_group->setGeometry(20, 20, 400, 70);
    morphemes_button = new QRadioButton(QStringLiteral("Morphemes"), count_group);
    morphemes_button->setChecked(true);
    count_button_group->addButton(morphemes_button);
    words_button = new QRadioButton(QStringLiteral("Words"), count_group);
    words_button->setChecked(false);
    count_button_group->addButton(words_button);
    count_box_layout->addWidget(morphemes_button);
    count_box_layout->addWidget(words_button);
    count_group->setLayout(count_box_layout);
    main_layout->addWidget(count_group);

    add_tier_chooser();

    unint_box = new QCheckBox(QStringLiteral("Use utterances with unintelligible words"), this);
    main_layout->addWidget(unint_box);
    top5_box = new QCheckBox(QStringLiteral("Count only five longest utterances"), this);
    main_layout->addWidget(top5_box);

    length::add_utterance_field(this, main_layout, QStringLiteral("Skip first"), QStringLiteral("0"),
                                skip_layout, skip_label, skip_box, utts_label);
    length::add_utterance_field(this, main_layout, QStringLiteral("Read a maximum of"), QString(),
                                max_layout, max_label, max_box, utts2_label);

    add_main_buttons(QStringLiteral("mlu"));
}

MLUDialog::Figures MLUDialog::calc_mlu(const QStringList &lines, const QString &main_tier,
                                       const QString &sub_tier, std::int64_t skip,
                                       std::int64_t max_utts, bool ignore_unint, bool top5)
{
    const length::CodePattern speaker = length::speaker_line(main_tier);
    const length::CodePattern label = length::counted_label(main_tier, sub_tier);
    const QString own_main_line = QStringLiteral("*") + main_tier;

    std::int64_t utt_num = 0;
    bool in_tier = false;
    std::int64_t num_utts = 0;
    std::int64_t num_morphs = 0;
    QList<std::int64_t> counts;
    QList<std::int64_t> tops;

    for (const QString &line : lines) {
        if (speaker.at_start(line)) {
            ++utt_num;
            // Left out or passed over: the utterance closes and counts nothing.
            if ((ignore_unint && length::has_unintelligible(line)) || utt_num <= skip) {
                in_tier = false;
                continue;
            }
            if (length::past_maximum(utt_num, skip, max_utts))
                break;
            in_tier = true;
        }

        QString cleaned;
        bool counted = false;
        if (in_tier && label.at_start(line)) {
            counted = true;
            cleaned = clean_line(line, label);
            const std::int64_t mor_count = count_items(cleaned);
            if (mor_count > 0) {
                if (top5) {
                    if (tops.size() < 5) {
                        tops.append(mor_count);
                    } else {
                        const auto smallest = std::min_element(tops.begin(), tops.end());
                        if (mor_count > *smallest) {
                            tops.erase(smallest);
                            tops.append(mor_count);
                        }
                    }
                } else {
                    ++num_utts;
                    num_morphs += mor_count;
                    counts.append(mor_count);
                }
            }
        }

        // Another speaker's main line closes the speaker's utterance.
        const QString &tested = counted ? cleaned : line;
        if (tested.startsWith(u'*') && !tested.startsWith(own_main_line))
            in_tier = false;
    }

    if (top5) {
        if (tops.isEmpty())
            return Figures{};
        return Figures{std::accumulate(tops.begin(), tops.end(), std::int64_t{0}),
                       static_cast<std::int64_t>(tops.size()), rules::stdev3(tops)};
    }
    return Figures{num_morphs, num_utts, rules::stdev3(counts)};
}

bool MLUDialog::validate()
{
    return length::read_skip_and_maximum(QStringLiteral("MLU"), skip_box, max_box, skip, max_utts);
}

void MLUDialog::proc_lines(const QStringList &lines, const QString &file)
{
    const QString main_tier = tiers[tier_combo->currentIndex()];
    const bool morphemes = morphemes_button->isChecked();
    const QString sub_tier = morphemes ? QStringLiteral("mor") : main_tier;
    const QString unit = morphemes ? QStringLiteral("Morphemes") : QStringLiteral("Words");
    const bool ignore_unint = !unint_box->isChecked();
    const bool top5 = top5_box->isChecked();

    const Figures figures = calc_mlu(lines, main_tier, sub_tier, skip, max_utts, ignore_unint, top5);

    if (console_button->isChecked())
        open_console();
    output(file + u'\n'
           + length::figures_line(QStringLiteral("Utterances"), figures.utterances, unit,
                                  rules::Figure(figures.total), QStringLiteral("MLU"), figures.std_dev));
    if (console_button->isChecked())
        reset_console();
}

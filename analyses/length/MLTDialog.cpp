#include "Normalize.h"
#include "MLTDialog.h"

#include "LengthCommon.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The seconds of the first time mark of a line: two runs of digits joined by
// "_", start and end in milliseconds. None when the line has no time mark,
// or when a run is too long for a 64-bit number (no real time is).
std::optional<double> time_mark_seconds(const QString &line)
{
    static const QRegularExpression time_span = rules::regex(QStringLiteral("([0-9]+)_([0-9]+)"));
    if (!line.contains(u'_'))
        return std::nullopt;
    const QRegularExpressionMatch m = time_span.match(line);
    if (!m.hasMatch())
        return std::nullopt;
    bool start_ok = false;
    bool end_ok = false;
    const std::int64_t start = m.capturedView(1).toLongLong(&start_ok, 10);
    const std::int64_t end = m.capturedView(2).toLongLong(&end_ok, 10);
    if (!start_ok || !end_ok)
        return std::nullopt;
    // Both are at least 0, so the difference cannot overflow.
    return static_cast<double>(end - start) / 1000.0;
}

// The words of a cleaned line that count: excluded words never, xxx, yyy
// and www only when unintelligible words are counted.
std::int64_t count_words(const QString &text, bool ignore_unint_words)
{
    std::int64_t count = 0;
    length::for_each_piece(text, [&](QStringView word) {
        if (word.isEmpty() || length::is_excluded(word))
            return;
        if (ignore_unint_words && length::is_unintelligible_word(word))
            return;
        ++count;
    });
    return count;
}

} // namespace

MLTDialog::MLTDialog(Controller *controller, QWidget *parent)
    : Wendrel(controller, parent, false)
{
    setWindowTitle(QStringLiteral("Mean Length of Turn"));

    count_group = new QGroupBox(QStringLiteral("Count"), this);
    count_box_layout = new QHBoxLayout;
    count_box_layout->setAlignment(Qt::AlignCenter);
    count_button_group = new QButtonGroup(this);
    count_group->setGeometry(20, 20, 400, 70);
    words_button = new QRadioButton(QStringLiteral("Words"), count_group);
    count_button_group->addButton(words_button);
    words_button->setChecked(true);
    ms_button = new QRadioButton(QStringLiteral("Seconds"), count_group);
    count_button_group->addButton(ms_button);
    ms_button->setChecked(false);
    count_box_layout->addWidget(words_button);
    count_box_layout->addWidget(ms_button);
    count_group->setLayout(count_box_layout);
    main_layout->addWidget(count_group);

    add_tier_chooser();

    unint_words_box = new QCheckBox(QStringLiteral("Count unintelligible words"), this);
    main_layout->addWidget(unint_words_box);
    unint_utts_box = new QCheckBox(QStringLiteral("Count utterances with unintelligible words"), this);
    main_layout->addWidget(unint_utts_box);
    unint_utts_box->setChecked(true);
    no_words_box = new QCheckBox(QStringLiteral("Count utterances with no words"), this);
    main_layout->addWidget(no_words_box);
    no_words_box->setChecked(true);

    length::add_utterance_field(this, main_layout, QStringLiteral("Skip first"), QStringLiteral("0"),
                                skip_layout, skip_label, skip_box, utts_label);
    length::add_utterance_field(this, main_layout, QStringLiteral("Read a maximum of"), QString(),
                                max_layout, max_label, max_box, utts2_label);

    add_main_buttons(QStringLiteral("mlt"));
}

MLTDialog::Figures MLTDialog::calc_mlt(const QStringList &lines, const QString &main_tier,
                                       const QString &sub_tier, std::int64_t skip,
                                       std::int64_t max_utts, bool ignore_unint_words,
                                       bool ignore_unint_utts, bool ignore_no_words, bool count_ms)
{
    const length::CodePattern speaker = length::speaker_line(main_tier);
    const length::CodePattern label = length::counted_label(main_tier, sub_tier);
    const QString own_main_line = QStringLiteral("*") + main_tier;

    std::int64_t utt_num = 0;
    bool in_tier = false;
    std::int64_t mor_count = 0;
    double ms = 0.0;
    std::int64_t num_turns = 0;
    std::int64_t num_morphs = 0;
    double tot_ms = 0.0;
    QList<std::int64_t> word_counts;
    QList<double> second_counts;

    const qsizetype last = lines.size() - 1;
    for (qsizetype i = 0; i <= last; ++i) {
        const QString &line = lines[i];
        bool left_out = false;
        if (speaker.at_start(line)) {
            ++utt_num;
            // Left out or passed over: the line neither counts nor ends the
            // turn that is open; only the end of the input still does.
            if ((ignore_unint_utts && length::has_unintelligible(line)) || utt_num <= skip) {
                if (i < last)
                    continue;
                left_out = true;
            } else if (length::past_maximum(utt_num, skip, max_utts)) {
                break; // the open turn is dropped with the rest
            } else {
                in_tier = true;
            }
        }

        QString cleaned;
        bool counted = false;
        if (!left_out && in_tier && label.at_start(line)) {
            counted = true;
            if (count_ms) {
                if (const auto seconds = time_mark_seconds(line))
                    ms += *seconds;
            }
            cleaned = length::drop_leading_tab(label.remove_all(chat::normalize_line(line)));
            mor_count += count_words(cleaned, ignore_unint_words);
        }

        const QString &tested = counted ? cleaned : line;
        const bool other_speaker = tested.startsWith(u'*') && !tested.startsWith(own_main_line);
        if (other_speaker || i == last) {
            if (in_tier && (mor_count > 0 || !ignore_no_words)) {
                if (count_ms) {
                    if (ms != 0.0) {
                        ++num_turns;
                        tot_ms += ms;
                        second_counts.append(ms);
                    }
                } else {
                    ++num_turns;
                    num_morphs += mor_count;
                    word_counts.append(mor_count);
                }
            }
            ms = 0.0;
            mor_count = 0;
            in_tier = false;
        }
    }

    if (count_ms) {
        const rules::Figure total = num_turns > 0 ? rules::Figure(rules::round_half_even(tot_ms, 3))
                                                  : rules::Figure(std::int64_t{0});
        return Figures{total, num_turns, rules::stdev3(second_counts)};
    }
    return Figures{rules::Figure(num_morphs), num_turns, rules::stdev3(word_counts)};
}

bool MLTDialog::validate()
{
    if (!length::read_skip_and_maximum(QStringLiteral("MLT"), skip_box, max_box, skip, max_utts))
        return false;
    // Both fields are good: the dialog leaves the screen and the run goes on.
    accept();
    return true;
}

void MLTDialog::proc_lines(const QStringList &lines, const QString &file)
{
    const QString main_tier = tiers[tier_combo->currentIndex()];
    const bool ignore_unint_words = !unint_words_box->isChecked();
    const bool ignore_unint_utts = !unint_utts_box->isChecked();
    const bool ignore_no_words = !no_words_box->isChecked();
    const bool count_ms = ms_button->isChecked();

    const Figures figures = calc_mlt(lines, main_tier, main_tier, skip, max_utts, ignore_unint_words,
                                     ignore_unint_utts, ignore_no_words, count_ms);
    const QString unit = count_ms ? QStringLiteral("Seconds") : QStringLiteral("Words");

    if (console_button->isChecked())
        open_console();
    output(file + u'\n'
           + length::figures_line(QStringLiteral("Turns"), figures.turns, unit, figures.total,
                                  QStringLiteral("MLT"), figures.std_dev));
    if (console_button->isChecked())
        reset_console();
}

// The tier filter's dialog: its speaker row, three sub-tier rows and the
// Any / All group on the analysis frame, and the run's hook that writes
// what the core selects.

#include "FilterDialog.h"

#include "Words.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <utility>

namespace {

// One row: a label and a combo box of `items`, then "Match:" and its box.
QHBoxLayout *add_row(QWidget *owner, const QString &label_text, const QStringList &items, QLabel *&label,
                     QComboBox *&combo, QLabel *&search_label, QLineEdit *&search_box)
{
    // The row has no parent until the constructor adds it to main_layout. The widgets belong to
    // `owner` from the start, and the reference parameters store them in the dialog's members,
    // which options() reads later.
    auto *row = new QHBoxLayout;
    row->setAlignment(Qt::AlignLeft);
    label = new QLabel(label_text, owner);
    combo = new QComboBox(owner);
    combo->addItems(items);
    row->addWidget(label);
    row->addWidget(combo);
    search_label = new QLabel(QStringLiteral("Match:"), owner);
    search_box = new QLineEdit(owner);
    row->addWidget(search_label);
    row->addWidget(search_box);
    return row;
}

} // namespace

FilterDialog::FilterDialog(Controller *controller, QWidget *parent)
    : Wendrel(controller, parent, false)
{
    setWindowTitle(QStringLiteral("Filter"));
    sub_tiers = chat::sub_tier_codes();

    // options() looks the speaker up in `tiers` by this box's index, so `tier_labels` must keep
    // the same order as `tiers`.
    QHBoxLayout *main_tier_layout = add_row(this, QStringLiteral("Speaker (Tier):"), tier_labels, main_tier_label,
                                            main_tier_combo, main_search_label, main_search_box);
    // The position of a name is its index into `sub_tiers`, so both lists must change together.
    // The blank first entry is what each box shows at the start, and it means no rule.
    const QStringList tier_names{QString(), QStringLiteral("Phonetic"), QStringLiteral("Morpheme"),
                                 QStringLiteral("Grammar"), QStringLiteral("Model")};
    const QString sub_tier = QStringLiteral("Sub-tier:");
    QHBoxLayout *sub_tier1_layout =
        add_row(this, sub_tier, tier_names, sub_tier1_label, sub_tier1_combo, sub1_search_label, sub1_search_box);
    QHBoxLayout *sub_tier2_layout =
        add_row(this, sub_tier, tier_names, sub_tier2_label, sub_tier2_combo, sub2_search_label, sub2_search_box);
    QHBoxLayout *sub_tier3_layout =
        add_row(this, sub_tier, tier_names, sub_tier3_label, sub_tier3_combo, sub3_search_label, sub3_search_box);

    and_or_group = new QGroupBox(QStringLiteral("Match"), this);
    auto *and_or_box_layout = new QHBoxLayout;
    // The button group makes the two choices exclude each other and keeps them apart from other
    // radio buttons, such as `console_button`.
    and_or_button_group = new QButtonGroup(this);
    any_button = new QRadioButton(QStringLiteral("Any sub-tier"), and_or_group);
    any_button->setChecked(true);
    and_or_button_group->addButton(any_button);
    all_button = new QRadioButton(QStringLiteral("All sub-tiers"), and_or_group);
    all_button->setChecked(false);
    and_or_button_group->addButton(all_button);
    and_or_box_layout->addWidget(any_button);
    and_or_box_layout->addWidget(all_button);
    and_or_group->setLayout(and_or_box_layout);

    main_layout->addLayout(main_tier_layout);
    main_layout->addLayout(sub_tier1_layout);
    main_layout->addLayout(sub_tier2_layout);
    main_layout->addLayout(sub_tier3_layout);
    main_layout->addWidget(and_or_group);

    add_main_buttons(QStringLiteral("filter"));
}

filtering::FilterOptions FilterDialog::options() const
{
    filtering::FilterOptions o;
    // An index outside the list, such as -1 for an empty box, gives an empty code here, and the
    // main pattern then begins with "*" alone, which fits a main line of any speaker.
    o.speaker = tiers.value(main_tier_combo->currentIndex());
    o.main_text = main_search_box->text();
    const std::pair<const QComboBox *, const QLineEdit *> rows[] = {
        {sub_tier1_combo, sub1_search_box}, {sub_tier2_combo, sub2_search_box}, {sub_tier3_combo, sub3_search_box}};
    for (const auto &[combo, box] : rows) {
        const int index = combo->currentIndex();
        // Index 0 is the blank entry; the upper bound guards the lookup if there are fewer codes
        // than names. With the boxes at 2, 0 and 3, the rules are for sub_tiers[2] and
        // sub_tiers[3]. A chosen tier with an empty text still makes a rule, met by any line that
        // begins with its code.
        if (index > 0 && index < sub_tiers.size())
            o.sub_tiers.append(filtering::SubTierRule{sub_tiers[index], box->text()});
    }
    // Without sub-tier rules this has no effect: the core then selects each matching main line
    // either way.
    o.match_all = all_button->isChecked();
    return o;
}

QStringList FilterDialog::filter(const QStringList &lines) const
{
    return filtering::filter_lines(lines, options());
}

void FilterDialog::proc_lines(const QStringList &lines, const QString &file)
{
    // Selected before anything is written: an invalid match text ends the
    // run with nothing of this input written.
    const filtering::TierFilter filter(options());
    write_found(lines, filter.selected(lines), file);
}

void FilterDialog::proc_views(const chat::Lines &lines, const QString &file)
{
    // As in proc_lines, the pattern error must come before write_found opens the console or writes
    // the name.
    const filtering::TierFilter filter(options());
    write_found(lines, filter.selected(lines), file);
}

chat::TierChoice FilterDialog::tier_choice() const
{
    // With no sub-tier rules the scan passes over dependent lines, so this choice has to follow
    // the same options as the filter.
    return filtering::tiers_read(options());
}

template <class Range>
void FilterDialog::write_found(const Range &lines, const QList<qsizetype> &selected, const QString &file)
{
    // Read once, so that open_console() and reset_console() stay paired.
    const bool to_console = console_button->isChecked();
    if (to_console)
        open_console();
    // The name is written even when `selected` is empty.
    output(file);
    if (to_console) {
        for (const qsizetype i : selected)
            output(filtering::TierFilter::written_form(QStringView(lines[i])));
        reset_console();
    } else if (output_handle && output_handle->is_open()) {
        // Each line goes from the input's text to the file's buffer: only a
        // line with a joined continuation is copied, to put its TABs back.
        QString room;
        // The view points into the input line or into `room`, which the next turn overwrites, so
        // it must be used up within this call. For example "*CHI:\ta\n b\n" loses its last line
        // feed and is written as "*CHI:\ta\n\tb".
        for (const qsizetype i : selected)
            output_handle->write_line(filtering::TierFilter::written_view(QStringView(lines[i]), room));
    }
}

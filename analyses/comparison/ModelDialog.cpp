// The Comparison Match dialog: its widgets, the options they stand for, and
// the result lines of each input.

#include "ModelDialog.h"

#include "Words.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// Builds the form for matching two tiers of one speaker and turns its state into calls to the
// matching code. The constructor adds a speaker row, then a base and a comparison row, each with a
// tier box and a filter box. options() gathers these widgets into one MatchOptions; proc_lines,
// proc_views and tier_choice each call it afresh, so they follow the widgets as they stand at that
// moment. The pairing is done by comparison::match, whose result lines are passed on to output.
ModelDialog::ModelDialog(Controller *controller, QWidget *parent)
    : Wendrel(controller, parent, false)
{
    setWindowTitle(QStringLiteral("Comparison Match"));
    sub_tiers = {QStringLiteral("Main"), QStringLiteral("pho"), QStringLiteral("mor"),
                 QStringLiteral("gra"), QStringLiteral("mod")};
    input_group->setGeometry(20, 20, 400, 70);

    // Captions for both tier boxes, in the order of sub_tiers: options() goes from box index to
    // code by position ("Morpheme" and "mor" are both 2), so a change to one list needs the same
    // change in the other.
    const QStringList tier_names = {QStringLiteral("Main"), QStringLiteral("Phonetic"),
                                    QStringLiteral("Morpheme"), QStringLiteral("Grammar"),
                                    QStringLiteral("Model")};

    auto *speaker_row = new QHBoxLayout;
    speaker_row->setAlignment(Qt::AlignLeft);
    main_tier_label = new QLabel(QStringLiteral("Speaker (Tier):"), this);
    main_tier_combo = new QComboBox(this);
    main_tier_combo->addItems(chat::speaker_labels());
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
    // Both boxes are filled from the same list, so equal indexes mean the same tier. Each starts
    // at index 0, so an untouched dialog is refused.
    if (sub_tier1_combo->currentIndex() != sub_tier2_combo->currentIndex())
        return true;
    field_message(QStringLiteral("Model"), QStringLiteral("The model and comparison tiers must be different."));
    return false;
}

comparison::MatchOptions ModelDialog::options() const
{
    // The main line (index 0) is the empty tier code.
    const auto tier = [this](int index) {
        // Index 2 gives "mor"; 0 and -1 (nothing selected) both give the empty code, so the first
        // entry of sub_tiers is only a placeholder here.
        return index > 0 && index < sub_tiers.size() ? sub_tiers[index] : QString();
    };
    comparison::MatchOptions o;
    o.speaker = tiers.value(main_tier_combo->currentIndex());
    o.base_tier = tier(sub_tier1_combo->currentIndex());
    o.comparison_tier = tier(sub_tier2_combo->currentIndex());
    o.base_filter = sub1_search_box->text();
    o.comparison_filter = sub2_search_box->text();
    return o;
}

void ModelDialog::proc_lines(const QStringList &lines, const QString &file)
{
    const comparison::MatchOptions o = options();
    output_block([&] {
        // The name goes out before the matching runs, so it has already been passed on if a filter
        // makes match throw.
        output(file);
        comparison::for_each_result_line(match(lines, o), [this](const QString &line) { output(line); });
    });
}

chat::TierChoice ModelDialog::tier_choice() const
{
    // Derived from the same options() as the matching, so the tiers asked for agree with the
    // boxes.
    return comparison::tiers_read(options());
}

// The same on the lines as views, which the pairing reads without a string
// per line.
void ModelDialog::proc_views(const chat::Lines &lines, const QString &file)
{
    const comparison::MatchOptions o = options();
    output_block([&] {
        output(file);
        comparison::for_each_result_line(comparison::match(lines, o), [this](const QString &line) { output(line); });
    });
}

// The MLU dialog: its widgets, the options they stand for, and the result
// block of each input.

#include "MLUDialog.h"

#include "LengthFields.h"
#include "LengthRules.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

// Lets the user choose a speaker, morphemes or words, and which utterances to use, then writes one
// block of utterance figures per input. validate stores the two number fields in skip and
// max_utts; options combines them with the current state of the widgets. Both entry points build
// the options anew for each input, pass them to length::calc_mlu and leave the text to
// write_result, which reads the unit from the same radio button that options reads.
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
    // Checked from the start, so a run without further choices counts the "mor" tier.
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

    // The helper sets the four member pointers passed to it, which is how skip_box and max_box
    // come to exist for validate.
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
    // The braces fill MluOptions by position, so the arguments must stay in the order of its
    // fields; skip and max_utts share a type, and a swap would compile unnoticed.
    return length::calc_mlu(lines, length::MluOptions{main_tier, sub_tier, skip, max_utts, ignore_unint, top5});
}

length::MluOptions MLUDialog::options() const
{
    length::MluOptions o;
    o.main_tier = tiers[tier_combo->currentIndex()];
    // The sub tier carries the choice of unit: "mor" counts the items of that dependent tier,
    // while the speaker's own code counts the words of the main lines.
    o.sub_tier = morphemes_button->isChecked() ? QStringLiteral("mor") : o.main_tier;
    // Holds what validate stored last, or 0 and 999999 before the first accepted input; text typed
    // since then has no effect here.
    o.skip = skip;
    o.max_utts = max_utts;
    o.ignore_unint = !unint_box->isChecked();
    o.top5 = top5_box->isChecked();
    return o;
}

bool MLUDialog::validate()
{
    // Unlike the MLT dialog, this one does not call accept itself when both fields are good.
    return length::read_skip_and_maximum(QStringLiteral("MLU"), skip_box, max_box, skip, max_utts);
}

void MLUDialog::proc_lines(const QStringList &lines, const QString &file)
{
    write_result(length::calc_mlu(lines, options()), file);
}

chat::TierChoice MLUDialog::tier_choice() const
{
    return length::tiers_read(options());
}

void MLUDialog::proc_views(const chat::Lines &lines, const QString &file)
{
    write_result(length::calc_mlu(lines, options()), file);
}

void MLUDialog::write_result(const Figures &figures, const QString &file)
{
    // Must follow the same button as sub_tier in options, or the label would name a unit that was
    // not counted.
    const QString unit = morphemes_button->isChecked() ? QStringLiteral("Morphemes") : QStringLiteral("Words");
    output_block([&] {
        output(file + u'\n'
               + length::figures_line(QStringLiteral("Utterances"), figures.utterances, unit,
                                      rules::Figure(figures.total), QStringLiteral("MLU"), figures.std_dev));
    });
}

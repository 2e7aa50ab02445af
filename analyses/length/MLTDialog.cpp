// The MLT dialog: its widgets, the options they stand for, and the result
// block of each input.

#include "MLTDialog.h"

#include "LengthFields.h"
#include "LengthRules.h"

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

// Lets the user choose a speaker, a unit and what to leave out, then writes one block of turn
// figures per input. validate stores the two number fields in skip and max_utts, and options joins
// these with the live state of the buttons and boxes. The list and view entry points each take one
// such set of options, pass it to length::calc_mlt and hand the same set to write_result. The
// number fields therefore take effect only after validate has accepted them.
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

    // The helper sets the four member pointers passed to it; validate later reads the numbers
    // through skip_box and max_box.
    length::add_utterance_field(this, main_layout, QStringLiteral("Skip first"), QStringLiteral("0"),
                                skip_layout, skip_label, skip_box, utts_label);
    length::add_utterance_field(this, main_layout, QStringLiteral("Read a maximum of"), QString(),
                                max_layout, max_label, max_box, utts2_label);

    add_main_buttons(QStringLiteral("mlt"));
}

MLTDialog::Figures MLTDialog::calc_mlt(const QStringList &lines, const length::MltOptions &options)
{
    return length::calc_mlt(lines, options);
}

length::MltOptions MLTDialog::options() const
{
    length::MltOptions o;
    o.main_tier = tiers[tier_combo->currentIndex()];
    // Equal codes mean that words are counted on the speaker's own main lines, not on a dependent
    // tier.
    o.sub_tier = o.main_tier;
    // Taken from the stored number, not from the field. With 2 here, the speaker's first two lines
    // are passed over and the third is the first that can count.
    o.skip = skip;
    o.max_utts = max_utts;
    // The boxes say what to count and the options what to ignore, so each of the three is negated.
    o.ignore_unint_words = !unint_words_box->isChecked();
    // An ignored utterance does not end the open turn; the speaker's lines on either side of it
    // still add up to one turn.
    o.ignore_unint_utts = !unint_utts_box->isChecked();
    // The test falls on the whole turn: when its words add up to 0 and the box is clear, the turn
    // is dropped, and its seconds with it.
    o.ignore_no_words = !no_words_box->isChecked();
    // Seconds come from the time marks of the lines: 1000_3500 adds 2.5. A turn whose marks add up
    // to 0 is not counted in this mode.
    o.count_ms = ms_button->isChecked();
    return o;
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
    const length::MltOptions o = options();
    write_result(calc_mlt(lines, o), o, file);
}

chat::TierChoice MLTDialog::tier_choice() const
{
    return length::tiers_read(options());
}

void MLTDialog::proc_views(const chat::Lines &lines, const QString &file)
{
    // One set of options serves both steps, so the unit written matches the unit counted.
    const length::MltOptions o = options();
    write_result(length::calc_mlt(lines, o), o, file);
}

void MLTDialog::write_result(const Figures &figures, const length::MltOptions &o, const QString &file)
{
    const QString unit = o.count_ms ? QStringLiteral("Seconds") : QStringLiteral("Words");
    output_block([&] {
        output(file + u'\n'
               + length::figures_line(QStringLiteral("Turns"), figures.turns, unit, figures.total,
                                      QStringLiteral("MLT"), figures.std_dev));
    });
}

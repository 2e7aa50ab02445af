// The lexical-diversity dialog: the Count radios and the speaker chooser on
// the analysis frame; a run hands each input to the counting core and
// writes what it gives through the frame.

#include "DiversityDialog.h"

#include "Controller.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

// Turns the state of the radio buttons and the speaker chooser into a `diversity::Options`, and
// runs the core on one input at a time with it. `proc_lines` and `proc_views` both end in `run`,
// which differs between them only in the `run_input` overload it picks. `options()` is read afresh
// on each call, so nothing is cached between inputs. One random source serves every run of the
// dialog, so a later input continues its sequence.
DiversityDialog::DiversityDialog(Controller *controller, QWidget *parent)
    : Wendrel(controller, parent, false), random_source(std::make_unique<diversity::GeneratorSource>())
{
    setWindowTitle(QStringLiteral("Lexical diversity"));

    count_group = new QGroupBox(QStringLiteral("Count"), this);
    auto *count_box_layout = new QHBoxLayout;
    count_box_layout->setAlignment(Qt::AlignCenter);
    auto *count_button_group = new QButtonGroup(this);
    count_group->setGeometry(20, 20, 400, 70);
    stems_button = new QRadioButton(QStringLiteral("Stems"), count_group);
    // Checked from the start, so that `options()` gives Stems before any click.
    stems_button->setChecked(true);
    words_button = new QRadioButton(QStringLiteral("Words"), count_group);
    lemmas_button = new QRadioButton(QStringLiteral("Lemmas"), count_group);
    count_button_group->addButton(stems_button);
    count_button_group->addButton(words_button);
    count_button_group->addButton(lemmas_button);
    count_box_layout->addWidget(stems_button);
    count_box_layout->addWidget(words_button);
    count_box_layout->addWidget(lemmas_button);
    count_group->setLayout(count_box_layout);
    main_layout->addWidget(count_group);

    add_tier_chooser();
    add_main_buttons(QStringLiteral("div"));
}

diversity::Options DiversityDialog::options() const
{
    diversity::Options o;
    // The combo's index is used directly as the position in `tiers`, so both must keep the same
    // order; Qt gives -1 while nothing is selected.
    o.main_tier = tiers[tier_combo->currentIndex()];
    // Words is the fallback: a further radio button would count as Words until it gets a case
    // here.
    o.use = stems_button->isChecked()    ? diversity::Mode::Stems
          : lemmas_button->isChecked() ? diversity::Mode::Lemmas
                                       : diversity::Mode::Words;
    return o;
}

template <class Lines>
void DiversityDialog::run(const Lines &lines, const QString &file)
{
    const diversity::Options o = options();
    if (console_button->isChecked())
        open_console();
    // Assigned only once `run_input` returns: if it throws, `all_words` still holds the previous
    // input's tokens.
    all_words = diversity::run_input(
        lines, file, o, *random_source, [this](const QString &text) { output(text); },
        [this](const QString &text) { controller->logger.debug(text); });
}

void DiversityDialog::proc_lines(const QStringList &lines, const QString &file)
{
    run(lines, file);
}

void DiversityDialog::proc_views(const chat::Lines &lines, const QString &file)
{
    run(lines, file);
}

// Built from the same `options()` as the run, so the two agree only while the widgets stay
// unchanged: a choice made under Words leaves out the %mor lines that Stems would need.
chat::TierChoice DiversityDialog::tier_choice() const
{
    return diversity::tiers_read(options());
}

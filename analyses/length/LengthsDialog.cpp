// The Lengths dialog: its widgets, the options they stand for, and the four
// tables of each input.

#include "LengthsDialog.h"

#include "Words.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// Builds a dialog with a speaker chooser, a maximum field and a check box for unintelligible
// words, and turns each input into four count tables. Both entry points, one for a list and one
// for views, read the widgets afresh, leave the counting to length::all_lengths and meet in
// write_tables. The maximum field has to pass validate first, because reading it throws on text
// that is neither blank nor a whole number.
LengthsDialog::LengthsDialog(Controller *controller, QWidget *parent)
    : Wendrel(controller, parent, false)
{
    setWindowTitle(QStringLiteral("Lengths"));
    // Every speaker first, then the speakers of the other analyses.
    tiers = QStringList{QStringLiteral("ALL")} + chat::speaker_codes();
    // Runs parallel to tiers: the index picked in the chooser looks up the code, so both lists
    // need the same extra entry at the front.
    tier_labels = QStringList{QStringLiteral("All")} + chat::speaker_labels();
    add_tier_chooser();

    auto *max_row = new QHBoxLayout;
    max_row->setAlignment(Qt::AlignLeft);
    max_label = new QLabel(QStringLiteral("Display a maximum of"), this);
    max_box = new QLineEdit(QStringLiteral("12"), this);
    utts2_label = new QLabel(QStringLiteral("results"), this);
    max_row->addWidget(max_label);
    max_row->addWidget(max_box);
    max_row->addWidget(utts2_label);
    main_layout->addLayout(max_row);

    unint_words_box = new QCheckBox(QStringLiteral("Count unintelligible words"), this);
    unint_words_box->setChecked(false);
    main_layout->addWidget(unint_words_box);

    add_main_buttons(QStringLiteral("len"));
}

bool LengthsDialog::validate()
{
    if (validate_input(max_box->text()))
        return true;
    field_message(QStringLiteral("Length"),
                  QStringLiteral("Please enter an integer or blank in the 'Maximum' field."));
    return false;
}

length::Maximum LengthsDialog::maximum() const
{
    return length::read_maximum(max_box->text());
}

QString LengthsDialog::shown_speaker() const
{
    const int index = tier_combo->currentIndex();
    // Index 0 is the "ALL" entry and -1 a combo box without a selection; both give a null string,
    // which the tables take as every code. Index 1 gives the first of chat::speaker_codes().
    return index > 0 && index < tiers.size() ? tiers[index] : QString();
}

void LengthsDialog::proc_lines(const QStringList &lines, const QString &file)
{
    // Read once, so that the tables are counted and written with the same maximum.
    const Maximum max = maximum();
    write_tables(all_lengths(lines, max, unint_words_box->isChecked()), max, file);
}

void LengthsDialog::proc_views(const chat::Lines &lines, const QString &file)
{
    const Maximum max = maximum();
    write_tables(length::all_lengths(lines, max, unint_words_box->isChecked()), max, file);
}

chat::TierChoice LengthsDialog::tier_choice() const
{
    return length::tiers_read();
}

void LengthsDialog::write_tables(const Tables &tables, Maximum max, const QString &file)
{
    const QString do_tier = shown_speaker();
    output_block([&] {
        for (const QString &line : length::input_lines(file, tables, max, do_tier))
            output(line);
    });
}

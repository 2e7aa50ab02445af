// The lexical-class dialog: the frame with its speaker row, and the two
// hooks that report each input on the console or in the results file.

#include "LexDialog.h"

#include "Console.h"
#include "LexicalReport.h"

#include <QComboBox>
#include <QRadioButton>

// Shows one input's class counts for the speaker picked in tier_combo, on the console or in the
// results file. Both input hooks end in write_counts, where the console button decides; do_header
// and the file rows share output_handle and write nothing while it is null.
LexDialog::LexDialog(Controller *controller, QWidget *parent)
    : Wendrel(controller, parent)
{
    setWindowTitle(QStringLiteral("Lexical classes"));
    add_main_buttons(QStringLiteral("lex"));
}

std::optional<lexical::Counts> LexDialog::calc_lex(const QStringList &lines, const QString &main_tier)
{
    lexical::Counts counts = lexical::count(lines, lexical::Options{main_tier});
    if (counts.words == 0)
        return std::nullopt;
    return counts;
}

void LexDialog::do_header()
{
    if (output_file_button->isChecked() && output_handle)
        output_handle->write(lexical::header_line());
}

void LexDialog::proc_lines(const QStringList &lines, const QString &file)
{
    // The row index alone picks the code, so tiers and the entries of tier_combo must keep the
    // same order, with a row selected.
    const QString speaker = tiers.at(tier_combo->currentIndex());
    write_counts(file, calc_lex(lines, speaker).value_or(lexical::Counts{}));
}

void LexDialog::proc_views(const chat::Lines &lines, const QString &file)
{
    const QString speaker = tiers.at(tier_combo->currentIndex());
    // Needs no fallback: an input without counted items already comes back as zeros, as in
    // proc_lines.
    write_counts(file, lexical::count(lines, lexical::Options{speaker}));
}

void LexDialog::write_counts(const QString &file, const lexical::Counts &counts)
{
    if (console_button->isChecked()) {
        open_console();
        console->append(file + u'\n');
        console->append(lexical::console_block(counts));
        reset_console();
    } else if (output_handle) {
        output_handle->write(lexical::file_row(file, counts));
    }
}

// The Morphemes dialog: the frame's panels with CSV output, no speaker
// chooser (the counts are always the child's), and the rows that the
// counting core makes, written through the frame.

#include "BrownDialog.h"

#include <QRadioButton>

BrownDialog::BrownDialog(Controller *controller, QWidget *parent)
    : Wendrel(controller, parent, false, QStringLiteral("CSV"))
{
    setWindowTitle(QStringLiteral("Morphemes"));
    add_main_buttons(QStringLiteral("morph"));
}

morphemes::Counts BrownDialog::brown(const QStringList &lines)
{
    return morphemes::count_lines(lines);
}

void BrownDialog::do_header()
{
    output(morphemes::header_row());
}

template <class Count>
void BrownDialog::write_row(const QString &file, const Count &count)
{
    const bool to_console = console_button->isChecked();
    if (to_console)
        open_console();
    // The row is written only once every line is counted.
    const QString row = morphemes::result_row(file, count());
    output(row);
    if (to_console)
        reset_console();
}

void BrownDialog::proc_lines(const QStringList &lines, const QString &file)
{
    write_row(file, [&lines] { return brown(lines); });
}

// The same on the lines as views, counted without a string per line.
void BrownDialog::proc_views(const chat::Lines &lines, const QString &file)
{
    write_row(file, [&lines] { return morphemes::count_lines(lines); });
}

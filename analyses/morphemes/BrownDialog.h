#pragma once
// Brown's morphemes: a comma-separated header row once per run, then one
// row per input with the fourteen morpheme counts of the child's %mor items.

#include "BrownCounts.h"
#include "Wendrel.h"

#include <QString>
#include <QStringList>

class BrownDialog : public Wendrel {
    Q_OBJECT
public:
    explicit BrownDialog(Controller *controller, QWidget *parent = nullptr);

    // The fourteen counts of one input's lines, in column order.
    static morphemes::Counts brown(const QStringList &lines);

protected:
    // Writes the header row.
    void do_header() override;
    // Counts one input and writes its row.
    void proc_lines(const QStringList &lines, const QString &file) override;
    void proc_views(const chat::Lines &lines, const QString &file) override;

private:
    // Writes the input's row of the counts that `count()` gives.
    template <class Count>
    void write_row(const QString &file, const Count &count);
};

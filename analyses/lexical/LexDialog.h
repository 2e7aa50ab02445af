#pragma once
// Lexical classes: for each input, how many of one speaker's %mor items
// fall into each of sixteen part-of-speech classes, with their percentages,
// as a block on the console or as one comma-separated row of the results
// file.

#include "LexicalClasses.h"
#include "Wendrel.h"

#include <QString>
#include <QStringList>

#include <optional>

class LexDialog : public Wendrel {
    Q_OBJECT
public:
    explicit LexDialog(Controller *controller, QWidget *parent = nullptr);

    // The class counts of `main_tier` in one input's lines; none when no
    // item was counted.
    static std::optional<lexical::Counts> calc_lex(const QStringList &lines,
                                                   const QString &main_tier = QStringLiteral("CHI"));

    // With file output, the results file starts with the header line.
    void do_header() override;
    // Count one input (as a list or as views of its lines) and write its
    // block or row; an input with no counted item gets zero counts.
    void proc_lines(const QStringList &lines, const QString &file) override;
    void proc_views(const chat::Lines &lines, const QString &file) override;

private:
    // Writes one input's block or row.
    void write_counts(const QString &file, const lexical::Counts &counts);
};

#pragma once
// "Comparison Match": for one speaker, pairs the words of a base tier and a
// comparison tier of each utterance position by position, and lists for
// every base word the comparison words it was paired with, most frequent
// first.

#include "ComparisonMatch.h"
#include "Wendrel.h"

#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;

class ModelDialog : public Wendrel {
    Q_OBJECT
public:
    explicit ModelDialog(Controller *controller, QWidget *parent = nullptr);

    QStringList sub_tiers; // tier box index -> tier code; 0 is the main line

    QLabel *main_tier_label;
    QComboBox *main_tier_combo;
    QLabel *sub_tier1_label;
    QComboBox *sub_tier1_combo;
    QLabel *sub1_search_label;
    QLineEdit *sub1_search_box;
    QLabel *sub_tier2_label;
    QComboBox *sub_tier2_combo;
    QLabel *sub2_search_label;
    QLineEdit *sub2_search_box;

    using MatchTable = comparison::MatchTable;

    // The options the widgets stand for.
    comparison::MatchOptions options() const;

    // The match table of one input (comparison::match). Throws
    // rules::PatternError when a filter that the pairing reaches is not a
    // valid pattern.
    static MatchTable match(const QStringList &lines, const comparison::MatchOptions &options)
    {
        return comparison::match(lines, options);
    }
    static QStringList result_lines(const MatchTable &table) { return comparison::result_lines(table); }
    static bool code_point_less(const QString &a, const QString &b)
    {
        return comparison::code_point_less(a, b);
    }

    bool validate() override;
    void proc_lines(const QStringList &lines, const QString &file) override;
    void proc_views(const chat::Lines &lines, const QString &file) override;
    chat::TierChoice tier_choice() const override;
};

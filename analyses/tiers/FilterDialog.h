#pragma once
// "Filter": copies the utterances of one speaker whose main line matches an
// optional pattern, with the dependent tier lines that match up to three
// sub-tier patterns; with sub-tiers chosen, an utterance is copied when any
// (or all) of them are matched.

#include "TierFilter.h"
#include "Wendrel.h"

#include <QString>
#include <QStringList>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class FilterDialog : public Wendrel {
    Q_OBJECT
public:
    explicit FilterDialog(Controller *controller, QWidget *parent = nullptr);

    QStringList sub_tiers; // sub-tier box index -> tier code; index 0 is no tier

    QLabel *main_tier_label;
    QComboBox *main_tier_combo;
    QLabel *main_search_label;
    QLineEdit *main_search_box;
    QLabel *sub_tier1_label;
    QComboBox *sub_tier1_combo;
    QLabel *sub1_search_label;
    QLineEdit *sub1_search_box;
    QLabel *sub_tier2_label;
    QComboBox *sub_tier2_combo;
    QLabel *sub2_search_label;
    QLineEdit *sub2_search_box;
    QLabel *sub_tier3_label;
    QComboBox *sub_tier3_combo;
    QLabel *sub3_search_label;
    QLineEdit *sub3_search_box;
    QGroupBox *and_or_group;
    QButtonGroup *and_or_button_group;
    QRadioButton *any_button;
    QRadioButton *all_button;

    // The options the widgets hold as they stand.
    filtering::FilterOptions options() const;

    // The lines to copy out of one input's lines. Throws
    // rules::PatternError for a match text that is not a valid pattern.
    QStringList filter(const QStringList &lines) const;

    // Writes the input's name, then the lines it copies.
    void proc_lines(const QStringList &lines, const QString &file) override;
    void proc_views(const chat::Lines &lines, const QString &file) override;
    chat::TierChoice tier_choice() const override;

private:
    // Writes the input's name, then the selected lines of `lines`.
    template <class Range>
    void write_found(const Range &lines, const QList<qsizetype> &selected, const QString &file);
};

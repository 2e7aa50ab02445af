#pragma once
// Mean length of turn: for each input, how many turns of one speaker were
// counted, how many words (or seconds) they hold, their mean and sample
// standard deviation.

#include "MltCount.h"
#include "Wendrel.h"

#include <QString>
#include <QStringList>

#include <cstdint>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QRadioButton;

class MLTDialog : public Wendrel {
    Q_OBJECT
public:
    explicit MLTDialog(Controller *controller, QWidget *parent = nullptr);

    using Figures = length::MltFigures;

    // The turn counting of the analysis (length::calc_mlt).
    static Figures calc_mlt(const QStringList &lines, const length::MltOptions &options = {});
    // The options the widgets and the number fields stand for.
    length::MltOptions options() const;

    // Reads the two number fields; a refused field gets a message and keeps
    // the value stored last. When both are good the dialog closes (accept)
    // and the run goes on without it.
    bool validate() override;
    // Counts one input and writes its result block: from a list, and from
    // the views the frame hands over.
    void proc_lines(const QStringList &lines, const QString &file) override;
    void proc_views(const chat::Lines &lines, const QString &file) override;
    chat::TierChoice tier_choice() const override;

    // Kept between runs.
    std::int64_t skip = 0;
    std::int64_t max_utts = 999999;

    QGroupBox *count_group;
    QHBoxLayout *count_box_layout;
    QButtonGroup *count_button_group;
    QRadioButton *words_button;
    QRadioButton *ms_button;
    QCheckBox *unint_words_box;
    QCheckBox *unint_utts_box;
    QCheckBox *no_words_box;
    QHBoxLayout *skip_layout;
    QLabel *skip_label;
    QLineEdit *skip_box;
    QLabel *utts_label;
    QHBoxLayout *max_layout;
    QLabel *max_label;
    QLineEdit *max_box;
    QLabel *utts2_label;

private:
    // Writes the result block of one input counted with `o`.
    void write_result(const Figures &figures, const length::MltOptions &o, const QString &file);
};

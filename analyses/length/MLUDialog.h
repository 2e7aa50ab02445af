#pragma once
// Mean length of utterance: for each input, how many utterances of one
// speaker were counted, how many morphemes (or words) they hold, their mean
// and sample standard deviation.

#include "MluCount.h"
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

class MLUDialog : public Wendrel {
    Q_OBJECT
public:
    explicit MLUDialog(Controller *controller, QWidget *parent = nullptr);

    using Figures = length::MluFigures;

    // Counts the utterances of `main_tier` in one input's normalised lines:
    // the items of their `sub_tier` dependent tier ("mor"), or, when
    // `sub_tier` equals `main_tier`, the words of their main lines. Passes
    // over the first `skip` main lines of the speaker and reads at most
    // `max_utts` after them; `ignore_unint` leaves out utterances holding
    // xxx, yyy or www; `top5` keeps only the five longest utterances.
    static Figures calc_mlu(const QStringList &lines, const QString &main_tier = QStringLiteral("CHI"),
                            const QString &sub_tier = QStringLiteral("mor"), std::int64_t skip = 0,
                            std::int64_t max_utts = 999999, bool ignore_unint = true, bool top5 = false);

    // The options the widgets and the number fields stand for.
    length::MluOptions options() const;

    // Reads the two number fields; a refused field gets a message and keeps
    // the value stored last.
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
    QRadioButton *morphemes_button;
    QRadioButton *words_button;
    QCheckBox *unint_box;
    QCheckBox *top5_box;
    QHBoxLayout *skip_layout;
    QLabel *skip_label;
    QLineEdit *skip_box;
    QLabel *utts_label;
    QHBoxLayout *max_layout;
    QLabel *max_label;
    QLineEdit *max_box;
    QLabel *utts2_label;

private:
    // Writes the result block of one input.
    void write_result(const Figures &figures, const QString &file);
};

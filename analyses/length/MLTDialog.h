#pragma once
// Mean length of turn: for each input, how many turns of one speaker were
// counted, how many words (or seconds) they hold, their mean and sample
// standard deviation.

#include "TextRules.h"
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

    // What calc_mlt counted in one input.
    struct Figures {
        rules::Figure total;       // whole words, or real seconds (whole 0 without turns)
        std::int64_t turns = 0;    // turns counted
        rules::Figure std_dev;     // whole 0 under two turns, else real
        bool operator==(const Figures &) const = default;
    };

    // Counts the turns of `main_tier` in one input's normalised lines: a turn
    // is a run of the speaker's main lines (with the dependent tiers between
    // them) that ends at another speaker's main line or at the last line. It
    // is measured in the words of its `sub_tier` lines or, with `count_ms`,
    // in the seconds of their time marks. Passes over the first `skip` main
    // lines of the speaker and reads at most `max_utts` after them.
    static Figures calc_mlt(const QStringList &lines, const QString &main_tier = QStringLiteral("CHI"),
                            const QString &sub_tier = QStringLiteral("CHI"), std::int64_t skip = 0,
                            std::int64_t max_utts = 999999, bool ignore_unint_words = true,
                            bool ignore_unint_utts = false, bool ignore_no_words = false,
                            bool count_ms = false);

    // Reads the two number fields; a refused field gets a message and keeps
    // the value stored last. When both are good the dialog closes (accept)
    // and the run goes on without it.
    bool validate() override;
    // Counts one input and writes its result block.
    void proc_lines(const QStringList &lines, const QString &file) override;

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
};

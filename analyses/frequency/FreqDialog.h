#pragma once
// Word frequency: for each input, how often each word of one speaker's
// main lines, each %mor item or each lemma was counted, filtered by a word
// list or a pattern, sorted, cut to the top N, with the type/token ratio.

#include "FrequencyCount.h"
#include "Wendrel.h"

#include <QString>
#include <QStringList>

#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class FreqDialog : public Wendrel {
    Q_OBJECT
public:
    explicit FreqDialog(Controller *controller, QWidget *parent = nullptr);

    // The options of a run as the widgets and the word list hold them.
    // Throws std::invalid_argument when the top field is not a whole number.
    frequency::Options options() const;

    // Count one input (as a list or as views of its lines) and write its
    // block to the console or the results file.
    void proc_lines(const QStringList &lines, const QString &file) override;
    void proc_views(const chat::Lines &lines, const QString &file) override;
    chat::TierChoice tier_choice() const override;
    // A blank or whole-number top field closes the dialog and lets the run
    // go on; any other gets the field message and stops it.
    bool validate() override;
    // "Choose...": asks for a word-list file and reads it into word_list.
    void read_word_list();

    // None until a list is read; kept between runs.
    std::optional<QStringList> word_list;

    QGroupBox *count_group;
    QRadioButton *words_button;
    QRadioButton *lemmas_button;
    QRadioButton *morph_button;
    QGroupBox *sort_group;
    QRadioButton *freq_button;
    QRadioButton *alpha_button;
    QCheckBox *words_box;
    QPushButton *choose_words_button;
    QCheckBox *pat_box;
    QLineEdit *pat_edit;
    QLabel *top_label;
    QLineEdit *top_box;
    QLabel *res_label;

private:
    // Writes one input's block to the console or the results file.
    void write_block(const QString &file, const frequency::Counts &counts, const frequency::Options &o);
};

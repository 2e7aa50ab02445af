#pragma once
// Lexical diversity: for each input, one speaker's stem, word or lemma
// tokens, and three fits of the D model to the type-token ratios of random
// samples of 35 to 50 of them.

#include "DiversityCore.h"
#include "Wendrel.h"

#include <QStringList>

#include <memory>

class QGroupBox;
class QRadioButton;

class DiversityDialog : public Wendrel {
    Q_OBJECT
public:
    explicit DiversityDialog(Controller *controller, QWidget *parent = nullptr);

    // The options the widgets hold.
    diversity::Options options() const;

    // Counts one input and writes its token lines and fits.
    void proc_lines(const QStringList &lines, const QString &file) override;
    // The same on the lines as views, without a string per line.
    void proc_views(const chat::Lines &lines, const QString &file) override;
    chat::TierChoice tier_choice() const override;

    QGroupBox *count_group;
    QRadioButton *stems_button;
    QRadioButton *words_button;
    QRadioButton *lemmas_button;

    // The tokens of the last input read.
    diversity::Tokens all_words;

    // Where the samples are drawn from: a securely seeded generator; tests
    // and the benchmark put in a seeded one.
    std::unique_ptr<diversity::RandomSource> random_source;

private:
    // One input, from a list or from views.
    template <class Lines>
    void run(const Lines &lines, const QString &file);
};

#pragma once
// "Comparison Match": for one speaker, pairs the words of a base tier and a
// comparison tier of each utterance position by position, and lists for
// every base word the comparison words it was paired with, most frequent
// first.

#include "Wendrel.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <utility>

class QComboBox;
class QLabel;
class QLineEdit;

// Base word -> the comparison words paired with it. Base words keep the
// order of their first pairing; each base word's comparison words keep the
// order of their first pairing with it, each with how often it was paired.
class MatchTable {
public:
    using Pairs = QList<std::pair<QString, std::int64_t>>;

    void add(const QString &base, const QString &comparison);

    const QStringList &bases() const { return bases_; }
    qsizetype size() const { return bases_.size(); }
    bool isEmpty() const { return bases_.isEmpty(); }
    // The comparison words of `base` with their counts; empty when the base
    // word was never paired.
    Pairs pairs(const QString &base) const;
    const Pairs &pairs_at(qsizetype index) const { return rows_[index].pairs; }

private:
    struct Row {
        Pairs pairs;
        QHash<QString, qsizetype> index;
    };
    QStringList bases_;
    QList<Row> rows_;
    QHash<QString, qsizetype> index_;
};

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

    // The match table of one input, from the widgets as they stand. Throws
    // rules::PatternError when a filter that the pairing reaches is not a
    // valid pattern.
    MatchTable match(const QStringList &lines) const;

    // The result lines of one match table: each base word in code-point
    // order, then a TAB, the count, a blank and the comparison word for each
    // of its comparison words, the most frequent first.
    static QStringList result_lines(const MatchTable &table);

    // True when `a` comes before `b` in the order of their Unicode code
    // points (not of their UTF-16 units).
    static bool code_point_less(const QString &a, const QString &b);

    bool validate() override;
    void proc_lines(const QStringList &lines, const QString &file) override;
};

#pragma once
// "Lengths": four frequency tables per input under the input's name, words
// by length in characters, utterances by length in words, turns by length
// in utterances and turns by length in words, one row per speaker code with
// the mean at its end.

#include "LengthTables.h"
#include "Wendrel.h"

#include <QString>
#include <QStringList>

class QCheckBox;
class QLabel;
class QLineEdit;

class LengthsDialog : public Wendrel {
    Q_OBJECT
public:
    explicit LengthsDialog(Controller *controller, QWidget *parent = nullptr);

    QLabel *max_label;
    QLineEdit *max_box;
    QLabel *utts2_label;
    QCheckBox *unint_words_box;

    using CountTable = length::CountTable;
    using Maximum = length::Maximum;
    using Tables = length::Tables;

    // The counting of the tables (LengthTables.h), under the names the
    // dialog's callers use.
    static QString filter_words(const QString &line, bool unint = false)
    {
        return length::filter_words(line, unint);
    }
    static CountTable word_lengths(const QStringList &lines, Maximum maximum, bool unint = false)
    {
        return length::word_lengths(lines, maximum, unint);
    }
    static CountTable utt_lengths(const QStringList &lines, Maximum maximum, bool unint = false)
    {
        return length::utt_lengths(lines, maximum, unint);
    }
    static CountTable turn_lengths_utts(const QStringList &lines, Maximum maximum)
    {
        return length::turn_lengths_utts(lines, maximum);
    }
    static CountTable turn_lengths_words(const QStringList &lines, Maximum maximum, bool unint = false)
    {
        return length::turn_lengths_words(lines, maximum, unint);
    }
    static Tables all_lengths(const QStringList &lines, Maximum maximum, bool unint)
    {
        return length::all_lengths(lines, maximum, unint);
    }
    static QStringList table_lines(const CountTable &tiers, Maximum maximum, const QString &do_tier = QString())
    {
        return length::table_lines(tiers, maximum, do_tier);
    }
    static Maximum read_maximum(const QString &text) { return length::read_maximum(text); }

    // The maximum the "Display a maximum of" field stands for (throws as
    // read_maximum does), and the speaker whose rows are shown (empty: all).
    Maximum maximum() const;
    QString shown_speaker() const;

    bool validate() override;
    // Counts one input and writes its four tables: from a list, and from
    // the views the frame hands over.
    void proc_lines(const QStringList &lines, const QString &file) override;
    void proc_views(const chat::Lines &lines, const QString &file) override;
    chat::TierChoice tier_choice() const override;

private:
    // Writes the tables of one input.
    void write_tables(const Tables &tables, Maximum max, const QString &file);
};

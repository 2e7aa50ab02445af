#pragma once
// The option fields the MLU and MLT dialogs share: the "Skip first" and
// "Read a maximum of" rows, and reading them with the field messages.

#include "Normalize.h"
#include "Wendrel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QVBoxLayout>

#include <cstdint>
#include <optional>

namespace length {

// Reads a whole-number option field. A blank field gives `blank_value`; a
// field that is not a whole number, or whose number does not fit 64 bits,
// gives none.
inline std::optional<std::int64_t> read_field(const QLineEdit *box, std::int64_t blank_value)
{
    const QString text = box->text();
    if (!chat::validate_input(text))
        return std::nullopt;
    if (text.trimmed().isEmpty())
        return blank_value;
    return chat::to_whole(text);
}

// Checks the "Skip first" and "Read a maximum of" fields in this order and
// stores their numbers. The first refused field gets a field message titled
// `title` and ends the check: false. A value already stored stays.
inline bool read_skip_and_maximum(const QString &title, const QLineEdit *skip_box,
                                  const QLineEdit *max_box, std::int64_t &skip,
                                  std::int64_t &max_utts)
{
    const auto skip_value = read_field(skip_box, 0);
    if (!skip_value) {
        Wendrel::field_message(title, QStringLiteral("Please enter an integer or blank in the 'Skip first' field."));
        return false;
    }
    skip = *skip_value;
    const auto max_value = read_field(max_box, 999999);
    if (!max_value) {
        Wendrel::field_message(title, QStringLiteral("Please enter an integer or blank in the 'Maximum' field."));
        return false;
    }
    max_utts = *max_value;
    return true;
}

// A row of a label, a line edit holding `initial` and the label
// "utterances", added to the dialog's column.
inline void add_utterance_field(QWidget *dialog, QVBoxLayout *column, const QString &caption,
                                const QString &initial, QHBoxLayout *&row, QLabel *&label,
                                QLineEdit *&box, QLabel *&unit)
{
    row = new QHBoxLayout;
    label = new QLabel(caption, dialog);
    box = new QLineEdit(initial, dialog);
    unit = new QLabel(QStringLiteral("utterances"), dialog);
    row->addWidget(label);
    row->addWidget(box);
    row->addWidget(unit);
    column->addLayout(row);
}

} // namespace length

#pragma once
// Pieces shared by the MLU and MLT analyses: the line tests built from a
// speaker or tier code, the word rules, the option fields and the result
// numbers. Header-only, so that each of the two libraries carries its copy.

#include "Normalize.h"
#include "TextRules.h"
#include "Wendrel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLatin1StringView>
#include <QLineEdit>
#include <QRegularExpression>
#include <QString>
#include <QStringView>
#include <QVBoxLayout>

#include <cstdint>
#include <optional>

namespace length {

// A pattern made of fixed text and a speaker or tier code, such as "\*CHI"
// or "%mor:\s*". The code goes into the pattern as it is, so a code holding
// pattern characters acts as a pattern; a code of letters, digits and
// underscores (every real speaker and tier code) is plain text, and then the
// tests below are plain string tests, which is what a 100 MB corpus needs.
class CodePattern {
public:
    // `head` is the pattern text before the code ("\\*" or "%"), `head_text`
    // the character it stands for; `tail` is the pattern after the code
    // (":\\s*" or none) and `tail_text` the text that must follow the code
    // for `tail` to match (":" or none); `tail` may match more after it.
    CodePattern(const QString &head, const QString &head_text, const QString &code,
                const QString &tail, const QString &tail_text)
        : re_(rules::regex(head + code + tail)), literal_(head_text + code + tail_text),
          plain_(is_plain(code))
    {
        rules::require_valid(re_);
    }

    // The pattern matches at the start of the line.
    bool at_start(const QString &line) const
    {
        return plain_ ? line.startsWith(literal_) : rules::matches_at_start(re_, line);
    }

    // Every match removed.
    QString remove_all(const QString &text) const
    {
        if (plain_ && !text.contains(literal_))
            return text;
        return rules::sub(re_, QString(), text);
    }

private:
    static bool is_plain(const QString &code)
    {
        for (QChar c : code)
            if (!(c.isLetterOrNumber() || c == u'_'))
                return false;
        return true;
    }

    QRegularExpression re_;
    QString literal_;
    bool plain_;
};

// The label of the counted lines: "%" and the tier code and ":" when the
// tier differs from the speaker, else "*" and the speaker code and ":",
// each with the white space after it.
inline CodePattern counted_label(const QString &main_tier, const QString &sub_tier)
{
    if (sub_tier != main_tier)
        return CodePattern(QStringLiteral("%"), QStringLiteral("%"), sub_tier,
                           QStringLiteral(":\\s*"), QStringLiteral(":"));
    return CodePattern(QStringLiteral("\\*"), QStringLiteral("*"), main_tier,
                       QStringLiteral(":\\s*"), QStringLiteral(":"));
}

// A main line of the speaker: "*" and the code at the start (a prefix test,
// so a label CHIX is a line of CHI too).
inline CodePattern speaker_line(const QString &main_tier)
{
    return CodePattern(QStringLiteral("\\*"), QStringLiteral("*"), main_tier, QString(), QString());
}

// "xxx", "yyy" or "www" anywhere in the line.
inline bool has_unintelligible(const QString &line)
{
    return line.contains(QLatin1StringView("xxx")) || line.contains(QLatin1StringView("yyy"))
        || line.contains(QLatin1StringView("www"));
}

inline bool is_unintelligible_word(QStringView word)
{
    return word == QLatin1StringView("xxx") || word == QLatin1StringView("yyy")
        || word == QLatin1StringView("www");
}

// A word that begins with 0, &, *, -, $ or + is never counted.
inline bool is_excluded(QStringView word)
{
    if (word.isEmpty())
        return false;
    switch (word.front().unicode()) {
    case u'0': case u'&': case u'*': case u'-': case u'$': case u'+':
        return true;
    default:
        return false;
    }
}

// Calls `each` with every piece of the text split at each blank and each
// "~" (empty pieces included), with the white space at its ends removed.
template <class Each>
void for_each_piece(QStringView text, Each &&each)
{
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i <= n; ++i) {
        if (i == n || text[i] == u' ' || text[i] == u'~') {
            each(text.mid(start, i - start).trimmed());
            start = i + 1;
        }
    }
}

// Removes a TAB at the very start of the text.
inline QString drop_leading_tab(QString text)
{
    if (text.startsWith(u'\t'))
        text.remove(0, 1);
    return text;
}

// The speaker's utterance number lies past the maximum once the
// passed-over ones are set aside (utt_num - skip > max_utts, without
// overflow for any skip).
inline bool past_maximum(std::int64_t utt_num, std::int64_t skip, std::int64_t max_utts)
{
    std::int64_t read = 0;
    if (__builtin_sub_overflow(utt_num, skip, &read))
        return true; // only a hugely negative skip overflows: far past any maximum
    return read > max_utts;
}

// The mean of a result block: the quotient rounded to 3 places, ties to
// even, in the shortest form ("3.0", "1.667").
inline QString mean_text(double total, std::int64_t count)
{
    return rules::shortest(rules::round_half_even(total / static_cast<double>(count), 3));
}

// The figures line of a result block, with its line break: how many were
// counted (`count_name`), their total in `unit`, the mean (`mean_name`) and
// the standard deviation, as in "Turns: 2, Words: 5, MLT: 2.5, Std dev:
// 0.707". With nothing counted every figure is a plain 0.
inline QString figures_line(const QString &count_name, std::int64_t count, const QString &unit,
                            const rules::Figure &total, const QString &mean_name,
                            const rules::Figure &std_dev)
{
    if (count <= 0)
        return count_name + QStringLiteral(": 0, ") + unit + QStringLiteral(": 0, ") + mean_name
            + QStringLiteral(": 0, Std dev: 0\n");
    return count_name + QStringLiteral(": ") + rules::Figure(count).text() + QStringLiteral(", ") + unit
        + QStringLiteral(": ") + total.text() + QStringLiteral(", ") + mean_name + QStringLiteral(": ")
        + mean_text(total.as_double(), count) + QStringLiteral(", Std dev: ") + std_dev.text()
        + u'\n';
}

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

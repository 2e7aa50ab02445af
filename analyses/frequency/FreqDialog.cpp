// The word frequency dialog: its option rows, the top field's check, the
// word-list file and the result block of each input.

#include "FreqDialog.h"

#include "Console.h"
#include "FrequencyReport.h"
#include "MainWindow.h"
#include "Normalize.h"
#include "Prompts.h"
#include "TextRules.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// Shown by validate for both kinds of refusal, text that is no integer and a number too large to
// hold.
const QString top_message = QStringLiteral("Please enter an integer or blank in the 'Top results' field.");

// A group box of radio buttons side by side, centred, the first checked.
QGroupBox *radio_group(QWidget *parent, const QString &title, std::initializer_list<QRadioButton *> buttons)
{
    // The buttons come in without a parent; setLayout at the end makes them children of this box,
    // which then owns them. Order matters in the list: its first button is the default choice.
    auto *group = new QGroupBox(title, parent);
    auto *row = new QHBoxLayout;
    row->setAlignment(Qt::AlignCenter);
    // Holds no screen space; it makes the buttons exclude one another and is owned by the box.
    auto *choice = new QButtonGroup(group);
    group->setGeometry(20, 20, 400, 70);
    bool first = true;
    for (QRadioButton *button : buttons) {
        button->setChecked(first);
        first = false;
        choice->addButton(button);
        row->addWidget(button);
    }
    group->setLayout(row);
    return group;
}

} // namespace

FreqDialog::FreqDialog(Controller *controller, QWidget *parent)
    : Wendrel(controller, parent, false)
{
    setWindowTitle(QStringLiteral("Frequencies"));

    words_button = new QRadioButton(QStringLiteral("Words"));
    lemmas_button = new QRadioButton(QStringLiteral("Lemmas"));
    morph_button = new QRadioButton(QStringLiteral("Morphemes"));
    count_group = radio_group(this, QStringLiteral("Count"), {words_button, lemmas_button, morph_button});
    main_layout->addWidget(count_group);

    freq_button = new QRadioButton(QStringLiteral("By frequency"));
    alpha_button = new QRadioButton(QStringLiteral("Alphabetically"));
    sort_group = radio_group(this, QStringLiteral("Sort results"), {freq_button, alpha_button});
    main_layout->addWidget(sort_group);

    add_tier_chooser();

    auto *words_layout = new QHBoxLayout;
    words_box = new QCheckBox(QStringLiteral("Count only words from file"));
    choose_words_button = new QPushButton(QStringLiteral("Choose..."));
    // With the dialog as context object, the connection ends when the dialog is destroyed, so the
    // captured pointer cannot outlive it.
    connect(choose_words_button, &QPushButton::clicked, this, [this] { read_word_list(); });
    words_layout->addWidget(words_box);
    words_layout->addWidget(choose_words_button);
    main_layout->addLayout(words_layout);

    auto *pat_layout = new QHBoxLayout;
    pat_box = new QCheckBox(QStringLiteral("Count words matching pattern"));
    pat_edit = new QLineEdit;
    pat_layout->addWidget(pat_box);
    pat_layout->addWidget(pat_edit);
    main_layout->addLayout(pat_layout);

    auto *top_layout = new QHBoxLayout;
    top_label = new QLabel(QStringLiteral("Display only the top"));
    top_box = new QLineEdit;
    res_label = new QLabel(QStringLiteral("results"));
    top_layout->addWidget(top_label);
    top_layout->addWidget(top_box);
    top_layout->addWidget(res_label);
    main_layout->addLayout(top_layout);

    add_main_buttons(QStringLiteral("freq"));
}

// Reads the widgets afresh at each call and keeps nothing, so callers that need one consistent set
// take it once and pass it on.
frequency::Options FreqDialog::options() const
{
    frequency::Options o;
    // The row in the combo box is the index into tiers, so both must keep the same order.
    o.speaker = tiers[tier_combo->currentIndex()];
    const QString top_text = top_box->text();
    // A field of blanks only counts as empty and leaves top at its default. The throw below is for
    // callers that come here without a successful validate.
    if (!top_text.trimmed().isEmpty()) {
        o.top = chat::to_whole(top_text);
        if (!o.top)
            throw std::invalid_argument("the top field holds no whole number: " + top_text.toStdString());
    }
    // A ticked box with no list read passes none, and an empty list filters nothing either:
    // Filters tests words only against a list that has entries.
    if (words_box->isChecked())
        o.word_list = word_list;
    o.mode = lemmas_button->isChecked() ? frequency::Mode::Lemmas
        : morph_button->isChecked()     ? frequency::Mode::Morphemes
                                        : frequency::Mode::Words;
    // Trimming only decides whether there is a pattern; blanks typed around it stay part of it.
    // Its syntax is not checked here but in Filters::pass, at the first token that gets past the
    // word list.
    if (pat_box->isChecked() && !pat_edit->text().trimmed().isEmpty())
        o.pattern = pat_edit->text();
    o.order = freq_button->isChecked() ? frequency::Order::ByFrequency : frequency::Order::Alphabetically;
    return o;
}

bool FreqDialog::validate()
{
    // A number beyond 64 bits is refused too: it could not be cut at.
    const QString text = top_box->text();
    if (!validate_input(text) || (!text.trimmed().isEmpty() && !to_whole(text))) {
        field_message(QStringLiteral("Frequency"), top_message);
        return false;
    }
    // Reached only with a usable top field; a refusal leaves the dialog open for correction. The
    // widgets must keep their values afterwards, since each input's options are read from them.
    accept();
    return true;
}

void FreqDialog::proc_lines(const QStringList &lines, const QString &file)
{
    // One set of options serves both the count and the report, so the two cannot disagree. Each
    // count starts with a new map, so no totals carry over between inputs.
    const frequency::Options o = options();
    write_block(file, frequency::count(lines, o), o);
}

void FreqDialog::proc_views(const chat::Lines &lines, const QString &file)
{
    const frequency::Options o = options();
    // The counts hold their own copies of the words, so the views need to stay valid only during
    // the counting.
    write_block(file, frequency::count(lines, o), o);
}

chat::TierChoice FreqDialog::tier_choice() const
{
    // Counting words asks for no tiers, while lemmas and morphemes take the default choice. As
    // this goes through options(), an unusable top field throws here too.
    return frequency::tiers_read(options());
}

void FreqDialog::write_block(const QString &file, const frequency::Counts &counts, const frequency::Options &o)
{
    // Read once, so that the form the report is built in matches the branch that writes it.
    const bool to_console = console_button->isChecked();
    const frequency::Block block
        = frequency::report(file, counts, o, to_console ? frequency::Forms::Console : frequency::Forms::File);
    if (to_console) {
        open_console();
        app->open_console();
        for (const QString &piece : block.console)
            console->append(piece);
        reset_console();
    } else if (output_handle && output_handle->is_open()) {
        output_handle->write(block.file);
    }
}

void FreqDialog::read_word_list()
{
    // Repeats only after a file without words, when the user agrees to try again; a cancelled
    // choice, a failed read or a usable list ends it.
    for (;;) {
        prompts::FileRequest request;
        request.parent = this;
        request.caption = QStringLiteral("Choose a word list file");
        request.directory = QString();
        request.name_filters = {QStringLiteral("All Files (*.*)")};
        const QString path = prompts::open_file(request);
        if (path.isEmpty())
            return;
        // A file that cannot be read or decoded leaves the list as it was.
        QStringList words;
        try {
            // Takes one word per line, trimmed; a line with a blank inside is skipped, so "dog" is
            // kept and "ice cream" is not.
            words = frequency::word_list_words(rules::read_utf8_text(path));
        } catch (...) {
            // The error text is taken inside the handler because std::current_exception() holds
            // the failure only there.
            prompts::message(prompts::Message{
                QMessageBox::NoIcon, QStringLiteral("Open File"),
                QStringLiteral("Could not read from file ") + path + QStringLiteral("\nError: ")
                    + rules::error_text(std::current_exception()),
                QMessageBox::Ok, nullptr});
            return;
        }
        // Stored before the test for emptiness, so a file without words already replaces an
        // earlier list; cancelling the next choice then leaves the empty list, which filters
        // nothing.
        word_list = words;
        if (!words.isEmpty())
            return;
        const int answer = prompts::message(prompts::Message{
            QMessageBox::Question, QStringLiteral("Choose word list"),
            QStringLiteral("The file didn't contain any words\u2014try again?"),
            QMessageBox::Yes | QMessageBox::No, this});
        if (answer != QMessageBox::Yes) {
            // Declining goes back to having no list at all, not to the one read earlier.
            word_list.reset();
            return;
        }
    }
}

// The analysis dialog frame: construction and rows, the run and
// result output, and the actions of the input and output "Choose..."
// buttons and of the Help button.

#include "Wendrel.h"

#include "Console.h"
#include "Controller.h"
#include "HelpDialog.h"
#include "MainWindow.h"
#include "Lines.h"
#include "Normalize.h"
#include "Prompts.h"
#include "ResultsFile.h"
#include "Sorvane.h"
#include "TextRules.h"
#include "Words.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocument>
#include <QVBoxLayout>

#include <exception>
#include <stdexcept>

// ---- Construction -----------------------------------------------------------

Wendrel::Wendrel(Controller *controller_, QWidget *parent, bool show_tier, const QString &out_format_)
    : QDialog(parent),
      tiers(chat::speaker_codes()),
      tier_labels(chat::speaker_labels()),
      controller(controller_),
      console(controller_->get_console()),
      input(controller_->get_input()),
      list_of_files(controller_->get_list_of_files()),
      output_file(),
      output_handle(),
      app(controller_->get_app()),
      out_format(out_format_)
{
    main_layout = new QVBoxLayout;
    setLayout(main_layout);

    // "Read from" panel
    input_group = new QGroupBox(QStringLiteral("Read from"), this);
    auto *input_row = new QHBoxLayout;
    auto *input_choice = new QButtonGroup(this);
    input_group->setGeometry(20, 20, 400, 70);
    input_button = new QRadioButton(QStringLiteral("Input tab"));
    input_button->setChecked(false);
    input_choice->addButton(input_button);
    input_files_button = new QRadioButton(QStringLiteral("File list"));
    // File input is the starting choice, so a run without chosen files ends in the warning of
    // proc_files, not in the blank-tab warning of proc_input.
    input_files_button->setChecked(true);
    input_choice->addButton(input_files_button);
    choose_input_button = new QPushButton(QStringLiteral("Choose..."));
    connect(choose_input_button, &QPushButton::clicked, this, [this] { read_from(); });
    input_row->addWidget(input_button);
    input_row->addWidget(input_files_button);
    input_row->addWidget(choose_input_button);
    input_group->setLayout(input_row);
    main_layout->addWidget(input_group);

    // "Output to" panel
    output_group = new QGroupBox(QStringLiteral("Output to"), this);
    auto *output_row = new QHBoxLayout;
    auto *output_choice = new QButtonGroup(this);
    output_group->setGeometry(20, 20, 400, 70);
    console_button = new QRadioButton(QStringLiteral("Console"));
    console_button->setChecked(true);
    output_choice->addButton(console_button);
    // The label comes from out_format, "Text File" by default; choose_excel tests the same member
    // to pick its filters and suffix.
    output_file_button = new QRadioButton(out_format + QStringLiteral(" File"));
    output_file_button->setChecked(false);
    output_choice->addButton(output_file_button);
    choose_output_button = new QPushButton(QStringLiteral("Choose..."));
    connect(choose_output_button, &QPushButton::clicked, this, [this] { choose_excel(); });
    output_row->addWidget(console_button);
    output_row->addWidget(output_file_button);
    output_row->addWidget(choose_output_button);
    output_group->setLayout(output_row);
    main_layout->addWidget(output_group);

    // Without the chooser tier_label and tier_combo stay null, so code that reads the combo must
    // know that it was added.
    if (show_tier)
        add_tier_chooser();
    // Must come after choose_input_button is made, since the tip is set on that button. The
    // controller may already hold a list from before this dialog was opened.
    set_tip();
}

// The results file closes itself when it goes.
Wendrel::~Wendrel() = default;

// The labels go in unsorted, in the order of tier_labels, so the combo's current index is also the
// index of the speaker code in `tiers`. Sorting or filtering the entries would break that link.
void Wendrel::add_tier_chooser()
{
    auto *row = new QHBoxLayout;
    row->setAlignment(Qt::AlignLeft);
    tier_label = new QLabel(QStringLiteral("Speaker (Tier):"));
    tier_combo = new QComboBox;
    tier_combo->addItems(tier_labels);
    row->addWidget(tier_label);
    row->addWidget(tier_combo);
    main_layout->addLayout(row);
}

// The constructor does not call this: the row lands below whatever main_layout holds at the time
// of the call, so an analysis adds its own rows first. The Help button reads help_id when it is
// clicked, so a later change of that member takes effect.
void Wendrel::add_main_buttons(const QString &help_topic)
{
    help_id = help_topic;
    auto *row = new QHBoxLayout;
    go_button = new QPushButton(QStringLiteral("Go"));
    cancel_button = new QPushButton(QStringLiteral("Cancel"));
    help_button = new QPushButton(QStringLiteral("Help"));
    row->addWidget(go_button);
    row->addWidget(cancel_button);
    row->addWidget(help_button);
    connect(go_button, &QPushButton::clicked, this, [this] { get_input(); });
    connect(cancel_button, &QPushButton::clicked, this, [this] { reject(); });
    connect(help_button, &QPushButton::clicked, this, [this] { do_help(help_id); });
    main_layout->addLayout(row);
}

// ---- The run -------------------------------------------------------

namespace {

// Shared by get_input and proc_input, which refuse file output without a chosen file in the same
// words.
const QString file_warning = QStringLiteral("Please choose a file to save the results to.");

} // namespace

// One run from the Go button. Anything thrown by the steps, hooks included, is caught and reported
// below, so no exception reaches the event loop. The dialog stays open afterwards, and the user
// can change the fields and run again.
void Wendrel::get_input()
{
    // Left over from an earlier run, the name would be blamed for a failure that happens before
    // any input is read, such as a results file that cannot be opened.
    current_input_.clear();
    std::exception_ptr failure;
    try {
        // 1. results-file check
        if (output_file_button->isChecked() && output_file.isEmpty()) {
            run_warning(file_warning);
            return;
        }
        // The inputs are there and the analysis accepts its fields; a
        // refused run ends here, before the results file is touched.
        if (!ready_to_run())
            return;
        // 2. results file
        if (output_file_button->isChecked()) {
            // The old file has to go before the new one is opened. The assignment alone would
            // build the new ResultsFile first, and with the same path the old one, destroyed after
            // that, could still write its buffered text into the file just emptied.
            output_handle.reset();
            output_handle = std::make_unique<ResultsFile>(output_file);
        }
        // 3. header
        do_header();
        // 4. the inputs
        if (input_files_button->isChecked())
            proc_files();
        else
            proc_input();
        // The inputs are done: an error in the closing step must not be reported as one met while
        // reading the last of them.
        current_input_.clear();
        // 5. closing step
        if (output_file_button->isChecked() && output_handle) {
            // Short results may sit entirely in the buffer until here, so this is where a full
            // disk can first show. A throw skips the success line and goes to the failure path.
            output_handle->close();
            app->open_console();
            console->append(QStringLiteral("Results written to file ") + output_file);
        }
        return;
    } catch (...) {
        // Kept so that the handling can run outside the catch block, where both texts are made
        // from the same exception and closing the file can fail in a try of its own.
        failure = std::current_exception();
    }

    // The failure path: whatever was written reaches the disk, the log gets
    // the whole error text and the user a warning that says what went wrong,
    // naming the input once, in front.
    QString text = rules::error_text(failure);
    QString shown = rules::error_text(failure, current_input_);
    if (output_handle) {
        try {
            // Does nothing when the file is already closed. ResultsFile::close closes the file
            // even when its last flush throws, so a failure of step 5 is not met and reported a
            // second time here.
            output_handle->close();
        } catch (...) {
            const QString closing = QStringLiteral("; ") + rules::error_text(std::current_exception());
            text += closing;
            shown += closing;
        }
    }
    controller->logger.error(QStringLiteral("get_input: ") + text);
    QString message;
    // Both values go into a single arg call, so a "%2" that happens to stand in a path is not
    // taken for a place marker.
    if (!current_input_.isEmpty())
        message = QStringLiteral("The run stopped while reading %1:\n%2").arg(current_input_, shown);
    else
        message = QStringLiteral("The run stopped:\n%1").arg(shown);
    // get_input promises not to throw, so a failure of the message box itself ends in the log.
    try {
        run_warning(message);
    } catch (...) {
        controller->logger.error(QStringLiteral("get_input: the warning could not be shown"));
    }
}

// True means that the run goes on, not that there is something to read. The validate hook is asked
// only when the chosen source has content, so an analysis shows its field message only then.
bool Wendrel::ready_to_run()
{
    // With nothing to read the run goes on to its warning (proc_files,
    // proc_input) without asking the analysis about its fields.
    if (input_files_button->isChecked()) {
        const FileListPtr files = controller->get_list_of_files();
        if (!files || files->isEmpty())
            return true;
    } else if (controller->get_input()->toPlainText().trimmed().isEmpty()) {
        return true;
    }
    return validate();
}

void Wendrel::proc_files()
{
    const FileListPtr files = controller->get_list_of_files();
    if (!files || files->isEmpty()) {
        run_warning(QStringLiteral("Please select one or more files to process."));
        return;
    }
    // The list as it stands now: a hook that edits the controller's list
    // does not change what this run reads.
    const QStringList paths = files->values();
    // This local hides the member `tiers`, the speaker codes, for the rest of the method. The hook
    // is asked once, so every file of the run is read with the same choice.
    const chat::TierChoice tiers = tier_choice();
    for (const QString &path : paths) {
        // Set before the read, so that a file that cannot be opened or decoded is named in the
        // warning. The exception ends the whole run: the files after it are not tried.
        current_input_ = path;
        // A byte-order mark at the start is dropped: it is not part of the
        // first line.
        proc_views(chat::normalize_lines(chat::Lines::read(path, tiers)), path);
    }
}

void Wendrel::proc_input()
{
    // get_input has already made this check before it comes here; it matters when this public
    // method is called directly.
    if (output_file_button->isChecked() && output_file.isEmpty()) {
        run_warning(file_warning);
        return;
    }
    const QString text = controller->get_input()->toPlainText();
    if (text.trimmed().isEmpty()) {
        run_warning(QStringLiteral("The input tab is blank. Please add/open content and try again."));
        return;
    }
    current_input_ = QStringLiteral("Input tab");
    proc_views(chat::normalize_lines(chat::Lines::split_at_line_feeds(text)), QStringLiteral("Input tab"));
}

// ---- Services for the analyses ------------------------------------------------

void Wendrel::output(const QString &text)
{
    if (console_button->isChecked()) {
        console->append(text);
    } else if (output_handle && output_handle->is_open()) {
        output_handle->write_line(text);
    }
}

bool Wendrel::console_button_checked() const
{
    return console_button->isChecked();
}

// Marks where the next results begin. The place is kept twice: the cursor can move along when text
// is inserted at it, while the plain number stays what it was.
void Wendrel::open_console()
{
    app->open_console();
    QTextCursor end = console->textCursor();
    end.movePosition(QTextCursor::End);
    console->setTextCursor(end);
    cursor = end;
    position = end.position();
}

// Brings the view back to the start of the results after they were appended. It needs the place
// saved by open_console; output_block calls the two in the right order.
void Wendrel::reset_console()
{
    if (position < 0 || cursor.isNull())
        return; // no open_console before: nothing to go back to
    // The document may have become shorter since (the console was cleared).
    const int last = console->document()->characterCount() - 1;
    // The count includes the closing paragraph mark, so an empty document gives 1 and a last
    // position of 0. A saved position of 500 in a console cleared since then becomes 0 rather than
    // a place outside the document.
    cursor.setPosition(qBound(0, position, qMax(0, last)));
    // Two lines further down, so that the beginning of the results is in view and not only the
    // line where they start. At the last line the cursor simply stays.
    cursor.movePosition(QTextCursor::Down);
    cursor.movePosition(QTextCursor::Down);
    console->setTextCursor(cursor);
    console->ensureCursorVisible();
}

// ---- Input source and results file ---------------------------------

void Wendrel::read_from()
{
    if (input_button->isChecked())
        controller->get_app()->open_file_in_tab();
    else
        ask_files();
    raise_dialog();
}

void Wendrel::ask_files()
{
    chooser_dialog = std::make_unique<Sorvane>(controller);
    // When the chooser is cancelled, the controller's list and the tool tip stay as they were. The
    // chooser itself is kept as a member until the next one replaces it.
    if (prompts::exec(chooser_dialog.get()) == QDialog::Accepted) {
        controller->set_list_of_files(chooser_dialog->get_files());
        set_tip();
    }
}

// Lists at most ten names. With 12 files the tip has ten names and "... 2 more file(s)"; with
// exactly ten there is no closing line. Call it again whenever the controller's list changes, as
// the tip is a copy.
void Wendrel::set_tip()
{
    const FileListPtr files = controller->get_list_of_files();
    QString tip;
    if (!files || files->isEmpty()) {
        tip = QStringLiteral("No files chosen");
    } else {
        const qsizetype n = files->size();
        qsizetype shown = 0;
        for (const auto &entry : *files) {
            if (!tip.isEmpty())
                tip += QLatin1Char('\n');
            tip += FileList::display_name(entry.first);
            ++shown;
            if (shown == 10) {
                if (n > 10)
                    tip += QStringLiteral("\n... %1 more file(s)").arg(n - 10);
                break;
            }
        }
    }
    choose_input_button->setToolTip(tip);
}

void Wendrel::raise_dialog()
{
    raise();
    activateWindow();
}

void Wendrel::choose_excel()
{
    // An exact comparison: any other format, "text" in small letters included, gets the CSV filter
    // and suffix.
    const bool text = out_format == QStringLiteral("Text");
    prompts::FileRequest request;
    request.parent = this;
    request.caption = QStringLiteral("Choose a new or existing file to save to");
    request.directory = QString();
    request.name_filters = {text ? QStringLiteral("Text Files (*.txt)") : QStringLiteral("CSV Files (*.csv)"),
                            QStringLiteral("All Files(*.*)")};
    request.default_suffix = text ? QStringLiteral("txt") : QStringLiteral("csv");
    const QString chosen = prompts::save_file(request);
    // Cancelling forgets a file chosen earlier. The result is empty but not null, which tells a
    // cancelled dialog from one never opened; get_input tests isEmpty and refuses both.
    output_file = chosen.isNull() ? QString(QLatin1String("")) : chosen;
    raise_dialog();
}

void Wendrel::do_help(const QString &id)
{
    // The member is a QPointer, so it turns null by itself when the viewer is destroyed.
    help_doc = HelpDialog::open_topic(controller, id);
}

// ---- Messages ---------------------------------------------------------------------

void Wendrel::run_warning(const QString &text)
{
    prompts::message(prompts::Message{QMessageBox::Warning, QStringLiteral("Tolvi"), text,
                                      QMessageBox::Ok, nullptr});
}

void Wendrel::field_message(const QString &title, const QString &text)
{
    prompts::message(prompts::Message{QMessageBox::NoIcon, title, text, QMessageBox::Ok, nullptr});
}

// ---- Hooks: the frame's own versions do nothing --------------------------------------

void Wendrel::do_header() {}

// An analysis that does not override this accepts every run.
bool Wendrel::validate()
{
    return true;
}

void Wendrel::proc_lines(const QStringList &, const QString &) {}

// Builds one string per line, the cost that an analysis avoids by overriding this method. Its
// proc_lines is then no longer called from here.
void Wendrel::proc_views(const chat::Lines &lines, const QString &file)
{
    proc_lines(lines.to_list(), file);
}

chat::TierChoice Wendrel::tier_choice() const
{
    return {};
}

// ---- Text rules: the core's, under the names the analyses call ----------------

bool Wendrel::validate_input(const QString &text)
{
    return chat::validate_input(text);
}

std::optional<std::int64_t> Wendrel::to_whole(const QString &text)
{
    return chat::to_whole(text);
}

QStringList Wendrel::normalize_lines(const QStringList &lines)
{
    return chat::normalize_lines(lines);
}

QString Wendrel::normalize_line(const QString &line, bool use_postcodes)
{
    return chat::normalize_line(line, use_postcodes);
}

QString Wendrel::remove_markup(const QString &line)
{
    return chat::remove_markup(line);
}

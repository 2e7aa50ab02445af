#pragma once
// The frame of every analysis dialog: the "Read from" and "Output to"
// panels, the speaker chooser, the Go / Cancel / Help row, the run that
// reads the inputs and hands their normalised lines to the analysis, and the
// services the analyses write their results with.

#include "FileList.h"
#include "ResultsFile.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTextCursor>

#include <cstdint>
#include <memory>
#include <optional>

namespace chat {
class Lines;
class TierChoice;
}

class Console;
class Controller;
class HelpDialog;
class MainWindow;
class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class Sorvane;

class Wendrel : public QDialog {
    Q_OBJECT
public:
    explicit Wendrel(Controller *controller, QWidget *parent = nullptr, bool show_tier = true,
                     const QString &out_format = QStringLiteral("Text"));
    ~Wendrel() override;

    // ---- Members, in the order the constructor sets them -----------------
    QStringList tiers;        // chooser index -> speaker code
    QStringList tier_labels;  // the chooser's labels, same order
    Controller *controller;
    Console *console;
    QPlainTextEdit *input;
    FileListPtr list_of_files;
    QString output_file;      // null: none chosen; empty: the save dialog was cancelled
    std::unique_ptr<ResultsFile> output_handle;
    MainWindow *app;
    QString out_format;
    QVBoxLayout *main_layout;
    QGroupBox *input_group;
    QRadioButton *input_button;
    QRadioButton *input_files_button;
    QPushButton *choose_input_button;
    QGroupBox *output_group;
    QRadioButton *console_button;
    QRadioButton *output_file_button;
    QPushButton *choose_output_button;

    // After add_tier_chooser / add_main_buttons.
    QLabel *tier_label = nullptr;
    QComboBox *tier_combo = nullptr;
    QPushButton *go_button = nullptr;
    QPushButton *cancel_button = nullptr;
    QPushButton *help_button = nullptr;
    QString help_id;          // the help topic of the Help button

    // The last file chooser and help viewer used.
    std::unique_ptr<Sorvane> chooser_dialog;
    QPointer<HelpDialog> help_doc;

    // Where the results of the current console output begin.
    QTextCursor cursor;
    int position = -1;

    // ---- Rows -------------------------------------------------------------
    void add_tier_chooser();
    void add_main_buttons(const QString &help_topic = QStringLiteral("top"));

    // ---- The run ------------------------------------------------------------
    void get_input();   // Go: one whole run; never throws
    void proc_files();
    void proc_input();

    // ---- Services for the analyses ------------------------------------------
    void output(const QString &text);
    void open_console();
    void reset_console();
    // Runs `block`, which writes one input's results through output, between
    // open_console and reset_console when the results go to the console;
    // with file output it only runs it.
    template <class Block>
    void output_block(Block &&block)
    {
        const bool to_console = console_button_checked();
        if (to_console)
            open_console();
        block();
        if (to_console)
            reset_console();
    }
    static bool validate_input(const QString &text);
    // The whole number a field holds under the validate_input rule; none for
    // a blank text, a text the rule refuses, or a number outside 64 bits.
    static std::optional<std::int64_t> to_whole(const QString &text);

    static QStringList normalize_lines(const QStringList &lines);
    static QString normalize_line(const QString &line, bool use_postcodes = false);
    // The markup steps that close normalize_line (pauses, leftover bracketed
    // codes, "+" and "&=" tokens, punctuation tokens with their %mor and %gra
    // items, scope brackets and marks), for analyses that clean lines their
    // own way.
    static QString remove_markup(const QString &line);

    // ---- Input source, results file and help -------------------------------
    void read_from();
    void ask_files();
    void set_tip();
    void raise_dialog();
    void choose_excel();
    void do_help(const QString &id = QStringLiteral("top"));

    // ---- Messages -------------------------------------------------------------
    // A warning of the run: no parent, title "Tolvi", warning icon, OK.
    static void run_warning(const QString &text);
    // A field message of an analysis: no icon, titled with its short name.
    static void field_message(const QString &title, const QString &text);

protected:
    // ---- Hooks: the frame's own versions do nothing --------------------------
    virtual void do_header();
    // Checks the analysis's option fields before anything is opened or
    // read; false (after the analysis's one field message) ends the run.
    virtual bool validate();
    virtual void proc_lines(const QStringList &lines, const QString &file);
    // The same lines as views into the input's text (header lines dropped,
    // continuation lines joined), for an analysis that reads them without a
    // string per line. The frame calls this one; its own version hands
    // proc_lines the lines as a list.
    virtual void proc_views(const chat::Lines &lines, const QString &file);
    // The dependent tiers the analysis looks into with its options as they
    // stand, asked once a run before the files are read: the lines of the
    // others are not decoded past their labels. The frame's own version
    // says every tier.
    virtual chat::TierChoice tier_choice() const;

private:
    // Whether the results go to the console (the "Console" radio button).
    bool console_button_checked() const;
    // The analysis's validate hook, asked when there is input to read.
    bool ready_to_run();

    // The input being read, for the failure message: set by proc_files and
    // proc_input, cleared by get_input before and after them.
    QString current_input_;
};

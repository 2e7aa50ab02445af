// The frame as an analysis sees it: construction and rows, the
// run and its output, and
// the input source, results file and help actions.

#include "FrameTest.h"

#include "HelpDialog.h"
#include "Lines.h"
#include "Sorvane.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <stdexcept>
#include <unistd.h>

// An analysis that reads its lines as views; with `pass_on` it hands them
// on to the frame's own proc_views too, which calls proc_lines.
class ViewRecorder : public Recorder {
public:
    using Recorder::Recorder;
    // One entry per proc_views call, so one per transcript or input tab read. The lines are kept
    // as owned strings, which lets a test compare them after the run is over.
    QList<QStringList> views;
    // When false, proc_lines is not reached and `calls` stays empty, although `events` still shows
    // the validation and the header.
    bool pass_on = true;

protected:
    // Records first and forwards second, so the views are stored even if the forwarded call ends
    // in an exception.
    void proc_views(const chat::Lines &lines, const QString &file) override
    {
        QStringList list;
        // A QStringView does not own its characters, so each line is copied here while the storage
        // behind it is still valid.
        for (const QStringView line : lines)
            list.append(line.toString());
        views.append(list);
        // Recorder has no proc_views of its own, so this qualified call reaches the frame's
        // version, which builds the string list and calls proc_lines.
        if (pass_on)
            Recorder::proc_views(lines, file);
    }
};

// A view reader that looks into the dependent tiers `choice` names only.
class ChoosingRecorder : public ViewRecorder {
public:
    using ViewRecorder::ViewRecorder;
    // Set this before get_input: the run asks for it through tier_choice, and that hook returns
    // whatever is stored here at that moment.
    chat::TierChoice choice;

protected:
    // Returned by value, so the run works on a copy and a later assignment to `choice` counts from
    // the next time the hook is asked.
    chat::TierChoice tier_choice() const override { return choice; }
};

// Qt Test runs every private slot as a test of its own, apart from init, cleanup and the slots
// ending in _data. Each test gets a new DialogFixture, so the controller, console, input tab, file
// list, recorded prompts and temporary folder do not carry over. The usual pattern is to prepare
// files and answers on `fx`, build a Recorder with make(), run it with get_input, and compare the
// recorder's events and calls with the messages, console text and results file bytes.
class TestFrame : public QObject {
    Q_OBJECT
private slots:
    // Qt Test finds this by its name and calls it before each test, and before each data row of a
    // test that has a table.
    void init();
    // Called by name after each test or data row, also when the test stopped at a failed check.
    void cleanup();

    // construction
    void defaults();
    void without_tier_row();
    void out_format_labels_file_button();
    void tier_table_replaced_before_or_after_chooser();
    void radio_panels_are_independent();
    void cancel_rejects();

    // the run
    void run_order_and_paths();
    void go_button_runs();
    void file_output_without_file();
    void empty_file_list();
    void blank_input_tab();
    void input_tab_lines();
    void empty_transcript();
    void line_ends_and_byte_order_mark();
    void header_continuations_dropped();
    void views_hook();
    void tier_choice_hook();
    void results_file_bytes();
    // The _data suffix ties this slot to results_file_lines: it fills the table, and the test then
    // runs once per row.
    void results_file_lines_data();
    void results_file_lines();
    void results_file_emptied_on_each_run();
    void results_file_flushed_when_dialog_goes();
    void output_follows_radio_buttons();
    void refused_field_stops_run_before_results_file();
    void console_cursor();
    void reset_console_without_open();
    void output_block_brackets_console_output_only();

    // failures
    void failure_invalid_utf8();
    void failure_in_hook();
    void failure_in_header();
    void failure_missing_transcript();
    void failure_unreadable_transcript();
    void failure_binary_transcript();
    void failure_warning_names_transcript_once_data();
    void failure_warning_names_transcript_once();
    void failure_results_path_is_folder();
    void failure_results_folder_missing();
    void failure_results_write();
    void several_megabyte_line();
    void dialog_runs_again_after_failure();

    // input source, results file, help
    void tooltip_data();
    void tooltip();
    void read_from_input_tab();
    void read_from_file_list();
    void ask_files_accepted();
    void ask_files_cancelled();
    void choose_excel_text();
    void choose_excel_csv();
    void choose_excel_cancelled();
    void do_help_one_viewer();
    void help_button_binds_id();
    void messages();

private:
    // Builds a name inside the test's temporary folder without creating anything there, which the
    // tests for missing files and folders count on.
    QString path(const QString &name) const { return fx->dir.filePath(name); }
    // A recorder with file output to `out` that writes every line it is
    // given, cleaned.
    std::unique_ptr<Recorder> make_cleaning_to_file(const QString &out)
    {
        // Selecting the file needs both steps: the path alone leaves output on the console, and
        // the radio button alone ends the run with a warning that no file was chosen.
        auto r = make();
        r->output_file = out;
        r->output_file_button->setChecked(true);
        // The recorder comes in as `self`, so nothing is captured and the hook cannot outlive what
        // it refers to. An utterance "*CHI:\tfirst .\n" reaches the file as "*CHI:\tfirst" plus
        // the line break that output adds.
        r->on_lines = [](Recorder &self, const QStringList &lines, const QString &) {
            for (const QString &l : lines)
                self.output(Wendrel::normalize_line(l));
        };
        return r;
    }
    // Adds the button row that the constructor leaves out, so tests that press Go, Cancel or Help
    // need a recorder from here or their own add_main_buttons call. The id "mlu" is the help topic
    // that help_button_binds_id looks for.
    std::unique_ptr<Recorder> make(bool show_tier = true, const QString &format = QStringLiteral("Text"))
    {
        auto r = std::make_unique<Recorder>(fx->controller.get(), nullptr, show_tier, format);
        r->add_main_buttons(QStringLiteral("mlu"));
        return r;
    }

    // Held by pointer so that init can build a new fixture for every test. Recorders use its
    // controller, and as locals of the test they are gone before cleanup destroys it.
    std::unique_ptr<DialogFixture> fx;
};

// A failed check in here makes Qt Test skip the test itself, so no test runs without a usable
// temporary folder.
void TestFrame::init()
{
    fx = std::make_unique<DialogFixture>();
    QVERIFY(fx->dir.isValid());
}

void TestFrame::cleanup()
{
    // The viewer has to go while the controller can still be asked for it. Left alive, it would
    // stay among the application's top-level widgets and be counted by do_help_one_viewer.
    if (auto *viewer = fx->controller->get_help())
        delete viewer;
    fx.reset();
}

// ---- construction ----------------------------------------------------------------

void TestFrame::defaults()
{
    // With the default arguments make() gives the tier row and the buttons, so the column checked
    // below has all four entries.
    auto r = make();
    // The codes and the labels are two lists matched by position: index 0 is CHI and Child, index
    // 5 is OPE and Operator. A change to one list needs the same change in the other.
    QCOMPARE(r->tiers, (QStringList{"CHI", "MOT", "FAT", "INV", "PAR", "OPE"}));
    QCOMPARE(r->tier_labels, (QStringList{"Child", "Mother", "Father", "Investigator", "Participant", "Operator"}));
    QCOMPARE(r->controller, fx->controller.get());
    QCOMPARE(r->console, fx->controller->get_console());
    QCOMPARE(r->input, fx->controller->get_input());
    QCOMPARE(r->list_of_files, fx->controller->get_list_of_files());
    // Null means that no file was ever chosen. A cancelled save dialog leaves an empty text that
    // is not null, as choose_excel_cancelled checks.
    QVERIFY(r->output_file.isNull());
    QVERIFY(!r->output_handle);
    QCOMPARE(r->app, fx->controller->get_app());
    QCOMPARE(r->out_format, QStringLiteral("Text"));
    QVERIFY(r->windowTitle().isEmpty());
    QCOMPARE(r->layout(), r->main_layout);

    QCOMPARE(r->input_group->title(), QStringLiteral("Read from"));
    QCOMPARE(r->input_button->text(), QStringLiteral("Input tab"));
    QVERIFY(!r->input_button->isChecked());
    QCOMPARE(r->input_files_button->text(), QStringLiteral("File list"));
    QVERIFY(r->input_files_button->isChecked());
    QCOMPARE(r->choose_input_button->text(), QStringLiteral("Choose..."));
    QCOMPARE(r->output_group->title(), QStringLiteral("Output to"));
    QCOMPARE(r->console_button->text(), QStringLiteral("Console"));
    QVERIFY(r->console_button->isChecked());
    QCOMPARE(r->output_file_button->text(), QStringLiteral("Text File"));
    QVERIFY(!r->output_file_button->isChecked());
    QCOMPARE(r->choose_output_button->text(), QStringLiteral("Choose..."));
    // The tip is already filled in by construction, without a call to set_tip from the test.
    QCOMPARE(r->choose_input_button->toolTip(), QStringLiteral("No files chosen"));

    // Panel rows: radio, radio, push button.
    auto *in_row = qobject_cast<QHBoxLayout *>(r->input_group->layout());
    QVERIFY(in_row);
    QCOMPARE(in_row->itemAt(0)->widget(), r->input_button);
    QCOMPARE(in_row->itemAt(1)->widget(), r->input_files_button);
    QCOMPARE(in_row->itemAt(2)->widget(), r->choose_input_button);
    auto *out_row = qobject_cast<QHBoxLayout *>(r->output_group->layout());
    QVERIFY(out_row);
    QCOMPARE(out_row->itemAt(0)->widget(), r->console_button);
    QCOMPARE(out_row->itemAt(1)->widget(), r->output_file_button);
    QCOMPARE(out_row->itemAt(2)->widget(), r->choose_output_button);

    // Column: Read from, Output to, speaker row, button row.
    QCOMPARE(r->main_layout->count(), 4);
    // The positions matter as well as the count, since analyses append their own rows to
    // main_layout and expect the two panels to come first.
    QCOMPARE(r->main_layout->itemAt(0)->widget(), r->input_group);
    QCOMPARE(r->main_layout->itemAt(1)->widget(), r->output_group);
    auto *tier_row = r->main_layout->itemAt(2)->layout();
    QVERIFY(tier_row);
    QCOMPARE(tier_row->itemAt(0)->widget(), r->tier_label);
    QCOMPARE(tier_row->itemAt(1)->widget(), r->tier_combo);
    QCOMPARE(tier_row->alignment(), Qt::AlignLeft);
    QCOMPARE(r->tier_label->text(), QStringLiteral("Speaker (Tier):"));
    QCOMPARE(r->tier_combo->count(), 6);
    QCOMPARE(r->tier_combo->currentIndex(), 0);
    QCOMPARE(r->tier_combo->currentText(), QStringLiteral("Child"));
    QCOMPARE(r->tier_combo->itemText(5), QStringLiteral("Operator"));
    auto *buttons = r->main_layout->itemAt(3)->layout();
    QVERIFY(buttons);
    QCOMPARE(buttons->itemAt(0)->widget(), r->go_button);
    QCOMPARE(buttons->itemAt(1)->widget(), r->cancel_button);
    QCOMPARE(buttons->itemAt(2)->widget(), r->help_button);
    QCOMPARE(r->go_button->text(), QStringLiteral("Go"));
    QCOMPARE(r->cancel_button->text(), QStringLiteral("Cancel"));
    QCOMPARE(r->help_button->text(), QStringLiteral("Help"));
    // A default button in a QDialog is pressed by the Enter key, so this keeps Enter in a field
    // from starting a run through Go.
    QVERIFY(!r->go_button->isDefault());
    // The file chooser and the help viewer are made on demand, so a new dialog holds neither.
    QVERIFY(!r->chooser_dialog);
    QVERIFY(!r->help_doc);
}

void TestFrame::without_tier_row()
{
    // Built directly and not with make(), so there is no button row either: the count of 2 below
    // is the two panels.
    Recorder r(fx->controller.get(), nullptr, false);
    QVERIFY(!r.tier_label);
    QVERIFY(!r.tier_combo);
    QCOMPARE(r.main_layout->count(), 2);
    r.main_layout->addWidget(new QLabel(QStringLiteral("own row")));
    // The chooser is appended at the end of the column as it stands now. The two panels and the
    // test's own label hold indexes 0 to 2, so the tier row gets index 3 and the count becomes 4.
    r.add_tier_chooser();
    QVERIFY(r.tier_combo);
    QCOMPARE(r.main_layout->count(), 4);
    QCOMPARE(r.main_layout->itemAt(3)->layout()->itemAt(1)->widget(), r.tier_combo);
}

void TestFrame::out_format_labels_file_button()
{
    // The temporary recorder lives until the end of the full expression, so the button pointer is
    // still valid while its text is compared. "CSV" gives "CSV File" here.
    QCOMPARE(Recorder(fx->controller.get(), nullptr, true, QStringLiteral("CSV")).output_file_button->text(),
             QStringLiteral("CSV File"));
    // A format the frame has no special case for still goes into the label as it is.
    QCOMPARE(Recorder(fx->controller.get(), nullptr, true, QStringLiteral("Foo")).output_file_button->text(),
             QStringLiteral("Foo File"));
}

void TestFrame::tier_table_replaced_before_or_after_chooser()
{
    // Built without the tier row, which leaves time to change the tables before the combo box is
    // filled.
    Recorder before(fx->controller.get(), nullptr, false);
    // Both lists get the new entry at the front, which keeps label and code at the same index. The
    // six defaults plus this one make the 7 items checked below.
    before.tier_labels.prepend(QStringLiteral("All"));
    before.tiers.prepend(QStringLiteral("ALL"));
    before.add_tier_chooser();
    QCOMPARE(before.tier_combo->count(), 7);
    QCOMPARE(before.tier_combo->currentText(), QStringLiteral("All"));

    Recorder after(fx->controller.get());
    // The combo box copied the labels when it was built, so a later change to the table does not
    // reach it: it keeps 6 items and still starts with Child.
    after.tier_labels.prepend(QStringLiteral("All"));
    QCOMPARE(after.tier_combo->count(), 6);
    QCOMPARE(after.tier_combo->currentText(), QStringLiteral("Child"));
}

void TestFrame::radio_panels_are_independent()
{
    auto r = make();
    // Radio buttons switch each other off within a group. The two panels must remain separate
    // groups, or choosing an input source would also change where the output goes.
    r->input_button->click();
    QVERIFY(r->input_button->isChecked());
    QVERIFY(!r->input_files_button->isChecked());
    QVERIFY(r->console_button->isChecked());
    QVERIFY(!r->output_file_button->isChecked());
    r->output_file_button->click();
    QVERIFY(!r->console_button->isChecked());
    QVERIFY(r->input_button->isChecked());
}

void TestFrame::cancel_rejects()
{
    auto r = make();
    r->show();
    // The spy has to be connected before the click, because it records only the signals sent after
    // its construction.
    QSignalSpy rejected(r.get(), &QDialog::rejected);
    r->cancel_button->click();
    QCOMPARE(rejected.count(), 1);
    QVERIFY(!r->isVisible());
}

// ---- the run -----------------------------------------------------------------------

void TestFrame::run_order_and_paths()
{
    // Written and chosen as b before a, so a run that sorted its files would show up as a wrong
    // order in the events below.
    const QString b = fx->write_file(QStringLiteral("b.cha"), "@UTF8\n*CHI:\tb one .\n");
    const QString a = fx->write_file(QStringLiteral("a.cha"), "*MOT:\ta one .\n\tmore\n");
    fx->choose_files({b, a});
    auto r = make();
    r->get_input();
    // Validation comes before the header, so a refused field leaves no half-written output. After
    // that there is one call per transcript, in the order of the list.
    QCOMPARE(r->events, (QStringList{"validate", "header", "lines " + b, "lines " + a}));
    // The "@UTF8" header line is gone, and the utterance keeps its line break.
    QCOMPARE(r->calls.at(0).lines, QStringList{"*CHI:\tb one .\n"});
    // A continuation line stays in its utterance: the break is kept and the leading tab becomes a
    // space, so "a one .\n\tmore\n" turns into "a one .\n more\n".
    QCOMPARE(r->calls.at(1).lines, QStringList{"*MOT:\ta one .\n more\n"});
    QVERIFY(fx->messages.isEmpty());
    QVERIFY(fx->errors().isEmpty());
    // Console output: nothing written by the closing step.
    QVERIFY(!fx->console_text().contains(QStringLiteral("Results written")));
}

void TestFrame::go_button_runs()
{
    fx->choose_files({fx->write_file(QStringLiteral("a.cha"), "*CHI:\thi .\n")});
    auto r = make();
    r->go_button->click();
    // Validation, header and one transcript make three events, the same as a direct call of
    // get_input would give for one file.
    QCOMPARE(r->events.size(), 3);
}

void TestFrame::file_output_without_file()
{
    // This file lies in the folder but is not chosen as output. It shows that the refused run does
    // not fall back to some file it finds.
    const QString existing = fx->write_file(QStringLiteral("out.txt"), "keep me");
    fx->choose_files({fx->write_file(QStringLiteral("a.cha"), "*CHI:\thi .\n")});
    auto r = make();
    r->output_file_button->setChecked(true);
    r->get_input();
    // The check for a results file precedes everything else: the events stay empty, so not even
    // validate was asked, and no handle was made.
    QCOMPARE(fx->warnings(), QStringList{"Please choose a file to save the results to."});
    QCOMPARE(fx->messages.at(0).parent, nullptr);
    QCOMPARE(fx->messages.at(0).buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(r->events.isEmpty());
    QVERIFY(!r->output_handle);
    QCOMPARE(read_bytes(existing), QByteArray("keep me"));

    // A cancelled save dialog leaves the empty text: the same warning.
    fx->messages.clear();
    // QLatin1String("") gives an empty string that is not null, unlike a new dialog's output_file.
    // Both have to count as no file chosen.
    r->output_file = QLatin1String("");
    r->get_input();
    QCOMPARE(fx->warnings(), QStringList{"Please choose a file to save the results to."});
    QVERIFY(r->events.isEmpty());
}

void TestFrame::empty_file_list()
{
    // The old content shows that the results file is opened and emptied even though there is no
    // transcript to process.
    const QString out = fx->write_file(QStringLiteral("out.txt"), "old content\n");
    auto r = make();
    r->on_header = [](Recorder &self) { self.output(QStringLiteral("header line")); };
    r->output_file = out;
    r->output_file_button->setChecked(true);
    r->get_input();
    QCOMPARE(fx->warnings(), QStringList{"Please select one or more files to process."});
    // With nothing to read, the header is still written but validate is not asked, unlike in a
    // normal run, where validate comes first.
    QCOMPARE(r->events, QStringList{"header"});
    QCOMPARE(read_bytes(out), eol("header line\n"));
    // The handle object is still there after the run, but closed. That is why the file's bytes can
    // be compared in full at this point.
    QVERIFY(!r->output_handle->is_open());
    QVERIFY(fx->console_text().endsWith(QStringLiteral("Results written to file ") + out));
    QCOMPARE(fx->controller->get_app()->tabs->currentWidget(), fx->controller->get_console());
}

void TestFrame::blank_input_tab()
{
    // The first text is a null string. The second holds only white space, including a line that
    // starts with a tab, and must count as blank too.
    for (const QString &text : {QString(), QStringLiteral(" \t\n  \n")}) {
        fx->messages.clear();
        fx->controller->get_input()->setPlainText(text);
        // A new recorder for each text, so `events` holds just the one header of that run.
        auto r = make();
        r->input_button->setChecked(true);
        r->on_header = [](Recorder &self) { self.output(QStringLiteral("console header")); };
        r->get_input();
        QCOMPARE(fx->warnings(),
                 QStringList{"The input tab is blank. Please add/open content and try again."});
        QCOMPARE(r->events, QStringList{"header"});
        QVERIFY(fx->console_text().endsWith(QStringLiteral("console header")));
    }
}

void TestFrame::input_tab_lines()
{
    fx->controller->get_input()->setPlainText(
        QStringLiteral("@Begin\n*CHI:\tI want\n\tthe big one .\n\n@End\n*MOT:\tok .\n"));
    auto r = make();
    r->input_button->setChecked(true);
    r->get_input();
    // In place of a path, proc_lines gets the text "Input tab", so an analysis that prints the
    // file name has something to show.
    QCOMPARE(r->events, (QStringList{"validate", "header", "lines Input tab"}));
    QCOMPARE(r->calls.at(0).lines, (QStringList{"*CHI:\tI want the big one .", "", "*MOT:\tok .", ""}));
    QVERIFY(fx->messages.isEmpty());
}

void TestFrame::empty_transcript()
{
    const QString e = fx->write_file(QStringLiteral("empty.cha"), "");
    fx->choose_files({e});
    auto r = make();
    r->get_input();
    // An empty file is not skipped and brings no warning: the analysis gets one call with no
    // lines, so a hook must cope with an empty list.
    QCOMPARE(r->calls.size(), 1);
    QCOMPARE(r->calls.at(0).lines, QStringList{});
    QCOMPARE(r->calls.at(0).file, e);
}

void TestFrame::line_ends_and_byte_order_mark()
{
    // Four files must give this same list whatever their line ends. The break becomes "\n", a
    // blank line stays as an entry of its own, and the last line has no break because the file has
    // none there.
    const QStringList expected{"*CHI:\tone .\n", "*MOT:\ttwo\n three\n", "\n", "*CHI:\tlast"};
    const QString lf = fx->write_file(QStringLiteral("lf.cha"), "@UTF8\n*CHI:\tone .\n*MOT:\ttwo\n\tthree\n\n*CHI:\tlast");
    const QString crlf =
        fx->write_file(QStringLiteral("crlf.cha"), "@UTF8\r\n*CHI:\tone .\r\n*MOT:\ttwo\r\n\tthree\r\n\r\n*CHI:\tlast");
    // A carriage return alone ends a line as well. The two in a row before the last utterance are
    // one line end and one blank line.
    const QString cr = fx->write_file(QStringLiteral("cr.cha"), "@UTF8\r*CHI:\tone .\r*MOT:\ttwo\r\tthree\r\r*CHI:\tlast");
    // The mark's three bytes must be gone before lines are sorted into headers and utterances:
    // with them in front, "@UTF8" would no longer begin with "@".
    const QString bom =
        fx->write_file(QStringLiteral("bom.cha"), "\xEF\xBB\xBF@UTF8\n*CHI:\tone .\n*MOT:\ttwo\n\tthree\n\n*CHI:\tlast");
    // A byte-order mark before a speaker line: the utterance keeps its speaker code.
    const QString bom_speaker = fx->write_file(QStringLiteral("bom2.cha"), "\xEF\xBB\xBF*CHI:\thi .\n");
    fx->choose_files({lf, crlf, cr, bom, bom_speaker});
    auto r = make();
    r->get_input();
    QCOMPARE(r->calls.size(), 5);
    // The first four files differ only in line ends and mark. The fifth has other content and is
    // compared separately below.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(r->calls.at(i).lines, expected);
    QCOMPARE(r->calls.at(4).lines, QStringList{"*CHI:\thi .\n"});
}

void TestFrame::header_continuations_dropped()
{
    // A tab line belongs to the line before it. After "@Participants:" and "@Comment:" it is
    // dropped together with its header, while after "*CHI:" and "%pho:" it is kept and joined.
    // Dropping only the lines that start with "@" would leave "MOT Mother" attached to nothing.
    const QString t = fx->write_file(QStringLiteral("h.cha"),
                                 "@UTF8\n@Participants:\tCHI Target_Child,\n\tMOT Mother\n"
                                 "*CHI:\tI want\n\tthe big one .\n%pho:\tai wan\n\tde bik wan\n"
                                 "@Comment:\tok\n\tmore comment\n*MOT:\tok .\n");
    fx->choose_files({t});
    auto r = make();
    r->get_input();
    QCOMPARE(r->calls.at(0).lines,
             (QStringList{"*CHI:\tI want\n the big one .\n", "%pho:\tai wan\n de bik wan\n", "*MOT:\tok .\n"}));
}

void TestFrame::views_hook()
{
    // The views are the lines proc_lines gets, for a file (CR LF ends, a
    // mark, a header between a line and continuations) and for the input tab.
    const QString t = fx->write_file(QStringLiteral("v.cha"),
                                     "\xEF\xBB\xBF@UTF8\r\n*CHI:\tI want\r\n\tthe big one .\r\n"
                                     "@Comment:\tok\r\n\tmore\r\n*MOT:\tok .");
    fx->choose_files({t});
    fx->controller->get_input()->setPlainText(QStringLiteral("*CHI:\tI want\n\tthe big\n\tone .\n@End\n\tx"));
    // One inner list per run: the file's lines keep their breaks, the input tab's do not. In both,
    // the continuation of a dropped header, "more" or "x", is gone as well.
    const QList<QStringList> expected{{"*CHI:\tI want\n the big one .\n", "*MOT:\tok ."},
                                      {"*CHI:\tI want the big one ."}};
    // The views must be the same whether or not they are passed on. The difference lies in
    // `calls`, which is filled only through the frame's own proc_views.
    for (const bool pass_on : {true, false}) {
        ViewRecorder r(fx->controller.get());
        r.add_main_buttons();
        r.pass_on = pass_on;
        r.get_input();
        // The second run of the same recorder reads the input tab and adds a second entry to
        // `views` after the one from the file.
        r.input_button->setChecked(true);
        r.get_input();
        QCOMPARE(r.views, expected);
        if (pass_on) {
            QCOMPARE(r.calls.size(), 2);
            QCOMPARE(r.calls.at(0).lines, expected.at(0));
            QCOMPARE(r.calls.at(1).lines, expected.at(1));
        } else {
            QVERIFY(r.calls.isEmpty());
        }
    }
    QVERIFY(fx->messages.isEmpty());
}

void TestFrame::tier_choice_hook()
{
    // The analysis's choice of dependent tiers holds for the files of the
    // run: a refused tier's line is its label, its continuation gone; the
    // input tab's lines are whole. A byte that is not UTF-8 in a refused
    // line still ends the run at that file.
    const QString t = fx->write_file(QStringLiteral("t.cha"), "*CHI:\tI go .\n%mor:\tpro|I v|go .\n"
                                                              "%gra:\t1|2|SUBJ\n\t2|0|ROOT\n*MOT:\tgood .\n");
    // The invalid byte sits in a "%gra:" line, a tier that the choice below refuses. Skipping the
    // text of such a line must not skip the check of its bytes.
    const QString bad = fx->write_file(QStringLiteral("bad.cha"), "*CHI:\tok .\n%gra:\t1|0|\xff\n");
    fx->choose_files({t, bad});
    fx->controller->get_input()->setPlainText(QStringLiteral("*CHI:\thi .\n%gra:\t1|0|ROOT"));
    ChoosingRecorder r(fx->controller.get());
    r.add_main_buttons();
    r.pass_on = false;
    // The predicate is given the label with its "%" and its colon, so "%mor:" matches and "%mor"
    // would not.
    r.choice = chat::TierChoice([](QStringView label) { return label == u"%mor:"; });
    r.get_input();
    // The refused "%gra:" line keeps its place as a label and a line break, so the number and
    // order of lines stay the same. There is one entry only, since the run ended at the second
    // file before its views were handed over.
    QCOMPARE(r.views, (QList<QStringList>{
                          {"*CHI:\tI go .\n", "%mor:\tpro|I v|go .\n", "%gra:\n", "*MOT:\tgood .\n"}}));
    QCOMPARE(fx->warnings().size(), 1);
    QVERIFY(fx->warnings().at(0).contains(bad));
    QVERIFY(fx->warnings().at(0).contains(QStringLiteral("not valid UTF-8")));
    r.input_button->setChecked(true);
    r.get_input();
    // Here "%gra:" still has its content although the same choice is in force, because the choice
    // is not applied to the input tab.
    QCOMPARE(r.views.last(), (QStringList{"*CHI:\thi .", "%gra:\t1|0|ROOT"}));
}

void TestFrame::results_file_bytes()
{
    // Letters and quotation marks outside ASCII show that the text goes through reading and
    // writing as UTF-8.
    fx->choose_files({fx->write_file(QStringLiteral("a.cha"), "*CHI:\tsch\u00f6n \u201Cja\u201D .\n\tweiter\n")});
    const QString out = path(QStringLiteral("out.txt"));
    auto r = make();
    r->output_file = out;
    r->output_file_button->setChecked(true);
    r->on_header = [](Recorder &self) { self.output(QStringLiteral("Header")); };
    r->on_lines = [](Recorder &self, const QStringList &lines, const QString &) {
        for (const QString &l : lines)
            self.output(l);                                        // holds line breaks of its own
        // Written straight to the handle, past output(): no line break is added, but breaks inside
        // the text are still turned into the platform's line end.
        self.output_handle->write(QStringLiteral("direct\nwrite\n")); // as LexDialog does
    };
    r->get_input();
    // The utterance arrives with its own break at the end and output() adds another, hence the two
    // after "weiter". The direct write has just the breaks it was given.
    const QByteArray expected = QByteArray("Header\n") +
                                QStringLiteral("*CHI:\tsch\u00f6n \u201Cja\u201D .\n weiter\n\n").toUtf8() +
                                "direct\nwrite\n";
    QCOMPARE(read_bytes(out), eol(expected));
    QVERIFY(!read_bytes(out).startsWith("\xEF\xBB\xBF"));
#ifdef Q_OS_WIN
    // Equal counts mean that no line feed stands without a carriage return before it, so no break
    // was left unconverted.
    QCOMPARE(read_bytes(out).count("\r\n"), read_bytes(out).count('\n'));
#else
    QVERIFY(!read_bytes(out).contains('\r'));
#endif
    // The run closes the file but keeps the object, so a test has to ask is_open and not whether
    // the handle exists.
    QVERIFY(r->output_handle && !r->output_handle->is_open());
    QVERIFY(fx->console_text().endsWith(QStringLiteral("Results written to file ") + out));
    QVERIFY(fx->messages.isEmpty());
}

void TestFrame::results_file_lines_data()
{
    // The rows choose texts where a fast path for plain ASCII could differ from full encoding:
    // none at all, ASCII throughout, other characters after ASCII, and other characters from the
    // start.
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("ascii") << QStringLiteral("*CHI:\tmore cookie");
    QTest::newRow("line breaks inside") << QStringLiteral("a\nb\n");
    QTest::newRow("after ascii") << QStringLiteral("sch\u00f6n \u201Cja\u201D ok");
    QTest::newRow("first") << QStringLiteral("\u00e9t\u00e9");
    // One character outside the 16-bit range takes two units in a QString and four bytes in UTF-8,
    // so the two units must be encoded together.
    QTest::newRow("surrogate pair") << QStringLiteral("a\U0001F600b");
    // A high surrogate with nothing after it tests that the encoder does not hold it back and join
    // it to the line break or to the next line.
    QTest::newRow("lone high surrogate at end") << QStringView(u"ab\xD83D").toString();
    // The literal is split because "b" is a hexadecimal digit and would otherwise be read as part
    // of the escape before it.
    QTest::newRow("lone high surrogate inside") << QStringView(u"a\xD83D" u"b").toString();
    QTest::newRow("lone low surrogate") << QStringView(u"\xDE00x").toString();
}

// A line written in one go gives the bytes of the text and its line break
// written one after the other.
void TestFrame::results_file_lines()
{
    QFETCH(QString, text);
    const QString together = path(QStringLiteral("together.txt"));
    const QString apart = path(QStringLiteral("apart.txt"));
    {
        // `one` writes text and break in a single call, `two` in separate calls. Three rounds let
        // anything held back at the end of one line show up in the next.
        ResultsFile one(together);
        ResultsFile two(apart);
        for (int i = 0; i < 3; ++i) {
            one.write_line(text);
            two.write(text);
            two.write(QStringLiteral("\n"));
        }
        one.close();
        two.close();
    }
    // The first comparison shows that both ways agree. The second, against toUtf8, catches an
    // error that both would share. For "a\nb\n" each round gives "a\nb\n\n", with every break in
    // the platform's form.
    QCOMPARE(read_bytes(together), read_bytes(apart));
    QCOMPARE(read_bytes(together), eol((text.toUtf8() + '\n').repeated(3)));
}

void TestFrame::results_file_emptied_on_each_run()
{
    fx->choose_files({fx->write_file(QStringLiteral("a.cha"), "*CHI:\thi .\n")});
    // The old content is far longer than the new, so a file that was overwritten without being
    // emptied would show the remaining "x" bytes.
    const QString out = fx->write_file(QStringLiteral("out.txt"), QByteArray(100000, 'x'));
    auto r = make();
    r->output_file = out;
    r->output_file_button->setChecked(true);
    int run = 0;
    // Captures `run` by reference, so the one hook writes the number of the current pass.
    r->on_header = [&run](Recorder &self) { self.output(QStringLiteral("run %1").arg(run)); };
    for (run = 1; run <= 2; ++run) {
        r->get_input();
        // After the second pass the file holds "run 2" alone: a run replaces the earlier results
        // and does not append to them.
        QCOMPARE(read_bytes(out), eol(QStringLiteral("run %1\n").arg(run).toUtf8()));
    }
    QCOMPARE(fx->console_text().count(QStringLiteral("Results written to file ")), 2);
}

void TestFrame::results_file_flushed_when_dialog_goes()
{
    // A results file still open when its dialog is destroyed keeps what was
    // written to it.
    const QString out = path(QStringLiteral("out.txt"));
    auto r = make();
    // The handle is set by hand, without a run, so that no closing step comes between the write
    // and the destruction of the dialog.
    r->output_handle = std::make_unique<ResultsFile>(out);
    r->output_file_button->setChecked(true);
    r->output(QStringLiteral("kept"));
    // The file is still empty here because the line is waiting in the buffer. It shows that the
    // text found below was written by the destruction.
    QCOMPARE(read_bytes(out), QByteArray());
    // Destroying the recorder destroys the handle it owns, which writes out what is left in the
    // buffer.
    r.reset();
    QCOMPARE(read_bytes(out), eol("kept\n"));
}

void TestFrame::output_follows_radio_buttons()
{
    fx->choose_files({fx->write_file(QStringLiteral("a.cha"), "*CHI:\thi .\n")});
    const QString out = path(QStringLiteral("out.txt"));
    auto r = make();
    r->output_file = out;
    r->output_file_button->setChecked(true);
    // The buttons are changed in the middle of a run to show that output() looks at them on each
    // call. The results file stays open in between, so "gamma-file" follows "alpha-file" directly.
    r->on_lines = [](Recorder &self, const QStringList &, const QString &) {
        self.output(QStringLiteral("alpha-file"));
        self.console_button->setChecked(true);
        self.output(QStringLiteral("beta-console"));
        self.output_file_button->setChecked(true);
        self.output(QStringLiteral("gamma-file"));
    };
    r->get_input();
    QCOMPARE(read_bytes(out), eol("alpha-file\ngamma-file\n"));
    QVERIFY(fx->console_text().contains(QStringLiteral("beta-console")));
    QVERIFY(!fx->console_text().contains(QStringLiteral("alpha-file")));

    // After a file run, console output goes to the console although a
    // results file was opened before; file output with the file closed and
    // no run drops the text.
    r->console_button->setChecked(true);
    r->output(QStringLiteral("later console line"));
    QVERIFY(fx->console_text().endsWith(QStringLiteral("later console line")));
    r->output_file_button->setChecked(true);
    // The handle still exists but was closed at the end of the run. The text is neither written to
    // the file nor sent to the console.
    r->output(QStringLiteral("dropped"));
    QCOMPARE(read_bytes(out), eol("alpha-file\ngamma-file\n"));

    // No results file at all: dropped.
    auto fresh = make();
    fresh->output_file_button->setChecked(true);
    fresh->output(QStringLiteral("nowhere"));
    QVERIFY(!fx->console_text().contains(QStringLiteral("nowhere")));
}

void TestFrame::refused_field_stops_run_before_results_file()
{
    fx->choose_files({fx->write_file(QStringLiteral("a.cha"), "*CHI:\thi .\n")});
    auto r = make();
    // The message comes from the analysis's own validate. The single message expected below shows
    // that the frame adds none for a refused field.
    r->on_validate = [](Recorder &) { Wendrel::field_message(QStringLiteral("MLU"), QStringLiteral("bad field")); };
    r->fields_good = false;
    // A results file from an earlier run stays as it was.
    const QString out = path(QStringLiteral("earlier.txt"));
    {
        // The inner block closes the file before the run, so the earlier results are on disk and
        // not in this object's buffer.
        QFile f(out);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("earlier results\n");
    }
    r->output_file = out;
    r->output_file_button->setChecked(true);
    // Taken before the run so that the whole console text can be compared: a refusal must leave no
    // line there, not even an error.
    const QString console_before = fx->console_text();
    r->get_input();
    QCOMPARE(fx->messages.size(), 1);
    QCOMPARE(fx->messages.at(0).icon, QMessageBox::NoIcon);
    QCOMPARE(fx->messages.at(0).title, QStringLiteral("MLU"));
    // The header is not written. The results file is opened only after validate has agreed, which
    // is why the earlier content survives and the handle is null.
    QCOMPARE(r->events, QStringList{"validate"});
    QCOMPARE(read_bytes(out), QByteArray("earlier results\n"));
    QVERIFY(!r->output_handle);
    QCOMPARE(fx->console_text(), console_before);
}

void TestFrame::console_cursor()
{
    fx->controller->get_app()->show();
    QVERIFY(QTest::qWaitForWindowExposed(fx->controller->get_app()));
    Console *console = fx->controller->get_console();
    // Earlier lines put the end of the text away from position 0, so a cursor that merely went to
    // the start would be noticed.
    for (int i = 0; i < 5; ++i)
        console->append(QStringLiteral("earlier %1").arg(i));
    // Leaves the console tab, so that the switch made by open_console can be seen.
    fx->controller->get_app()->tabs->setCurrentIndex(0);

    auto r = make();
    r->open_console();
    QCOMPARE(fx->controller->get_app()->tabs->currentWidget(), console);
    // characterCount includes the closing paragraph separator, so the last cursor position is one
    // less: an empty document has count 1 and position 0.
    const int end = console->document()->characterCount() - 1;
    QCOMPARE(r->position, end);
    QCOMPARE(console->textCursor().position(), end);
    QCOMPARE(r->cursor.position(), end);
    QVERIFY(!r->cursor.hasSelection());

    for (int i = 0; i < 10; ++i)
        r->output(QStringLiteral("result %1").arg(i));
    // Brings the view back to where this run's output starts and not to its end, so that long
    // results can be read from the top.
    r->reset_console();
    const QTextCursor c = console->textCursor();
    QVERIFY(!c.hasSelection());
    // `end` lies in the last earlier line. The block after it is "result 0" and the second after
    // it is "result 1", where the cursor is expected.
    QCOMPARE(c.blockNumber(), console->document()->findBlock(end).blockNumber() + 2);
    QCOMPARE(c.block().text(), QStringLiteral("result 1"));

    // Right after open_console with nothing appended: stays at the end.
    auto again = make();
    // With no blocks after the remembered position there is nothing to move down to, so the cursor
    // stays at the last position.
    again->open_console();
    again->reset_console();
    QCOMPARE(console->textCursor().position(), console->document()->characterCount() - 1);
}

void TestFrame::reset_console_without_open()
{
    auto r = make();
    r->reset_console(); // nothing to go back to: no effect, no failure
    // -1 marks that open_console has not been called on this dialog. Any real position is 0 or
    // more.
    QCOMPARE(r->position, -1);
}

void TestFrame::output_block_brackets_console_output_only()
{
    Console *console = fx->controller->get_console();
    console->append(QStringLiteral("earlier"));
    MainWindow *window = fx->controller->get_app();
    // Starts from another tab, so the check inside the block proves that the console was brought
    // to the front before the block ran.
    window->tabs->setCurrentIndex(0);

    // Console output: opened before the block, the cursor back after it.
    auto r = make();
    r->console_button->setChecked(true);
    const int end = console->document()->characterCount() - 1;
    // A failed QCOMPARE inside the lambda returns from the lambda only. `ran` then stays false,
    // and the check after the block stops the test as well.
    bool ran = false;
    r->output_block([&] {
        QCOMPARE(window->tabs->currentWidget(), console);
        QCOMPARE(r->position, end);
        for (int i = 0; i < 4; ++i)
            r->output(QStringLiteral("result %1").arg(i));
        ran = true;
    });
    QVERIFY(ran);
    // The same rule as in console_cursor: the block two below the old end holds "result 1", the
    // second of the four lines.
    QCOMPARE(console->textCursor().block().text(), QStringLiteral("result 1"));

    // File output: the block runs and the console is left alone.
    window->tabs->setCurrentIndex(0);
    const QString out = fx->dir.filePath(QStringLiteral("block.txt"));
    auto f = make();
    f->output_file_button->setChecked(true);
    // output_block does not open a file itself, so the handle is made here by hand and closed
    // below before the bytes are read.
    f->output_handle = std::make_unique<ResultsFile>(out);
    f->output_block([&] { f->output(QStringLiteral("to the file")); });
    f->output_handle->close();
    // The position is still -1 and the first tab is still in front, so neither open_console nor a
    // cursor reset took place.
    QCOMPARE(f->position, -1);
    QCOMPARE(window->tabs->currentIndex(), 0);
    QCOMPARE(read_bytes(out), eol("to the file\n"));
}

// ---- failures ------------------------------------------------------------------------

void TestFrame::failure_invalid_utf8()
{
    const QString good = fx->write_file(QStringLiteral("good.cha"), "*CHI:\tfirst .\n");
    // The invalid bytes are in the second line, after a valid first one. No line of the file may
    // reach the analysis, so the text must be checked before the hook is called.
    const QString bad = fx->write_file(QStringLiteral("bad.cha"), "*CHI:\tok .\n*CHI:\tbad \xff\xfe here .\n");
    const QString third = fx->write_file(QStringLiteral("third.cha"), "*CHI:\tthird .\n");
    fx->choose_files({good, bad, third});
    const QString out = path(QStringLiteral("out.txt"));
    auto r = make_cleaning_to_file(out);
    r->get_input();
    // The bad file has no "lines" event, and neither has the third, though that one is valid: the
    // first failure ends the whole run.
    QCOMPARE(r->events, (QStringList{"validate", "header", "lines " + good}));
    // What was written before the failure is on disk: flushed and closed.
    QCOMPARE(read_bytes(out), eol("*CHI:\tfirst\n"));
    QVERIFY(!r->output_handle->is_open());
    QCOMPARE(fx->errors().size(), 1);
    // The console gets the log line with the name of the step that failed. The user gets the
    // separate warning checked below.
    QVERIFY(fx->errors().at(0).startsWith(QStringLiteral("ERROR: get_input: ")));
    QVERIFY(fx->errors().at(0).contains(QStringLiteral("not valid UTF-8")));
    QVERIFY(fx->errors().at(0).contains(QStringLiteral("line 2")));
    QCOMPARE(fx->warnings().size(), 1);
    const QString w = fx->warnings().at(0);
    QVERIFY2(w.contains(bad), qPrintable(w));
    QVERIFY(w.contains(QStringLiteral("not valid UTF-8")));
    // The closing message is left out after a failure, so partial results are not announced as
    // finished.
    QVERIFY(!fx->console_text().contains(QStringLiteral("Results written")));
}

void TestFrame::failure_in_hook()
{
    fx->choose_files({fx->write_file(QStringLiteral("a.cha"), "*CHI:\ta .\n"), fx->write_file(QStringLiteral("b.cha"), "*CHI:\tb .\n")});
    auto r = make();
    r->on_lines = [](Recorder &, const QStringList &, const QString &) {
        // The recorder stores the call before it runs this hook, so the transcript that fails is
        // still counted below. The second file is not, because the run has ended.
        throw std::runtime_error("pattern is broken");
    };
    r->get_input();
    QCOMPARE(r->calls.size(), 1);
    QCOMPARE(fx->errors(), QStringList{"ERROR: get_input: pattern is broken"});
    QCOMPARE(fx->warnings().size(), 1);
    // An exception from the analysis is put down to the transcript being processed, so the warning
    // names a.cha along with the exception's own text.
    QVERIFY(fx->warnings().at(0).contains(path(QStringLiteral("a.cha"))));
    QVERIFY(fx->warnings().at(0).contains(QStringLiteral("pattern is broken")));
}

void TestFrame::failure_in_header()
{
    fx->choose_files({fx->write_file(QStringLiteral("a.cha"), "*CHI:\ta .\n")});
    auto r = make();
    // An int carries no what() text, so the run needs a handler for every type. Without one the
    // exception would leave get_input.
    r->on_header = [](Recorder &) { throw 42; }; // not even a std::exception
    r->get_input();
    QCOMPARE(r->events, (QStringList{"validate", "header"}));
    QCOMPARE(fx->errors().size(), 1);
    QVERIFY(fx->errors().at(0).startsWith(QStringLiteral("ERROR: get_input: ")));
    QCOMPARE(fx->warnings().size(), 1);
    // The failure came before any transcript was opened, so the warning must not name a.cha as its
    // cause.
    QVERIFY(!fx->warnings().at(0).contains(path(QStringLiteral("a.cha"))));
}

void TestFrame::failure_missing_transcript()
{
    const QString gone = fx->write_file(QStringLiteral("gone.cha"), "*CHI:\ta .\n");
    const QString after = fx->write_file(QStringLiteral("after.cha"), "*CHI:\ta .\n");
    fx->choose_files({gone, after});
    QVERIFY(QFile::remove(gone)); // removed after it was chosen
    auto r = make();
    r->get_input();
    // The file is opened when its turn comes, after validation and header. The error then stops
    // the run before the second transcript, which does exist.
    QCOMPARE(r->events, (QStringList{"validate", "header"}));
    QCOMPARE(fx->errors().size(), 1);
    QVERIFY(fx->errors().at(0).contains(QStringLiteral("cannot open")));
    QVERIFY(fx->warnings().at(0).contains(gone));
}

void TestFrame::failure_unreadable_transcript()
{
    // A folder in the list cannot be read as a transcript.
    const QString folder = path(QStringLiteral("folder.cha"));
    // The name ends like a transcript's, but it is a folder. It must lead to the same kind of
    // error as a file that cannot be opened.
    QVERIFY(QDir().mkpath(folder));
    fx->choose_files({folder});
    auto r = make();
    r->get_input();
    QCOMPARE(r->calls.size(), 0);
    QCOMPARE(fx->errors().size(), 1);
    QVERIFY(fx->warnings().at(0).contains(folder));

    // A file without read permission (root reads it anyway).
    if (geteuid() != 0) {
        fx->messages.clear();
        const QString locked = fx->write_file(QStringLiteral("locked.cha"), "*CHI:\ta .\n");
        QFile::setPermissions(locked, QFileDevice::WriteOwner);
        fx->choose_files({locked});
        r->get_input();
        QCOMPARE(r->calls.size(), 0);
        // Clearing `messages` does not clear the console, where the first failure is still logged.
        // The new one makes two.
        QCOMPARE(fx->errors().size(), 2);
        QVERIFY(fx->warnings().at(0).contains(locked));
        // Read permission is given back before the temporary folder is removed.
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

void TestFrame::failure_binary_transcript()
{
    QByteArray binary;
    // 131 is odd, so each 256 steps go through all byte values once. The first byte is 7 and the
    // second is 138, a UTF-8 continuation byte with nothing before it to continue, so the data is
    // invalid almost at once.
    for (int i = 0; i < 4096; ++i)
        binary.append(char((i * 131 + 7) % 256));
    const QString bin = fx->write_file(QStringLiteral("binary.cha"), binary);
    // Valid UTF-8 full of control characters and NULs is read like any text.
    QByteArray controls;
    // Repeats the values 0 to 31, which include NUL, tab, line feed and carriage return. All are
    // below 128, so each is a valid UTF-8 character.
    for (int i = 0; i < 2048; ++i)
        controls.append(char(i % 32));
    const QString ctl = fx->write_file(QStringLiteral("controls.cha"), controls);
    fx->choose_files({ctl, bin});
    auto r = make();
    r->on_lines = [](Recorder &self, const QStringList &lines, const QString &) {
        for (const QString &l : lines)
            self.output(Wendrel::normalize_line(l, true));
    };
    r->get_input();
    // The control characters come first in the list and are accepted as a transcript, and their
    // lines go through the cleaning. The one error belongs to the binary file.
    QCOMPARE(r->calls.size(), 1);
    QCOMPARE(fx->errors().size(), 1);
    QVERIFY(fx->warnings().at(0).contains(bin));
    QVERIFY(fx->warnings().at(0).contains(QStringLiteral("not valid UTF-8")));
}

void TestFrame::failure_warning_names_transcript_once_data()
{
    // `kind` decides what is put at the path, `problem` is how the warning goes on after its first
    // line, and `logged` is the start of the log text, with %1 for the path.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QString>("logged");
    QTest::newRow("not valid UTF-8") << "bad" << "it is not valid UTF-8: byte 0xff at offset 17 (line 2)"
                                     << "%1 is not valid UTF-8: byte 0xff at offset 17 (line 2)";
    // The text stops after the colon because the system's own reason follows it. The test compares
    // beginnings, so that reason may vary.
    QTest::newRow("missing") << "missing" << "it cannot be opened: " << "cannot open %1: ";
    QTest::newRow("a folder") << "folder" << "it cannot be opened: " << "cannot open %1: ";
}

// The warning names the transcript once, in front; the log line keeps the
// whole error text, the transcript's name in it.
void TestFrame::failure_warning_names_transcript_once()
{
    QFETCH(QString, kind);
    QFETCH(QString, problem);
    QFETCH(QString, logged);
    const QString name = path(QStringLiteral("b.cha"));
    // The "missing" row goes through neither branch: the path is put in the list although nothing
    // exists there.
    if (kind == QStringLiteral("bad"))
        fx->write_file(QStringLiteral("b.cha"), "*CHI:\tok .\n*CHI:\t\xff .\n");
    else if (kind == QStringLiteral("folder"))
        QVERIFY(QDir().mkpath(name));
    fx->choose_files({name});
    auto r = make();
    r->get_input();
    QCOMPARE(fx->warnings().size(), 1);
    const QString w = fx->warnings().at(0);
    const QString front = QStringLiteral("The run stopped while reading ") + name + QStringLiteral(":\n");
    // The problem text says "it" in place of the path, so the warning reads as one sentence about
    // the transcript named on the line above.
    QVERIFY2(w.startsWith(front + problem), qPrintable(w));
    QVERIFY2(w.count(name) == 1, qPrintable(w));
    QCOMPARE(fx->errors().size(), 1);
    const QString record = fx->errors().at(0);
    // The log line stands alone in the console, so it has to keep the path inside the error text.
    QVERIFY2(record.startsWith(QStringLiteral("ERROR: get_input: ") + logged.arg(name)), qPrintable(record));
}

void TestFrame::failure_results_path_is_folder()
{
    fx->choose_files({fx->write_file(QStringLiteral("a.cha"), "*CHI:\ta .\n")});
    auto r = make();
    // The temporary folder itself is given as the results file, so opening it for writing must
    // fail.
    r->output_file = fx->dir.path();
    r->output_file_button->setChecked(true);
    r->get_input();
    // Validation has already agreed when the file is opened. The failure then comes before the
    // header, which would have had nowhere to go.
    QCOMPARE(r->events, QStringList{"validate"}); // do_header is not called
    QCOMPARE(fx->errors().size(), 1);
    QVERIFY(fx->errors().at(0).contains(QStringLiteral("cannot open results file")));
    QCOMPARE(fx->warnings().size(), 1);
    QVERIFY(fx->warnings().at(0).contains(fx->dir.path()));
    QVERIFY(!fx->console_text().contains(QStringLiteral("Results written")));
}

void TestFrame::failure_results_folder_missing()
{
    fx->choose_files({fx->write_file(QStringLiteral("a.cha"), "*CHI:\ta .\n")});
    const QString file = fx->write_file(QStringLiteral("plain"), "x");
    auto r = make();
    // The first target lacks its folders, which the run must not create. The second uses a plain
    // file as if it were a folder.
    for (const QString &target : {path(QStringLiteral("no/such/folder/out.txt")), file + QStringLiteral("/out.txt")}) {
        fx->messages.clear();
        r->output_file = target;
        r->output_file_button->setChecked(true);
        // The recorder is used again for each target, so its events are cleared to compare just
        // the latest run.
        r->events.clear();
        r->get_input();
        QCOMPARE(r->events, QStringList{"validate"});
        QCOMPARE(fx->warnings().size(), 1);
        QVERIFY(fx->warnings().at(0).contains(target));
    }
    // A folder that cannot be written (root writes anyway).
    if (geteuid() != 0) {
        const QString ro = path(QStringLiteral("readonly"));
        QDir().mkpath(ro);
        // Reading and entering the folder is allowed, but not creating a file in it.
        QFile::setPermissions(ro, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        fx->messages.clear();
        r->output_file = ro + QStringLiteral("/out.txt");
        r->events.clear();
        r->get_input();
        QCOMPARE(r->events, QStringList{"validate"});
        QCOMPARE(fx->warnings().size(), 1);
        // Write permission is given back before the temporary folder is removed.
        QFile::setPermissions(ro, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

void TestFrame::failure_results_write()
{
    // Linux offers this device, which can be opened but fails each write as if the disk were full.
    // Elsewhere the test is skipped.
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        QSKIP("no /dev/full");
    fx->choose_files({fx->write_file(QStringLiteral("a.cha"), "*CHI:\ta .\n"), fx->write_file(QStringLiteral("b.cha"), "*CHI:\tb .\n")});
    auto r = make();
    r->output_file = QStringLiteral("/dev/full");
    r->output_file_button->setChecked(true);
    r->on_lines = [](Recorder &self, const QStringList &, const QString &) {
        // Each line is 35 characters and a break, 36 bytes, so the loop offers about 720,000
        // bytes. That is meant to overflow the buffer and make a write fail while the first
        // transcript is still being processed, which is why the second one gets no call.
        for (int i = 0; i < 20000; ++i)
            self.output(QStringLiteral("a result line that fills the buffer"));
    };
    r->get_input();
    QCOMPARE(r->calls.size(), 1);
    QCOMPARE(fx->errors().size(), 1);
    QVERIFY(fx->errors().at(0).contains(QStringLiteral("cannot write to results file /dev/full")));
    QCOMPARE(fx->warnings().size(), 1);
    QVERIFY(!fx->console_text().contains(QStringLiteral("Results written")));
    // The file must be closed after a failed write too, or the next run would start with the old
    // handle still open.
    QVERIFY(!r->output_handle->is_open());

    // Even a last small write that only fails when flushed at the close.
    fx->messages.clear();
    // Two lines of one character fit in the buffer, so the hook itself meets no error in this run.
    r->on_lines = [](Recorder &self, const QStringList &, const QString &) { self.output(QStringLiteral("x")); };
    r->get_input();
    // One call from the first run and two from this one: both transcripts were processed before
    // the failure showed up.
    QCOMPARE(r->calls.size(), 3);
    QCOMPARE(fx->errors().size(), 2);
    QCOMPARE(fx->warnings().size(), 1);
    // Every transcript was read: the warning blames none of them.
    QVERIFY2(fx->warnings().at(0).startsWith(QStringLiteral("The run stopped:\n")), qPrintable(fx->warnings().at(0)));
    QVERIFY(!fx->console_text().contains(QStringLiteral("Results written")));
}

void TestFrame::several_megabyte_line()
{
    QByteArray big = "@UTF8\n*CHI:\t";
    // Six mebibytes are 6,291,456 bytes. The text added each time has markers for normalize_line
    // to deal with and one two-byte letter.
    while (big.size() < 6 * 1024 * 1024)
        big += "want [/] (.) cookie [: cookies] . \xc3\xb6 ";
    big += ".\n%mor:\tn|x .\n";
    fx->choose_files({fx->write_file(QStringLiteral("big.cha"), big)});
    const QString out = path(QStringLiteral("out.txt"));
    auto r = make_cleaning_to_file(out);
    r->get_input();
    QCOMPARE(r->calls.size(), 1);
    QCOMPARE(r->calls.at(0).lines.size(), 2);
    // The size counts characters and not bytes. Each added piece is 37 bytes but 36 characters, so
    // the line has about 6.12 million characters, hence the lower limit of 6,000,000.
    QVERIFY(r->calls.at(0).lines.at(0).size() > 6 * 1000 * 1000);
    QVERIFY(fx->errors().isEmpty());
    // Checking the end of the file shows that the line after the long one was also cleaned and
    // written, so nothing was cut off.
    QVERIFY(read_bytes(out).endsWith(eol("\n%mor:\tn|x\n")));
}

void TestFrame::dialog_runs_again_after_failure()
{
    const QString a = fx->write_file(QStringLiteral("a.cha"), "*CHI:\ta .\n");
    fx->choose_files({a});
    auto r = make();
    bool fail = true;
    // Captured by reference, so the same hook can fail in the first run and pass in the second.
    r->on_lines = [&fail](Recorder &, const QStringList &, const QString &) {
        if (fail)
            throw std::runtime_error("first run fails");
    };
    r->get_input();
    fail = false;
    r->get_input();
    // The failed run's call is counted too, since it is stored before the hook throws. The error
    // count of 1 shows that the second run went through.
    QCOMPARE(r->calls.size(), 2);
    QCOMPARE(fx->errors().size(), 1);
}

// ---- input source, results file, help -----------------------------------------------

void TestFrame::tooltip_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("tip");
    // Lists the names from f1.cha up to the given number, one per line. It is also used for the
    // first ten names of a longer list.
    auto names = [](int from, int to) {
        QStringList out;
        for (int i = from; i <= to; ++i)
            out << QStringLiteral("f%1.cha").arg(i);
        return out.join(QLatin1Char('\n'));
    };
    QTest::newRow("0") << 0 << QStringLiteral("No files chosen");
    QTest::newRow("1") << 1 << names(1, 1);
    QTest::newRow("10") << 10 << names(1, 10);
    // Ten names are the limit: a list of 10 shows them all, while 11 shows ten and counts the
    // rest, and 25 leaves 25 - 10 = 15.
    QTest::newRow("11") << 11 << names(1, 10) + QStringLiteral("\n... 1 more file(s)");
    QTest::newRow("25") << 25 << names(1, 10) + QStringLiteral("\n... 15 more file(s)");
}

void TestFrame::tooltip()
{
    QFETCH(int, n);
    QFETCH(QString, tip);
    QStringList paths;
    for (int i = 1; i <= n; ++i)
        paths << QStringLiteral("/some/where/f%1.cha").arg(i); // keys hold "/": only the name shows
    // The list is set before the dialog is made, because the tip is taken from it at construction.
    // The files do not exist, so making the tip must not depend on opening them.
    fx->choose_files(paths);
    auto r = make();
    QCOMPARE(r->choose_input_button->toolTip(), tip);

    // A key without "/" shows whole.
    auto list = std::make_shared<FileList>();
    list->set(QStringLiteral("plain.cha"), QStringLiteral("/x/plain.cha"));
    fx->controller->set_list_of_files(list);
    // Replacing the controller's list does not reach the dialog by itself. The tip changes when
    // set_tip reads the new list.
    r->set_tip();
    QCOMPARE(r->choose_input_button->toolTip(), QStringLiteral("plain.cha"));
}

void TestFrame::read_from_input_tab()
{
    auto r = make();
    // The same Choose button serves both sources, and the radio button decides at the click which
    // dialog is opened.
    r->input_button->setChecked(true);
    r->choose_input_button->click();
    QCOMPARE(fx->opens.size(), 1); // the main window's open_file_in_tab asked
    QVERIFY(fx->execs.isEmpty());
    QVERIFY(!r->chooser_dialog);
}

void TestFrame::read_from_file_list()
{
    auto r = make();
    r->choose_input_button->click();
    QVERIFY(fx->opens.isEmpty());
    QCOMPARE(fx->execs.size(), 1);
    QVERIFY(r->chooser_dialog);
    // The chooser is kept in the recorder after it has been answered, so the pointer recorded by
    // the fixture can still be used here.
    QCOMPARE(fx->execs.at(0), r->chooser_dialog.get());
    QVERIFY(qobject_cast<Sorvane *>(fx->execs.at(0)));
    QCOMPARE(r->chooser_dialog->parent(), nullptr);
}

void TestFrame::ask_files_accepted()
{
    auto r = make();
    const QString a = fx->write_file(QStringLiteral("a.cha"), "*CHI:\ta .\n");
    // Takes the place of a user in the chooser: it adds a file to the list and then accepts the
    // dialog.
    fx->exec_answer = [&a](QDialog *d) {
        auto *chooser = qobject_cast<Sorvane *>(d);
        chooser->list_of_files->set(a, a);
        return int(QDialog::Accepted);
    };
    r->ask_files();
    // The file went into the chooser's list but is read back from the controller, so the two share
    // one list or the choice is carried over on acceptance.
    QCOMPARE(fx->controller->get_list_of_files()->values(), QStringList{a});
    QCOMPARE(r->choose_input_button->toolTip(), QStringLiteral("a.cha"));
    Sorvane *first = r->chooser_dialog.get();
    QVERIFY(first);
    r->ask_files(); // a new chooser each time
    // The second request has to run a chooser of its own. The last one executed is the one the
    // recorder now holds.
    QCOMPARE(fx->execs.size(), 2);
    QCOMPARE(fx->execs.at(1), r->chooser_dialog.get());
}

void TestFrame::ask_files_cancelled()
{
    const QString old = fx->write_file(QStringLiteral("old.cha"), "*CHI:\ta .\n");
    fx->choose_files({old});
    auto r = make();
    QCOMPARE(r->choose_input_button->toolTip(), QStringLiteral("old.cha"));
    const QString added = fx->write_file(QStringLiteral("new.cha"), "*CHI:\tb .\n");
    fx->exec_answer = [&added](QDialog *d) {
        // Adds an entry and then rejects, as a user would who adds files and presses Cancel.
        qobject_cast<Sorvane *>(d)->list_of_files->set(added, added);
        return int(QDialog::Rejected);
    };
    r->ask_files();
    // Rejecting the chooser does not take the entry back, so the next run would read both files.
    // The tip is renewed only on acceptance and still shows the old name.
    QCOMPARE(fx->controller->get_list_of_files()->values(), (QStringList{old, added}));
    QCOMPARE(r->choose_input_button->toolTip(), QStringLiteral("old.cha"));
}

void TestFrame::choose_excel_text()
{
    auto r = make();
    // The answer must be in place before the click, since the save request is answered during it.
    fx->save_answer = path(QStringLiteral("results.txt"));
    r->choose_output_button->click();
    QCOMPARE(fx->saves.size(), 1);
    const prompts::FileRequest &q = fx->saves.at(0);
    QCOMPARE(q.parent, r.get());
    QCOMPARE(q.caption, QStringLiteral("Choose a new or existing file to save to"));
    QVERIFY(q.directory.isEmpty());
    // The format "Text" stands for the ending "txt", so the filter cannot simply repeat the
    // format's name as it can for CSV.
    QCOMPARE(q.name_filters, (QStringList{"Text Files (*.txt)", "All Files(*.*)"}));
    QCOMPARE(q.default_suffix, QStringLiteral("txt"));
    QCOMPARE(r->output_file, path(QStringLiteral("results.txt")));
    // Choosing a file stores the path only. Output still goes to the console until the user picks
    // the file button.
    QVERIFY(!r->output_file_button->isChecked()); // not switched on
}

void TestFrame::choose_excel_csv()
{
    auto r = make(true, QStringLiteral("CSV"));
    fx->save_answer = path(QStringLiteral("rows.csv"));
    r->choose_excel();
    // For this format the ending is the format's name in lower case, used both for the filter and
    // for the suffix.
    QCOMPARE(fx->saves.at(0).name_filters, (QStringList{"CSV Files (*.csv)", "All Files(*.*)"}));
    QCOMPARE(fx->saves.at(0).default_suffix, QStringLiteral("csv"));
    QCOMPARE(r->output_file, path(QStringLiteral("rows.csv")));
}

void TestFrame::choose_excel_cancelled()
{
    auto r = make();
    r->output_file = QStringLiteral("/earlier/choice.txt");
    // A null answer means that the user cancelled.
    fx->save_answer = QString();
    r->choose_excel();
    // The earlier path is lost and the empty text takes its place. A following run with file
    // output then stops with the warning that file_output_without_file checks.
    QVERIFY(!r->output_file.isNull());
    QVERIFY(r->output_file.isEmpty());
}

void TestFrame::do_help_one_viewer()
{
    // Run where the help document is, so the viewer finds it.
    const QString old_dir = QDir::currentPath();
    // Changing the working directory affects the whole process, so the old one is remembered above
    // and set again at the end.
    QDir::setCurrent(QStringLiteral(TOLVI_BINARY_DIR "/bin"));
    auto r = make();
    auto other = make();
    r->do_help(QStringLiteral("mlu"));
    auto *viewer = qobject_cast<HelpDialog *>(fx->controller->get_help());
    QVERIFY(viewer);
    // The recorder and the controller refer to the same viewer. The recorder's reference becomes
    // null when the viewer is deleted, which is tested further down.
    QCOMPARE(r->help_doc.data(), viewer);
    QVERIFY(viewer->isVisible());
    QCOMPARE(viewer->help_window->source().fragment(), QStringLiteral("mlu"));

    // Again, also from another dialog: the same viewer, re-targeted.
    other->do_help(QStringLiteral("len"));
    QCOMPARE(fx->controller->get_help(), viewer);
    QCOMPARE(other->help_doc.data(), viewer);
    QCOMPARE(viewer->help_window->source().fragment(), QStringLiteral("len"));
    int viewers = 0;
    // Counts the viewers in the whole application, which would also find one that neither dialog
    // nor controller refers to any more.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<HelpDialog *>(w))
            ++viewers;
    QCOMPARE(viewers, 1);

    // Closed: the next request makes a new viewer.
    viewer->close();
    // The deletion waits for the event loop, so this macro keeps handling events and trying again
    // until the reference is null or its time runs out.
    QTRY_VERIFY(!r->help_doc); // deleted on close
    QVERIFY(!fx->controller->get_help());
    r->do_help(QStringLiteral("top"));
    QVERIFY(fx->controller->get_help());
    QCOMPARE(r->help_doc.data(), fx->controller->get_help());
    QVERIFY(fx->messages.isEmpty()); // the document was found
    QDir::setCurrent(old_dir);
}

void TestFrame::help_button_binds_id()
{
    const QString old_dir = QDir::currentPath();
    QDir::setCurrent(QStringLiteral(TOLVI_BINARY_DIR "/bin"));
    auto r = make(); // made with "mlu"
    // The second click finds the viewer already open and must lead to the same topic again.
    for (int i = 0; i < 2; ++i) {
        r->help_button->click();
        auto *viewer = qobject_cast<HelpDialog *>(fx->controller->get_help());
        QVERIFY(viewer);
        QCOMPARE(viewer->help_window->source().fragment(), QStringLiteral("mlu"));
    }
    Recorder plain(fx->controller.get());
    // Without an id the button asks for the topic "top". The viewer from the loop above is still
    // open on "mlu", so the new fragment shows that it was moved.
    plain.add_main_buttons();
    plain.help_button->click();
    QCOMPARE(qobject_cast<HelpDialog *>(fx->controller->get_help())->help_window->source().fragment(),
             QStringLiteral("top"));
    QDir::setCurrent(old_dir);
}

void TestFrame::messages()
{
    // Both helpers are static and can be called without a dialog, which is why the recorded
    // message has no parent.
    Wendrel::run_warning(QStringLiteral("w"));
    Wendrel::field_message(QStringLiteral("Length"), QStringLiteral("f"));
    QCOMPARE(fx->messages.size(), 2);
    QCOMPARE(fx->messages.at(0).icon, QMessageBox::Warning);
    QCOMPARE(fx->messages.at(0).title, QStringLiteral("Tolvi"));
    QCOMPARE(fx->messages.at(0).parent, nullptr);
    QCOMPARE(fx->messages.at(1).icon, QMessageBox::NoIcon);
    // A field message carries the title it is given and no icon, while a run warning has the
    // program's name and the warning icon.
    QCOMPARE(fx->messages.at(1).title, QStringLiteral("Length"));
    QCOMPARE(fx->messages.at(1).buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

// The macro supplies a main function with the application object that widgets need. The moc file
// has to be included after the class, because the class with Q_OBJECT is defined in a source file
// and not in a header.
QTEST_MAIN(TestFrame)
#include "test_frame.moc"

// tolvi-bench: runs one analysis through its real dialog over a folder of
// transcripts with file output, as a user's run does (the controller's file
// list, "File list" and the file radio checked, a results file chosen, Go),
// several times, and measures each run against the floor: reading,
// decoding and splitting the same files into lines in the same process.
//
//   tolvi-bench ANALYSIS [--runs N] [--speaker CODE] [--set WIDGET=VALUE]...
//               [--out FILE] FOLDER
//
// ANALYSIS is mlu, mlt, lengths or comparison. --set gives a widget of the
// dialog a value: a check box or radio button 1 or 0, a line edit its text,
// a combo box an entry's text, a speaker or tier code, or an index
// (--set words_button=1, --set max_box=12, --set sub_tier2_combo=pho). The
// dialogs start as a user finds them, except that the comparison match
// compares the main line with %mor (equal tiers would pair nothing).
// The results file of the last run is kept at --out (else in a temporary
// folder); each run prints the SHA-256 of its results so that runs before
// and after a change can be compared for identical results.
//
// Peak memory: before each run the allocator's free memory goes back to the
// system (malloc_trim) and the kernel's high-water mark of the resident set
// is reset (/proc/self/clear_refs); after it the mark is read. The figure is
// its growth over the resident set at the start of the run. The process's
// high-water mark in the last run over its resident set before the first
// file was read is printed at the end too.
//
// Run it with QT_QPA_PLATFORM=offscreen, in an unsanitised build.

#include "Controller.h"
#include "FileList.h"
#include "Lines.h"
#include "MainWindow.h"
#include "Prompts.h"
#include "Wendrel.h"

#ifdef TOLVI_BENCH_HAVE_MLU
#include "MLUDialog.h"
#endif
#ifdef TOLVI_BENCH_HAVE_MLT
#include "MLTDialog.h"
#endif
#ifdef TOLVI_BENCH_HAVE_APP
#include "LengthsDialog.h"
#include "ModelDialog.h"
#endif

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double MiB = 1024.0 * 1024.0;

// ---- Memory ----------------------------------------------------------------

// A field of /proc/self/status in bytes (VmRSS, VmHWM); -1 when unknown.
long long status_bytes(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.compare(0, key.size(), key) == 0)
            return std::atoll(line.c_str() + key.size()) * 1024;
    return -1;
}

// Resets the high-water mark to the current resident set; false when the
// kernel does not allow it (then the mark only grows over the process).
bool reset_peak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

struct Sample {
    double seconds = 0;
    long long peak_growth = 0;
};

template <class Fn>
Sample measure(Fn &&fn)
{
    // Free memory of earlier runs goes back to the system first, so that
    // the run's own growth shows.
    malloc_trim(0);
    reset_peak();
    const long long before = status_bytes("VmRSS");
    QElapsedTimer timer;
    timer.start();
    fn();
    Sample s;
    s.seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    s.peak_growth = status_bytes("VmHWM") - before;
    return s;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// ---- The floor ---------------------------------------------------------------

// What every run must do at least: read each file, decode it and split it
// into lines (views into its decoded text, as the frame makes them); the
// lines of one file are let go before the next is read.
qsizetype floor_pass(const QStringList &paths)
{
    qsizetype lines = 0;
    for (const QString &path : paths)
        lines += chat::Lines::read(path).size();
    return lines;
}

// ---- Widgets of a dialog by name ---------------------------------------------

struct Widgets {
    std::map<std::string, QAbstractButton *> buttons;
    std::map<std::string, QLineEdit *> edits;
    std::map<std::string, QComboBox *> combos;
    QComboBox *speaker = nullptr;
    QStringList speaker_codes;
    QStringList tier_codes; // for the tier boxes of the comparison match
};

bool set_widget(const Widgets &w, const std::string &name, const QString &value)
{
    if (auto it = w.buttons.find(name); it != w.buttons.end()) {
        it->second->setChecked(value == QLatin1String("1") || value == QLatin1String("true"));
        return true;
    }
    if (auto it = w.edits.find(name); it != w.edits.end()) {
        it->second->setText(value);
        return true;
    }
    if (auto it = w.combos.find(name); it != w.combos.end()) {
        QComboBox *box = it->second;
        int index = box->findText(value);
        if (index < 0 && box == w.speaker)
            index = static_cast<int>(w.speaker_codes.indexOf(value));
        if (index < 0 && box != w.speaker)
            index = static_cast<int>(w.tier_codes.indexOf(value));
        if (index < 0) {
            bool number = false;
            index = value.toInt(&number);
            if (!number)
                return false;
        }
        if (index < 0 || index >= box->count())
            return false;
        box->setCurrentIndex(index);
        return true;
    }
    return false;
}

std::string widget_names(const Widgets &w)
{
    std::string names;
    auto add = [&names](const std::string &n) { names += (names.empty() ? "" : ", ") + n; };
    for (const auto &[n, _] : w.buttons)
        add(n);
    for (const auto &[n, _] : w.edits)
        add(n);
    for (const auto &[n, _] : w.combos)
        add(n);
    return names;
}

struct Analysis {
    std::unique_ptr<Wendrel> dialog;
    Widgets widgets;
};

Analysis make_analysis(const std::string &name, Controller *controller)
{
    Analysis a;
#ifdef TOLVI_BENCH_HAVE_MLU
    if (name == "mlu") {
        auto *d = new MLUDialog(controller);
        a.dialog.reset(d);
        a.widgets.buttons = {{"morphemes_button", d->morphemes_button}, {"words_button", d->words_button},
                             {"unint_box", d->unint_box}, {"top5_box", d->top5_box}};
        a.widgets.edits = {{"skip_box", d->skip_box}, {"max_box", d->max_box}};
        a.widgets.combos = {{"tier_combo", d->tier_combo}};
        a.widgets.speaker = d->tier_combo;
    }
#endif
#ifdef TOLVI_BENCH_HAVE_MLT
    if (name == "mlt") {
        auto *d = new MLTDialog(controller);
        a.dialog.reset(d);
        a.widgets.buttons = {{"words_button", d->words_button}, {"ms_button", d->ms_button},
                             {"unint_words_box", d->unint_words_box}, {"unint_utts_box", d->unint_utts_box},
                             {"no_words_box", d->no_words_box}};
        a.widgets.edits = {{"skip_box", d->skip_box}, {"max_box", d->max_box}};
        a.widgets.combos = {{"tier_combo", d->tier_combo}};
        a.widgets.speaker = d->tier_combo;
    }
#endif
#ifdef TOLVI_BENCH_HAVE_APP
    if (name == "lengths") {
        auto *d = new LengthsDialog(controller);
        a.dialog.reset(d);
        a.widgets.buttons = {{"unint_words_box", d->unint_words_box}};
        a.widgets.edits = {{"max_box", d->max_box}};
        a.widgets.combos = {{"tier_combo", d->tier_combo}};
        a.widgets.speaker = d->tier_combo;
    }
    if (name == "comparison") {
        auto *d = new ModelDialog(controller);
        a.dialog.reset(d);
        a.widgets.edits = {{"sub1_search_box", d->sub1_search_box}, {"sub2_search_box", d->sub2_search_box}};
        a.widgets.combos = {{"main_tier_combo", d->main_tier_combo}, {"sub_tier1_combo", d->sub_tier1_combo},
                            {"sub_tier2_combo", d->sub_tier2_combo}};
        a.widgets.speaker = d->main_tier_combo;
        a.widgets.tier_codes = d->sub_tiers;
        // Equal tiers pair nothing: by default the main line against %mor.
        d->sub_tier2_combo->setCurrentIndex(static_cast<int>(d->sub_tiers.indexOf(QStringLiteral("mor"))));
    }
#endif
    (void)controller;
    if (a.dialog)
        a.widgets.speaker_codes = a.dialog->tiers;
    return a;
}

int usage(const char *argv0)
{
    std::fprintf(stderr,
                 "usage: %s ANALYSIS [--runs N] [--speaker CODE] [--set WIDGET=VALUE]... [--out FILE] FOLDER\n"
                 "ANALYSIS: mlu, mlt, lengths or comparison (those built into this program:%s%s%s)\n",
                 argv0,
#ifdef TOLVI_BENCH_HAVE_MLU
                 " mlu",
#else
                 "",
#endif
#ifdef TOLVI_BENCH_HAVE_MLT
                 " mlt",
#else
                 "",
#endif
#ifdef TOLVI_BENCH_HAVE_APP
                 " lengths comparison"
#else
                 ""
#endif
    );
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3)
        return usage(argv[0]);
    const std::string analysis_name = args[1].toStdString();
    int runs = 5;
    QString speaker, out_path, folder;
    std::vector<std::pair<std::string, QString>> settings;
    for (qsizetype i = 2; i < args.size(); ++i) {
        const QString &arg = args[i];
        const bool has_value = i + 1 < args.size();
        if (arg == QLatin1String("--runs") && has_value) {
            runs = args[++i].toInt();
        } else if (arg == QLatin1String("--speaker") && has_value) {
            speaker = args[++i];
        } else if (arg == QLatin1String("--out") && has_value) {
            out_path = QFileInfo(args[++i]).absoluteFilePath();
        } else if (arg == QLatin1String("--set") && has_value) {
            const QString s = args[++i];
            const qsizetype eq = s.indexOf(QLatin1Char('='));
            if (eq <= 0)
                return usage(argv[0]);
            settings.emplace_back(s.left(eq).toStdString(), s.mid(eq + 1));
        } else if (!arg.startsWith(QLatin1String("--")) && folder.isEmpty()) {
            folder = arg;
        } else {
            return usage(argv[0]);
        }
    }
    if (folder.isEmpty() || runs < 1)
        return usage(argv[0]);

    // The transcripts, in name order.
    QDir dir(folder);
    QStringList paths;
    qint64 total_bytes = 0, largest = 0;
    for (const QFileInfo &info : dir.entryInfoList({QStringLiteral("*.cha")}, QDir::Files, QDir::Name)) {
        paths.append(info.absoluteFilePath());
        total_bytes += info.size();
        largest = std::max(largest, info.size());
    }
    if (paths.isEmpty()) {
        std::fprintf(stderr, "no *.cha files in %s\n", qPrintable(folder));
        return 1;
    }

    QTemporaryDir home;
    if (out_path.isEmpty())
        out_path = home.filePath(QStringLiteral("results.txt"));
    Controller controller(Controller::Options{home.filePath(QStringLiteral("tolvi.conf")),
                                              home.filePath(QStringLiteral("tolvi.log"))});
    controller.get_app()->show();

    // A run must not stop for a question: every message box is a failure.
    QStringList messages;
    prompts::hooks().message = [&messages](const prompts::Message &m) {
        messages.append(m.title + QStringLiteral(": ") + m.text);
        return static_cast<int>(QMessageBox::Ok);
    };

    Analysis analysis = make_analysis(analysis_name, &controller);
    if (!analysis.dialog) {
        std::fprintf(stderr, "unknown or unbuilt analysis \"%s\"\n", analysis_name.c_str());
        return usage(argv[0]);
    }
    Wendrel *dialog = analysis.dialog.get();
    if (!speaker.isEmpty()) {
        for (const auto &[name, box] : analysis.widgets.combos)
            if (box == analysis.widgets.speaker)
                settings.insert(settings.begin(), {name, speaker});
    }
    for (const auto &[name, value] : settings) {
        if (!set_widget(analysis.widgets, name, value)) {
            std::fprintf(stderr, "cannot set %s to \"%s\"; widgets: %s\n", name.c_str(), qPrintable(value),
                         widget_names(analysis.widgets).c_str());
            return 2;
        }
    }

    auto files = std::make_shared<FileList>();
    for (const QString &p : paths)
        files->set(p, p);
    controller.set_list_of_files(files);
    dialog->input_files_button->setChecked(true);
    dialog->output_file_button->setChecked(true);
    dialog->output_file = out_path;
    dialog->show();
    QApplication::processEvents();

    std::printf("corpus: %lld files, %.1f MiB, largest %.2f MiB; analysis %s, %d runs\n",
                static_cast<long long>(paths.size()), static_cast<double>(total_bytes) / MiB,
                static_cast<double>(largest) / MiB, analysis_name.c_str(), runs);
    const bool can_reset = reset_peak();
    if (!can_reset)
        std::printf("(the peak memory cannot be reset here: each figure is the growth since the first run)\n");

    const long long baseline = status_bytes("VmRSS");
    floor_pass(paths); // the files into the page cache
    std::vector<double> floor_s, run_s, floor_peak, run_peak;
    QByteArray first_hash;
    for (int run = 1; run <= runs; ++run) {
        qsizetype lines = 0;
        const Sample f = measure([&] { lines = floor_pass(paths); });
        std::printf("run %d floor:    %7.3f s %8.1f MiB/s  peak +%.1f MiB  (%lld lines)\n", run, f.seconds,
                    static_cast<double>(total_bytes) / MiB / f.seconds, static_cast<double>(f.peak_growth) / MiB,
                    static_cast<long long>(lines));

        const qsizetype log_before = controller.logger.records().size();
        const Sample a = measure([&] {
            if (dialog->go_button)
                dialog->go_button->click();
            else
                dialog->get_input();
        });
        QApplication::processEvents();

        const QStringList &log = controller.logger.records();
        if (log.size() != log_before || !messages.isEmpty()) {
            for (qsizetype i = log_before; i < log.size(); ++i)
                std::fprintf(stderr, "log: %s\n", qPrintable(log[i]));
            for (const QString &m : messages)
                std::fprintf(stderr, "message: %s\n", qPrintable(m));
            std::fprintf(stderr, "run %d did not complete cleanly\n", run);
            return 1;
        }
        QFile results(out_path);
        if (!results.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "no results file %s\n", qPrintable(out_path));
            return 1;
        }
        QCryptographicHash hash(QCryptographicHash::Sha256);
        hash.addData(&results);
        const QByteArray digest = hash.result().toHex();
        if (first_hash.isEmpty())
            first_hash = digest;
        else if (digest != first_hash) {
            std::fprintf(stderr, "run %d gave other results than run 1\n", run);
            return 1;
        }
        std::printf("run %d %-10s %7.3f s %8.1f MiB/s  peak +%.1f MiB  %.2fx floor  results %lld bytes sha256 %s\n", run,
                    (analysis_name + ":").c_str(), a.seconds, static_cast<double>(total_bytes) / MiB / a.seconds,
                    static_cast<double>(a.peak_growth) / MiB, a.seconds / f.seconds,
                    static_cast<long long>(results.size()), digest.constData());
        std::fflush(stdout);
        floor_s.push_back(f.seconds);
        run_s.push_back(a.seconds);
        floor_peak.push_back(static_cast<double>(f.peak_growth));
        run_peak.push_back(static_cast<double>(a.peak_growth));
    }
    const double mf = median(floor_s), ma = median(run_s);
    std::printf("median: floor %.3f s (%.1f MiB/s), %s %.3f s (%.1f MiB/s) = %.2fx floor; peak +%.1f MiB "
                "(floor +%.1f MiB, largest transcript %.2f MiB)\n",
                mf, static_cast<double>(total_bytes) / MiB / mf, analysis_name.c_str(), ma,
                static_cast<double>(total_bytes) / MiB / ma, ma / mf, median(run_peak) / MiB, median(floor_peak) / MiB,
                static_cast<double>(largest) / MiB);
    std::printf("peak of the %s: +%.1f MiB over the process's size before the first file was read\n",
                can_reset ? "last run" : "process", static_cast<double>(status_bytes("VmHWM") - baseline) / MiB);
    prompts::hooks() = {};
    return 0;
}

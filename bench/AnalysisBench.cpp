// tolvi-bench: runs one analysis through its real dialog over a folder of
// transcripts with file output, as a user's run does (the controller's file
// list, "File list" and the file radio checked, a results file chosen, Go),
// several times, and measures each run against the floor: reading,
// decoding and splitting the same files into lines in the same process.
//
//   tolvi-bench ANALYSIS [--runs N] [--speaker CODE] [--set WIDGET=VALUE]...
//               [--word-list FILE] [--seed N] [--out FILE] FOLDER
//   tolvi-bench --list
//
// ANALYSIS is the short name of a row of the table of analyses
// (app/Analyses.cpp: mlu, mlt, lengths, comparison, ...). --set gives a
// widget of the dialog a value: a check box or radio button 1 or 0, a line
// edit its text, a combo box an entry's text, a speaker or tier code, or an
// index (--set words_button=1, --set max_box=12, --set sub_tier2_combo=pho).
// The dialogs start as a user finds them, except for the row's presets (the
// comparison match compares the main line with %mor: equal tiers would pair
// nothing). --list prints the short names of the analyses, one a line.
// --word-list FILE answers the word-list file dialog of an analysis that
// reads one (freq) with FILE: its "Choose..." is pressed once, before the
// runs; --set words_box=1 then counts only its words.
// An analysis that draws random samples (diversity) has its source seeded
// again with --seed before every run (a seed drawn at start and printed when
// none is given), so the runs of one invocation, and two invocations with
// the same seed, give the same results; diversity also times one input's
// three fits.
// The results file of the last run is kept at --out (else in a temporary
// folder, named for the dialog's output kind: results.txt, or results.csv
// for comma-separated rows); each run prints the SHA-256 of its results so
// that runs before and after a change can be compared for identical results.
//
// Peak memory: before each run the allocator's free memory goes back to the
// system (malloc_trim) and the kernel's high-water mark of the resident set
// is reset (/proc/self/clear_refs); after it the mark is read. The figure is
// its growth over the resident set at the start of the run. The process's
// high-water mark in the last run over its resident set before the first
// file was read is printed at the end too.
//
// Run it with QT_QPA_PLATFORM=offscreen, in an unsanitised build.

#include "Analyses.h"
#include "Controller.h"
#include "DiversityCore.h"
#include "FileList.h"
#include "Gallivet.h"
#include "Lines.h"
#include "MainWindow.h"
#include "Prompts.h"
#include "Wendrel.h"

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
#include <QRandomGenerator>
#include <QRadioButton>
#include <QTemporaryDir>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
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

// Sets a widget of the row's list by name: false when there is none of that
// name or the value does not fit it.
bool set_widget(const app::NamedWidgets &w, const QStringList &speaker_codes, const QString &name,
                const QString &value)
{
    for (const auto &[widget_name, widget] : w.widgets) {
        if (widget_name != name)
            continue;
        if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            button->setChecked(value == QLatin1String("1") || value == QLatin1String("true"));
            return true;
        }
        if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
            edit->setText(value);
            return true;
        }
        auto *box = qobject_cast<QComboBox *>(widget);
        if (!box)
            return false;
        int index = box->findText(value);
        if (index < 0)
            index = static_cast<int>(box == w.speaker ? speaker_codes.indexOf(value) : w.tier_codes.indexOf(value));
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

QString widget_names(const app::NamedWidgets &w)
{
    QStringList names;
    for (const auto &[name, widget] : w.widgets)
        names.append(name);
    return names.join(QStringLiteral(", "));
}

// One input's fitting as a diversity run does it (3 x 16 x 100 samples of a
// 1,000-token input, the fitter's passes and its texts), timed over
// `rounds` inputs; milliseconds per input, and per fit alone.
void time_fits(quint32 seed, int rounds)
{
    QStringList tokens;
    for (int i = 0; i < 1000; ++i)
        tokens.append(QStringLiteral("t") + QString::number((i * 7919) % 300));
    diversity::Sampler sampler(tokens);
    diversity::GeneratorSource random(seed);
    std::vector<double> whole, fits;
    qsizetype text = 0;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        double fitting = 0;
        for (int repetition = 0; repetition < diversity::repetitions; ++repetition) {
            Gallivet::Table data;
            for (int n = diversity::smallest_sample; n <= diversity::largest_sample; ++n) {
                const QList<double> ratios = sampler.calc_t(n, random);
                data.emplace(double(n), std::vector<double>(ratios.cbegin(), ratios.cend()));
            }
            QElapsedTimer fit_timer;
            fit_timer.start();
            Gallivet fitter(std::move(data));
            text += fitter.get_individual_Ds_table().size();
            fitter.compute_best_fit_D();
            text += fitter.print_best_fit_D().size();
            fitting += static_cast<double>(fit_timer.nsecsElapsed()) / 1e6;
        }
        whole.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        fits.push_back(fitting / diversity::repetitions);
    }
    std::printf("D fits: one input's sampling and three fits %.2f ms (median of %d), one fit alone %.2f ms  (%lld)\n",
                median(whole), rounds, median(fits), static_cast<long long>(text));
}

const app::Analysis *find_analysis(const QString &name)
{
    for (const app::Analysis &a : app::analyses())
        if (a.name == name)
            return &a;
    return nullptr;
}

int usage(const char *argv0)
{
    QStringList names;
    for (const app::Analysis &a : app::analyses())
        names.append(a.name);
    std::fprintf(stderr,
                 "usage: %s ANALYSIS [--runs N] [--speaker CODE] [--set WIDGET=VALUE]... [--word-list FILE]\n"
                 "       [--seed N] [--out FILE] FOLDER\n"
                 "ANALYSIS: %s\n",
                 argv0, qPrintable(names.join(QStringLiteral(", "))));
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 2 && args[1] == QLatin1String("--list")) {
        for (const app::Analysis &a : app::analyses())
            std::printf("%s\n", qPrintable(a.name));
        return 0;
    }
    if (args.size() < 3)
        return usage(argv[0]);
    const QString analysis_name = args[1];
    int runs = 5;
    QString speaker, out_path, folder, word_list;
    std::optional<quint32> seed;
    std::vector<std::pair<QString, QString>> settings;
    for (qsizetype i = 2; i < args.size(); ++i) {
        const QString &arg = args[i];
        const bool has_value = i + 1 < args.size();
        if (arg == QLatin1String("--runs") && has_value) {
            runs = args[++i].toInt();
        } else if (arg == QLatin1String("--speaker") && has_value) {
            speaker = args[++i];
        } else if (arg == QLatin1String("--seed") && has_value) {
            bool number = false;
            seed = args[++i].toUInt(&number);
            if (!number)
                return usage(argv[0]);
        } else if (arg == QLatin1String("--word-list") && has_value) {
            word_list = QFileInfo(args[++i]).absoluteFilePath();
        } else if (arg == QLatin1String("--out") && has_value) {
            out_path = QFileInfo(args[++i]).absoluteFilePath();
        } else if (arg == QLatin1String("--set") && has_value) {
            const QString s = args[++i];
            const qsizetype eq = s.indexOf(QLatin1Char('='));
            if (eq <= 0)
                return usage(argv[0]);
            settings.emplace_back(s.left(eq), s.mid(eq + 1));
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
    Controller controller(Controller::Options{home.filePath(QStringLiteral("tolvi.conf")),
                                              home.filePath(QStringLiteral("tolvi.log"))});
    controller.get_app()->show();

    // A run must not stop for a question: every message box is a failure.
    QStringList messages;
    prompts::hooks().message = [&messages](const prompts::Message &m) {
        messages.append(m.title + QStringLiteral(": ") + m.text);
        return static_cast<int>(QMessageBox::Ok);
    };

    const app::Analysis *analysis = find_analysis(analysis_name);
    if (!analysis) {
        std::fprintf(stderr, "unknown analysis \"%s\"\n", qPrintable(analysis_name));
        return usage(argv[0]);
    }
    std::unique_ptr<Wendrel> owner(analysis->make(&controller, nullptr));
    Wendrel *dialog = owner.get();
    if (out_path.isEmpty())
        out_path = home.filePath(dialog->out_format == QLatin1String("Text") ? QStringLiteral("results.txt")
                                                                             : QStringLiteral("results.csv"));
    const app::NamedWidgets widgets = analysis->named_widgets(dialog);
    settings.insert(settings.begin(), widgets.presets.begin(), widgets.presets.end());
    if (!speaker.isEmpty()) {
        for (const auto &[name, widget] : widgets.widgets)
            if (widget == widgets.speaker)
                settings.insert(settings.begin() + static_cast<std::ptrdiff_t>(widgets.presets.size()),
                                {name, speaker});
    }
    for (const auto &[name, value] : settings) {
        if (!set_widget(widgets, dialog->tiers, name, value)) {
            std::fprintf(stderr, "cannot set %s to \"%s\"; widgets: %s\n", qPrintable(name), qPrintable(value),
                         qPrintable(widget_names(widgets)));
            return 2;
        }
    }

    if (!word_list.isEmpty()) {
        if (!widgets.word_list_button) {
            std::fprintf(stderr, "%s reads no word list\n", qPrintable(analysis_name));
            return usage(argv[0]);
        }
        prompts::hooks().open_file = [&word_list](const prompts::FileRequest &) { return word_list; };
        widgets.word_list_button->click();
        prompts::hooks().open_file = nullptr;
        if (!messages.isEmpty()) {
            for (const QString &m : messages)
                std::fprintf(stderr, "message: %s\n", qPrintable(m));
            return 1;
        }
    }

    if (widgets.seed && !seed) {
        seed = QRandomGenerator::global()->generate();
        std::printf("seed %u (drawn; give --seed to repeat these results)\n", *seed);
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
                static_cast<double>(largest) / MiB, qPrintable(analysis_name), runs);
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
        if (widgets.seed)
            widgets.seed(*seed);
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
                    qPrintable(analysis_name + QLatin1Char(':')), a.seconds, static_cast<double>(total_bytes) / MiB / a.seconds,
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
                mf, static_cast<double>(total_bytes) / MiB / mf, qPrintable(analysis_name), ma,
                static_cast<double>(total_bytes) / MiB / ma, ma / mf, median(run_peak) / MiB, median(floor_peak) / MiB,
                static_cast<double>(largest) / MiB);
    std::printf("peak of the %s: +%.1f MiB over the process's size before the first file was read\n",
                can_reset ? "last run" : "process", static_cast<double>(status_bytes("VmHWM") - baseline) / MiB);
    if (analysis_name == QLatin1String("diversity"))
        time_fits(*seed, 200);
    prompts::hooks() = {};
    return 0;
}

// tolvi-console-bench: appends result lines to the console of a shown main
// window one by one, as an analysis with console output does, and measures
// the time until the last of them is on the screen.
//
//   tolvi-console-bench [--lines 100000] [--runs 5]
//
// Run it with QT_QPA_PLATFORM=offscreen on a machine without a display.
// Each run starts from an empty console; the figures are wall-clock times.

#include "Console.h"
#include "Controller.h"
#include "MainWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRect>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// A result line of the length an analysis writes, different on every line.
QString result_line(int i)
{
    static const char *const names[] = {"/data/corpus/lumi00_0001.cha", "/data/corpus/orvo03_0044.cha",
                                        "/data/corpus/ilta01_0114.cha"};
    return QString::fromLatin1(names[i % 3]) + QStringLiteral(" CHI ") + QString::number(i % 1000) +
           QStringLiteral(" ") + QString::number(i) + QStringLiteral(" 2.417 1.093");
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    int lines = 100000, runs = 5;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--lines") && i + 1 < argc) {
            lines = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) {
            runs = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: %s [--lines 100000] [--runs 5]\n", argv[0]);
            return 2;
        }
    }
    if (lines < 1 || runs < 1) {
        std::fprintf(stderr, "--lines and --runs take positive numbers\n");
        return 2;
    }

    QApplication application(argc, argv);
    QTemporaryDir home;
    Controller controller(Controller::Options{home.filePath(QStringLiteral("tolvi.conf")),
                                              home.filePath(QStringLiteral("tolvi.log"))});
    MainWindow *window = controller.get_app();
    window->resize(1000, 700);
    window->show();
    window->open_console();
    QApplication::processEvents();
    Console *console = controller.get_console();

    std::vector<double> append_ms, visible_ms;
    for (int run = 0; run < runs; ++run) {
        console->clear_console();
        QApplication::processEvents();

        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < lines; ++i)
            console->append(result_line(i));
        const double appended = static_cast<double>(timer.nsecsElapsed()) / 1e6;

        // Until visible: the pending lines reach the document, the view goes
        // to the last line and the window paints.
        QApplication::processEvents();
        QTextCursor cursor = console->textCursor();
        cursor.movePosition(QTextCursor::End);
        console->setTextCursor(cursor);
        console->ensureCursorVisible();
        console->viewport()->repaint();
        QApplication::processEvents();
        const double visible = static_cast<double>(timer.nsecsElapsed()) / 1e6;

        const int blocks = console->document()->blockCount();
        const QString last = console->document()->lastBlock().text();
        if (blocks != lines || last != result_line(lines - 1)) {
            std::fprintf(stderr, "run %d: the console holds %d lines, the last \"%s\"\n", run + 1, blocks,
                         qPrintable(last));
            return 1;
        }
        // The cursor, at the end of the last line, lies inside the viewport.
        const QRect where = console->cursorRect();
        if (!console->viewport()->rect().contains(where)) {
            std::fprintf(stderr, "run %d: the last line is not in view\n", run + 1);
            return 1;
        }
        std::printf("run %d: %d lines appended in %.1f ms, visible after %.1f ms\n", run + 1, lines, appended, visible);
        std::fflush(stdout);
        append_ms.push_back(appended);
        visible_ms.push_back(visible);
    }
    std::printf("median of %d runs: appended %.1f ms, visible %.1f ms (%.0f lines/s)\n", runs, median(append_ms),
                median(visible_ms), lines / (median(visible_ms) / 1000.0));
    return 0;
}

// Every transcript of the shared test corpus (good and bad) through a
// frame-based recording analysis, one run per file and one run over all of
// them: no crash, no hang, and every failure logged and reported.

#include "FrameTest.h"

#include <QElapsedTimer>
#include <QTest>

class TestFrameCorpus : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void each_file_alone();
    void all_files_in_one_run();

private:
    std::unique_ptr<DialogFixture> fx;
};

void TestFrameCorpus::init()
{
    fx = std::make_unique<DialogFixture>();
    QVERIFY(fx->dir.isValid());
}

void TestFrameCorpus::cleanup()
{
    fx.reset();
}

namespace {

// Does what the analyses do with the lines: picks speaker and %mor lines,
// cleans them both ways and writes them out.
void analyse(Recorder &self, const QStringList &lines, const QString &file)
{
    self.output(QStringLiteral("File: ") + file);
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1Char('@')) || line.startsWith(QLatin1Char('\t')))
            throw std::logic_error("a header or continuation line reached proc_lines");
        if (line.startsWith(QLatin1Char('*')) || line.startsWith(QStringLiteral("%mor"))) {
            self.output(Wendrel::normalize_line(line, false));
            self.output(Wendrel::normalize_line(line, true));
            self.output(Wendrel::remove_markup(line));
        }
    }
}

} // namespace

void TestFrameCorpus::each_file_alone()
{
    const QStringList files = shared_transcripts();
    QVERIFY2(files.size() > 300, "the shared test corpus was not found");
    const QString out = fx->dir.filePath(QStringLiteral("out.txt"));
    Recorder r(fx->controller.get());
    r.add_main_buttons();
    r.output_file = out;
    r.output_file_button->setChecked(true);
    r.on_lines = analyse;
    int read = 0, failed = 0;
    QElapsedTimer timer;
    timer.start();
    for (const QString &f : files) {
        fx->choose_files({f});
        const qsizetype errors_before = fx->controller->logger.records().size();
        const qsizetype messages_before = fx->messages.size();
        const qsizetype calls_before = r.calls.size();
        r.get_input();
        QVERIFY(r.output_handle && !r.output_handle->is_open());
        if (r.calls.size() == calls_before + 1) {
            ++read;
            QCOMPARE(fx->messages.size(), messages_before);
            QVERIFY(read_bytes(out).startsWith(("File: " + f).toUtf8()));
        } else {
            // Only a transcript that cannot be decoded may fail, and then
            // the log and the user are told, naming it.
            ++failed;
            QVERIFY2(rules::first_invalid_utf8(read_bytes(f)) >= 0, qPrintable(f));
            QCOMPARE(fx->controller->logger.records().size(), errors_before + 1);
            QVERIFY(fx->controller->logger.records().last().startsWith(QStringLiteral("ERROR: get_input: ")));
            QCOMPARE(fx->messages.size(), messages_before + 1);
            QVERIFY(fx->messages.last().text.contains(f));
        }
    }
    qInfo("%d transcripts read, %d refused, %lld ms", read, failed, static_cast<long long>(timer.elapsed()));
    QCOMPARE(read + failed, files.size());
}

void TestFrameCorpus::all_files_in_one_run()
{
    // Only the readable ones: one run over the whole list, console output.
    QStringList readable;
    for (const QString &f : shared_transcripts())
        if (rules::first_invalid_utf8(read_bytes(f)) < 0)
            readable << f;
    fx->choose_files(readable);
    Recorder r(fx->controller.get());
    r.add_main_buttons();
    r.on_lines = analyse;
    r.get_input();
    QCOMPARE(r.calls.size(), readable.size());
    QVERIFY(fx->messages.isEmpty());
    for (qsizetype i = 0; i < readable.size(); ++i)
        QCOMPARE(r.calls.at(i).file, readable.at(i));
}

QTEST_MAIN(TestFrameCorpus)
#include "test_frame_corpus.moc"

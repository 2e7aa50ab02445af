// Runs the real program entry against copies of its library folder.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Each test builds a throwaway program folder with layout, starts the copied executable there as a
// separate process and judges it from outside, by its exit and error output. The data rows each
// leave out one library and expect a failed start that names it; the last test leaves out nothing
// and expects the process to stay alive.
class TestEntry : public QObject {
    Q_OBJECT
private slots:
    void missing_library_stops_start_up_data();
    void missing_library_stops_start_up();
    void starts_and_runs_the_event_loop();

private:
    // A program folder bin/tolvi + lib/tolvi/ with every library but `without`.
    static bool layout(const QTemporaryDir &dir, const QStringList &without);
};

bool TestEntry::layout(const QTemporaryDir &dir, const QStringList &without)
{
    const QString from = QStringLiteral(TOLVI_BINARY_DIR);
    if (!QDir(dir.path()).mkpath(QStringLiteral("bin")) || !QDir(dir.path()).mkpath(QStringLiteral("lib/tolvi")))
        return false;
    // QFile::copy carries the permissions over, so the copied program can still be executed.
    if (!QFile::copy(from + QStringLiteral("/bin/tolvi"), dir.filePath(QStringLiteral("bin/tolvi"))))
        return false;
    QDir libs(from + QStringLiteral("/lib/tolvi"));
    for (const QString &name : libs.entryList({QStringLiteral("*.so")}, QDir::Files)) {
        if (without.contains(name))
            continue;
        if (!QFile::copy(libs.filePath(name), dir.filePath(QStringLiteral("lib/tolvi/") + name)))
            return false;
    }
    return true;
}

void TestEntry::missing_library_stops_start_up_data()
{
    QTest::addColumn<QStringList>("without");
    // Text the error output must contain: a quoted module name in two rows, a library file name in
    // the other two.
    QTest::addColumn<QString>("named");
    QTest::newRow("the start-up module") << QStringList{"libmain.so"} << "\"main\"";
    QTest::newRow("an outside module") << QStringList{"libFind.so"} << "libFind.so";
    QTest::newRow("the controller") << QStringList{"libController.so"} << "libController.so";
    // Nothing else needs the multi-value map: only the entry's own request
    // loads it.
    QTest::newRow("a library only the table names") << QStringList{"libOskerin.so"} << "\"Oskerin\"";
}

void TestEntry::missing_library_stops_start_up()
{
    QFETCH(QStringList, without);
    QFETCH(QString, named);
    QTemporaryDir dir;
    QVERIFY(layout(dir, without));
    QProcess program;
    program.start(dir.filePath(QStringLiteral("bin/tolvi")), {});
    QVERIFY(program.waitForFinished(20000));
    // A crash would also end the process, so the exit must be normal as well as nonzero.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY(program.exitCode() != 0);
    const QString err = QString::fromLocal8Bit(program.readAllStandardError());
    QVERIFY2(err.contains(QStringLiteral("cannot load the library")), qPrintable(err));
    QVERIFY2(err.contains(named), qPrintable(err));
    QVERIFY2(err.contains(QStringLiteral("No such file")) || err.contains(QStringLiteral("cannot open")), qPrintable(err));
}

void TestEntry::starts_and_runs_the_event_loop()
{
    // With every library present the program gets as far as its event loop
    // and keeps running until it is ended.
    QTemporaryDir dir;
    QVERIFY(layout(dir, {}));
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the child start without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    program.start(dir.filePath(QStringLiteral("bin/tolvi")), {});
    QVERIFY(program.waitForStarted());
    // Here a timeout is the pass: waitForFinished returns false if the process still runs after
    // 3000 ms. An early end fails and shows the error output.
    QVERIFY2(!program.waitForFinished(3000), program.readAllStandardError().constData());
    program.kill();
    // Waiting after the kill lets the process end before dir is deleted.
    program.waitForFinished();
}

QTEST_GUILESS_MAIN(TestEntry)
#include "test_entry.moc"

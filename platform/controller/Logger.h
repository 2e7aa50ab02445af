#pragma once
// The application's log: one record per call, written to a log file and to
// Qt's message log. The last records are also kept in memory.

#include <QString>
#include <QStringList>

class Logger {
public:
    explicit Logger(QString path = {});

    void error(const QString &text);
    void debug(const QString &text);

    const QString &path() const { return path_; }
    // The records written so far in this run ("ERROR: ...", "DEBUG: ..."),
    // the newest last; at most the last 1000.
    const QStringList &records() const { return records_; }

private:
    void write(const char *level, const QString &text);

    QString path_;
    QStringList records_;
};

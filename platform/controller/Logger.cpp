// The application's log: records to the log file, to Qt's message log and
// to memory.

#include "Logger.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

// Each call goes to Qt's message log, then write() keeps the record in memory and appends it to
// the file, which is opened anew each time. With an empty path or a file that can't be opened, the
// record stays in memory only.
Logger::Logger(QString path) : path_(std::move(path)) {}

void Logger::error(const QString &text)
{
    qWarning().noquote() << "tolvi:" << text;
    write("ERROR", text);
}

void Logger::debug(const QString &text)
{
    qDebug().noquote() << "tolvi:" << text;
    write("DEBUG", text);
}

void Logger::write(const char *level, const QString &text)
{
    const QString record = QLatin1String(level) + QLatin1String(": ") + text;
    records_.append(record);
    // Each call adds one record, so dropping one holds the limit.
    if (records_.size() > 1000)
        records_.removeFirst();
    if (path_.isEmpty())
        return;
    QDir().mkpath(QFileInfo(path_).absolutePath());
    QFile file(path_);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    QString line = QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + QLatin1Char(' ') + record;
    // Keeps each record on one line of the file; the copy in memory has its real line breaks.
    line.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    file.write(line.toUtf8() + '\n');
}

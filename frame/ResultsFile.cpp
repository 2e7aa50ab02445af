// The results file of a run: UTF-8 without byte-order mark,
// created or emptied when opened, every line break written as the platform's
// line end. Writes are gathered in a buffer and handed to the file in large
// pieces; a failed write throws.

#include "ResultsFile.h"

#include <QByteArray>
#include <QFile>

#include <stdexcept>

namespace {

#ifdef Q_OS_WIN
constexpr QLatin1StringView line_end("\r\n");
#else
constexpr QLatin1StringView line_end("\n");
#endif

constexpr qsizetype buffer_limit = 1 << 16;

std::runtime_error file_error(const QString &what, const QString &path, const QFile &file)
{
    return std::runtime_error(
        QStringLiteral("%1 results file %2: %3").arg(what, path, file.errorString()).toStdString());
}

} // namespace

struct ResultsFile::Impl {
    QFile file;
    QByteArray buffer;
    bool failed = false;

    // Hands the buffer to the file; throws when the file does not take it all.
    void flush(const QString &path)
    {
        if (buffer.isEmpty())
            return;
        const bool taken = file.write(buffer) == buffer.size();
        buffer.clear();
        if (!taken || !file.flush()) {
            failed = true;
            throw file_error(QStringLiteral("cannot write to"), path, file);
        }
    }
};

ResultsFile::ResultsFile(const QString &path) : impl_(std::make_unique<Impl>()), path_(path)
{
    impl_->file.setFileName(path);
    if (!impl_->file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw file_error(QStringLiteral("cannot open"), path, impl_->file);
}

ResultsFile::~ResultsFile()
{
    // Whoever owns a results file closes it; this only makes sure that what
    // was written reaches the disk when the owner forgot.
    try {
        close();
    } catch (...) {
    }
}

void ResultsFile::write(const QString &text)
{
    if (!is_open())
        throw std::runtime_error(
            QStringLiteral("cannot write to results file %1: it is closed").arg(path_).toStdString());
    if (line_end.size() == 1) {
        impl_->buffer += text.toUtf8();
    } else {
        QString converted = text;
        converted.replace(QLatin1Char('\n'), line_end);
        impl_->buffer += converted.toUtf8();
    }
    if (impl_->buffer.size() >= buffer_limit)
        impl_->flush(path_);
}

void ResultsFile::close()
{
    if (!is_open())
        return;
    try {
        impl_->flush(path_);
    } catch (...) {
        impl_->file.close();
        throw;
    }
    impl_->file.close();
    if (impl_->file.error() != QFileDevice::NoError && !impl_->failed)
        throw file_error(QStringLiteral("cannot close"), path_, impl_->file);
}

bool ResultsFile::is_open() const
{
    return impl_ && impl_->file.isOpen();
}

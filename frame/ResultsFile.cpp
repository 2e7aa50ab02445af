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
        buffer.resize(0); // keeps its capacity for the next piece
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
    check_open();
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

void ResultsFile::write_line(QStringView text)
{
    check_open();
    QByteArray &buffer = impl_->buffer;
    if (line_end.size() == 1) {
        // ASCII goes over as it is; from the first other character on, the
        // rest is converted as a whole (an ASCII character never splits a
        // surrogate pair, so the bytes are those of converting it all).
        const qsizetype start = buffer.size();
        buffer.resize(start + text.size() + 1);
        char *out = buffer.data() + start;
        qsizetype i = 0;
        for (; i < text.size() && text[i].unicode() < 0x80; ++i)
            out[i] = static_cast<char>(text[i].unicode());
        if (i == text.size()) {
            out[i] = '\n';
        } else {
            buffer.resize(start + i);
            buffer += text.sliced(i).toUtf8();
            buffer += '\n';
        }
    } else {
        QString converted = text.toString();
        converted.replace(QLatin1Char('\n'), line_end);
        converted += line_end;
        buffer += converted.toUtf8();
    }
    if (buffer.size() >= buffer_limit)
        impl_->flush(path_);
}

void ResultsFile::check_open() const
{
    if (!is_open())
        throw std::runtime_error(
            QStringLiteral("cannot write to results file %1: it is closed").arg(path_).toStdString());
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

// The results file of a run: UTF-8 without byte-order mark,
// created or emptied when opened, every line break written as the platform's
// line end. Writes are encoded straight into one buffer of fixed size, which
// is handed to the file in large pieces; a failed write throws.

#include "ResultsFile.h"

#include <QByteArray>
#include <QFile>
#include <QStringEncoder>

#include <algorithm>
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
    QByteArray buffer; // its size is the room; `used` bytes of it are gathered
    qsizetype used = 0;
    // Stateless: each piece is converted on its own, as QString::toUtf8
    // converts it.
    QStringEncoder utf8{QStringConverter::Utf8, QStringConverter::Flag::Stateless};
    bool failed = false;

    // Hands the buffer to the file; throws when the file does not take it all.
    void flush(const QString &path)
    {
        if (used == 0)
            return;
        const bool taken = file.write(buffer.constData(), used) == used;
        used = 0;
        if (!taken || !file.flush()) {
            failed = true;
            throw file_error(QStringLiteral("cannot write to"), path, file);
        }
    }

    // Room for `size` more bytes after those gathered, the buffer handed to
    // the file first when it lacks it.
    char *room(qsizetype size, const QString &path)
    {
        if (used + size > buffer.size()) {
            flush(path);
            if (size > buffer.size())
                buffer.resize(std::max(size, 2 * buffer_limit));
        }
        return buffer.data() + used;
    }

    // Appends `bytes` to the buffer.
    void append(QByteArrayView bytes, const QString &path)
    {
        char *out = room(bytes.size(), path);
        std::copy(bytes.begin(), bytes.end(), out);
        used += bytes.size();
    }

    // Appends `text` in UTF-8 and then `end`, each line break inside as it is.
    void append(QStringView text, QLatin1StringView end, const QString &path)
    {
        char *out = room(utf8.requiredSpace(text.size()) + end.size(), path);
        out = utf8.appendToBuffer(out, text);
        if (utf8.hasError()) {
            // A lone surrogate: the encoder writes U+FFFD where toUtf8
            // writes "?"; the text is converted again as a whole.
            utf8.resetState();
            append(text.toUtf8(), path);
            out = room(end.size(), path);
        }
        out = std::copy(end.begin(), end.end(), out);
        used = out - buffer.constData();
    }

    void flush_when_full(const QString &path)
    {
        if (used >= buffer_limit)
            flush(path);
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
        impl_->append(text.toUtf8(), path_);
    } else {
        QString converted = text;
        converted.replace(QLatin1Char('\n'), line_end);
        impl_->append(converted.toUtf8(), path_);
    }
    impl_->flush_when_full(path_);
}

void ResultsFile::write_line(QStringView text)
{
    check_open();
    if (line_end.size() == 1 || !text.contains(u'\n')) {
        impl_->append(text, line_end, path_);
    } else {
        QString converted = text.toString();
        converted.replace(QLatin1Char('\n'), line_end);
        impl_->append(converted, line_end, path_);
    }
    impl_->flush_when_full(path_);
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

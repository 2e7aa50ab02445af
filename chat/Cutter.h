#pragma once
// Cleaning a line by cutting ranges out of it, left to right, in two
// buffers that keep their capacity from line to line: the text that is left
// is written into the other buffer, which then becomes the current one.

#include <QChar>
#include <QString>

#include <algorithm>
#include <utility>

namespace chat {

// The line being cleaned. A step that cuts ranges out reads the current
// text and writes what is left into the other buffer, which then becomes
// the current one; a step that only shortens or drops characters works in
// place. Both buffers keep their capacity from line to line: the caller's
// second buffer, or a spare one kept per thread, fetched only when a step
// cuts something (one that a very long line made large is let go).
class Work {
public:
    Work(QString &first, QString &second) : current_(&first), other_(&second) {}
    explicit Work(QString &first) : current_(&first) {}
    ~Work()
    {
        if (spare_ && spare_->capacity() > 64 * 1024)
            *spare_ = QString();
    }
    Work(const Work &) = delete;
    Work &operator=(const Work &) = delete;

    QString &text() { return *current_; }
    QString &other()
    {
        if (!other_)
            other_ = spare_ = &spare_buffer();
        return *other_;
    }
    void swap() { std::swap(current_, other_); }

    // Puts the current text into `out` (one of the two buffers) when it
    // ended up in the other one.
    void take(QString &out)
    {
        if (current_ == &out)
            return;
        out.resize(current_->size());
        std::copy(current_->cbegin(), current_->cend(), out.data());
    }

private:
    static QString &spare_buffer()
    {
        thread_local QString spare;
        return spare;
    }

    QString *current_;
    QString *other_ = nullptr;
    QString *spare_ = nullptr;
};

// Builds the text that is left when ranges are cut out, left to right,
// in the other buffer of the work, without copying when nothing is cut.
class Cutter {
public:
    explicit Cutter(Work &work) : work_(work), text_(work.text()) {}
    void cut(qsizetype from, qsizetype to) // [from, to)
    {
        if (!out_) {
            QString &other = work_.other();
            other.resize(text_.size());
            out_ = other.data();
        }
        keep(from);
        kept_ = to;
    }
    // Whether anything was cut.
    bool finish()
    {
        if (!out_)
            return false;
        keep(text_.size());
        work_.other().truncate(written_);
        work_.swap();
        return true;
    }

private:
    // The text from the end of the last cut up to `to`.
    void keep(qsizetype to)
    {
        std::copy(text_.constData() + kept_, text_.constData() + to, out_ + written_);
        written_ += to - kept_;
    }

    Work &work_;
    const QString &text_;
    QChar *out_ = nullptr;
    qsizetype kept_ = 0;
    qsizetype written_ = 0;
};

} // namespace chat

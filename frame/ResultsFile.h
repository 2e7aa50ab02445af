#pragma once
// The results file of a run: UTF-8 without byte-order mark, created or
// emptied when opened; every line break written becomes the platform's line
// end. A failed write throws std::runtime_error.

#include <QString>
#include <QStringView>

#include <memory>

class ResultsFile {
public:
    explicit ResultsFile(const QString &path); // throws when it cannot be opened
    ~ResultsFile();
    ResultsFile(const ResultsFile &) = delete;
    ResultsFile &operator=(const ResultsFile &) = delete;

    void write(const QString &text);
    // The text and a line break, in one conversion: the same bytes as
    // write(text) then write("\n").
    void write_line(QStringView text);
    void close();
    bool is_open() const;
    const QString &path() const { return path_; }

private:
    void check_open() const; // throws when closed

    struct Impl;
    std::unique_ptr<Impl> impl_;
    QString path_;
};

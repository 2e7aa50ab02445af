#pragma once
// The results file of a run: UTF-8 without byte-order mark, created or
// emptied when opened; every line break written becomes the platform's line
// end. A failed write throws std::runtime_error.

#include <QString>

#include <memory>

class ResultsFile {
public:
    explicit ResultsFile(const QString &path); // throws when it cannot be opened
    ~ResultsFile();
    ResultsFile(const ResultsFile &) = delete;
    ResultsFile &operator=(const ResultsFile &) = delete;

    void write(const QString &text);
    void close();
    bool is_open() const;
    const QString &path() const { return path_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    QString path_;
};

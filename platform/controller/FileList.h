#pragma once
// The list of chosen transcript files: an insertion-ordered map from key to
// full path. The key is the full path itself, so two transcripts of the same
// name in different folders are both kept; what a user sees of an entry is
// the text after the key's last "/" (display_name).

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>

class FileList {
public:
    using Entry = std::pair<QString, QString>; // key, full path

    bool isEmpty() const { return entries_.isEmpty(); }
    qsizetype size() const { return entries_.size(); }

    QStringList keys() const;
    QStringList values() const;
    bool contains_key(const QString &key) const { return index_.contains(key); }
    bool contains_value(const QString &path) const;
    QString value(const QString &key) const;

    // Sets the key's path; a new key goes last, a present key keeps its place.
    void set(const QString &key, const QString &path);
    // Removes the key; false when it is not there.
    bool remove(const QString &key);
    void clear();

    QList<Entry>::const_iterator begin() const { return entries_.cbegin(); }
    QList<Entry>::const_iterator end() const { return entries_.cend(); }

    // The text after the last "/" (the whole text when it holds none).
    static QString display_name(const QString &key);

    bool operator==(const FileList &other) const { return entries_ == other.entries_; }

private:
    void reindex();

    QList<Entry> entries_;
    QHash<QString, qsizetype> index_;
};

using FileListPtr = std::shared_ptr<FileList>;

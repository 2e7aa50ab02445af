// The list of chosen transcript files, in the order they were added.

#include "FileList.h"

// Entries stay in order in a list, and a hash beside it maps each key to its position, so a lookup
// by key needs no scan. Every change must keep the two in step.
QStringList FileList::keys() const
{
    QStringList out;
    out.reserve(entries_.size());
    for (const auto &e : entries_)
        out.append(e.first);
    return out;
}

QStringList FileList::values() const
{
    QStringList out;
    out.reserve(entries_.size());
    for (const auto &e : entries_)
        out.append(e.second);
    return out;
}

bool FileList::contains_value(const QString &path) const
{
    for (const auto &e : entries_)
        if (e.second == path)
            return true;
    return false;
}

QString FileList::value(const QString &key) const
{
    const auto it = index_.constFind(key);
    // An absent key gives an empty string, as a stored empty path would; contains_key() tells them
    // apart.
    return it == index_.cend() ? QString() : entries_.at(*it).second;
}

void FileList::set(const QString &key, const QString &path)
{
    const auto it = index_.constFind(key);
    if (it != index_.cend()) {
        entries_[*it].second = path;
        return;
    }
    // The size before the append is the new entry's position.
    index_.insert(key, entries_.size());
    entries_.append({key, path});
}

bool FileList::remove(const QString &key)
{
    const auto it = index_.constFind(key);
    if (it == index_.cend())
        return false;
    // Later entries move down by one, so the positions are rebuilt: removing a from a, b, c leaves
    // b at 0 and c at 1.
    entries_.removeAt(*it);
    reindex();
    return true;
}

void FileList::clear()
{
    entries_.clear();
    index_.clear();
}

QString FileList::display_name(const QString &key)
{
    const qsizetype slash = key.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? key : key.mid(slash + 1);
}

void FileList::reindex()
{
    index_.clear();
    for (qsizetype i = 0; i < entries_.size(); ++i)
        index_.insert(entries_.at(i).first, i);
}

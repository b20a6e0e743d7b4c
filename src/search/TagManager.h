#pragma once

#include <QList>
#include <QString>

#include <mutex>

namespace foundation {
class NotificationCenter;
class UserDefaults;
}  // namespace foundation

namespace search {

// One tagged page: a note's record name and the zero-based index of the page in it.
struct TaggedPage {
    QString recordName;
    qint64 pageIndex = 0;
    friend bool operator==(const TaggedPage &, const TaggedPage &) = default;
};

// One tag: its name and its pages in stored order. Names and pages are never merged.
struct TagEntry {
    QString name;
    QList<TaggedPage> pages;
    friend bool operator==(const TagEntry &, const TagEntry &) = default;
};

// The user's tags, kept as one text in the user default "alltags" (never in the object store, never
// synchronised). The default is the only state: every read parses it afresh.
//
// Stored text: the tags joined by "&5F#>"; a tag is its name, "&$#1<", then its pages joined by
// "&$#5<"; a page is the record name, "u4#*", then the page index in decimal. No escaping: a name that
// holds a separator is split where it stands.
class TagManager {
public:
    static constexpr const char *kDefaultsKey = "alltags";
    static constexpr const char *kTagAddedNotification = "tagAddedNotify";

    // The process-wide store over the standard user defaults and the default notification centre.
    static TagManager &shared();

    TagManager(foundation::UserDefaults &defaults, foundation::NotificationCenter &notifications);

    QList<TagEntry> loadTags() const;
    // Removes every page of the note from every tag (a tag left without pages goes too) and writes
    // the list back, also when nothing was removed. When a page was removed, posts "tagAddedNotify"
    // with `object` as its sender, after the lock is released.
    void removeNoteFromTags(const QString &noteRecordName, const void *object);

    static QList<TagEntry> parseTags(const QString &text);
    static QString serializeTags(const QList<TagEntry> &tags);

private:
    foundation::UserDefaults &m_defaults;
    foundation::NotificationCenter &m_notifications;
    // Guards every read and write of the stored text; never held while another operation runs.
    mutable std::mutex m_lock;
};

}  // namespace search

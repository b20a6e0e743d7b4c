#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace overlay {

// Who made a change that reaches the overlay through its fetched-results controllers.
enum class ChangeOrigin {
    ThisOverlay,  // a save the overlay itself started
    ThisProcess,  // a save of another context of this program (another window, a tool)
    Sync,         // another device or a shared member
};

// Carries the origin with each change instead of sampling a "saving" counter when a batch starts, which
// misjudged a local delete whose merge came after the counter dropped and a remote delete that arrived
// during a local save. Savers mark the records they change before their save starts; the overlay takes
// the mark when the change of that record arrives. A record without a mark was changed by sync.
//
// A mark stays until its change arrives or the saver forgets it (a save that failed). Main thread only.
class ChangeOriginLedger {
public:
    void markOwnChange(const QStringList &recordNames) { mark(recordNames, ChangeOrigin::ThisOverlay); }
    void markLocalChange(const QStringList &recordNames) { mark(recordNames, ChangeOrigin::ThisProcess); }
    void forget(const QStringList &recordNames)
    {
        for (const QString &name : recordNames)
            m_marks.remove(name);
    }
    // The origin of the change of the record that just arrived; consumes its mark.
    ChangeOrigin take(const QString &recordName)
    {
        auto it = m_marks.find(recordName);
        if (it == m_marks.end())
            return ChangeOrigin::Sync;
        const ChangeOrigin origin = it.value();
        if (--m_counts[recordName] <= 0) {
            m_counts.remove(recordName);
            m_marks.erase(it);
        }
        return origin;
    }

private:
    void mark(const QStringList &recordNames, ChangeOrigin origin)
    {
        for (const QString &name : recordNames) {
            m_marks.insert(name, origin);
            ++m_counts[name];
        }
    }
    QHash<QString, ChangeOrigin> m_marks;
    QHash<QString, int> m_counts;
};

// Whether the deletion of a selected record is announced ("Your selection has been deleted by another
// shared member or at another device."): only for sync, and never in the thumbnail strip.
inline bool announcesSelectionDeletion(ChangeOrigin origin, bool thumbnailHost)
{
    return origin == ChangeOrigin::Sync && !thumbnailHost;
}

}  // namespace overlay

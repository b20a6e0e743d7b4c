/*
 * Converts the two parallel lists of a snapshot to archives and back, keeping a name and its data
 * at the same index.
 */
#include "media/recording/RecordingSnapshot.h"

#include "persistence/ValueArchives.h"
#include "platform/foundation/archive/ArchiveCodec.h"
#include "platform/foundation/archive/ArchiveRegistry.h"

namespace media {

QByteArray RecordingSnapshot::namesArchive() const
{
    foundation::ArchiveArray array;
    array.reserve(names.size());
    for (const QString &name : names)
        array.append(name);
    return persistence::archiveObject(array);
}

QByteArray RecordingSnapshot::dataArchive() const
{
    return persistence::archiveDataArray(data);
}

RecordingSnapshot RecordingSnapshot::fromArchives(const QByteArray &namesArchive, const QByteArray &dataArchive)
{
    RecordingSnapshot snapshot;
    if (!namesArchive.isEmpty()) {
        // The names hold no typed objects, so an empty registry reads them.
        static const foundation::ArchiveRegistry noClasses;
        auto decoded = foundation::decodeArchive(namesArchive, noClasses);
        if (decoded.ok() && decoded.value().isArray()) {
            for (const foundation::ArchiveValue &value : decoded.value().toArray()) {
                if (!value.isString()) {
                    // One entry that is not text discards the whole list: skipping it would shift
                    // the later names onto the wrong data.
                    snapshot.names.clear();
                    break;
                }
                snapshot.names.append(value.toString());
            }
        }
    }
    if (!dataArchive.isEmpty()) {
        auto decoded = persistence::unarchiveDataArray(dataArchive);
        if (decoded.ok())
            snapshot.data = decoded.value();
    }
    // Three names with two data entries leave two pairs; if either archive fails to decode, n is 0
    // and both lists end up empty.
    const qsizetype n = std::min(snapshot.names.size(), snapshot.data.size());
    snapshot.names = snapshot.names.mid(0, n);
    snapshot.data = snapshot.data.mid(0, n);
    return snapshot;
}

QByteArray RecordingSnapshot::dataOf(const QString &name) const
{
    const qsizetype i = names.indexOf(name);
    // Relies on data being at least as long as names, which fromArchives ensures; a snapshot
    // filled by hand must keep to it too.
    return i < 0 ? QByteArray() : data.at(i);
}

}  // namespace media

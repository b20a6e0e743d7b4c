#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace media {

// The state a recording keeps of the records it changed that existed before it: their record names and,
// at the same index, their entity data as it was before the first change. Stored in a Recording's
// `updatedannots` (an archive of an array of text) and `updateddata` (an archive of an array of data).
struct RecordingSnapshot {
    QStringList names;
    QList<QByteArray> data;

    QByteArray namesArchive() const;
    QByteArray dataArchive() const;
    // Reads both archives. An archive that is missing or does not decode gives an empty list; the two
    // lists are then cut to the shorter, so every name has its data.
    static RecordingSnapshot fromArchives(const QByteArray &names, const QByteArray &data);
    // The data of the first entry of `name`; empty when there is none.
    QByteArray dataOf(const QString &name) const;
};

}  // namespace media

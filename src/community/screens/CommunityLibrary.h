#pragma once

#include "platform/cloud/Record.h"

#include <QList>
#include <QString>

#include <optional>

namespace community::screens {

// The user's library as the feed's rows need it: whether a published note was downloaded already
// (a download keeps the note's record name), opening that copy, and writing a download into it. The
// window implements it over its store.
class CommunityLibrary {
public:
    virtual ~CommunityLibrary() = default;

    // Main thread.
    virtual bool hasNote(const QString &noteRecordName) const = 0;
    virtual void openNote(const QString &noteRecordName) = 0;
    // Where a download's asset files are written while it runs.
    virtual QString assetFolder() const = 0;
    // Writes a downloaded note (the note first, then its tree) in one save; why not, when it could not.
    // Called on the network thread.
    virtual std::optional<QString> saveDownloadedNote(const QList<cloud::Record> &records) = 0;
};

}  // namespace community::screens

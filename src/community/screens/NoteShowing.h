#pragma once

#include "platform/cloud/Record.h"

#include <QDateTime>
#include <QImage>
#include <QString>

#include <optional>

namespace community::screens {

// One row of the community feed: a published note and what is known so far of its owner and its first
// page. The feed fills the optional parts one after another; the row shows as loading until it is
// complete.
struct NoteShowing {
    QString noterecordname;
    QString notename;
    QString notedescription;
    QDateTime noteDateUploaded;
    qint64 notepagecount = 0;
    qint64 notelikescount = 0;
    qint64 notecommentscount = 0;
    bool isEditorsChoice = false;
    QString userrecordname;          // the owner's profile record
    QString originaluserrecordname;  // who published it first

    // The owner's profile, once loaded.
    std::optional<QString> username;
    qint64 userposts = 0;
    std::optional<QImage> userphoto;  // a null image when the profile has no photo (initials are drawn)

    // Whether the look-up of the first page's thumbnail has ended (with a picture or without one).
    // The feed sets it when that look-up ends, whatever its outcome, so a row's loading look always ends.
    std::optional<bool> firstPageThumbDownloaded;
    QImage firstPageThumbnail;  // null when the note has no first page the feed could draw

    // What the viewer did with the note: liked it (unknown until looked up), has it in the library, is
    // downloading it now.
    std::optional<bool> noteisLiked;
    bool isInLibrary = false;
    bool isDownloading = false;
    bool isLiking = false;
    bool isOwnNote = false;  // the viewer's own: not liked by its owner

    bool isComplete() const { return username.has_value() && userphoto.has_value() && firstPageThumbDownloaded.has_value(); }
};

// A row from a published "Note" record; none when the record is not a note.
std::optional<NoteShowing> noteShowingFromRecord(const cloud::Record &record);

// Text and numbers of a record's fields: empty or 0 when the field is absent or of another type.
QString recordText(const cloud::Record &record, const QString &key);
qint64 recordInteger(const cloud::Record &record, const QString &key);

}  // namespace community::screens

#pragma once

#include "platform/cloud/Record.h"

#include <QDateTime>
#include <QHash>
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
    QString originalrecordname;      // the library note it was published from, in its publisher's library

    // The owner's profile, once loaded.
    std::optional<QString> username;
    qint64 userposts = 0;
    std::optional<QImage> userphoto;  // a null image when the profile has no photo (initials are drawn)

    // Whether the look-up of the first page's thumbnail has ended (with a picture or without one).
    // The feed sets it when that look-up ends, whatever its outcome, so a row's loading look always ends.
    std::optional<bool> firstPageThumbDownloaded;
    QImage firstPageThumbnail;  // null when the note has no first page the feed could draw
    // The pages after the first as the row's slider asked for them, by page index (a null picture for
    // a page that could not be drawn).
    QHash<int, QImage> pageImages;

    // What the viewer did with the note: liked it (unknown until looked up), has it in the library, is
    // downloading it now.
    std::optional<bool> noteisLiked;
    bool isInLibrary = false;
    bool isDownloading = false;
    bool isLiking = false;
    bool isOwnNote = false;  // the viewer's own: not liked by its owner

    // The viewer's follow of the owner: kNotFollowing, or the follow's state (0 following, 1 requested,
    // 2 declined), kOwnNote on the viewer's own notes; unknown until looked up.
    static constexpr int kNotFollowing = -1;
    static constexpr int kOwnNote = 4;
    std::optional<int> isfollowed;
    bool isFollowBusy = false;  // a follow on its way

    bool isComplete() const { return username.has_value() && userphoto.has_value() && firstPageThumbDownloaded.has_value(); }
};

// A row from a published "Note" record; none when the record is not a note.
std::optional<NoteShowing> noteShowingFromRecord(const cloud::Record &record);

// Text and numbers of a record's fields: empty or 0 when the field is absent or of another type.
QString recordText(const cloud::Record &record, const QString &key);
qint64 recordInteger(const cloud::Record &record, const QString &key);
// The bytes of an asset field whose file was downloaded; empty without one.
QByteArray recordAssetBytes(const cloud::Record &record, const QString &key);
// Removes the downloaded file of an asset field, once its bytes were read.
void removeDownloadedAsset(const cloud::Record &record, const QString &key);

}  // namespace community::screens

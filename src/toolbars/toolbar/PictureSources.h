#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringList>

namespace toolbars {

// Where the image tool's pictures come from on this system: the user's pictures folder stands for the
// photo library; picked files and scanned pages are decoded here, with a bound on what a file may make
// us allocate.

// The picture files of `folder` and its sub-folders (by their image suffix), newest first by modification
// time, at most `limit`. A missing or unreadable folder gives none.
QStringList newestPictures(const QString &folder, int limit = 16);
// The user's pictures folder (XDG_PICTURES_DIR), empty when the system names none.
QString picturesFolder();

// Decoding limit of a picked picture, in megabytes of decoded image.
inline constexpr int kPictureAllocationLimitMB = 256;

struct DecodedPicture {
    QImage image;
    QString error;  // empty on success
};
// Reads the file as an upright image (its orientation tag applied), refusing files whose decoded size
// passes the limit. A file that is no picture gives an error and no image.
DecodedPicture decodePicture(const QString &path, int allocationLimitMB = kPictureAllocationLimitMB);
// A small upright picture for a strip cell, decoded at about `pixelSize` on its longer side.
QImage decodeThumbnail(const QString &path, int pixelSize);

// A scanned page scaled down to at most 1024 on its longer side; smaller pages are returned as they are.
QImage limitScannedPage(const QImage &page);

}  // namespace toolbars

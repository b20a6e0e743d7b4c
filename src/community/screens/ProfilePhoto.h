#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace community::screens {

// A profile photo as the community keeps it: a square picture of `kSide` pixels, cropped from the
// middle of what the user chose, stored as JPEG. Pictures from outside (a chosen file, the service's
// asset) are read only within a pixel bound, so no file decides how much is allocated.
inline constexpr int kProfilePhotoSide = 256;
inline constexpr int kProfilePhotoJpegQuality = 90;
inline constexpr int kLargestPhotoSide = 8192;

// The picture scaled to fill `side` × `side` and cropped to it; null for a null picture.
QImage aspectFilledPhoto(const QImage &image, int side = kProfilePhotoSide);
// A picture's JPEG bytes at the quality (0 to 100); empty for a null picture.
QByteArray jpegBytes(const QImage &image, int quality);
// A photo's JPEG bytes; empty for a null picture.
QByteArray profilePhotoJpeg(const QImage &photo);
// Decodes a picture's bytes from outside, upright; null when the bytes are no picture or one whose
// sides the reader cannot tell before decoding or that exceed `largestSide` pixels.
QImage decodeBoundedPicture(const QByteArray &bytes, int largestSide);
// Decodes a photo's bytes (a file's or an asset's) into the square photo; null when the bytes are no
// picture or one larger than the bound.
QImage decodeProfilePhoto(const QByteArray &bytes);
// Reads a chosen file into the square photo; a null picture, and `problem` set, when it cannot be.
QImage readProfilePhotoFile(const QString &path, QString *problem);

}  // namespace community::screens

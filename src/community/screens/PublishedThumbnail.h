#pragma once

#include "platform/cloud/Record.h"

#include <QByteArray>
#include <QImage>

namespace community::screens {

// A published note carries a picture of its first page in its "Note" record, so that the feed, the
// users strip and the editors' choices show it without reading the note's tree. It is written by the
// publishing user's program: a JPEG of a few hundred pixels, well within the service's record limits.
inline constexpr const char *kThumbnailKey = "thumbnail";
inline constexpr int kPublishedThumbnailWidth = 360;
inline constexpr qsizetype kMaximumThumbnailBytes = 60 * 1024;
// A record's picture is read only up to this side: a larger one is not one of ours.
inline constexpr int kLargestThumbnailSide = 2048;

// The picture's bytes as a record carries them: scaled down to kPublishedThumbnailWidth pixels wide
// (a narrower one keeps its size), opaque, as JPEG compressed until it fits kMaximumThumbnailBytes.
// Empty for a null picture or one that cannot be made that small.
QByteArray publishedThumbnailBytes(const QImage &page);

// Sets the note record's thumbnail from the picture of its first page; a picture that gives no bytes
// leaves the record without one.
void setPublishedThumbnail(cloud::Record &note, const QImage &firstPage);

// The record's thumbnail as a picture: null when it has none, or when its bytes are no picture or one
// larger than kLargestThumbnailSide (then the page is drawn from the note's tree instead).
QImage publishedThumbnailOf(const cloud::Record &note);
// The same, scaled down to at most `width` pixels wide.
QImage publishedThumbnailOf(const cloud::Record &note, int width);

}  // namespace community::screens

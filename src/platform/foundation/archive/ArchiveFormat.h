#pragma once

#include <QtGlobal>

// The fixed numbers of the archive format. They are stored in user data and synced between devices:
// never change one; a new encoding gets a new tag or a new format version. README.md describes the format.
namespace foundation::archive_format {

// Every archive starts with these four bytes followed by one format-version byte.
inline constexpr char kMagic[4] = {'I', 'W', 'K', 'A'};
inline constexpr int kHeaderSize = 5;
inline constexpr quint8 kFormatVersion = 1;

// Our own CBOR tags, in the first-come-first-served range.
inline constexpr quint64 kTagBase = 0x1C0DE00;
inline constexpr quint64 kDateTag = kTagBase + 1;    // integer: milliseconds since 1970-01-01T00:00Z
inline constexpr quint64 kColorTag = kTagBase + 2;   // array of 4 single floats: r, g, b, a
inline constexpr quint64 kPointTag = kTagBase + 3;   // array of 2 doubles: x, y
inline constexpr quint64 kSizeTag = kTagBase + 4;    // array of 2 doubles: width, height
inline constexpr quint64 kRectTag = kTagBase + 5;    // array of 4 doubles: x, y, width, height
inline constexpr quint64 kObjectTag = kTagBase + 6;  // array: class name, version, fields map

}  // namespace foundation::archive_format

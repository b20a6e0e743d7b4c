#pragma once

#include "platform/foundation/archive/ArchiveValue.h"

#include <QColor>
#include <QString>

namespace values {

// A colour kept in the fields of a coded object as four 32-bit floats under the keys prefix + "_red",
// "_green", "_blue" and "_alpha" (the shape model uses the prefixes "strokeColor" and "overlayColor").

// Writes the colour's components, narrowed to 32-bit floats; an invalid colour writes four zeros.
void encodeColor(foundation::ArchiveDictionary &coder, const QColor &color, const QString &prefix);

// Reads the four keys. A missing key, or one that holds no finite number, reads as 0, so a colour that
// was never written is transparent black.
QColor decodeColor(const foundation::ArchiveDictionary &coder, const QString &prefix);

}  // namespace values

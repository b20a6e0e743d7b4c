/*
 * Defines Marker, a small model type with the encode and decode functions that turn it into
 * archive fields and back, for use in archive tests. markerRegistry() joins the type, its class
 * name and both functions in a new registry, so tests share no registration state. The header also
 * prints archive values for failed comparisons and puts the archive header before a hand-written
 * body.
 */
#pragma once

#include "platform/foundation/archive/ArchiveCodec.h"
#include "platform/foundation/archive/ArchiveRegistry.h"

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QString>

#include <ostream>

namespace foundation {

// Readable failure output for value comparisons.
inline void PrintTo(const ArchiveValue &value, std::ostream *out)
{
    *out << archiveTypeName(value.type()).toStdString() << " archived as "
         << encodeArchive(value).toHex(' ').toStdString();
}

}  // namespace foundation

namespace archive_test {

// A small coded class standing in for shapes and similar models.
struct Marker {
    QString label;
    QList<QPointF> outline;
    double strokeSize = 1;

    // Compares member by member: outline points go through QPointF's fuzzy ==, while label and
    // strokeSize must match exactly.
    friend bool operator==(const Marker &, const Marker &) = default;
};

inline foundation::ArchiveDictionary encodeMarker(const Marker &marker)
{
    foundation::ArchiveArray outline;
    for (const QPointF &point : marker.outline) {
        outline.append(point);
    }
    return {{QStringLiteral("label"), marker.label},
            {QStringLiteral("outline"), outline},
            {QStringLiteral("strokeSize"), marker.strokeSize}};
}

// The int argument is ignored, so its value doesn't change how the fields are read.
inline foundation::ArchiveResult<Marker> decodeMarker(const foundation::ArchiveDictionary &fields, int)
{
    const foundation::ArchiveValue label = fields.value(QStringLiteral("label"));
    const foundation::ArchiveValue outline = fields.value(QStringLiteral("outline"));
    if (!label.isString() || !outline.isArray()) {
        return foundation::ArchiveError{QStringLiteral("label and outline are required")};
    }
    // strokeSize has no type check, unlike the two fields above.
    Marker marker{label.toString(), {}, fields.value(QStringLiteral("strokeSize")).toDouble()};
    for (const foundation::ArchiveValue &point : outline.toArray()) {
        if (!point.isPoint()) {
            return foundation::ArchiveError{QStringLiteral("outline holds a non-point")};
        }
        marker.outline.append(point.toPoint());
    }
    return marker;
}

inline const QString kMarkerClass = QStringLiteral("Marker");

inline foundation::ArchiveRegistry markerRegistry()
{
    foundation::ArchiveRegistry registry;
    registry.registerClass<Marker>(kMarkerClass, 1, encodeMarker, decodeMarker);
    return registry;
}

// An archive made of the current header followed by the given CBOR body, written in hex.
inline QByteArray archiveWithBody(const char *hex)
{
    // fromHex skips characters that are not hex digits, so the body may be spaced: "81 01" adds
    // two bytes after the five of the header.
    return QByteArrayLiteral("IWKA\x01") + QByteArray::fromHex(hex);
}

}  // namespace archive_test

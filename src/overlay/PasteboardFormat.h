#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <variant>

namespace overlay {

// The pasteboard type under which copied annotations and groups travel between notes and windows.
inline const QString kPasteboardType = QStringLiteral("com.brindlex.docdesk.floatingviewpasteboard");

// One copied top-level object: its entity ("Annotation" or "AnnotationGroup"), the record name it had
// (used only to reconnect connectors copied with it, never as the copy's identity) and its entity data
// with its children.
struct PasteboardObject {
    QString entity;
    QString recordName;
    QByteArray data;
    bool operator==(const PasteboardObject &) const = default;
};

struct PasteboardError {
    QString message;
};

// The payload is an archive (the archive codec, no typed objects) of a dictionary:
//   "format"  = "overlay-objects"
//   "version" = 1 (a newer version is refused)
//   "objects" = array, in copy order, of dictionaries {"entity", "recordName", "data"}
// Keys this version does not know are ignored. Any program can write the pasteboard, so decoding is
// strict: anything else (wrong kinds, unknown entity, empty data, more than kMaxObjects objects, more
// than kMaxPayloadBytes) is an error and nothing is pasted. The entity data itself is checked again when
// it is applied.
inline constexpr int kPasteboardVersion = 1;
inline constexpr int kMaxPasteboardObjects = 10000;
inline constexpr qsizetype kMaxPasteboardPayloadBytes = 256 * 1024 * 1024;

QByteArray encodePasteboard(const QList<PasteboardObject> &objects);
std::variant<QList<PasteboardObject>, PasteboardError> decodePasteboard(const QByteArray &payload);

}  // namespace overlay

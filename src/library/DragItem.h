#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace library {

// The payload of one dragged grid entry: the UTF-8 bytes of its record name, carried as a JSON string
// holding their Base64 text (slashes escaped as "\/"), or the JSON literal null for an item without
// bytes. Stored and exchanged between windows: the form never changes.
inline constexpr const char *kDragItemMimeType = "application/x-inkwarden-folder-pdf-drag-item";

struct FolderPDFDragItem {
    std::optional<QByteArray> data;

    static FolderPDFDragItem forRecordName(const QString &recordName) { return {recordName.toUtf8()}; }
    // The record name carried, or none without bytes.
    std::optional<QString> recordName() const;
};

QByteArray encodeDragItem(const FolderPDFDragItem &item);
// Strict: anything but one JSON string of valid Base64 (null included) fails with a reason.
std::optional<FolderPDFDragItem> decodeDragItem(const QByteArray &json, QString *error = nullptr);

}  // namespace library

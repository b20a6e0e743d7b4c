/*
 * Converts a drag item to and from a single JSON value: its bytes as a Base64 string, or null when
 * it has none. The two directions are not symmetric, since decoding reports null as an error.
 */
#include "library/DragItem.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace library {

std::optional<QString> FolderPDFDragItem::recordName() const
{
    if (!data)
        return std::nullopt;
    return QString::fromUtf8(*data);
}

QByteArray encodeDragItem(const FolderPDFDragItem &item)
{
    if (!item.data)
        return QByteArrayLiteral("null");
    QByteArray text = item.data->toBase64();
    // JSON allows a slash with or without the backslash, and the parser removes it again: the byte
    // 0xFF becomes /w== and is written as \/w==.
    text.replace('/', "\\/");
    return '"' + text + '"';
}

std::optional<FolderPDFDragItem> decodeDragItem(const QByteArray &json, QString *error)
{
    auto fail = [&](const QString &reason) -> std::optional<FolderPDFDragItem> {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    // A top-level fragment: parse it as the only element of an array.
    QJsonParseError parseError;
    const auto document = QJsonDocument::fromJson('[' + json + ']', &parseError);
    // The size check catches what the added brackets would let through: empty input gives no
    // element, and "1,2" gives two.
    if (parseError.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1)
        return fail(QStringLiteral("The drag item is not one JSON value."));
    const auto value = document.array().at(0);
    if (!value.isString())
        return fail(QStringLiteral("The drag item holds no data."));
    // Decoding is strict, so a stray character fails instead of being skipped.
    auto decoded = QByteArray::fromBase64Encoding(value.toString().toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return fail(QStringLiteral("The drag item's data is not Base64."));
    return FolderPDFDragItem{*decoded};
}

}  // namespace library

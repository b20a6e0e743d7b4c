/*
 * Converts dragged paragraphs to a compact JSON array and back, and moves that array in and out of
 * mime data. On the way out, codableFromParagraph copies a stored paragraph into a plain snapshot,
 * encode turns the snapshots into objects, and writeTo stores the bytes under kTypeIdentifier. On
 * the way in, readFrom checks for that type and decode passes each array element to readSnapshot,
 * which checks one key after another. Both directions are all-or-nothing: one bad paragraph gives
 * an error text and no document or item. Nothing here touches the store's context, so placing the
 * paragraphs is left to the caller.
 */
#include "textnotes/ITextDragItem.h"

#include "persistence/entities/TextNoteEntities.h"
#include "platform/text/AttributedStringCoder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>

#include <cmath>
#include <limits>

using persistence::TParagraphCodable;

namespace textnotes {

namespace {

// These names are the wire format, shared by encode and readSnapshot. Changing a spelling here
// keeps the two in step, but documents written by a build with the old spelling then fail to
// decode.
const QString kTextKey = QStringLiteral("text");
const QString kRecordNameKey = QStringLiteral("recordName");
const QString kIndentLevelKey = QStringLiteral("indentLevel");
const QString kIsExpandedKey = QStringLiteral("isExpanded");
const QString kToggleTypeKey = QStringLiteral("toggleType");
const QString kParagraphTypeKey = QStringLiteral("paragraphType");
const QString kInlineObjectIDKey = QStringLiteral("inlineObjectID");
const QString kInlineBoundXKey = QStringLiteral("inlineboundx");
const QString kInlineBoundWidthKey = QStringLiteral("inlineboundwidth");
const QString kInlineBoundHeightKey = QStringLiteral("inlineboundheight");

// JSON numbers arrive as doubles, so wholeness and range are tested on the double before the cast.
// 3.0 gives 3, while 3.5 and 40000 give nothing instead of a rounded or wrapped value.
std::optional<qint16> readInt16(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (number != std::trunc(number) || number < std::numeric_limits<qint16>::min() ||
        number > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return qint16(number);
}

// The range test must precede the narrowing, because converting a double beyond the float range is
// undefined. 1e39 is refused; 0.1 passes and becomes the nearest float.
std::optional<float> readFloat(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (!std::isfinite(number) || std::abs(number) > double(std::numeric_limits<float>::max()))
        return std::nullopt;
    return float(number);
}

std::optional<TParagraphCodable> readSnapshot(const QJsonObject &object, QString &error)
{
    // Returning the lambda's result both records the key and yields the empty optional, so reading
    // stops at the first bad key.
    const auto fail = [&error](const QString &key) {
        error = QStringLiteral("The dragged paragraph's \"%1\" is missing or not valid.").arg(key);
        return std::nullopt;
    };
    TParagraphCodable snapshot;
    const QJsonValue text = object.value(kTextKey);
    // A missing key reads as undefined, not as null. Leaving the text out therefore fails, while
    // an explicit null is accepted and means a paragraph without text data.
    if (text.isString()) {
        // The decoder aborts on a stray character instead of skipping it. Unarchiving serves only
        // as a test here: its result is dropped and the original bytes are kept.
        auto bytes = QByteArray::fromBase64Encoding(text.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!bytes || !text::unarchiveAttributedString(*bytes))
            return fail(kTextKey);
        snapshot.textData = *bytes;
    } else if (!text.isNull()) {
        return fail(kTextKey);
    }
    const QJsonValue recordName = object.value(kRecordNameKey);
    if (!recordName.isString())
        return fail(kRecordNameKey);
    snapshot.recordName = recordName.toString();
    // Fitting into 16 bits is not enough for an indent: -1 passes readInt16 and is refused by the
    // second test.
    const auto indent = readInt16(object.value(kIndentLevelKey));
    if (!indent || *indent < 0)
        return fail(kIndentLevelKey);
    snapshot.indentLevel = *indent;
    const QJsonValue expanded = object.value(kIsExpandedKey);
    if (!expanded.isBool())
        return fail(kIsExpandedKey);
    snapshot.isExpanded = expanded.toBool();
    // The number must map to a known case, but the snapshot keeps the raw value, as it does for
    // the paragraph type below.
    const auto toggle = readInt16(object.value(kToggleTypeKey));
    if (!toggle || !persistence::toggleTypeFromRawValue(*toggle))
        return fail(kToggleTypeKey);
    snapshot.toggleType = *toggle;
    const auto type = readInt16(object.value(kParagraphTypeKey));
    if (!type || !persistence::paragraphTypeFromRawValue(*type))
        return fail(kParagraphTypeKey);
    snapshot.paragraphType = *type;
    const QJsonValue inlineObject = object.value(kInlineObjectIDKey);
    if (!inlineObject.isString())
        return fail(kInlineObjectIDKey);
    snapshot.inlineObjectID = inlineObject.toString();
    // Each key is paired with a pointer to the member it fills, so the three bounds go through one
    // check. A new bound needs a pair here and an insert in encode.
    for (const auto &[key, field] : {std::pair{kInlineBoundXKey, &TParagraphCodable::inlineboundx},
                                     std::pair{kInlineBoundWidthKey, &TParagraphCodable::inlineboundwidth},
                                     std::pair{kInlineBoundHeightKey, &TParagraphCodable::inlineboundheight}}) {
        const auto bound = readFloat(object.value(key));
        if (!bound)
            return fail(key);
        snapshot.*field = *bound;
    }
    return snapshot;
}

}  // namespace

// The snapshot has no unset state for its numbers, so unset ones become 0. The text data is handed
// over as it is, which lets encode tell a paragraph without text from one that has some.
TParagraphCodable codableFromParagraph(const persistence::TParagraph &paragraph)
{
    TParagraphCodable snapshot;
    snapshot.textData = paragraph.textData();
    snapshot.indentLevel = paragraph.indentLevelValue();
    snapshot.isExpanded = paragraph.isExpandedValue();
    snapshot.toggleType = paragraph.toggleType().value_or(0);
    snapshot.paragraphType = paragraph.paragraphType().value_or(0);
    snapshot.inlineboundx = paragraph.inlineboundx().value_or(0);
    snapshot.inlineboundwidth = paragraph.inlineboundwidth().value_or(0);
    snapshot.inlineboundheight = paragraph.inlineboundheight().value_or(0);
    snapshot.inlineObjectID = paragraph.inlineObjectID().value_or(QString(""));
    snapshot.recordName = paragraph.recordName().value_or(QString(""));
    return snapshot;
}

ITextDragItem::Encoded ITextDragItem::encode() const
{
    QJsonArray array;
    for (const TParagraphCodable &snapshot : paragraphs) {
        // JSON can express neither NaN nor infinity, and readFloat would refuse what came out
        // instead. The whole document fails before the bad value is written.
        for (const float bound : {snapshot.inlineboundx, snapshot.inlineboundwidth, snapshot.inlineboundheight}) {
            if (!std::isfinite(bound))
                return {std::nullopt, QStringLiteral("An inline bound of a dragged paragraph is not a finite number.")};
        }
        QJsonObject object;
        // Base64 is plain ASCII, so the Latin-1 conversions here and in readSnapshot lose nothing.
        object.insert(kTextKey, snapshot.textData ? QJsonValue(QString::fromLatin1(snapshot.textData->toBase64()))
                                                  : QJsonValue(QJsonValue::Null));
        object.insert(kRecordNameKey, snapshot.recordName.isNull() ? QString("") : snapshot.recordName);
        object.insert(kIndentLevelKey, snapshot.indentLevel);
        object.insert(kIsExpandedKey, snapshot.isExpanded);
        object.insert(kToggleTypeKey, snapshot.toggleType);
        object.insert(kParagraphTypeKey, snapshot.paragraphType);
        object.insert(kInlineObjectIDKey, snapshot.inlineObjectID.isNull() ? QString("") : snapshot.inlineObjectID);
        // Widening a float to a double is exact, so readFloat gets the same float back.
        object.insert(kInlineBoundXKey, double(snapshot.inlineboundx));
        object.insert(kInlineBoundWidthKey, double(snapshot.inlineboundwidth));
        object.insert(kInlineBoundHeightKey, double(snapshot.inlineboundheight));
        array.append(object);
    }
    return {QJsonDocument(array).toJson(QJsonDocument::Compact), {}};
}

// The size is tested before parsing and the element count before any snapshot is built, so
// oversized input costs little. An empty array is valid and gives an item with no paragraphs. If
// the third of three objects is bad, the two already read are dropped with the local item.
DecodedDragItem ITextDragItem::decode(const QByteArray &data)
{
    if (data.size() > kMaximumDataSize)
        return {std::nullopt, QStringLiteral("The dragged paragraphs are too large.")};
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isArray())
        return {std::nullopt, QStringLiteral("The dragged paragraphs are not a list.")};
    const QJsonArray array = document.array();
    if (array.size() > kMaximumParagraphs)
        return {std::nullopt, QStringLiteral("Too many dragged paragraphs.")};
    ITextDragItem item;
    for (const QJsonValue &value : array) {
        if (!value.isObject())
            return {std::nullopt, QStringLiteral("A dragged paragraph is not an object.")};
        QString error;
        auto snapshot = readSnapshot(value.toObject(), error);
        if (!snapshot)
            return {std::nullopt, error};
        item.paragraphs.append(*snapshot);
    }
    return {item, {}};
}

// This looks at the offered type only, not at the bytes, so readFrom can still fail after a true
// answer.
bool ITextDragItem::canHandle(const QMimeData &data)
{
    return data.hasFormat(QString::fromLatin1(kTypeIdentifier));
}

// Encoding comes first, so a failure leaves the mime data as it was.
bool ITextDragItem::writeTo(QMimeData &data) const
{
    const Encoded encoded = encode();
    if (!encoded.data)
        return false;
    data.setData(QString::fromLatin1(kTypeIdentifier), *encoded.data);
    return true;
}

DecodedDragItem ITextDragItem::readFrom(const QMimeData &data)
{
    if (!canHandle(data))
        return {std::nullopt, QStringLiteral("No dragged paragraphs.")};
    return decode(data.data(QString::fromLatin1(kTypeIdentifier)));
}

}  // namespace textnotes

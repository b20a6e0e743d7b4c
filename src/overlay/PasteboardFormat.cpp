/*
 * Turns copied objects into one archive payload and back. Encoding writes what it is given without
 * checks, while decoding goes from cheap checks to detailed ones: size, archive, root dictionary,
 * format, version, then entry by entry. The first failure ends it with an error whose text names
 * the reason, so a caller gets either the whole list or none of it.
 */
#include "overlay/PasteboardFormat.h"

#include "platform/foundation/archive/ArchiveCodec.h"

namespace overlay {

using foundation::ArchiveArray;
using foundation::ArchiveDictionary;
using foundation::ArchiveValue;

namespace {

const QString kFormatKey = QStringLiteral("format");
const QString kVersionKey = QStringLiteral("version");
const QString kObjectsKey = QStringLiteral("objects");
const QString kFormatName = QStringLiteral("overlay-objects");

PasteboardError refuse(const QString &why)
{
    return {QStringLiteral("The pasteboard does not hold objects this program can paste (%1).").arg(why)};
}

}  // namespace

QByteArray encodePasteboard(const QList<PasteboardObject> &objects)
{
    ArchiveArray entries;
    for (const PasteboardObject &object : objects) {
        ArchiveDictionary entry;
        // These entry keys are spelled out here and again in decodePasteboard, so both places have
        // to change together.
        entry.insert(QStringLiteral("entity"), object.entity);
        entry.insert(QStringLiteral("recordName"), object.recordName);
        entry.insert(QStringLiteral("data"), object.data);
        entries.append(entry);
    }
    ArchiveDictionary root;
    root.insert(kFormatKey, kFormatName);
    root.insert(kVersionKey, kPasteboardVersion);
    root.insert(kObjectsKey, entries);
    return foundation::encodeArchive(root);
}

std::variant<QList<PasteboardObject>, PasteboardError> decodePasteboard(const QByteArray &payload)
{
    if (payload.isEmpty())
        return refuse(QStringLiteral("no data"));
    // Checked before decoding, so that an oversized payload is never parsed.
    if (payload.size() > kMaxPasteboardPayloadBytes)
        return refuse(QStringLiteral("too large"));
    // The registry stays empty, so the decoder is given no class from which to build a typed
    // object out of outside data.
    static const foundation::ArchiveRegistry noClasses;
    auto decoded = foundation::decodeArchive(payload, noClasses);
    if (!decoded)
        return refuse(decoded.error().message);
    if (!decoded->isDictionary())
        return refuse(QStringLiteral("not a dictionary"));
    const ArchiveDictionary root = decoded->toDictionary();
    if (root.value(kFormatKey).toString() != kFormatName || !root.value(kFormatKey).isString())
        return refuse(QStringLiteral("unknown format"));
    const ArchiveValue version = root.value(kVersionKey);
    if (!version.isInteger() || version.toInteger() < 1)
        return refuse(QStringLiteral("no version"));
    // With kPasteboardVersion at 1, a payload of version 0 fails the check above and one of
    // version 2 fails here.
    if (version.toInteger() > kPasteboardVersion)
        return refuse(QStringLiteral("written by a newer version"));
    const ArchiveValue objects = root.value(kObjectsKey);
    if (!objects.isArray())
        return refuse(QStringLiteral("no objects"));
    const ArchiveArray entries = objects.toArray();
    if (entries.size() > kMaxPasteboardObjects)
        return refuse(QStringLiteral("too many objects"));
    QList<PasteboardObject> result;
    // A bad entry discards those already read, so nothing is pasted in part.
    for (const ArchiveValue &value : entries) {
        if (!value.isDictionary())
            return refuse(QStringLiteral("an object is not a dictionary"));
        const ArchiveDictionary entry = value.toDictionary();
        const ArchiveValue entity = entry.value(QStringLiteral("entity"));
        const ArchiveValue name = entry.value(QStringLiteral("recordName"));
        const ArchiveValue data = entry.value(QStringLiteral("data"));
        if (!entity.isString() ||
            (entity.toString() != QLatin1String("Annotation") && entity.toString() != QLatin1String("AnnotationGroup")))
            return refuse(QStringLiteral("an object of an unknown kind"));
        // The name has to be a string but may be empty, since it serves only to reconnect
        // connectors; the data may not be empty.
        if (!name.isString() || !data.isBytes() || data.toBytes().isEmpty())
            return refuse(QStringLiteral("an object without data"));
        result.append({entity.toString(), name.toString(), data.toBytes()});
    }
    return result;
}

}  // namespace overlay

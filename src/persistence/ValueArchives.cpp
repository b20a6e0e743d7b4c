/*
 * Packs maps and lists of byte arrays into archives and unpacks them again. The writers wrap each
 * byte array in an archive value, collect these under one root and encode it. The readers decode,
 * check the kind of the root, then check each value while copying it out. They give either the
 * complete container or an error, so a caller gets no partly filled result.
 */
#include "persistence/ValueArchives.h"

#include "platform/foundation/archive/ArchiveCodec.h"
#include "platform/foundation/archive/ArchiveRegistry.h"

namespace persistence {

namespace {

using foundation::ArchiveError;
using foundation::ArchiveResult;
using foundation::ArchiveValue;

// Data archives hold no typed objects, so an empty registry reads them.
ArchiveResult<ArchiveValue> decodePlain(const QByteArray &archive)
{
    // Built on the first call and shared by later ones; being const, it keeps no trace of an
    // archive it helped to read.
    static const foundation::ArchiveRegistry noClasses;
    return foundation::decodeArchive(archive, noClasses);
}

}  // namespace

QByteArray archiveObject(const foundation::ArchiveValue &value)
{
    return foundation::encodeArchive(value);
}

QByteArray archiveDataDictionary(const DataDictionary &dictionary)
{
    foundation::ArchiveDictionary root;
    for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it) {
        root.insert(it.key(), ArchiveValue(it.value()));
    }
    return foundation::encodeArchive(root);
}

QByteArray archiveDataArray(const DataArray &array)
{
    foundation::ArchiveArray root;
    root.reserve(array.size());
    for (const QByteArray &data : array) {
        root.append(ArchiveValue(data));
    }
    return foundation::encodeArchive(root);
}

ArchiveResult<DataDictionary> unarchiveDataDictionary(const QByteArray &archive)
{
    ArchiveResult<ArchiveValue> decoded = decodePlain(archive);
    if (!decoded) {
        // A decoding failure is passed on with the codec's own error; the errors made below are
        // for archives that decode but hold the wrong kind of value.
        return decoded.error();
    }
    if (!decoded->isDictionary()) {
        return ArchiveError{QStringLiteral("expected a dictionary of data, found %1")
                                .arg(foundation::archiveTypeName(decoded->type()))};
    }
    DataDictionary dictionary;
    // Held in a local so that both iterators of the loop come from the same container.
    const foundation::ArchiveDictionary root = decoded->toDictionary();
    for (auto it = root.cbegin(); it != root.cend(); ++it) {
        if (!it.value().isBytes()) {
            // Both texts go into a single arg call, so a key that itself contains "%2" is not
            // mistaken for a place marker.
            return ArchiveError{QStringLiteral("the value of \"%1\" is %2, not data")
                                    .arg(it.key(), foundation::archiveTypeName(it.value().type()))};
        }
        dictionary.insert(it.key(), it.value().toBytes());
    }
    return dictionary;
}

ArchiveResult<DataArray> unarchiveDataArray(const QByteArray &archive)
{
    ArchiveResult<ArchiveValue> decoded = decodePlain(archive);
    if (!decoded) {
        return decoded.error();
    }
    if (!decoded->isArray()) {
        return ArchiveError{QStringLiteral("expected an array of data, found %1")
                                .arg(foundation::archiveTypeName(decoded->type()))};
    }
    DataArray array;
    const foundation::ArchiveArray root = decoded->toArray();
    array.reserve(root.size());
    for (qsizetype i = 0; i < root.size(); ++i) {
        if (!root[i].isBytes()) {
            // The index counts from 0. Chaining the calls works here because the number filled in
            // first cannot contain a place marker.
            return ArchiveError{QStringLiteral("element %1 is %2, not data")
                                    .arg(i)
                                    .arg(foundation::archiveTypeName(root[i].type()))};
        }
        array.append(root[i].toBytes());
    }
    return array;
}

}  // namespace persistence

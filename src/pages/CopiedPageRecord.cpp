/*
 * Packs a copied page into a byte archive and unpacks it again, refusing malformed input as a
 * whole. The two lists are archives of their own, nested as bytes in the outer dictionary, so
 * reading them takes a second unarchiving step. The helpers recordFloat and recordList check the
 * types and differ on a missing key; decode hands out a record only when none of its checks has
 * failed.
 */
#include "pages/CopiedPageRecord.h"

#include "persistence/ValueArchives.h"
#include "platform/foundation/archive/ArchiveCodec.h"
#include "platform/foundation/archive/ArchiveRegistry.h"

#include <cmath>

namespace pages {

namespace {

// Writing and reading share these keys. A renamed list key would make earlier records unreadable,
// while a renamed float key would quietly read them as 0.
const QString kPdfPageKey = QStringLiteral("pdfpage");
const QString kGroupsKey = QStringLiteral("annotationgroups");
const QString kAnnotationsKey = QStringLiteral("annotations");
const QString kPageYKey = QStringLiteral("pagey");
const QString kPageOffsetKey = QStringLiteral("pageoffsetx");

std::optional<float> recordFloat(const foundation::ArchiveDictionary &root, const QString &key)
{
    const auto found = root.constFind(key);
    if (found == root.constEnd())
        return 0.f;
    if (!found->isNumber())
        return std::nullopt;
    const float value = found->toFloat();
    // The test is made on the float that will be stored, so neither NaN nor an infinity gets into
    // a record.
    return std::isfinite(value) ? std::optional<float>(value) : std::nullopt;
}

std::optional<QList<QByteArray>> recordList(const foundation::ArchiveDictionary &root, const QString &key)
{
    const auto found = root.constFind(key);
    // A missing list is an error even for a page without annotations, because encode writes both
    // lists when they are empty too.
    if (found == root.constEnd() || !found->isBytes())
        return std::nullopt;
    foundation::ArchiveResult<persistence::DataArray> list = persistence::unarchiveDataArray(found->toBytes());
    if (!list)
        return std::nullopt;
    return list.value();
}

}  // namespace

QByteArray CopiedPageRecord::encode() const
{
    foundation::ArchiveDictionary root;
    // The key is left out rather than written empty, so that decode can tell a note without a PDF
    // from one with empty data.
    if (pdfpage)
        root.insert(kPdfPageKey, *pdfpage);
    root.insert(kGroupsKey, persistence::archiveDataArray(annotationGroups));
    root.insert(kAnnotationsKey, persistence::archiveDataArray(annotations));
    root.insert(kPageYKey, pagey);
    root.insert(kPageOffsetKey, pageoffsetx);
    return persistence::archiveObject(root);
}

std::optional<CopiedPageRecord> CopiedPageRecord::decode(const QByteArray &data)
{
    // Nothing is registered here, as the record consists of plain values: bytes and numbers in a
    // dictionary.
    static const foundation::ArchiveRegistry noClasses;
    foundation::ArchiveResult<foundation::ArchiveValue> decoded = foundation::decodeArchive(data, noClasses);
    if (!decoded || !decoded->isDictionary())
        return std::nullopt;
    const foundation::ArchiveDictionary root = decoded->toDictionary();
    CopiedPageRecord record;
    if (const auto page = root.constFind(kPdfPageKey); page != root.constEnd()) {
        if (!page->isBytes())
            return std::nullopt;
        record.pdfpage = page->toBytes();
    }
    std::optional<QList<QByteArray>> groups = recordList(root, kGroupsKey);
    std::optional<QList<QByteArray>> annotations = recordList(root, kAnnotationsKey);
    std::optional<float> pagey = recordFloat(root, kPageYKey);
    std::optional<float> offset = recordFloat(root, kPageOffsetKey);
    if (!groups || !annotations || !pagey || !offset)
        return std::nullopt;
    record.annotationGroups = *groups;
    record.annotations = *annotations;
    record.pagey = *pagey;
    record.pageoffsetx = *offset;
    return record;
}

}  // namespace pages

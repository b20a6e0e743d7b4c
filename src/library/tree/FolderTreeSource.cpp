#include "library/tree/FolderTreeSource.h"

#include "persistence/entities/LibraryEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/library/LibraryQueries.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"

#include <QDebug>

#include <QHash>
#include <QSet>
#include <QUuid>

namespace librarytree {

namespace {

const TreeItem *findIn(const std::vector<TreeItem> &items, const QString &identifier)
{
    for (const auto &item : items) {
        if (item.identifier == identifier)
            return &item;
        if (const TreeItem *found = findIn(item.items, identifier))
            return found;
    }
    return nullptr;
}

// The folders by the record name they are filed under (`parenttag`), each level by `order` descending,
// and the number of notes filed under each record name: two reads for the whole tree.
struct FiledFolders {
    QHash<QString, QList<std::shared_ptr<persistence::Folder>>> children;
    QHash<QString, int> noteCounts;
};

FiledFolders readFiled(store::ManagedObjectContext &context)
{
    FiledFolders filed;
    // Only what the rows show is read with the folders (their other attributes load when first used).
    store::FetchRequest<persistence::Folder> request;
    request.sortDescriptors = {{QStringLiteral("order"), false}};
    request.loadedAttributes = {QStringLiteral("recordName"), QStringLiteral("name"),      QStringLiteral("parenttag"),
                                QStringLiteral("order"),      QStringLiteral("icon_name"), QStringLiteral("icon_type"),
                                QStringLiteral("icon_color")};
    const auto folders = context.execute(request);
    if (!folders)
        qWarning().noquote() << QStringLiteral("Error fetching from CoreData: ") + folders.error().message;
    for (const auto &folder : folders ? folders.value() : QList<std::shared_ptr<persistence::Folder>>()) {
        if (const auto tag = folder->parenttag())
            filed.children[*tag].append(folder);
    }
    if (!context.parent() && !context.hasChanges()) {
        // A root context without changes sees what the stores hold: the stores count the notes of each
        // folder themselves, so no note is read.
        store::FetchRequest<persistence::Note> counts;
        counts.propertiesToFetch = {QStringLiteral("parenttag"), QString::fromLatin1(store::kCountProperty)};
        counts.propertiesToGroupBy = {QStringLiteral("parenttag")};
        if (const auto rows = context.executeForDictionaries(counts); rows.ok()) {
            for (const QVariantMap &row : rows.value()) {
                const QVariant tag = row.value(QStringLiteral("parenttag"));
                if (!tag.isNull())
                    filed.noteCounts[tag.toString()] += row.value(QString::fromLatin1(store::kCountProperty)).toInt();
            }
            return filed;
        }
    }
    for (const auto &note : persistence::fetchObjects<persistence::Note>(store::Predicate(), context, nullptr,
                                                                         {QStringLiteral("parenttag")})) {
        if (const auto tag = note->parenttag())
            ++filed.noteCounts[*tag];
    }
    return filed;
}

// Appends the folders filed under `parentTag`, depth first. `visited` ends a stored cycle: a folder met
// again is not shown a second time nor walked into.
void appendFolderItems(const FiledFolders &filed, const QString &parentTag, std::vector<TreeItem> &into,
                       QSet<QString> &visited)
{
    for (const auto &folder : filed.children.value(parentTag)) {
        const QString recordName = folder->recordName().value_or(QString());
        if (recordName == QLatin1String(persistence::kTrashRecordName) || recordName.isEmpty()
            || visited.contains(recordName))
            continue;
        visited.insert(recordName);
        TreeItem item;
        item.identifier = recordName;
        item.name = folder->name().value_or(QString());
        item.detail = QString::number(filed.noteCounts.value(recordName));
        item.folder = folder;
        appendFolderItems(filed, recordName, item.items, visited);
        into.push_back(std::move(item));
    }
}

}  // namespace

FolderTreeSource::FolderTreeSource()
{
    TreeItem allNotes{QString::fromLatin1(kAllNotesIdentifier), QStringLiteral("All Notes"), QStringLiteral("-1"), {}, {}};
    m_sections.push_back({QStringLiteral("Folders"), QStringLiteral("Folders"), {std::move(allNotes)}});
    m_sections.push_back({QStringLiteral("tag"), QStringLiteral("Tags"), {}});
}

void FolderTreeSource::rebuild(store::ManagedObjectContext &context)
{
    TreeSection folders{QStringLiteral("Folders"), QStringLiteral("Folders"), {}};
    folders.items.push_back({QString::fromLatin1(kAllNotesIdentifier), QStringLiteral("All Notes"),
                             QString::number(persistence::countNotesOutsideTrash(context)), {}, {}});
    QSet<QString> visited;
    appendFolderItems(readFiled(context), QString(), folders.items, visited);
    m_sections[0] = std::move(folders);
    if (m_selection && !find(*m_selection))
        m_selection.reset();
}

void FolderTreeSource::setTags(const std::vector<std::pair<QString, int>> &tags)
{
    // Tag rows get new identifiers at every refresh, so a selected tag row is not kept.
    std::vector<TreeItem> items;
    for (const auto &[name, count] : tags)
        items.push_back({QStringLiteral("tag.") + QUuid::createUuid().toString(QUuid::WithoutBraces), name,
                         QString::number(count), {}, {}});
    m_sections[1].items = std::move(items);
    if (m_selection && !find(*m_selection))
        m_selection.reset();
}

const TreeItem *FolderTreeSource::find(const QString &identifier) const
{
    for (const auto &section : m_sections) {
        if (const TreeItem *found = findIn(section.items, identifier))
            return found;
    }
    return nullptr;
}

bool FolderTreeSource::select(const QString &identifier)
{
    if (!find(identifier))
        return false;
    m_selection = identifier;
    return true;
}

}  // namespace librarytree

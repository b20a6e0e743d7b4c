/*
 * Builds a duplicate of a note by walking its live slice groups, annotation groups and text and
 * making a matching object for each in the note's own context. A one-shot NoteDuplicator creates
 * each copy, then lays the source's attributes over it with copyOnto. On the way it collects the
 * record names it has copied and the copies that refer to other records by name. Those references
 * are rewritten last, once the set of names is complete.
 */
#include "persistence/library/NoteDuplicate.h"

#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/DocumentEntities.h"
#include "persistence/entities/LibraryEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/entities/TextNoteEntities.h"
#include "persistence/library/AttributeCopy.h"
#include "persistence/manager/EntityFactories.h"
#include "platform/store/ManagedObjectContext.h"

#include <QSet>
#include <QUuid>

namespace persistence {

namespace {

// Keys the attribute copy leaves alone: the dates stay as set when the copy was made, and the
// record ID has to match the new record name. The owner name is not listed, so it goes over with
// the rest.
const QStringList kNotCopied{QStringLiteral("added"), QStringLiteral("lastUpdate"), QStringLiteral("recordID")};

// Tested at each level of the walk; a null pointer counts as not live, and a skipped object takes
// everything below it with it.
template <typename T> bool isLive(const std::shared_ptr<T> &object)
{
    return object && !object->isDeleted();
}

class NoteDuplicator {
public:
    NoteDuplicator(EntityFactories &factories, store::ManagedObjectContext &context, bool publicIdentifiers,
                   QString suffix)
        : m_factories(factories), m_context(context), m_public(publicIdentifiers), m_suffix(std::move(suffix))
    {
    }

    // The note comes first because the other copies hang from it. The renaming comes last because
    // a cover may name an object that a later step copies. Null when the factory makes no note.
    std::shared_ptr<Note> run(const Note &source, const std::shared_ptr<FolderGroup> &group)
    {
        auto copy = m_factories.createNote(group, m_context, m_public);
        if (!copy)
            return nullptr;
        copyOnto(source, *copy);
        copySlices(source, copy);
        copyAnnotations(source, copy);
        copyText(source, copy);
        renameCopiedReferences();
        return copy;
    }

private:
    // Every attribute but the kept ones; the record ID is made anew from the new record name.
    void copyOnto(const CoreObject &source, CoreObject &copy)
    {
        copyAttributeValues(source, copy, kNotCopied, m_suffix);
        // Has to follow the attribute copy, which puts the suffixed record name in place.
        if (m_public)
            copy.setRecordID(true);
        // Keeps the source's name, not the copy's, since references still hold source names when
        // they are looked up.
        if (const std::optional<QString> name = source.recordName())
            m_copiedNames.insert(*name);
    }

    void copySlices(const Note &source, const std::shared_ptr<Note> &copy)
    {
        for (const auto &sourceGroup : source.pdfgroups()) {
            if (!isLive(sourceGroup))
                continue;
            auto group = m_factories.availablePDFSliceGroup(copy, m_context, m_public, false);
            copyOnto(*sourceGroup, *group);
            for (const auto &slice : sourceGroup->pdfs()) {
                if (isLive(slice))
                    copyOnto(*slice, *m_factories.createPDFSlice(group, m_context, m_public));
            }
        }
    }

    void copyAnnotations(const Note &source, const std::shared_ptr<Note> &copy)
    {
        for (const auto &sourceGroup : source.annotationgroups()) {
            if (!isLive(sourceGroup))
                continue;
            auto group = m_factories.availableAnnotationGroup(copy, m_context, sourceGroup->isGroup().value_or(false),
                                                              m_public, false);
            copyOnto(*sourceGroup, *group);
            // Only noted here, because the covered object may not have been copied yet.
            if (sourceGroup->coveringObjectID())
                m_covers.append(group);
            for (const auto &annotation : sourceGroup->annotations()) {
                if (!isLive(annotation))
                    continue;
                auto annotationCopy = m_factories.createAnnotation(group, m_context, m_public);
                copyOnto(*annotation, *annotationCopy);
                renameConnectorEnds(*annotationCopy);
                // Set after copyOnto, which would otherwise leave the copy with the source's
                // token.
                annotationCopy->setImagetoken(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
            }
        }
    }

    // Adds the suffix without consulting m_copiedNames, so two joined annotations may be copied in
    // either order: with suffix "-2", an end naming "A1" becomes "A1-2", the name the copy of A1
    // gets. A missing or empty end stays as it is.
    void renameConnectorEnds(Annotation &copy) const
    {
        if (const auto end = copy.connector1recordname(); end && !end->isEmpty())
            copy.setConnector1recordname(*end + m_suffix);
        if (const auto end = copy.connector2recordname(); end && !end->isEmpty())
            copy.setConnector2recordname(*end + m_suffix);
    }

    void copyText(const Note &source, const std::shared_ptr<Note> &copy)
    {
        for (const auto &block : source.blocks()) {
            if (!isLive(block))
                continue;
            // Blocks are inserted directly, not through a factory, so their dates and parent are
            // set by hand; copyOnto does not supply the dates. A block that cannot be inserted is
            // left out with its columns.
            auto blockCopy = m_context.insertNewObject<TBlock>();
            if (!blockCopy)
                continue;
            const QDateTime now = QDateTime::currentDateTimeUtc();
            blockCopy->setAdded(now);
            blockCopy->setLastUpdate(now);
            blockCopy->setParent(copy);
            copyOnto(*block, *blockCopy);
            for (const auto &column : block->columns()) {
                if (!isLive(column))
                    continue;
                auto columnCopy = m_factories.createColumn(blockCopy);
                copyOnto(*column, *columnCopy);
                for (const auto &paragraphGroup : column->paragraphgroups()) {
                    if (!isLive(paragraphGroup))
                        continue;
                    auto groupCopy = m_factories.createParagraphGroup(columnCopy);
                    copyOnto(*paragraphGroup, *groupCopy);
                    for (const auto &paragraph : paragraphGroup->paragraphs()) {
                        if (!isLive(paragraph))
                            continue;
                        auto paragraphCopy = m_factories.createParagraph(groupCopy);
                        copyOnto(*paragraph, *paragraphCopy);
                        if (paragraphCopy->inlineObjectID())
                            m_inlineParagraphs.append(paragraphCopy);
                    }
                }
            }
        }
    }

    // Inline objects and covered objects are named by record name: a copy names the copy of its object,
    // so that editing the duplicate never reaches into the source note.
    void renameCopiedReferences()
    {
        // With suffix "-2", a paragraph naming "G1" is changed to "G1-2" only if G1 was copied;
        // otherwise no object was made under the suffixed name and the reference is left alone.
        for (const auto &paragraph : std::as_const(m_inlineParagraphs)) {
            if (const auto name = paragraph->inlineObjectID(); name && m_copiedNames.contains(*name))
                paragraph->setInlineObjectID(*name + m_suffix);
        }
        for (const auto &cover : std::as_const(m_covers)) {
            if (const auto name = cover->coveringObjectID(); name && m_copiedNames.contains(*name))
                cover->setCoveringObjectID(*name + m_suffix);
        }
    }

    EntityFactories &m_factories;
    store::ManagedObjectContext &m_context;
    bool m_public;
    QString m_suffix;
    QSet<QString> m_copiedNames;
    QList<std::shared_ptr<TParagraph>> m_inlineParagraphs;
    QList<std::shared_ptr<AnnotationGroup>> m_covers;
};

}  // namespace

std::shared_ptr<Note> duplicate(const Note &note, EntityFactories &factories, bool inFolderGroup,
                                bool publicIdentifiers, const QString &suffix)
{
    store::ManagedObjectContext *context = note.managedObjectContext();
    if (!context)
        return nullptr;
    std::shared_ptr<FolderGroup> group;
    if (inFolderGroup) {
        const std::shared_ptr<FolderGroup> sourceGroup = note.parent();
        // The folder is null both for a note without a group and for one whose group has no
        // folder.
        group = factories.availableFolderGroup(sourceGroup ? sourceGroup->parent() : nullptr, *context,
                                               publicIdentifiers);
    }
    return NoteDuplicator(factories, *context, publicIdentifiers, suffix).run(note, group);
}

}  // namespace persistence

#pragma once

#include <QList>
#include <QPair>
#include <QRectF>
#include <QString>

#include <optional>

namespace store {
class ManagedObjectContext;
}

namespace persistence {

class EntityFactories;
class History;

// Applies stored change rows to a context: backwards restores the previous values (undo), forwards the
// current ones (redo). Rows may come from other devices, so every entry is checked before it touches
// the context: only the recordable entities, record names of the form "Entity.name", the entity's own
// attribute names with values of the attribute's type, "parent" naming an object of the parent's
// entity, and the entity's child collection. Anything else is skipped and logged; the other entries
// still apply. Re-created containers get their recorded children back (annotation groups, slice groups,
// text blocks, columns, paragraph groups). Runs on the context's queue; saves nothing.
class HistoryApplier {
public:
    explicit HistoryApplier(EntityFactories &factories) : m_factories(factories) {}

    void applyHistory(const History &row, bool backwards, store::ManagedObjectContext &context);

    // (record name, action) of the entries about annotations, annotation groups and text blocks down to
    // paragraphs, in row order.
    static QList<QPair<QString, QString>> changedRecords(const History &row);
    // Where the annotation or annotation group stood before the row's change, from the previous values
    // of its first entry; nothing when the row does not record all four bounds as numbers.
    static std::optional<QRectF> changedAnnotationBounds(const History &row, const QString &recordName,
                                                         bool backwards);

private:
    EntityFactories &m_factories;
};

}  // namespace persistence

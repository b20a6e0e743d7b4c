#include "annotations/pdf/PageAnnotationImport.h"

#include "annotations/AnnotationBounds.h"
#include "annotations/AnnotationValues.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/manager/EntityFactories.h"

#include <QSet>
#include <QTransform>

namespace annotations {

namespace {

bool isTextMarkup(const QString &subtype)
{
    return subtype == QLatin1String("Highlight") || subtype == QLatin1String("Underline") ||
           subtype == QLatin1String("StrikeOut") || subtype == QLatin1String("Link");
}

QPolygonF mapped(const QTransform &transform, const QPolygonF &points)
{
    return transform.map(points);
}

}  // namespace

std::vector<pdf::Annotation> importPieces(const pdf::Annotation &annotation)
{
    std::vector<pdf::Annotation> pieces;
    if (isTextMarkup(annotation.subtype) && !annotation.quadPoints.empty()) {
        for (const QPolygonF &quad : annotation.quadPoints) {
            pdf::Annotation piece = annotation;
            piece.rect = quad.boundingRect();
            piece.quadPoints = {quad};
            pieces.push_back(std::move(piece));
        }
        return pieces;
    }
    if (annotation.subtype == QLatin1String("Ink")) {
        const double margin = annotation.borderWidth.value_or(1.0) / 2;
        for (const QPolygonF &path : annotation.inkList) {
            if (path.isEmpty())
                continue;
            pdf::Annotation piece = annotation;
            piece.rect = path.boundingRect().adjusted(-margin, -margin, margin, margin);
            piece.inkList = {path};
            pieces.push_back(std::move(piece));
        }
        if (!pieces.empty())
            return pieces;
    }
    pieces.push_back(annotation);
    return pieces;
}

pdf::Annotation uprightAnnotation(const pdf::Annotation &annotation, const pdf::PageGeometry &geometry)
{
    const QTransform t = geometry.uprightTransform();
    pdf::Annotation upright = annotation;
    if (!annotation.rect.isNull())
        upright.rect = t.mapRect(annotation.rect);
    for (QPolygonF &path : upright.inkList)
        path = mapped(t, path);
    for (QPolygonF &quad : upright.quadPoints)
        quad = mapped(t, quad);
    if (upright.line)
        upright.line = t.map(*upright.line);
    return upright;
}

namespace {

// Hands out the note's annotation groups for a page's records. The children of a group are counted
// once, when it is handed out first, and then kept: counting them for every record would scan every
// pending object of the context each time, which makes a crowded page quadratic. Once the factories had
// to make a new group, every group the note had was full, and each made since was filled here: further
// groups are made at once, without counting the full ones again (each count scans the pending objects,
// so asking after every full group would make a crowded page quadratic in its groups).
class GroupFiller {
public:
    GroupFiller(const std::shared_ptr<persistence::Note> &note, store::ManagedObjectContext &context,
                persistence::EntityFactories &factories, bool isPublic)
        : m_note(note), m_context(context), m_factories(factories), m_isPublic(isPublic)
    {
    }

    std::shared_ptr<persistence::AnnotationGroup> next()
    {
        if (!m_group || m_children >= persistence::kContainerCapacity) {
            if (m_madeOne) {
                m_group = m_factories.availableAnnotationGroup(m_note, m_context, false, m_isPublic, true);
                m_children = 0;
            } else {
                if (!m_known)
                    m_known = groupNames();
                m_group = m_factories.availableAnnotationGroup(m_note, m_context, false, m_isPublic, false);
                const std::optional<QString> name = m_group ? m_group->recordName() : std::nullopt;
                m_madeOne = m_group && (!name || !m_known->contains(*name));
                m_children = name && !m_madeOne ? persistence::countChildren(
                                                      *name, persistence::Annotation::entityName(), m_context)
                                                : 0;
            }
        }
        ++m_children;
        return m_group;
    }

private:
    // The record names of the note's groups as they are before this page's records.
    QSet<QString> groupNames() const
    {
        QSet<QString> names;
        if (!m_note || !m_note->recordName())
            return names;
        for (const auto &group : persistence::fetchObjects<persistence::AnnotationGroup>(
                 persistence::predicateFor(QStringLiteral("parent.recordName = %@"), {*m_note->recordName()}),
                 m_context)) {
            if (group->recordName())
                names.insert(*group->recordName());
        }
        return names;
    }

    std::shared_ptr<persistence::Note> m_note;
    store::ManagedObjectContext &m_context;
    persistence::EntityFactories &m_factories;
    bool m_isPublic;
    std::shared_ptr<persistence::AnnotationGroup> m_group;
    int m_children = 0;
    std::optional<QSet<QString>> m_known;
    bool m_madeOne = false;
};

}  // namespace

NotePagePlacement NotePagePlacement::of(const pdf::NoteLayout &layout, int index)
{
    const QRectF page = layout.pageRect(index);
    return {page.top(), page.left()};
}

pdf::Result<PageImport> importPageAnnotations(pdf::Document &document, int pageIndex,
                                              const NotePagePlacement &placement,
                                              const std::shared_ptr<persistence::Note> &note,
                                              store::ManagedObjectContext &context,
                                              persistence::EntityFactories &factories, bool isPublic,
                                              const std::weak_ptr<store::ManagedObjectContext> &mainContext)
{
    const pdf::Result<std::vector<pdf::Annotation>> annotations = document.annotations(pageIndex);
    if (!annotations)
        return annotations.error();
    // A page without annotations has nothing to place, and needs no geometry (a damaged page has none).
    if (annotations.value().empty())
        return PageImport{};
    const pdf::Result<pdf::PageGeometry> geometry = document.pageGeometry(pageIndex);
    if (!geometry)
        return geometry.error();

    const QSizeF shown = geometry.value().displayedMediaSize();
    const QRectF pageBox(QPointF(0, 0), shown);
    const PDFImportPage page{&document, pageIndex, geometry.value().rotation, mainContext};
    PageImport result;
    GroupFiller groups(note, context, factories, isPublic);
    for (const pdf::Annotation &stored : annotations.value()) {
        if (!(stored.rect.width() > 0 && stored.rect.height() > 0))
            continue;
        // What a viewer leaves off the screen (a form's hidden fields) stays in the file as it is, flags
        // and all: the page does not draw it, and the exports carry it over untouched.
        if (stored.hiddenOnScreen())
            continue;
        const pdf::Annotation annotation = uprightAnnotation(stored, geometry.value());
        if (!annotation.rect.intersects(pageBox))
            continue;
        std::vector<std::shared_ptr<persistence::Annotation>> records;
        bool takenOver = true;
        for (const pdf::Annotation &piece : importPieces(annotation)) {
            auto group = groups.next();
            auto record = factories.createAnnotation(group, context, isPublic);
            records.push_back(record);
            if (!importPDFAnnotation(*record, piece, placement.top, shown.height(), page)) {
                takenOver = false;
                break;
            }
            setBounds(*record, true, boundRect(*record).translated(placement.horizontalOffset, 0), mainContext);
        }
        if (!takenOver) {
            for (const auto &record : records)
                context.deleteObject(record);
            continue;
        }
        result.records.insert(result.records.end(), records.begin(), records.end());
        result.takenOver.push_back(stored.indexOnPage);
    }
    if (pdf::Result<void> removed = document.removeAnnotations(pageIndex, result.takenOver); !removed) {
        for (const auto &record : result.records)
            context.deleteObject(record);
        return removed.error();
    }
    return result;
}

}  // namespace annotations

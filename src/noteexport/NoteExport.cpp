#include "noteexport/NoteExport.h"

#include "noteexport/DrawOrder.h"

#include "annotations/AnnotationKinds.h"
#include "annotations/AnnotationValues.h"
#include "annotations/DrawInContext.h"
#include "annotations/InkRecords.h"
#include "annotations/PageDecoration.h"
#include "annotations/pdf/PDFAnnotationClasses.h"
#include "annotations/pdf/PDFAnnotationExport.h"
#include "forms/WidgetLayout.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"

#include <QDir>
#include <QPainter>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>


namespace noteexport {

namespace {

using persistence::Annotation;

// The range of tops that holds every object of any note.
constexpr float kLowestTop = -999999;
constexpr float kHighestTop = 99000000;

struct Page {
    pdf::PageGeometry geometry;
    QSizeF shown;
    double top = 0;
    double dx = 0;  // note x to page x
};

struct Item {
    std::shared_ptr<Annotation> record;
    QRectF rect;  // in note space
    bool captioned = false;
    bool flatten = false;
    bool markup = false;  // has no drawing of its own: always a PDF annotation
    bool done = false;
};

// Overlap with area, where an object without width or height still overlaps what it lies inside.
bool overlaps(const QRectF &a, const QRectF &b)
{
    return a.left() < b.right() && a.right() > b.left() && a.top() < b.bottom() && a.bottom() > b.top();
}

QList<std::shared_ptr<Annotation>> ungroupedAnnotations(const persistence::Note &note,
                                                        store::ManagedObjectContext &context)
{
    QList<std::shared_ptr<Annotation>> list = persistence::fetchSortedObjects<Annotation>(
        persistence::predicateFor(
            QStringLiteral("parent.parent.recordName == %@ AND (parent.isGroup == %@ || parent.isGroup == nil) "
                           "AND boundy1 >= %@ AND boundy1 <= %@"),
            {note.recordName().value_or(QString()), false, kLowestTop, kHighestTop}),
        store::SortDescriptor{QStringLiteral("order"), true}, context);
    stableSortBy<std::shared_ptr<Annotation>>(
        list, [](const std::shared_ptr<Annotation> &a, const std::shared_ptr<Annotation> &b) {
            return annotationDrawOrder(a, b);
        });
    return list;
}

// Where the live part of a captioned field sits, in note space: a button's box, a text field's value.
QRectF livePartOfCaptionedField(const Annotation &record, const QRectF &rect)
{
    const std::optional<double> fontSize = record.fontSize() ? std::optional<double>(*record.fontSize()) : std::nullopt;
    QRectF frame;
    if (record.widgetFieldType() == annotations::kinds::WidgetButton)
        frame = forms::buttonWidgetLayout(record.caption().value_or(QString()), record.fontName(), fontSize,
                                          record.locationOfText().value_or(0), rect.size())
                    .box;
    else
        frame = forms::captionedFieldLayout(record.fontName(), fontSize.value_or(12), record.caption(), rect.size()).value;
    return frame.translated(rect.topLeft());
}

std::optional<pdf::Annotation> extraLink(const Annotation &record, const pdf::Annotation &exported)
{
    if (record.type() == annotations::kinds::Link || !record.linkURL())
        return std::nullopt;
    const QUrl url(*record.linkURL(), QUrl::StrictMode);
    if (record.linkURL()->isEmpty() || !url.isValid())
        return std::nullopt;
    pdf::Annotation link;
    link.subtype = QStringLiteral("Link");
    link.rect = exported.rect;
    link.flags = exported.flags;
    link.action.kind = pdf::AnnotationAction::Kind::URI;
    link.action.uri = *record.linkURL();
    return link;
}

}  // namespace

QString exportFileName(const std::optional<QString> &noteName)
{
    QString name = noteName && !noteName->isEmpty() ? *noteName : QStringLiteral("share");
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    name.replace(QLatin1Char(':'), QLatin1Char('-'));
    return name + QStringLiteral(".pdf");
}

NoteExporter::NoteExporter(std::shared_ptr<store::ManagedObjectContext> parentContext,
                           const persistence::NotePDFStorage &storage, annotations::PageDecoration *decoration)
    : m_parentContext(std::move(parentContext)), m_storage(storage), m_decoration(decoration)
{
}

pdf::Result<pdf::Document> NoteExporter::pdfDocumentWithAnnotations(const persistence::Note &note, bool flattenAll,
                                                                      bool asImages) const
{
    store::ObjectID id;
    if (store::ManagedObjectContext *own = note.managedObjectContext())
        own->performAndWait([&] { id = note.objectID(); });
    auto context = store::ManagedObjectContext::create(store::ManagedObjectContext::ConcurrencyType::PrivateQueue,
                                                       m_parentContext);
    pdf::Result<pdf::Document> result =
        pdf::Error{pdf::Error::Code::InvalidArgument, QStringLiteral("The note has not been saved.")};
    context->performAndWait([&] {
        const auto found = context->objectWithID(id);
        const auto copy = std::dynamic_pointer_cast<persistence::Note>(found);
        if (copy)
            result = build(*copy, flattenAll, asImages);
    });
    return result;
}

pdf::Result<pdf::Document> NoteExporter::build(persistence::Note &note, bool flattenAll, bool asImages) const
{
    pdf::Result<pdf::Document> assembled = m_storage.pdfDocument(note);
    if (!assembled)
        return assembled.error();
    pdf::Document &document = assembled.value();
    if (pdf::Result<void> removed = document.removeAnnotationsAndFormFields(); !removed)
        return removed.error();

    std::vector<Page> pages;
    double widest = 0;
    for (int i = 0; i < document.pageCount(); ++i) {
        pdf::Result<pdf::PageGeometry> geometry = document.pageGeometry(i);
        if (!geometry)
            return geometry.error();
        Page page;
        page.geometry = geometry.value();
        page.shown = page.geometry.displayedMediaSize();
        page.top = pages.empty() ? 0 : pages.back().top + pages.back().shown.height();
        widest = std::max(widest, page.shown.width());
        pages.push_back(page);
    }
    for (Page &page : pages)
        page.dx = page.shown.width() * 0.5 - widest * 0.5;

    std::vector<Item> items;
    for (const std::shared_ptr<Annotation> &record : ungroupedAnnotations(note, *note.managedObjectContext())) {
        Item item;
        item.record = record;
        item.rect = annotations::boundRect(*record);
        item.captioned = annotations::isCaptionedFormField(*record);
        item.flatten = record->shouldFlatten().value_or(false);
        item.markup = annotations::markupAnnotationTypes().contains(record->type().value_or(QString()));
        items.push_back(std::move(item));
    }

    // Drawn into the pages: what reaches past its page, and what is to be flattened.
    for (int i = 0; i < int(pages.size()); ++i) {
        const Page &page = pages[size_t(i)];
        const QRectF band(0, page.top, page.shown.width(), page.shown.height());
        std::vector<Item *> drawn;
        for (Item &item : items) {
            const QRectF onPage = item.rect.translated(page.dx, 0);
            if (item.markup || !overlaps(onPage, band))
                continue;
            if (onPage.top() < band.top() || onPage.bottom() > band.bottom() || item.captioned || item.flatten ||
                flattenAll)
                drawn.push_back(&item);
        }
        if (drawn.empty())
            continue;
        const QByteArray drawing = annotations::onePageDrawing(page.shown, [&](QPainter &painter) {
            if (m_decoration) {
                painter.save();
                m_decoration->decoratePage(note, i, painter, page.shown);
                painter.restore();
            }
            for (Item *item : drawn) {
                painter.save();
                painter.translate(page.dx, 0);
                if (asImages) {
                    const annotations::RenderedImage rendered = annotations::renderedImage(*item->record);
                    if (!rendered.image.isNull())
                        painter.drawImage(rendered.rect.translated(0, -page.top), rendered.image);
                } else {
                    annotations::DrawOptions options;
                    options.pageOffset = page.top;
                    // A captioned field keeps only its caption here; its live part is a form field.
                    options.liveFields = item->captioned;
                    annotations::drawInContext(*item->record, painter, options);
                }
                painter.restore();
            }
        });
        if (pdf::Result<void> overlaid = document.overlayPage(i, drawing); !overlaid)
            return overlaid.error();
        for (Item *item : drawn) {
            if (!item->captioned)
                item->done = true;
        }
    }

    // The others become PDF annotations of the page that holds their top.
    for (int i = 0; i < int(pages.size()); ++i) {
        const Page &page = pages[size_t(i)];
        const annotations::PDFPagePlacement placement{page.dx, page.top, page.shown.height(), page.geometry};
        for (Item &item : items) {
            if (item.done || item.rect.top() < page.top || item.rect.top() >= page.top + page.shown.height())
                continue;
            std::optional<pdf::Annotation> exported = annotations::makePDFAnnotation(*item.record, document, placement);
            if (!exported)
                continue;
            if (std::optional<pdf::Annotation> link = extraLink(*item.record, *exported))
                (void)document.addAnnotation(i, *link);
            if (item.captioned)
                exported->rect = placement.toPage(livePartOfCaptionedField(*item.record, item.rect));
            // A record whose values cannot be written (a rectangle that is not finite) is left out.
            (void)document.addAnnotation(i, *exported);
        }
    }
    return std::move(assembled).value();
}

std::optional<QUrl> NoteExporter::exportPDF(const persistence::Note &note, bool flattenAll, bool asImages,
                                            const QString &folder) const
{
    pdf::Result<pdf::Document> document = pdfDocumentWithAnnotations(note, flattenAll, asImages);
    if (!document)
        return std::nullopt;
    std::optional<QString> name;
    if (store::ManagedObjectContext *own = note.managedObjectContext())
        own->performAndWait([&] { name = note.name(); });
    const QString directory =
        folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::CacheLocation) : folder;
    if (directory.isEmpty() || !QDir().mkpath(directory))
        return std::nullopt;
    const QString path = QDir(directory).filePath(exportFileName(name));
    // A new file of a unique name, renamed over the old one only once it is complete.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !document.value().writeTo(file).ok() || !file.commit())
        return std::nullopt;
    return QUrl::fromLocalFile(path);
}

}  // namespace noteexport

#include "annotations/pdf/AnnotationImport.h"

#include "annotations/AnnotationBounds.h"
#include "annotations/AnnotationKinds.h"
#include "annotations/AnnotationValues.h"
#include "annotations/ImageData.h"
#include "annotations/pdf/ActionImport.h"
#include "annotations/pdf/AppearanceImport.h"
#include "annotations/pdf/ShapeImport.h"
#include "annotations/pdf/WidgetImport.h"

#include "ink/StoredInk.h"
#include "ink/StrokeOutline.h"
#include "values/ColorStrings.h"
#include "platform/pdf/Document.h"
#include "platform/text/AttributedString.h"
#include "textboxes/TextBoxMetrics.h"

#include <algorithm>

namespace annotations {

namespace {

constexpr double kDefaultFontSize = 12;
constexpr double kDefaultInkWidth = 1;
constexpr double kStampScale = 1;

void setColor(persistence::Annotation &record, const pdf::Annotation &annotation)
{
    if (const std::optional<QString> color = importedColor(annotation))
        record.setColor(*color);
}

// Maps the annotation's page space into the note's: y turned downwards from the page's top.
QTransform pageToNote(double pageTop, double pageHeight)
{
    return QTransform(1, 0, 0, -1, 0, pageTop + pageHeight);
}

bool importFreeText(persistence::Annotation &record, const pdf::Annotation &annotation, const PDFImportPage &page)
{
    text::TextAttributes attributes;
    text::Font font;
    font.pointSize = kDefaultFontSize;
    if (const std::optional<pdf::DefaultAppearance> &da = annotation.defaultAppearance) {
        if (!da->fontName.isEmpty()) {
            font.family = da->fontName;
            if (da->fontSize > 0)
                font.pointSize = da->fontSize;
        }
        attributes.foregroundColor = da->color;
    }
    attributes.font = font;
    if (annotation.quadding != 0) {
        text::ParagraphStyle style;
        style.alignment = annotation.quadding == 1 ? text::TextAlignment::Center : text::TextAlignment::Right;
        attributes.paragraphStyle = style;
    }
    const double p = textboxes::freeTextBoxPadding;
    setBounds(record, false, boundRect(record).adjusted(-p, -p, p, p), page.mainContext);
    record.setContents(archivedAttributedText(text::AttributedString(annotation.contents, attributes)));
    return true;
}

bool importShape(persistence::Annotation &record, const pdf::Annotation &annotation, double pageTop,
                 double pageHeight)
{
    const std::optional<MyCustomShape> shape =
        customShapeFromPDFAnnotation(annotation, boundRect(record), pageToNote(pageTop, pageHeight));
    if (!shape)
        return false;
    setColor(record, annotation);
    record.setLinewidth(float(annotation.borderWidth.value_or(1.0)));
    if (annotation.interiorColor)
        record.setOverlaycolor(values::stringFromColor(*annotation.interiorColor));
    setCustomShape(record, *shape);
    return true;
}

bool importStamp(persistence::Annotation &record, const pdf::Annotation &annotation, const PDFImportPage &page)
{
    if (!page.document)
        return false;
    const QImage picture =
        pdfAnnotationAppearanceImage(*page.document, page.pageIndex, annotation, kStampScale, page.rotation,
                                     page.appearanceBudget);
    if (picture.isNull())
        return false;
    record.setType(kinds::Stamp);
    setImage(record, picture);
    // A picture cannot blend with the page under it: a stamp painting with a blend mode (a highlighter's
    // Multiply) also keeps its file's appearance, which the exports use while it keeps its size.
    if (!annotation.blendMode.isEmpty() && page.rotation == 0) {
        if (pdf::Result<QByteArray> copy = page.document->singleAnnotationBytes(page.pageIndex, annotation.indexOnPage))
            record.setPdfAnnotData(copy.value());
    }
    return true;
}

// A kind the records have no model for that draws itself (a note shown as its icon, a watermark, an
// attachment's pin): taken over as the picture its file draws, with the file's copy of it, so that both
// exports draw its own appearance while it keeps its size. Pop-ups are drawn by the viewer, not by
// their appearance, and stay out.
bool importOwnAppearance(persistence::Annotation &record, const pdf::Annotation &annotation,
                         const PDFImportPage &page)
{
    if (!page.document || !annotation.hasAppearanceStream || annotation.subtype == QLatin1String("Popup"))
        return false;
    if (!importStamp(record, annotation, page))
        return false;
    if (page.rotation == 0 && !record.pdfAnnotData()) {
        if (pdf::Result<QByteArray> copy = page.document->singleAnnotationBytes(page.pageIndex, annotation.indexOnPage))
            record.setPdfAnnotData(copy.value());
    }
    return true;
}

bool importInk(persistence::Annotation &record, const pdf::Annotation &annotation, const PDFImportPage &page)
{
    const auto path = std::find_if(annotation.inkList.begin(), annotation.inkList.end(),
                                   [](const QPolygonF &p) { return !p.isEmpty(); });
    if (path == annotation.inkList.end())
        return importStamp(record, annotation, page);

    const QList<ink::LinePoint> samples = inkSamples(annotation, *path);
    record.setType(kinds::BeautyInk);
    setColor(record, annotation);
    record.setOverlaycolor(record.color());
    record.setDrawpoints(ink::drawPointsFromSamples(samples));
    setBrushName(record, values::BrushName::Pen);
    record.setLinewidth(float(importedInkWidth(annotation)));
    record.setDrawpaths(ink::drawPathsFromOutline(ink::outlineListFromPoints(samples)));
    // A stroke cannot blend with the page under it either: ink painting with a blend mode (a
    // highlighter's Multiply) keeps its file's appearance, which the exports use while the stroke is
    // as it came in and was the annotation's only path.
    if (!annotation.blendMode.isEmpty() && page.rotation == 0 && page.document) {
        if (pdf::Result<QByteArray> copy = page.document->singleAnnotationBytes(page.pageIndex, annotation.indexOnPage))
            record.setPdfAnnotData(copy.value());
    }
    return true;
}

bool importLink(persistence::Annotation &record, const pdf::Annotation &annotation, const PDFImportPage &page)
{
    setColor(record, annotation);
    return importLinkAction(record, annotation.action, page.document != nullptr) == ActionImport::Written;
}

}  // namespace

std::optional<QString> importedColor(const pdf::Annotation &annotation)
{
    if (!annotation.color)
        return std::nullopt;
    // The colour keeps the annotation's /CA as its alpha: see-through highlights and highlighter ink
    // stay see-through (the export writes the alpha back as /CA).
    QColor color = *annotation.color;
    if (annotation.opacity)
        color.setAlphaF(float(color.alphaF() * *annotation.opacity));
    return values::stringFromColor(color);
}

double importedInkWidth(const pdf::Annotation &annotation)
{
    return annotation.borderWidth.value_or(kDefaultInkWidth);
}

QList<ink::LinePoint> inkSamples(const pdf::Annotation &annotation, const QPolygonF &path)
{
    const QRectF b = annotation.rect;
    const double width = importedInkWidth(annotation);
    QList<ink::LinePoint> samples;
    samples.reserve(path.size());
    for (const QPointF &point : path) {
        ink::LinePoint sample;
        // Relative to the record's top-left corner, y downwards.
        sample.x = sample.avx = point.x() - b.x();
        sample.y = sample.avy = b.height() - (point.y() - b.y());
        sample.size = sample.avsize = width;
        sample.opacity = 1;
        sample.azimuth = sample.avazimuth = QPointF(1, 0);
        sample.speed = 1;
        samples << sample;
    }
    return samples;
}

bool importPDFAnnotation(persistence::Annotation &record, const pdf::Annotation &annotation, double pageTop,
                         double pageHeight, const PDFImportPage &page)
{
    const QRectF b = annotation.rect;
    if (annotation.subtype.isEmpty() || !(b.width() > 0 && b.height() > 0) ||
        b.width() * b.height() > double(kMaximumImportPixels))
        return false;
    record.setType(QLatin1Char('/') + annotation.subtype);
    setBounds(record, false, QRectF(b.x(), pageTop + pageHeight - b.y() - b.height(), b.width(), b.height()),
              page.mainContext);

    const QString &subtype = annotation.subtype;
    if (subtype == QLatin1String("FreeText"))
        return importFreeText(record, annotation, page);
    if (subtype == QLatin1String("Square") || subtype == QLatin1String("Circle") || subtype == QLatin1String("Line"))
        return importShape(record, annotation, pageTop, pageHeight);
    if (subtype == QLatin1String("Highlight") || subtype == QLatin1String("Underline") ||
        subtype == QLatin1String("StrikeOut")) {
        // Markup without /C paints nothing in its file; the record's own default colour would cover
        // the text it marks.
        if (!annotation.color)
            record.setColor(values::stringFromColor(QColor(Qt::transparent)));
        setColor(record, annotation);
        return true;
    }
    if (subtype == QLatin1String("Link"))
        return importLink(record, annotation, page);
    if (subtype == QLatin1String("Ink"))
        return importInk(record, annotation, page);
    if (subtype == QLatin1String("Stamp"))
        return importStamp(record, annotation, page);
    if (subtype == QLatin1String("Widget"))
        return importWidget(record, annotation, page);
    return importOwnAppearance(record, annotation, page);
}

}  // namespace annotations

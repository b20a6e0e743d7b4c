/*
 * Compares a record with the annotation copy stored in its pdfAnnotData and, while the two still
 * agree, hands back the appearance drawn in that copy. Every query goes through fileAnnotation,
 * which parses the copy afresh and yields nothing unless the record has the expected kind and the
 * copy is one page with one annotation. The queries then test what matters for their kind: size,
 * value, state, caption, rotation or the stroke itself. A failed parse or a mismatch ends in an
 * empty result rather than an error, and the record is only read.
 */
#include "annotations/pdf/KeptWidgetAppearance.h"

#include "annotations/AnnotationKinds.h"
#include "annotations/AnnotationValues.h"
#include "annotations/pdf/AnnotationImport.h"
#include "annotations/pdf/PageAnnotationImport.h"
#include "ink/StoredInk.h"
#include "persistence/entities/AnnotationEntities.h"
#include "platform/pdf/Document.h"

#include <cmath>

namespace annotations {

namespace {

// Sizes within this many points count as unchanged (stored bounds are floats).
constexpr double kSizeTolerance = 0.5;

// Compares width and height but not position, so a record that was only moved still matches. A 100
// x 20 annotation matches a record of 100.4 x 20, but not one of 100.6 x 20.
bool keepsItsSize(const persistence::Annotation &record, const pdf::Annotation &annotation)
{
    const QRectF bounds = boundRect(record);
    return std::fabs(bounds.width() - annotation.rect.width()) <= kSizeTolerance &&
           std::fabs(bounds.height() - annotation.rect.height()) <= kSizeTolerance;
}

// Needs widget.widget to be set, which fileWidget guarantees. A missing caption or value in the
// record counts as an empty string, and fields of kind None or Unknown never match.
bool showsWhatTheFileShowed(const persistence::Annotation &record, const pdf::Annotation &widget)
{
    const pdf::WidgetField &field = *widget.widget;
    if (!keepsItsSize(record, widget))
        return false;
    switch (widgetFieldKind(field.fieldType)) {
    case WidgetFieldKind::Button:
        // A push button shows its label, whatever it sends.
        if (field.controlType == pdf::WidgetField::ControlType::PushButton)
            return record.caption().value_or(QString()) == field.caption;
        // A record without a stored state counts as -1, so it matches only a field whose own state
        // is -1.
        return record.buttonWidgetState().value_or(-1) == field.buttonState;
    case WidgetFieldKind::Text:
    case WidgetFieldKind::Choice:
        return record.widgetStringValue().value_or(QString()) == field.value;
    case WidgetFieldKind::None:
    case WidgetFieldKind::Unknown:
        return false;
    }
    return false;
}

// The one-page document of an annotation's copy and the annotation read from it.
struct FileAnnotation {
    // Kept beside the annotation because the appearance bytes are read from it later, by the
    // annotation's indexOnPage.
    pdf::Document document;
    pdf::Annotation annotation;
};

// The kind is that of the record, not of the annotation in the copy: ink records are asked for as
// BeautyInk although their copy holds a PDF ink annotation.
std::optional<FileAnnotation> fileAnnotation(const persistence::Annotation &record, AnnotationKind kind)
{
    const std::optional<QByteArray> copy = record.pdfAnnotData();
    if (!copy || copy->isEmpty() || annotationKind(record) != kind)
        return std::nullopt;
    pdf::Result<pdf::Document> document = pdf::Document::fromBytes(*copy, pdf::Document::Origin::OwnCopy);
    if (!document || document.value().pageCount() != 1)
        return std::nullopt;
    const pdf::Result<std::vector<pdf::Annotation>> annotations = document.value().annotations(0);
    // With exactly one annotation there is no doubt which one belongs to the record, and front()
    // below cannot meet an empty list.
    if (!annotations || annotations.value().size() != 1)
        return std::nullopt;
    // Callers dereference annotation.widget without a check of their own; this test is what allows
    // it.
    if (kind == AnnotationKind::Widget && !annotations.value().front().widget)
        return std::nullopt;
    return FileAnnotation{std::move(document.value()), annotations.value().front()};
}

std::optional<FileAnnotation> fileWidget(const persistence::Annotation &record)
{
    return fileAnnotation(record, AnnotationKind::Widget);
}

}  // namespace

// Neither value nor size is compared here, so the row is still given after the record was edited.
// The flag is tested first, which spares other records the parsing.
std::optional<int> fileListTopIndex(const persistence::Annotation &record)
{
    if (!record.isListChoice().value_or(false))
        return std::nullopt;
    const std::optional<FileAnnotation> file = fileWidget(record);
    return file ? file->annotation.widget->topIndex : std::nullopt;
}

bool pushButtonLabelChanged(const persistence::Annotation &record)
{
    const std::optional<FileAnnotation> file = fileWidget(record);
    return file && file->annotation.widget->controlType == pdf::WidgetField::ControlType::PushButton &&
           record.caption().value_or(QString()) != file->annotation.widget->caption;
}

// A selection of fewer than two rows gives an empty list, as the record's value already says as
// much. If the file chose "A" and "C" with the value "A", both are returned while the record's
// value is "A"; once it is "B", the result is empty.
QStringList fileListSelection(const persistence::Annotation &record)
{
    if (!record.isListChoice().value_or(false))
        return {};
    const std::optional<FileAnnotation> file = fileWidget(record);
    if (!file || file->annotation.widget->selection.size() < 2 ||
        record.widgetStringValue().value_or(QString()) != file->annotation.widget->value)
        return {};
    return file->annotation.widget->selection;
}

// The bytes are the file's drawing at its own size and angle, so a resized record, or one turned
// either way by more than 0.01, gets nothing.
std::optional<QByteArray> keptStampAppearance(const persistence::Annotation &record)
{
    const std::optional<FileAnnotation> file = fileAnnotation(record, AnnotationKind::Stamp);
    if (!file || !file->annotation.hasAppearanceStream || !keepsItsSize(record, file->annotation) ||
        std::fabs(rotationAngle(record)) > 0.01)
        return std::nullopt;
    pdf::Result<QByteArray> appearance = file->document.annotationAppearanceBytes(0, file->annotation.indexOnPage);
    if (!appearance)
        return std::nullopt;
    return appearance.value();
}

std::optional<KeptAppearance> keptInkAppearance(const persistence::Annotation &record)
{
    const std::optional<FileAnnotation> file = fileAnnotation(record, AnnotationKind::BeautyInk);
    if (!file || !file->annotation.hasAppearanceStream || std::fabs(rotationAngle(record)) > 0.01)
        return std::nullopt;
    const pdf::Annotation &ink = file->annotation;
    // The record was imported from a piece of the annotation; one made of several paths cannot be
    // drawn in part.
    const std::vector<pdf::Annotation> pieces = importPieces(ink);
    if (pieces.size() != 1 || pieces.front().inkList.size() != 1 || pieces.front().inkList.front().isEmpty())
        return std::nullopt;
    const pdf::Annotation &piece = pieces.front();
    // The points are checked by running the file's path through the same conversion the import
    // uses and comparing the results exactly. If inkSamples or drawPointsFromSamples gave other
    // output, strokes stored earlier would no longer match. The width gets a tolerance because the
    // record stores it as a float.
    if (!keepsItsSize(record, piece) || record.color() != importedColor(ink) || !record.linewidth() ||
        std::fabs(*record.linewidth() - importedInkWidth(ink)) > 0.01 ||
        record.drawpoints() != ink::drawPointsFromSamples(inkSamples(piece, piece.inkList.front())))
        return std::nullopt;
    pdf::Result<QByteArray> appearance = file->document.annotationAppearanceBytes(0, ink.indexOnPage);
    if (!appearance)
        return std::nullopt;
    // The annotation's rectangle where it lies around the piece's (page space is y up, note space y down).
    const QRectF bounds = boundRect(record);
    const QRectF a = ink.rect, p = piece.rect;
    // With y upwards, bottom() (y + height) is a rectangle's upper edge. For a = (10, 10, 100,
    // 50), p = (15, 20, 80, 30) and a record at (15, 700), x is 15 + (10 - 15) = 10 and y is 700 +
    // (50 - 60) = 690: the larger rectangle starts 5 to the left of the stroke's box and 10 above
    // it.
    const QRectF rect(bounds.x() + (a.x() - p.x()), bounds.y() + (p.bottom() - a.bottom()), a.width(), a.height());
    return KeptAppearance{appearance.value(), rect};
}

bool paintsWithMultiply(const persistence::Annotation &record)
{
    // Most records keep no copy: they are told apart before anything is parsed.
    if (annotationKind(record) != AnnotationKind::BeautyInk || !record.pdfAnnotData())
        return false;
    const std::optional<FileAnnotation> file = fileAnnotation(record, AnnotationKind::BeautyInk);
    return file && file->annotation.blendMode == QLatin1String("Multiply");
}

std::optional<QByteArray> keptWidgetAppearance(const persistence::Annotation &record)
{
    const std::optional<FileAnnotation> file = fileWidget(record);
    if (!file)
        return std::nullopt;
    const pdf::Annotation &widget = file->annotation;
    if (!widget.hasAppearanceStream || !showsWhatTheFileShowed(record, widget))
        return std::nullopt;
    pdf::Result<QByteArray> appearance = file->document.annotationAppearanceBytes(0, widget.indexOnPage);
    if (!appearance)
        return std::nullopt;
    return appearance.value();
}

std::optional<KeptStateAppearances> keptStateAppearances(const persistence::Annotation &record)
{
    const std::optional<FileAnnotation> file = fileWidget(record);
    if (!file)
        return std::nullopt;
    const pdf::Annotation &widget = file->annotation;
    const pdf::WidgetField &field = *widget.widget;
    const bool toggle = widgetFieldKind(field.fieldType) == WidgetFieldKind::Button &&
                        (field.controlType == pdf::WidgetField::ControlType::CheckBox ||
                         field.controlType == pdf::WidgetField::ControlType::RadioButton);
    // Without a name for the on state there is nothing to look its appearance up by.
    if (!toggle || field.onStateName.isEmpty() || !showsWhatTheFileShowed(record, widget))
        return std::nullopt;
    pdf::Result<QByteArray> on =
        file->document.annotationStateAppearanceBytes(0, widget.indexOnPage, field.onStateName);
    // The on state's name differs between files, while PDF fixes "Off" as the name of the other
    // state. Both must be found, so a caller never gets one state without the other.
    pdf::Result<QByteArray> off =
        file->document.annotationStateAppearanceBytes(0, widget.indexOnPage, QStringLiteral("Off"));
    if (!on || !off)
        return std::nullopt;
    return KeptStateAppearances{on.value(), off.value()};
}

}  // namespace annotations

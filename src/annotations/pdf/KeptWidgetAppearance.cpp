#include "annotations/pdf/KeptWidgetAppearance.h"

#include "annotations/AnnotationKinds.h"
#include "annotations/AnnotationValues.h"
#include "persistence/entities/AnnotationEntities.h"
#include "platform/pdf/Document.h"

#include <cmath>

namespace annotations {

namespace {

// Sizes within this many points count as unchanged (stored bounds are floats).
constexpr double kSizeTolerance = 0.5;

bool showsWhatTheFileShowed(const persistence::Annotation &record, const pdf::Annotation &widget)
{
    const pdf::WidgetField &field = *widget.widget;
    const QRectF bounds = boundRect(record);
    if (std::fabs(bounds.width() - widget.rect.width()) > kSizeTolerance ||
        std::fabs(bounds.height() - widget.rect.height()) > kSizeTolerance)
        return false;
    switch (widgetFieldKind(field.fieldType)) {
    case WidgetFieldKind::Button:
        if (field.controlType == pdf::WidgetField::ControlType::PushButton)
            return false;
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

// The one-page document of a widget's copy and the widget read from it.
struct FileWidget {
    pdf::Document document;
    pdf::Annotation widget;
};

std::optional<FileWidget> fileWidget(const persistence::Annotation &record)
{
    const std::optional<QByteArray> copy = record.pdfAnnotData();
    if (!copy || copy->isEmpty() || annotationKind(record) != AnnotationKind::Widget)
        return std::nullopt;
    pdf::Result<pdf::Document> document = pdf::Document::fromBytes(*copy);
    if (!document || document.value().pageCount() != 1)
        return std::nullopt;
    const pdf::Result<std::vector<pdf::Annotation>> annotations = document.value().annotations(0);
    if (!annotations || annotations.value().size() != 1 || !annotations.value().front().widget)
        return std::nullopt;
    return FileWidget{std::move(document.value()), annotations.value().front()};
}

}  // namespace

std::optional<int> fileListTopIndex(const persistence::Annotation &record)
{
    if (!record.isListChoice().value_or(false))
        return std::nullopt;
    const std::optional<FileWidget> file = fileWidget(record);
    return file ? file->widget.widget->topIndex : std::nullopt;
}

std::optional<QByteArray> keptWidgetAppearance(const persistence::Annotation &record)
{
    const std::optional<FileWidget> file = fileWidget(record);
    if (!file)
        return std::nullopt;
    const pdf::Annotation &widget = file->widget;
    if (!widget.hasAppearanceStream || !showsWhatTheFileShowed(record, widget))
        return std::nullopt;
    pdf::Result<QByteArray> appearance = file->document.annotationAppearanceBytes(0, widget.indexOnPage);
    if (!appearance)
        return std::nullopt;
    return appearance.value();
}

}  // namespace annotations

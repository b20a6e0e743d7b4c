#include "annotations/AnnotationKinds.h"

namespace annotations {

const QStringList &markupAnnotationTypes()
{
    static const QStringList list{kinds::Highlight, kinds::Underline, kinds::StrikeOut, kinds::Link};
    return list;
}

const QStringList &shapeAnnotationTypes()
{
    static const QStringList list{kinds::Square, kinds::RoundRect, kinds::Circle,
                                  kinds::Line,   kinds::Triangle,  kinds::Bubble};
    return list;
}

std::optional<PDFActionType> pdfActionTypeFromRawValue(const QString &raw)
{
    if (raw == QLatin1String("url"))
        return PDFActionType::Url;
    if (raw == QLatin1String("goto"))
        return PDFActionType::Goto;
    if (raw == QLatin1String("resetForm"))
        return PDFActionType::ResetForm;
    if (raw == QLatin1String("named"))
        return PDFActionType::Named;
    return std::nullopt;
}

int drawingOrderClass(const QString &type, std::optional<values::BrushName> brush)
{
    if (markupAnnotationTypes().contains(type))
        return 0;
    if (type == kinds::YoutubeVideo)
        return 1;
    if (type == kinds::BeautyInk && brush == values::BrushName::HighlighterMarker)
        return 2;
    if (type == kinds::Stamp)
        return 3;
    if (shapeAnnotationTypes().contains(type))
        return 4;
    if (type == kinds::BeautyInk)
        return 5;
    if (type == kinds::FreeText)
        return 6;
    return 4;
}

}  // namespace annotations

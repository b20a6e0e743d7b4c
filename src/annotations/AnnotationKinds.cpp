/*
 * Turns the stored strings and numbers of annotation records into enums, and answers questions
 * about a kind from one constant table. A type string is found by searching the rows; after that
 * the kind's own number is the row index, which is why typeString, isMarkupKind, isShapeKind and
 * drawingOrderClass can all go through kindRow. The overloads that take a record read the stored
 * field and hand it to the overload that decides. A value that is not recognised is an ordinary
 * result, Unknown or an empty optional, and not an error.
 */
#include "annotations/AnnotationKinds.h"

#include "annotations/AnnotationKindTable.h"
#include "annotations/KindDrawing.h"
#include "persistence/entities/AnnotationEntities.h"

#include <array>

namespace annotations {

namespace {

using K = AnnotationKind;
using E = PDFExportForm;
using H = HitOutline;

// kind, type, markup, shape, drawing class, unscaled on screen, rebuilt on reload, hit outline,
// PDF export, drawing, places itself, faded by opacity[, detached drawing]
constexpr std::array kRows{
    AnnotationKindRow{K::None, "", false, false, 4, false, false, H::Shape, E::Picture, nullptr, false, false},
    AnnotationKindRow{K::Unknown, "", false, false, 4, false, false, H::Shape, E::Picture, nullptr, false, false},
    AnnotationKindRow{K::Ink, "/Ink", false, false, 4, false, true, H::Shape, E::Picture, drawInkKind, false, true},
    AnnotationKindRow{K::BeautyInk, "/BeautyInk", false, false, 5, false, true, H::InkSamples, E::Picture,
                      drawBeautyInkKind, true, false, detachBeautyInkKind},
    AnnotationKindRow{K::Square, "/Square", false, true, 4, false, true, H::Shape, E::Square, drawShapeKind, false,
                      true},
    AnnotationKindRow{K::RoundRect, "/RoundRect", false, true, 4, false, true, H::Shape, E::Picture, drawShapeKind,
                      false, true},
    AnnotationKindRow{K::Circle, "/Circle", false, true, 4, false, true, H::Shape, E::Circle, drawShapeKind, false,
                      true},
    AnnotationKindRow{K::Line, "/Line", false, true, 4, false, true, H::Shape, E::Line, drawShapeKind, false, true},
    AnnotationKindRow{K::Triangle, "/Triangle", false, true, 4, false, true, H::Shape, E::Picture, drawShapeKind,
                      false, true},
    AnnotationKindRow{K::Bubble, "/Bubble", false, true, 4, false, true, H::Shape, E::Picture, drawShapeKind, false,
                      true},
    AnnotationKindRow{K::FreeText, "/FreeText", false, false, 6, true, false, H::Shape, E::FreeText,
                      drawFreeTextKind, false, false},
    AnnotationKindRow{K::Stamp, "/Stamp", false, false, 3, false, true, H::Shape, E::Picture, drawImageKind, false,
                      true},
    AnnotationKindRow{K::Widget, "/Widget", false, false, 4, false, true, H::Shape, E::Widget, drawWidgetKind,
                      false, false},
    AnnotationKindRow{K::CustomStamp, "/CustomStamp", false, false, 4, false, false, H::Shape, E::CustomStamp,
                      drawCustomStampKind, false, true},
    AnnotationKindRow{K::Highlight, "/Highlight", true, false, 0, false, false, H::Shape, E::Markup, nullptr, false,
                      false},
    AnnotationKindRow{K::Underline, "/Underline", true, false, 0, false, false, H::Shape, E::Markup, nullptr, false,
                      false},
    AnnotationKindRow{K::StrikeOut, "/StrikeOut", true, false, 0, false, false, H::Shape, E::Markup, nullptr, false,
                      false},
    AnnotationKindRow{K::Link, "/Link", true, false, 0, false, false, H::Shape, E::Markup, nullptr, false, false},
    AnnotationKindRow{K::Group, "/Group", false, false, 4, false, false, H::Shape, E::Picture, nullptr, false, false},
    AnnotationKindRow{K::YoutubeVideo, "/YoutubeVideo", false, false, 1, true, false, H::Shape, E::Picture, nullptr,
                      false, false},
};

// Runs at compile time. kindRow uses the kind's number as index without comparing row.kind, so two
// swapped rows would silently give one kind the drawing and export form of the other; here they
// stop the build.
constexpr bool rowsInEnumOrder()
{
    for (size_t i = 0; i < kRows.size(); ++i)
        if (size_t(kRows[i].kind) != i)
            return false;
    return true;
}
static_assert(rowsInEnumOrder(), "one row per kind, in the order of AnnotationKind");

}  // namespace

// The table has 20 rows, so the numbers 0 to 19 index it directly. Anything else gets the Unknown
// row, including a negative number, which becomes a huge size_t in the cast. The reference is to
// constant static data and stays valid for the whole run.
const AnnotationKindRow &kindRow(AnnotationKind kind)
{
    const auto index = size_t(kind);
    return index < kRows.size() ? kRows[index] : kRows[size_t(K::Unknown)];
}

// The match is exact and case sensitive: "/Square" gives Square, while "Square" and an empty
// string lack the slash and give Unknown without a search.
AnnotationKind annotationKind(const QString &type)
{
    if (!type.startsWith(QLatin1Char('/')))
        return K::Unknown;
    // Rows with an empty type string stand for no stored type, so they are passed over and can't
    // be the result of a match.
    for (const AnnotationKindRow &row : kRows)
        if (*row.type && type == QLatin1String(row.type))
            return row.kind;
    return K::Unknown;
}

// None arises only here, from a missing type; a type that is present but empty is Unknown.
AnnotationKind annotationKind(const std::optional<QString> &type)
{
    return type ? annotationKind(*type) : K::None;
}

AnnotationKind annotationKind(const persistence::Annotation &annotation)
{
    return annotationKind(annotation.type());
}

// Not a way back for Unknown: its string is empty, so writing the result to a record would lose
// the type it had stored.
QString typeString(AnnotationKind kind)
{
    return QString::fromLatin1(kindRow(kind).type);
}

bool isMarkupKind(AnnotationKind kind)
{
    return kindRow(kind).markup;
}

bool isShapeKind(AnnotationKind kind)
{
    return kindRow(kind).shape;
}

// A missing field type is None, while a string other than the three known ones, even an empty one,
// is Unknown. The strings carry the slash: "/Btn" is a button, "Btn" is not.
WidgetFieldKind widgetFieldKind(const std::optional<QString> &fieldType)
{
    if (!fieldType)
        return WidgetFieldKind::None;
    if (*fieldType == kinds::WidgetText)
        return WidgetFieldKind::Text;
    if (*fieldType == kinds::WidgetButton)
        return WidgetFieldKind::Button;
    if (*fieldType == kinds::WidgetChoice)
        return WidgetFieldKind::Choice;
    return WidgetFieldKind::Unknown;
}

WidgetFieldKind widgetFieldKind(const persistence::Annotation &annotation)
{
    return widgetFieldKind(annotation.widgetFieldType());
}

// A missing number is replaced by -1, which has no case, so it ends in the default branch just
// like an unexpected number such as 7.
WidgetControlType widgetControlType(std::optional<int> stored)
{
    switch (stored.value_or(-1)) {
    case 0:
        return WidgetControlType::PushButton;
    case 1:
        return WidgetControlType::RadioButton;
    case 2:
        return WidgetControlType::CheckBox;
    default:
        return WidgetControlType::Unknown;
    }
}

WidgetControlType widgetControlType(const persistence::Annotation &annotation)
{
    return widgetControlType(annotation.widgetControlType());
}

// The control number alone decides nothing: a text field that happens to store 1 is not a radio
// button, because its field kind is not Button.
bool isRadioButton(AnnotationKind kind, WidgetFieldKind field, WidgetControlType control)
{
    return kind == AnnotationKind::Widget && field == WidgetFieldKind::Button && control == WidgetControlType::RadioButton;
}

bool isRadioButton(const persistence::Annotation &annotation)
{
    return isRadioButton(annotationKind(annotation), widgetFieldKind(annotation), widgetControlType(annotation));
}

// Case matters: "resetForm" is recognised, "resetform" gives an empty optional, which the caller
// has to handle.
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

// The brush matters for BeautyInk alone. Highlighter ink gets 2 and so lies beneath images (3),
// shapes (4) and text boxes (6), whereas ink with another brush, or with none, takes 5 from its
// row and lies above images and shapes.
int drawingOrderClass(AnnotationKind kind, std::optional<values::BrushName> brush)
{
    if (kind == K::BeautyInk && brush == values::BrushName::HighlighterMarker)
        return 2;
    return kindRow(kind).drawingClass;
}

}  // namespace annotations

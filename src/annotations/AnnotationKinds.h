#pragma once

#include "values/BrushName.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace persistence {
class Annotation;
}

namespace annotations {

// The `type` strings of annotation records: PDF subtypes with a leading slash, and the system's own.
// They are stored and synced: code reads them once into an AnnotationKind and compares kinds.
namespace kinds {
inline const QString FreeText = QStringLiteral("/FreeText");
inline const QString Square = QStringLiteral("/Square");
inline const QString Circle = QStringLiteral("/Circle");
inline const QString Line = QStringLiteral("/Line");
inline const QString Highlight = QStringLiteral("/Highlight");
inline const QString Underline = QStringLiteral("/Underline");
inline const QString StrikeOut = QStringLiteral("/StrikeOut");
inline const QString Link = QStringLiteral("/Link");
inline const QString Stamp = QStringLiteral("/Stamp");
inline const QString Widget = QStringLiteral("/Widget");
inline const QString Ink = QStringLiteral("/Ink");
inline const QString BeautyInk = QStringLiteral("/BeautyInk");
inline const QString Bubble = QStringLiteral("/Bubble");
inline const QString RoundRect = QStringLiteral("/RoundRect");
inline const QString Triangle = QStringLiteral("/Triangle");
inline const QString Group = QStringLiteral("/Group");
inline const QString YoutubeVideo = QStringLiteral("/YoutubeVideo");
inline const QString CustomStamp = QStringLiteral("/CustomStamp");
// Widget field types.
inline const QString WidgetText = QStringLiteral("/Tx");
inline const QString WidgetButton = QStringLiteral("/Btn");
inline const QString WidgetChoice = QStringLiteral("/Ch");
}  // namespace kinds

// What a record is, read from its `type`. None: the record has no type. Unknown: a type this version
// does not know; the record keeps its stored string and is drawn and exported like no known kind.
enum class AnnotationKind {
    None,
    Unknown,
    Ink,        // a PDF ink annotation kept as it was: its outline stroked
    BeautyInk,  // a stroke drawn here (or imported ink): its closed outline filled
    Square,
    RoundRect,
    Circle,
    Line,
    Triangle,
    Bubble,
    FreeText,
    Stamp,  // an image
    Widget,
    CustomStamp,
    Highlight,
    Underline,
    StrikeOut,
    Link,
    Group,
    YoutubeVideo,
};

AnnotationKind annotationKind(const std::optional<QString> &type);
AnnotationKind annotationKind(const QString &type);
AnnotationKind annotationKind(const persistence::Annotation &annotation);
// The stored string of a known kind; empty for None and Unknown.
QString typeString(AnnotationKind kind);

// Highlight, Underline, StrikeOut, Link: the kinds that live with the PDF page.
bool isMarkupKind(AnnotationKind kind);
// Square, RoundRect, Circle, Line, Triangle, Bubble: records whose contents hold a shape model.
bool isShapeKind(AnnotationKind kind);

// The field type of a form field (`widgetFieldType`), read once like the record's type.
enum class WidgetFieldKind { None, Unknown, Text, Button, Choice };
WidgetFieldKind widgetFieldKind(const std::optional<QString> &fieldType);
WidgetFieldKind widgetFieldKind(const persistence::Annotation &annotation);
// The control of a button field (`widgetControlType`); a missing or other number is Unknown.
enum class WidgetControlType { Unknown = -1, PushButton = 0, RadioButton = 1, CheckBox = 2 };
WidgetControlType widgetControlType(std::optional<int> stored);
WidgetControlType widgetControlType(const persistence::Annotation &annotation);
// The one rule for a radio button: a form field of button type whose control is a radio button.
bool isRadioButton(AnnotationKind kind, WidgetFieldKind field, WidgetControlType control);
bool isRadioButton(const persistence::Annotation &annotation);

// The separator of the choices and values of a form field.
inline const QString kListSeparator = QStringLiteral("%#&$");

enum class PDFActionType { Url, Goto, ResetForm, Named };
std::optional<PDFActionType> pdfActionTypeFromRawValue(const QString &raw);

// The drawing class of a record, lowest drawn first: 0 markup, 1 video, 2 highlighter-marker ink,
// 3 images, 4 shapes and everything unnamed, 5 other ink, 6 text boxes.
int drawingOrderClass(AnnotationKind kind, std::optional<values::BrushName> brush);

}  // namespace annotations

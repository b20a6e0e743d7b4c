#pragma once

#include "values/BrushName.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace annotations {

// The `type` strings of annotation records: PDF subtypes with a leading slash, and the system's own.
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

// Highlight, Underline, StrikeOut, Link: the kinds that live with the PDF page.
const QStringList &markupAnnotationTypes();
// Square, RoundRect, Circle, Line, Triangle, Bubble.
const QStringList &shapeAnnotationTypes();

// The separator of the choices and values of a form field.
inline const QString kListSeparator = QStringLiteral("%#&$");

enum class PDFActionType { Url, Goto, ResetForm, Named };
std::optional<PDFActionType> pdfActionTypeFromRawValue(const QString &raw);

// The drawing class of a record, lowest drawn first: 0 markup, 1 video, 2 highlighter-marker ink,
// 3 images, 4 shapes and everything unnamed, 5 other ink, 6 text boxes.
int drawingOrderClass(const QString &type, std::optional<values::BrushName> brush);

}  // namespace annotations

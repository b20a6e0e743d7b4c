#include "annotations/pdf/PDFAnnotationExport.h"

#include "annotations/AnnotationKindTable.h"
#include "annotations/AnnotationKinds.h"
#include "annotations/AnnotationValues.h"
#include "annotations/DrawInContext.h"
#include "annotations/ImageData.h"
#include "annotations/pdf/ActionImport.h"
#include "annotations/pdf/PDFAnnotationClasses.h"
#include "annotations/pdf/ShapeImport.h"

#include "annotations/pdf/KeptWidgetAppearance.h"
#include "platform/text/PageTextDrawing.h"
#include "forms/WidgetLayout.h"
#include "values/ColorStrings.h"
#include "values/PointListStrings.h"
#include "persistence/TextHelpers.h"
#include "persistence/WebAddressHelpers.h"
#include "textboxes/TextBoxMetrics.h"
#include "values/RecordAngles.h"

#include <QPainter>
#include <QUrl>

#include <cmath>
#include <numbers>

namespace annotations {

namespace {

using persistence::Annotation;

// What the import takes from the font of a pop-up choice field.
constexpr double kPopUpFontReduction = 3;
constexpr int kReadOnlyFlag = 1 << 0;
constexpr int kMultilineFlag = 1 << 12;
constexpr int kPasswordFlag = 1 << 13;
constexpr int kNoToggleToOffFlag = 1 << 14;
constexpr int kComboFlag = 1 << 17;
constexpr int kCombFlag = 1 << 24;
constexpr int kRadiosInUnisonFlag = 1 << 25;

std::optional<QColor> colorOf(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    return values::colorFromString(*text);
}

QColor colorOr(const std::optional<QString> &text, const QColor &fallback)
{
    return colorOf(text).value_or(fallback);
}

// Clear colours are written as none.
std::optional<QColor> unlessClear(const std::optional<QColor> &color)
{
    if (color && color->alpha() == 0)
        return std::nullopt;
    return color;
}

QPointF firstPoint(const std::optional<QString> &list)
{
    const QList<QPointF> points = values::pointsFromListString(list.value_or(QString()));
    return points.isEmpty() ? QPointF() : points.first();
}

// A go-to a page of the document, or nothing.
std::optional<pdf::AnnotationAction> goToAction(const Annotation &record, const pdf::Document &document)
{
    const std::optional<int> page = record.linkPage();
    if (!page || *page < 0 || *page >= document.pageCount())
        return std::nullopt;
    pdf::AnnotationAction action;
    action.kind = pdf::AnnotationAction::Kind::GoTo;
    action.pageIndex = *page;
    action.point = firstPoint(record.linkPoint());
    return action;
}

std::optional<pdf::AnnotationAction> urlAction(const QString &text)
{
    const QUrl url(text);
    if (text.isEmpty() || !url.isValid())
        return std::nullopt;
    pdf::AnnotationAction action;
    action.kind = pdf::AnnotationAction::Kind::URI;
    action.uri = text;
    return action;
}

// Draws the record, as the page shows it, into a frame (PDF space, y upwards) standing for the note
// rectangle `noteRect`; `unturn` takes the record's own rotation back out. Highlighter ink that
// multiplied with its file's page still does, as in the drawn pages.
std::function<void(QPainter &, const QRectF &)> recordDrawing(const Annotation &record, const QRectF &noteRect,
                                                              bool unturn)
{
    DrawOptions options;
    options.multiply = paintsWithMultiply(record);
    return [&record, noteRect, unturn, options](QPainter &painter, const QRectF &frame) {
        painter.save();
        painter.translate(frame.left(), frame.top() + frame.height());
        painter.scale(frame.width() / noteRect.width(), -frame.height() / noteRect.height());
        painter.translate(-noteRect.topLeft());
        if (unturn) {
            const QPointF origin = boundRect(record).topLeft();
            painter.translate(origin);
            painter.rotate(-rotationAngle(record));
            painter.translate(-origin);
        }
        drawInContext(record, painter, options);
        painter.restore();
    };
}

pdf::Annotation freeText(const Annotation &record, const PDFPagePlacement &placement)
{
    const QRectF r = placement.toPage(boundRect(record));
    // The import grows a box by the padding on every side; this takes exactly that off again (keeping a
    // point of a box too small for it).
    const double p = textboxes::freeTextBoxPadding;
    const double dx = std::min(p, std::max(0.0, (r.width() - 1) / 2));
    const double dy = std::min(p, std::max(0.0, (r.height() - 1) / 2));
    IFreeTextAnnotation annotation(r.adjusted(dx, dy, -dx, -dy), QStringLiteral("FreeText"));
    annotation.page = placement.page;
    annotation.values.defaultAppearance = pdf::DefaultAppearance{QStringLiteral("Helvetica"), 12, QColor(Qt::black)};
    const text::AttributedString text = attributedTextFromData(record.contents());
    if (!text.isEmpty()) {
        const persistence::TextStyleAttributes style =
            persistence::textStyleAttributes(text, persistence::TextRange{0, text.length()});
        annotation.values.contents = text.string();
        annotation.values.defaultAppearance =
            pdf::DefaultAppearance{style.fontName.isEmpty() ? QStringLiteral("Helvetica") : style.fontName,
                                   style.fontSize > 0 ? style.fontSize : 12.0, style.color};
        annotation.values.quadding = (style.alignment & Qt::AlignHCenter) ? 1 : (style.alignment & Qt::AlignRight) ? 2 : 0;
    }
    return annotation.pdfAnnotation();
}

// Where the shape model draws a line's ends on the page (as drawInContext draws shapes), or the
// rectangle's diagonal when the record has no shape.
QLineF lineOnPage(const Annotation &record, const PDFPagePlacement &placement)
{
    const QRectF r = boundRect(record);
    QPointF start(r.left(), r.bottom()), end(r.right(), r.top());
    if (std::optional<MyCustomShape> shape = customShape(record); shape && shape->points.size() >= 2) {
        shape->buildPath();
        const QRectF drawn = shape->shapePath.boundingRect();
        QTransform t;
        t.translate(r.left(), r.top());
        t.rotate(values::recordRadians(rotationAngle(record)) * 180 / std::numbers::pi);
        t.scale(scaleX(record), scaleY(record));
        t.translate(-drawn.left(), -drawn.top());
        start = t.map(shape->points.first());
        end = t.map(shape->points.last());
    }
    return QLineF(placement.toPage(start), placement.toPage(end));
}

// The PDF line ending of a shape's line-end kind. Ends without a PDF name of their own go out as the
// one they look most like.
QString pdfLineEnding(int kind)
{
    switch (kind) {
    case 5:
        return QStringLiteral("ClosedArrow");
    case 7:
        return QStringLiteral("Butt");
    case 8:
        return QStringLiteral("Square");
    default:
        return lineEndingName(kind);
    }
}

pdf::Annotation shape(const Annotation &record, const QString &subtype, const PDFPagePlacement &placement)
{
    pdf::Annotation a;
    a.subtype = subtype;
    a.rect = placement.toPage(boundRect(record));
    a.color = colorOr(record.color(), Qt::black);
    a.borderWidth = record.linewidth().value_or(1.0f);
    a.interiorColor = unlessClear(colorOf(record.overlaycolor()));
    if (subtype == QLatin1String("Line")) {
        a.line = lineOnPage(record, placement);
        if (std::optional<MyCustomShape> model = customShape(record)) {
            a.lineEndingStart = pdfLineEnding(model->startType);
            a.lineEndingEnd = pdfLineEnding(model->endType);
        }
    }
    return a;
}

// A push button's caption over its background, as the field shows it.
std::function<void(QPainter &, const QRectF &)> pushButtonDrawing(const Annotation &record)
{
    return [&record](QPainter &painter, const QRectF &frame) {
        painter.save();
        painter.translate(frame.left(), frame.top() + frame.height());
        painter.scale(1, -1);
        const QRectF box(QPointF(0, 0), frame.size());
        if (const std::optional<QColor> background = colorOf(record.overlaycolor()))
            painter.fillRect(box, *background);
        const double border = record.linewidth().value_or(0);
        if (border > 0.3) {
            painter.setPen(QPen(Qt::black, border));
            painter.drawRect(box.adjusted(border / 2, border / 2, -border / 2, -border / 2));
        }
        const QFont font = forms::fieldFont(record.fontName(), record.fontSize() ? std::optional<double>(*record.fontSize())
                                                                              : std::nullopt);
        painter.setPen(colorOr(record.color(), Qt::black));
        text::drawPageText(painter, box, Qt::AlignCenter, record.caption().value_or(QString()), font);
        painter.restore();
    };
}

// The name a field is written under. A file's own fields keep their names, so that widgets of one field
// stay one field. Fields built in a note have none (text and choice fields) or one that every field of
// their kind shares ("CheckBox"), while each of them is a field of its own: written under one name they
// would be one field in the file, every widget showing one value. Those are named after their record.
QString exportedFieldName(const Annotation &record, bool checkBox)
{
    const QString name = record.fieldName().value_or(QString());
    if (!name.isEmpty() && !(checkBox && name == QLatin1String("CheckBox")))
        return name;
    const QString base = name.isEmpty() ? QStringLiteral("Field") : name;
    return base + QLatin1Char('_') + record.recordName().value_or(QString());
}

pdf::WidgetField widgetField(const Annotation &record)
{
    pdf::WidgetField field;
    field.fieldType = record.widgetFieldType().value_or(QString());
    field.controlType = pdf::WidgetField::ControlType(std::clamp(record.widgetControlType().value_or(-1), -1, 2));
    field.fullName = exportedFieldName(record, record.widgetFieldType() == kinds::WidgetButton &&
                                                   record.widgetControlType() == 2);
    field.value = record.widgetStringValue().value_or(QString());
    // A list box keeps every row its file chose while its value is the file's first.
    field.selection = fileListSelection(record);
    field.defaultValue = record.widgetDefaultStringValue().value_or(QString());
    if (const auto choices = record.choices())
        field.choices = choices->split(kListSeparator);
    field.exportValues = record.values() ? record.values()->split(kListSeparator) : field.choices;
    const WidgetFieldKind fieldKind = widgetFieldKind(field.fieldType);
    const bool button = fieldKind == WidgetFieldKind::Button;
    const bool radio = button && field.controlType == pdf::WidgetField::ControlType::RadioButton;
    int flags = 0;
    if (record.isReadOnly().value_or(false))
        flags |= kReadOnlyFlag;
    if (record.isMultiline().value_or(false))
        flags |= kMultilineFlag;
    if (record.isPasswordField().value_or(false))
        flags |= kPasswordFlag;
    if (fieldKind == WidgetFieldKind::Choice && !record.isListChoice().value_or(false))
        flags |= kComboFlag;
    if (radio && !record.allowsToggleToOff().value_or(false))
        flags |= kNoToggleToOffFlag;
    if (radio && record.radiosInUnison().value_or(false))
        flags |= kRadiosInUnisonFlag;
    if (record.hasComb().value_or(false))
        flags |= kCombFlag;
    field.fieldFlags = flags;
    if (radio)
        field.onStateName = record.buttonWidgetStateString().value_or(QString());
    field.buttonState = record.buttonWidgetState().value_or(-1);
    field.backgroundColor = unlessClear(colorOf(record.overlaycolor()));
    if (record.linewidth().value_or(0) > 0)
        field.borderColor = colorOr(record.color(), Qt::black);
    if (button && field.controlType == pdf::WidgetField::ControlType::PushButton)
        field.caption = record.caption().value_or(QString());
    if (const auto length = record.maximumLength(); length && *length > 0)
        field.maxLength = *length;
    return field;
}

std::optional<pdf::AnnotationAction> pushButtonAction(const Annotation &record, const pdf::Document &document)
{
    const std::optional<PDFActionType> type = pdfActionTypeFromRawValue(record.actionType().value_or(QString()));
    if (!type)
        return std::nullopt;
    pdf::AnnotationAction action;
    switch (*type) {
    case PDFActionType::Url:
        if (!record.linkURL())
            return std::nullopt;
        return urlAction(persistence::ensureURLScheme(*record.linkURL()));
    case PDFActionType::Goto:
        return goToAction(record, document);
    case PDFActionType::ResetForm:
        action.kind = pdf::AnnotationAction::Kind::ResetForm;
        return action;
    case PDFActionType::Named:
        action.name = namedActionName(record.pdfActionName().value_or(0));
        if (action.name.isEmpty())
            return std::nullopt;
        action.kind = pdf::AnnotationAction::Kind::Named;
        return action;
    }
    return std::nullopt;
}

pdf::Annotation widget(const Annotation &record, const pdf::Document &document, const PDFPagePlacement &placement)
{
    const QRectF r = placement.toPage(boundRect(record));
    if (!record.widgetFieldType()) {
        pdf::Annotation bare;
        bare.subtype = QStringLiteral("Widget");
        bare.rect = r;
        return bare;
    }
    const pdf::WidgetField field = widgetField(record);
    const WidgetFieldKind fieldKind = widgetFieldKind(field.fieldType);
    const bool pushButton =
        fieldKind == WidgetFieldKind::Button && field.controlType == pdf::WidgetField::ControlType::PushButton;
    IStampAnnotation annotation(r, QStringLiteral("Widget"));
    annotation.page = placement.page;
    if (pushButton) {
        // The picture from the file shows the file's label; a button given another is drawn anew.
        const QImage image =
            record.image() && !pushButtonLabelChanged(record) ? decodePicture(*record.image()) : QImage();
        if (!image.isNull())
            annotation.image = image;
        else
            annotation.drawing = pushButtonDrawing(record);
    }
    pdf::Annotation &values = annotation.values;
    values.widget = field;
    if (record.fontName() && record.fontSize()) {
        double size = *record.fontSize();
        if (fieldKind == WidgetFieldKind::Choice && !record.isListChoice().value_or(false))
            size += kPopUpFontReduction;  // the import lowers it by as much
        values.defaultAppearance = pdf::DefaultAppearance{*record.fontName(), size, colorOf(record.color())};
    } else if (const std::optional<QColor> color = colorOf(record.color())) {
        values.defaultAppearance = pdf::DefaultAppearance{QString(), 0, color};
    }
    // The colour goes into the default appearance only: the import reads /C first and the /DA colour
    // otherwise, so a /C here would appear from nowhere on the second export of a field without colour.
    if (const auto width = record.linewidth())
        values.borderWidth = *width;
    if (pushButton) {
        if (std::optional<pdf::AnnotationAction> action = pushButtonAction(record, document))
            values.action = *action;
        // A button with its file's label and size keeps the file's drawing, not a picture of it.
        if (std::optional<QByteArray> kept = keptWidgetAppearance(record)) {
            values.appearanceDrawing = *kept;
            return values;
        }
        return annotation.pdfAnnotation();
    }
    // Fields that still show what their file showed keep its appearance, check boxes and radio buttons
    // the file's drawing of each state, so that a viewer can switch them; the writer draws the others.
    if (fieldKind == WidgetFieldKind::Text || fieldKind == WidgetFieldKind::Choice) {
        if (std::optional<QByteArray> kept = keptWidgetAppearance(record))
            values.appearanceDrawing = *kept;
    } else if (std::optional<KeptStateAppearances> kept = keptStateAppearances(record)) {
        values.stateAppearances = pdf::StateAppearances{kept->on, kept->off};
    }
    return values;
}

pdf::Annotation customStamp(const Annotation &record, const PDFPagePlacement &placement)
{
    const QRectF noteRect = boundRect(record);
    IStampAnnotation annotation(placement.toPage(noteRect), QStringLiteral("Stamp"));
    annotation.page = placement.page;
    annotation.values.color = colorOr(record.color(), QColor::fromRgbF(50 / 255.0, 189 / 255.0, 7 / 255.0, 1));
    annotation.drawing = recordDrawing(record, noteRect, true);
    return annotation.pdfAnnotation();
}

pdf::Annotation markup(const Annotation &record, const QString &subtype, const pdf::Document &document,
                       const PDFPagePlacement &placement)
{
    pdf::Annotation a;
    a.subtype = subtype;
    const QRectF noteRect = boundRect(record);
    a.rect = placement.toPage(noteRect);
    a.color = colorOr(record.color(), Qt::black);
    if (subtype == QLatin1String("Link")) {
        if (const auto url = record.linkURL()) {
            if (std::optional<pdf::AnnotationAction> action = urlAction(*url))
                a.action = *action;
        } else if (std::optional<pdf::AnnotationAction> action = goToAction(record, document)) {
            a.action = *action;
        }
        return a;
    }
    // One line of text per record: its quadrilateral in reading order, as the page shows it.
    a.quadPoints = {QPolygonF({placement.toPage(noteRect.topLeft()), placement.toPage(noteRect.topRight()),
                               placement.toPage(noteRect.bottomLeft()), placement.toPage(noteRect.bottomRight())})};
    return a;
}

pdf::Annotation imageStamp(const Annotation &record, const PDFPagePlacement &placement)
{
    const QRectF r = boundRect(record);
    const double theta = values::recordRadians(rotationAngle(record));
    QPolygonF corners;
    for (const QPointF &c : {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()}) {
        const QPointF d = c - r.topLeft();
        corners << QPointF(r.x() + std::cos(theta) * d.x() - std::sin(theta) * d.y(),
                           r.y() + std::sin(theta) * d.x() + std::cos(theta) * d.y());
    }
    const double m = record.linewidth().value_or(0) * 0.5;
    const QRectF drawn = corners.boundingRect().adjusted(-m, -m, m, m);
    IStampAnnotation annotation(placement.toPage(drawn), QStringLiteral("Stamp"));
    annotation.page = placement.page;
    annotation.drawing = recordDrawing(record, drawn, false);
    return annotation.pdfAnnotation();
}

}  // namespace

PDFPagePlacement PDFPagePlacement::of(const pdf::NoteLayout &layout, int index)
{
    return {layout.noteToUserSpace(index), layout.geometry(index)};
}

std::optional<pdf::Annotation> makePDFAnnotation(const Annotation &record, const pdf::Document &document,
                                                 const PDFPagePlacement &placement)
{
    const AnnotationKind kind = annotationKind(record);
    if (kind == AnnotationKind::None)
        return std::nullopt;
    const QRectF r = boundRect(record);
    const bool unturned = std::fabs(record.rotateAngle().value_or(0.0f)) < 0.01f;
    std::optional<pdf::Annotation> result;
    switch (kindRow(kind).pdfExport) {
    case PDFExportForm::FreeText:
        result = unturned ? freeText(record, placement) : imageStamp(record, placement);
        break;
    case PDFExportForm::Square:
        result = unturned ? shape(record, QStringLiteral("Square"), placement) : imageStamp(record, placement);
        break;
    case PDFExportForm::Circle:
        result = std::fabs(r.width() - r.height()) < 0.01 ? shape(record, QStringLiteral("Circle"), placement)
                                                           : imageStamp(record, placement);
        break;
    case PDFExportForm::Line:
        result = shape(record, QStringLiteral("Line"), placement);
        break;
    case PDFExportForm::Widget:
        result = widget(record, document, placement);
        break;
    case PDFExportForm::CustomStamp:
        result = customStamp(record, placement);
        break;
    case PDFExportForm::Markup:
        result = markup(record, typeString(kind).mid(1), document, placement);
        break;
    case PDFExportForm::Picture:
        // A stamp or ink blending with its page keeps its file's appearance, which a picture cannot
        // replace.
        if (std::optional<QByteArray> kept = keptStampAppearance(record)) {
            pdf::Annotation stamp;
            stamp.subtype = QStringLiteral("Stamp");
            stamp.rect = placement.toPage(r);
            stamp.appearanceDrawing = *kept;
            result = stamp;
        } else if (std::optional<KeptAppearance> ink = keptInkAppearance(record)) {
            pdf::Annotation stamp;
            stamp.subtype = QStringLiteral("Stamp");
            stamp.rect = placement.toPage(ink->rect);
            stamp.appearanceDrawing = ink->drawing;
            result = stamp;
        } else {
            result = imageStamp(record, placement);
        }
        break;
    }
    result->flags = 1 << 2;  // printed
    return result;
}

std::optional<pdf::Annotation> makePDFAnnotation(const Annotation &record, const pdf::Document &document,
                                                 double xOffset, double pageTop, double pageHeight)
{
    // Only the page's height matters to an unturned page at the origin.
    pdf::PageGeometry unturned;
    unturned.mediaBox = QRectF(0, 0, 0, pageHeight);
    const QTransform noteToPage = pdf::NoteLayout::noteToUserSpace(QPointF(-xOffset, pageTop), unturned);
    return makePDFAnnotation(record, document, PDFPagePlacement{noteToPage, std::nullopt});
}

}  // namespace annotations

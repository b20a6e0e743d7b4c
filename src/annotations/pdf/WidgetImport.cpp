/*
 * Copies a form field onto a record in one pass: texts, flags, colours, font and border first,
 * then the kept appearance, and last the action, whose outcome decides the return value. Optional
 * values reach a setter only when there is something to store, while flags and alignment are
 * written each time. Push buttons with an appearance also get a picture, rendered and encoded by
 * the helpers here.
 */
#include "annotations/pdf/WidgetImport.h"

#include "annotations/AnnotationKinds.h"
#include "annotations/pdf/ActionImport.h"
#include "annotations/pdf/AppearanceImport.h"

#include "values/ColorStrings.h"
#include "platform/pdf/Document.h"

#include <QBuffer>

#include <algorithm>
#include <cmath>

namespace annotations {

namespace {

constexpr double kButtonPictureScale = 4;
// A pop-up menu shows its text this much smaller than the field's font.
constexpr float kMenuFontReduction = 3;
constexpr float kFieldDefaultFontSize = 12;

// An empty string skips the setter, so the attribute keeps what it had, and an empty value in the
// PDF ends up the same as a missing one.
void setText(persistence::Annotation &record, void (persistence::Annotation::*setter)(const std::optional<QString> &),
             const QString &value)
{
    if (!value.isEmpty())
        (record.*setter)(value);
}

QByteArray pngData(const QImage &image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    return data;
}

void importPushButtonPicture(persistence::Annotation &record, const pdf::Annotation &annotation,
                             const PDFImportPage &page)
{
    const double area = annotation.rect.width() * annotation.rect.height();
    // Pixels grow with the square of the scale: a button of 100 by 20 points at 4 makes 400 by 80,
    // or 32000 pixels. Where 4 is too much, the square root gives the scale that just meets the
    // limit, and 0.99 lowers the count to about 98% of it, which leaves room for rounding the
    // sides.
    const double scale = std::min(kButtonPictureScale, std::sqrt(double(kMaximumImportPixels) / area) * 0.99);
    const QImage picture = pdfAnnotationAppearanceImage(*page.document, page.pageIndex, annotation, scale, page.rotation);
    if (!picture.isNull()) {
        const QByteArray png = pngData(picture);
        if (!png.isEmpty())
            record.setImage(png);
    }
    // importPageAnnotations removes annotations only after its loop, so indexOnPage still finds
    // this button. A failed copy leaves pdfAnnotData unset and does not stop the import.
    if (pdf::Result<QByteArray> copy = page.document->singleAnnotationBytes(page.pageIndex, annotation.indexOnPage))
        record.setPdfAnnotData(copy.value());
}

}  // namespace

bool importWidget(persistence::Annotation &record, const pdf::Annotation &annotation, const PDFImportPage &page)
{
    const pdf::WidgetField field = annotation.widget.value_or(pdf::WidgetField());
    // /MK /CA is a push button's label; on check boxes and radio buttons it is the symbol character
    // of the mark ("4" a check, "l" a dot), never text to show.
    if (field.controlType == pdf::WidgetField::ControlType::PushButton)
        setText(record, &persistence::Annotation::setCaption, field.caption);
    record.setAlignment(annotation.quadding);
    setText(record, &persistence::Annotation::setWidgetFieldType, field.fieldType);
    record.setWidgetControlType(int(field.controlType));
    setText(record, &persistence::Annotation::setFieldName, field.fullName);
    setText(record, &persistence::Annotation::setWidgetStringValue, field.value);
    setText(record, &persistence::Annotation::setWidgetDefaultStringValue, field.defaultValue);
    record.setIsMultiline(field.isMultiline());
    setText(record, &persistence::Annotation::setChoices, field.choices.join(kListSeparator));
    setText(record, &persistence::Annotation::setValues, field.exportValues.join(kListSeparator));
    const bool choice = widgetFieldKind(field.fieldType) == WidgetFieldKind::Choice;
    record.setIsListChoice(choice && !field.isCombo());
    record.setIsPasswordField(field.isPassword());
    record.setAllowsToggleToOff(!field.noToggleToOff());
    record.setRadiosInUnison(field.radiosInUnison());
    record.setIsReadOnly(field.isReadOnly());
    record.setButtonWidgetState(field.buttonState);
    setText(record, &persistence::Annotation::setButtonWidgetStateString, field.onStateName);

    const std::optional<pdf::DefaultAppearance> &da = annotation.defaultAppearance;
    if (annotation.color)
        record.setColor(values::stringFromColor(*annotation.color));
    else if (da && da->color)
        record.setColor(values::stringFromColor(*da->color));
    if (field.backgroundColor)
        record.setOverlaycolor(values::stringFromColor(*field.backgroundColor));

    // A /DA size counts only together with a font name. A combo field of size 14 stores 11, and
    // one without a usable size stores 12 - 3 = 9; other fields without a size leave the attribute
    // unset.
    std::optional<float> fontSize;
    if (da && !da->fontName.isEmpty()) {
        record.setFontName(da->fontName);
        if (da->fontSize > 0)
            fontSize = float(da->fontSize);
    }
    if (choice && field.isCombo())
        fontSize = fontSize.value_or(kFieldDefaultFontSize) - kMenuFontReduction;
    if (fontSize)
        record.setFontSize(*fontSize);
    if (annotation.borderWidth)
        record.setLinewidth(float(*annotation.borderWidth));
    if (field.maxLength)
        record.setMaximumLength(*field.maxLength);
    record.setHasComb(field.hasComb());

    if (annotation.hasAppearanceStream && field.controlType == pdf::WidgetField::ControlType::PushButton &&
        page.document) {
        importPushButtonPicture(record, annotation, page);
    } else if ((annotation.hasAppearanceStream || field.selection.size() > 1) && page.document) {
        // The field's own appearance is kept for as long as its value is not changed
        // (keptWidgetAppearance); so is a list box's choice of several rows, of which the record keeps
        // the first as its value (fileListSelection).
        if (pdf::Result<QByteArray> copy = page.document->singleAnnotationBytes(page.pageIndex, annotation.indexOnPage))
            record.setPdfAnnotData(copy.value());
    }

    // The record is already filled here, so on false the caller has to discard it, as
    // importPageAnnotations does with the records of an annotation it does not take over.
    return importWidgetAction(record, annotation.action, page.document != nullptr) != ActionImport::Homeless;
}

}  // namespace annotations

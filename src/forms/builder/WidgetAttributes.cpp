/*
 * Maps between a stored widget annotation and the attribute dictionary the form builder works
 * with. Reading first settles the kind of field from its type and control type, then fills the
 * dictionary with a default for most values that are missing. Writing goes by kind: each one sets
 * only the annotation attributes that belong to it and leaves the others as they were. Some values
 * change shape on the way, such as a button's box style, which is kept as a border width, and
 * number or date choices, which are stored as a plain list.
 */
#include "forms/builder/WidgetAttributes.h"

#include "annotations/AnnotationKinds.h"
#include "forms/ChoiceLists.h"
#include "persistence/entities/AnnotationEntities.h"
#include "values/ColorStrings.h"

#include <cmath>

namespace forms::builder {

namespace {

using K = IFormAttributeKey;
using O = IFormBuildOptions;

std::optional<QColor> storedColor(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    return values::colorFromString(*text);
}

}  // namespace

IFormBuildOptions formBuildOptionForWidget(const persistence::Annotation &annotation)
{
    const std::optional<QString> type = annotation.widgetFieldType();
    if (type == annotations::kinds::WidgetButton) {
        // A button with no control type counts as 0 and so comes out as a push button.
        const int control = annotation.widgetControlType().value_or(0);
        if (control == 2)
            return O::checkbox;
        if (control == 1)
            return O::radio;
        return O::button;
    }
    if (type == annotations::kinds::WidgetChoice)
        return O::choicesgroup;
    return O::textInputBox;
}

FormAttributes formAttributesFromAnnotation(const persistence::Annotation &annotation, IFormBuildOptions option)
{
    FormAttributes a;
    a.set(K::fontName, annotation.fontName().value_or(QStringLiteral("Helvetica")));
    a.set(K::fontSize, double(annotation.fontSize().value_or(14.0f)));
    a.set(K::boxstyle, qint64(annotation.boxStyle().value_or(0)));
    if (option == O::button) {
        const std::optional<float> width = annotation.linewidth();
        // Replaces the box style set just above. A push button has no box style of its own in the
        // annotation, so it is told from the border: a width of 1 gives 0 (bordered), while 0, 0.5
        // (cut to 0) or no width gives 1. writeWidgetAttributes keeps to this by giving a new
        // button with box style 0 a width of 1.
        a.set(K::boxstyle, qint64(width && int(*width) > 0 ? 0 : 1));
    }
    a.set(K::multiLine, annotation.isMultiline().value_or(false));
    const int alignment = annotation.alignment().value_or(0);
    // Stored 1 is right and 2 is center; 0, a missing value or any other number reads as left.
    a.set(K::alignment, alignment == 1 ? TextAlignment::right : alignment == 2 ? TextAlignment::center
                                                                                : TextAlignment::left);
    QColor text = storedColor(annotation.color()).value_or(QColor(Qt::black));
    // Text is always opaque: any transparency in the stored colour is dropped.
    text.setAlphaF(1);
    a.set(K::textColor, text);
    a.set(K::includeText, annotation.includeText().value_or(true));
    a.set(K::limitCount, qint64(annotation.maximumLength().value_or(0)));
    a.set(K::hasComb, annotation.hasComb().value_or(false));
    if (const std::optional<QString> caption = annotation.caption())
        a.set(K::boxName, *caption);
    // A missing action type reads as a reset button. A stored text that actionTypeFromText does
    // not know leaves the key out of the dictionary.
    if (const std::optional<PDFActionType> action =
            actionTypeFromText(annotation.actionType().value_or(QStringLiteral("resetForm"))))
        a.set(K::actionType, *action);
    // Without a stored fill the background is fully transparent, not white.
    a.set(K::backgroundColor, storedColor(annotation.overlaycolor()).value_or(QColor::fromRgbF(0, 0, 0, 0)));
    if (const std::optional<QString> url = annotation.linkURL())
        a.set(K::url, *url);
    a.set(K::locationOfText, qint64(annotation.locationOfText().value_or(0)));
    // A radio button stands for one choice, its own caption; without a caption the list holds one
    // empty text.
    if (option == O::radio)
        a.set(K::choices, QStringList{annotation.caption().value_or(QString())});
    if (option == O::choicesgroup) {
        // The annotation holds only the finished list, not the range or date setting it was made
        // from. Style 2 makes a later write store that list again instead of working out new
        // choices.
        a.set(K::boxstyle, qint64(2));
        if (const std::optional<QString> choices = annotation.choices())
            a.set(K::choices, splitChoices(*choices));
    }
    return a;
}

void writeWidgetAttributes(IFormBuildOptions option, const std::optional<QString> &caption,
                           const std::optional<QString> &groupName, bool isNew, const FormAttributes &attributes,
                           persistence::Annotation &a)
{
    if (option == O::customstamp || option == O::watermark)
        return;
    namespace kinds = annotations::kinds;
    const bool text = option == O::textInputBox, button = option == O::button, check = option == O::checkbox,
               radio = option == O::radio, choice = option == O::choicesgroup;
    a.setWidgetFieldType(text ? kinds::WidgetText : choice ? kinds::WidgetChoice : kinds::WidgetButton);
    // The control type tells the three button kinds apart, with the numbers
    // formBuildOptionForWidget reads back. Text and choice fields get -1, as their field type
    // alone decides.
    a.setWidgetControlType(button ? 0 : radio ? 1 : check ? 2 : -1);
    // Radio buttons and choice fields take the caption passed in, even when there is none; the
    // other kinds take the dictionary's box name.
    if (radio || choice)
        a.setCaption(caption);
    else
        a.setCaption(attributes.text(K::boxName));
    if (button)
        a.setFieldName(QStringLiteral("Button"));
    else if (check)
        a.setFieldName(QStringLiteral("CheckBox"));
    else if (radio)
        a.setFieldName(groupName);
    if (text || button || choice)
        a.setFontName(attributes.text(K::fontName).value_or(QStringLiteral("Helvetica")));
    a.setFontSize(float(attributes.number(K::fontSize).value_or(14)));
    a.setColor(values::stringFromColor(attributes.color(K::textColor).value_or(QColor(Qt::black))));
    if (button || check) {
        const std::optional<QColor> background = attributes.color(K::backgroundColor);
        a.setOverlaycolor(background ? std::optional<QString>(values::stringFromColor(*background)) : std::nullopt);
    }
    const std::optional<qint64> boxstyle = attributes.integer(K::boxstyle);
    // Choice fields get the border on each write, the others only when new, so an edit leaves an
    // existing width alone. For text fields and buttons the style must be present and 0: a new
    // field with style 1, or with no style, gets no width here.
    if (((text || button) && isNew && boxstyle == 0) || ((check || radio) && isNew) || choice)
        a.setLinewidth(1.0f);
    if (text || radio)
        a.setBoxStyle(boxstyle ? std::optional<int>(int(*boxstyle)) : std::nullopt);
    if (text || button) {
        a.setIsMultiline(attributes.boolean(K::multiLine));
        const std::optional<TextAlignment> alignment = attributes.get<TextAlignment>(K::alignment);
        a.setAlignment(alignment ? std::optional<int>(int(*alignment)) : std::nullopt);
    }
    if (text) {
        const std::optional<qint64> limit = attributes.integer(K::limitCount);
        a.setMaximumLength(limit ? std::optional<int>(int(*limit)) : std::nullopt);
        a.setHasComb(attributes.boolean(K::hasComb));
    }
    if (check || radio) {
        const std::optional<qint64> location = attributes.integer(K::locationOfText);
        a.setLocationOfText(location ? std::optional<int>(int(*location)) : std::nullopt);
    }
    if (button) {
        const std::optional<PDFActionType> action = attributes.get<PDFActionType>(K::actionType);
        a.setActionType(action ? std::optional<QString>(actionTypeText(*action)) : std::nullopt);
        if (action == PDFActionType::url)
            a.setLinkURL(attributes.text(K::url));
    }
    if (choice) {
        // Style 1 spells out a number range, 0 or no style the dates that belong to the caption,
        // and anything else the custom list. With style 0 and a caption that yields no dates, the
        // stored choices stay as they are.
        if (boxstyle == 1) {
            a.setChoices(joinedChoices(numberRangeChoices(attributes.get<ChoiceRange>(K::choiceRange).value_or(ChoiceRange{}))));
        } else if (!boxstyle || *boxstyle == 0) {
            const QStringList dates = dateChoicesFor(caption.value_or(QString()));
            if (!dates.isEmpty())
                a.setChoices(joinedChoices(dates));
        } else {
            a.setChoices(joinedChoices(attributes.list(K::choices).value_or(QStringList())));
        }
    }
}

}  // namespace forms::builder

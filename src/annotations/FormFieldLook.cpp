/*
 * Turns a form field's record into a plain value that can be laid out and painted without the
 * record. formFieldLook reads the attributes and puts a default in place of each missing one; the
 * row lookups and the masking then work on that value alone. It leaves topIndex and chosenValues
 * unset, so a caller that has them must fill them in before asking for rows.
 */
#include "annotations/FormFieldLook.h"

#include "annotations/AnnotationKinds.h"
#include "annotations/AnnotationValues.h"
#include "forms/WidgetLayout.h"
#include "values/ColorStrings.h"
#include "persistence/entities/AnnotationEntities.h"

#include <algorithm>

namespace annotations {

QString FormFieldLook::shownText(const QString &text) const
{
    // The mask has as many UTF-16 units as the text, so a comb field fills the same cells either
    // way.
    if (isPassword)
        return QString(text.size(), QChar(0x2022));
    return text;
}

namespace {

// The row a value names, by its shown text or its export value; -1 when none.
int rowOf(const FormFieldLook &look, const QString &value)
{
    // Shown texts win: a value that is the text of row 2 and the export value of row 0 gives row
    // 2.
    const qsizetype shown = look.choices.indexOf(value);
    if (shown >= 0)
        return int(shown);
    const qsizetype sent = look.values.indexOf(value);
    // A failed search passes through as -1. An export value without a choice beside it also gives
    // -1, such as index 4 with three choices.
    return sent < look.choices.size() ? int(sent) : -1;
}

}  // namespace

int FormFieldLook::chosenRow() const
{
    return hasValue ? rowOf(*this, value) : -1;
}

QList<int> FormFieldLook::chosenRows() const
{
    if (chosenValues.isEmpty()) {
        const int row = chosenRow();
        return row >= 0 ? QList<int>{row} : QList<int>{};
    }
    // Values that name no row are dropped and a row named twice counts once: rows 4, 1, 4 become
    // 1, 4. If none matches, the result is empty and `value` is not tried.
    QList<int> rows;
    for (const QString &chosen : chosenValues) {
        const int row = rowOf(*this, chosen);
        if (row >= 0 && !rows.contains(row))
            rows << row;
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

QString normalisedLineBreaks(QString text)
{
    // The pairs must go first, or each CR LF would become two line breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

FormFieldLook formFieldLook(const persistence::Annotation &a)
{
    FormFieldLook look;
    look.fieldKind = widgetFieldKind(a);
    look.fontName = a.fontName();
    look.font =
        forms::fieldFont(a.fontName(), a.fontSize() ? std::optional<double>(*a.fontSize()) : std::nullopt);
    // Taken back from the font, so that insets and arrow sizes follow the size really used.
    look.fontSize = look.font.pointSizeF();
    if (const auto color = a.color())
        look.textColor = values::colorFromString(*color).value_or(Qt::black);
    look.textColor.setAlphaF(1);
    if (const auto overlay = a.overlaycolor()) {
        QColor background = values::colorFromString(*overlay).value_or(Qt::white);
        background.setAlphaF(0.6f);
        look.background = background;
    }
    look.border = a.linewidth().value_or(0.0f) > 0.3f;
    look.alignment = fieldTextAlignment(a);
    look.caption = a.caption().value_or(QString());
    look.includeText = a.includeText().value_or(true);
    look.hasValue = a.widgetStringValue().has_value();
    look.value = normalisedLineBreaks(a.widgetStringValue().value_or(QString()));
    look.isPassword = a.isPasswordField().value_or(false);
    look.isMultiline = a.isMultiline().value_or(false);
    look.isReadOnly = a.isReadOnly().value_or(false);
    look.maximumLength = a.maximumLength().value_or(0);
    look.hasComb = a.hasComb().value_or(false);
    look.controlType = a.widgetControlType().value_or(-1);
    look.isOn = a.buttonWidgetState() == 1;
    look.isListChoice = a.isListChoice().value_or(false);
    look.boxStyle = a.boxStyle();
    look.locationOfText = a.locationOfText().value_or(0);
    // Splitting an empty string would give one empty row, so the list is left empty instead.
    if (const auto choices = a.choices(); choices && !choices->isEmpty())
        look.choices = choices->split(kListSeparator);
    if (const auto values = a.values(); values && !values->isEmpty())
        look.values = values->split(kListSeparator);
    return look;
}

}  // namespace annotations

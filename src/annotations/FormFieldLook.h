#pragma once

#include "annotations/AnnotationKinds.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include <optional>

namespace persistence {
class Annotation;
}

namespace annotations {

// What a form-field view shows of its record, read once per refresh.
struct FormFieldLook {
    WidgetFieldKind fieldKind = WidgetFieldKind::None;
    std::optional<QString> fontName;
    QFont font;  // `fontName` at `fontSize` (Helvetica 12 when missing or unknown)
    double fontSize = 12;
    QColor textColor = Qt::black;
    std::optional<QColor> background;  // none: the field is not filled, the page shows through
    bool border = false;  // a line width above 0.3
    Qt::Alignment alignment = Qt::AlignLeft;
    QString caption;
    bool includeText = true;
    QString value;  // `widgetStringValue`, empty when missing; line breaks (CR, CR LF) read as LF
    bool hasValue = false;  // `widgetStringValue` is set
    bool isPassword = false;
    bool isMultiline = false;
    bool isReadOnly = false;
    int maximumLength = 0;
    bool hasComb = false;
    int controlType = -1;  // buttons: 0 push, 1 radio, 2 check box
    bool isOn = false;     // `buttonWidgetState` 1
    bool isListChoice = false;
    std::optional<int> boxStyle;
    int locationOfText = 0;
    QStringList choices;
    QStringList values;  // the export values of `choices`; a chosen value may name either
    // The first row a list box shows, as its file set it; without it the list scrolls just enough to
    // show the chosen row.
    std::optional<int> topIndex;

    // The values of several chosen rows (a list box's choice in its file, read by the caller), of which
    // `value` is the first; empty when only `value` is chosen.
    QStringList chosenValues;

    // The row of the chosen value, -1 when none.
    int chosenRow() const;
    // The rows of every chosen value (of `value` alone without `chosenValues`), in the list's order.
    QList<int> chosenRows() const;

    // The value as the field shows it: a password field shows one bullet per character, never the text.
    QString shownValue() const { return shownText(value); }
    QString shownText(const QString &text) const;
};

FormFieldLook formFieldLook(const persistence::Annotation &annotation);

// Values from files break lines with CR or CR LF; drawing breaks lines at LF only.
QString normalisedLineBreaks(QString text);

}  // namespace annotations

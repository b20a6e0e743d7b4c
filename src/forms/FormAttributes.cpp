/*
 * Defines the stored spelling of attribute keys and button actions, and the starting attributes
 * and sheet title of each kind of item. FormAttributes files its values under the text from
 * keyText(), so two keys with the same text would overwrite each other. The kind given to set()
 * matters as much as the key, since the typed getters do not convert.
 */
#include "forms/FormAttributes.h"

#include "forms/StampPath.h"

namespace forms {

QString keyText(IFormAttributeKey key)
{
    using K = IFormAttributeKey;
    // There is no default case, so compilers can warn about an enumerator left out. A key without
    // a case would get the empty text and share one map entry with any other such key.
    switch (key) {
    case K::limitCount:
        return QStringLiteral("limitCount");
    case K::hasComb:
        return QStringLiteral("hasComb");
    case K::boxstyle:
        return QStringLiteral("boxstyle");
    case K::fontName:
        return QStringLiteral("fontName");
    case K::fontSize:
        return QStringLiteral("fontSize");
    case K::textColor:
        return QStringLiteral("textColor");
    case K::multiLine:
        return QStringLiteral("multiLine");
    case K::alignment:
        return QStringLiteral("alignment");
    case K::boxName:
        return QStringLiteral("boxName");
    case K::backgroundColor:
        return QStringLiteral("backgroundColor");
    case K::actionType:
        return QStringLiteral("actionType");
    case K::url:
        return QStringLiteral("url");
    case K::choices:
        return QStringLiteral("choices");
    case K::locationOfText:
        return QStringLiteral("locationOfText");
    case K::dateStyle:
        return QStringLiteral("dateStyle");
    case K::choiceRange:
        return QStringLiteral("choiceRange");
    case K::capitalized:
        return QStringLiteral("capitalized");
    case K::addTo:
        return QStringLiteral("addTo");
    case K::opacity:
        return QStringLiteral("opacity");
    case K::includeText:
        return QStringLiteral("includeText");
    }
    return {};
}

QString actionTypeText(PDFActionType action)
{
    switch (action) {
    case PDFActionType::url:
        return QStringLiteral("url");
    case PDFActionType::gotoPage:
        // The stored text differs from the enumerator because goto is a reserved word in C++.
        return QStringLiteral("goto");
    case PDFActionType::resetForm:
        return QStringLiteral("resetForm");
    case PDFActionType::named:
        return QStringLiteral("named");
    }
    return {};
}

std::optional<PDFActionType> actionTypeFromText(const QString &text)
{
    // Searching through actionTypeText() keeps both directions in agreement. A new action must
    // also be added to this list, or its text reads back as absent. The comparison is
    // case-sensitive.
    for (PDFActionType action :
         {PDFActionType::url, PDFActionType::gotoPage, PDFActionType::resetForm, PDFActionType::named}) {
        if (text == actionTypeText(action))
            return action;
    }
    return std::nullopt;
}

FormAttributes defaultFormAttributes(IFormBuildOptions option)
{
    using K = IFormAttributeKey;
    using O = IFormBuildOptions;
    FormAttributes a;
    // The explicit qint64 selects the kind that integer() looks for; a double stored here would
    // read as missing.
    a.set(K::limitCount, qint64(0));
    a.set(K::hasComb, false);
    a.set(K::boxstyle, qint64(0));
    a.set(K::fontName, QStringLiteral("Helvetica"));
    // Written as a double because number() accepts nothing else. A watermark starts large and
    // faint, at size 100 and opacity 0.3, the other kinds at 14 and fully opaque.
    a.set(K::fontSize, option == O::watermark ? 100.0 : 14.0);
    a.set(K::opacity, option == O::watermark ? 0.3 : 1.0);
    a.set(K::textColor, option == O::customstamp ? defaultStampColor() : QColor(Qt::black));
    a.set(K::multiLine, false);
    a.set(K::alignment, option == O::button || option == O::customstamp ? TextAlignment::center : TextAlignment::left);
    a.set(K::boxName, QStringLiteral("Name"));
    a.set(K::backgroundColor, QColor::fromRgbF(0, 1, 0, 1));
    a.set(K::choices, QStringList());
    // These codes steer textWidgetLayout(): 1 stacks a checkbox and its text, while 3 puts a radio
    // button and its text side by side.
    a.set(K::locationOfText, qint64(option == O::checkbox ? 1 : 3));
    a.set(K::dateStyle, QStringLiteral("Month Day Year"));
    // The second number is a length, not an upper end. numberRangeChoices() turns this range into
    // 0 to 100, which is 101 entries.
    a.set(K::choiceRange, ChoiceRange{0, 100});
    // Every kind gets an action, not only buttons. Resetting a form needs no address, which fits
    // the absence of a url entry.
    a.set(K::actionType, PDFActionType::resetForm);
    a.set(K::addTo, qint64(0));
    a.set(K::includeText, true);
    return a;
}

QString formBuildTitle(IFormBuildOptions option)
{
    switch (option) {
    case IFormBuildOptions::textInputBox:
        return QStringLiteral("Text Input Box Properties");
    case IFormBuildOptions::button:
        return QStringLiteral("Button Properties");
    case IFormBuildOptions::checkbox:
        return QStringLiteral("Checkbox Properties");
    case IFormBuildOptions::radio:
        return QStringLiteral("Radio Properties");
    case IFormBuildOptions::choicesgroup:
        return QStringLiteral("Choices Properties");
    case IFormBuildOptions::customstamp:
        return QStringLiteral("Custom Stamp");
    case IFormBuildOptions::watermark:
        return QStringLiteral("Watermark");
    }
    return {};
}

}  // namespace forms

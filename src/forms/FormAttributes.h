#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <variant>

namespace forms {

// What the form builder makes. The order is the one every switch follows.
enum class IFormBuildOptions { textInputBox, button, checkbox, radio, choicesgroup, customstamp, watermark };

// The keys of the form attribute dictionary; keyText gives the stored text, which is the contract between
// the builder, its rows, the preview and the editor.
enum class IFormAttributeKey {
    limitCount,
    hasComb,
    boxstyle,
    fontName,
    fontSize,
    textColor,
    multiLine,
    alignment,
    boxName,
    backgroundColor,
    actionType,
    url,
    choices,
    locationOfText,
    dateStyle,
    choiceRange,
    capitalized,
    addTo,
    opacity,
    includeText,
};
QString keyText(IFormAttributeKey key);

// Text alignment codes, as stored in the dictionary and in an annotation's `alignment`.
enum class TextAlignment { left = 0, right = 1, center = 2 };

// What a push button does: the stored texts are "url", "goto", "resetForm" and "named".
enum class PDFActionType { url, gotoPage, resetForm, named };
QString actionTypeText(PDFActionType action);
std::optional<PDFActionType> actionTypeFromText(const QString &text);

// A number choice field's range: lower end and (upper end - lower end).
struct ChoiceRange {
    qint64 location = 0;
    qint64 length = 0;
    bool operator==(const ChoiceRange &) const = default;
};

using FormAttributeValue =
    std::variant<qint64, bool, double, QString, QColor, TextAlignment, PDFActionType, QStringList, ChoiceRange>;

// The form attribute dictionary: one value of one kind per key. A reader asks for the kind the key holds;
// a missing key or a value of another kind reads as absent, and the reader takes its own fallback.
class FormAttributes {
public:
    void set(IFormAttributeKey key, FormAttributeValue value) { m_values[keyText(key)] = std::move(value); }
    void remove(IFormAttributeKey key) { m_values.erase(keyText(key)); }
    bool contains(IFormAttributeKey key) const { return m_values.count(keyText(key)) > 0; }
    const FormAttributeValue *value(IFormAttributeKey key) const
    {
        const auto found = m_values.find(keyText(key));
        return found == m_values.end() ? nullptr : &found->second;
    }
    template <typename T>
    std::optional<T> get(IFormAttributeKey key) const
    {
        const FormAttributeValue *stored = value(key);
        if (!stored)
            return std::nullopt;
        if (const T *typed = std::get_if<T>(stored))
            return *typed;
        return std::nullopt;
    }
    std::optional<qint64> integer(IFormAttributeKey key) const { return get<qint64>(key); }
    std::optional<bool> boolean(IFormAttributeKey key) const { return get<bool>(key); }
    std::optional<double> number(IFormAttributeKey key) const { return get<double>(key); }
    std::optional<QString> text(IFormAttributeKey key) const { return get<QString>(key); }
    std::optional<QColor> color(IFormAttributeKey key) const { return get<QColor>(key); }
    std::optional<QStringList> list(IFormAttributeKey key) const { return get<QStringList>(key); }
    int size() const { return int(m_values.size()); }
    bool operator==(const FormAttributes &) const = default;

private:
    std::map<QString, FormAttributeValue> m_values;
};

// The builder's defaults for a new item of the kind: every key written but "url" and "capitalized".
FormAttributes defaultFormAttributes(IFormBuildOptions option);

// The navigation title of the builder sheet of the kind ("Text Input Box Properties", ...).
QString formBuildTitle(IFormBuildOptions option);

}  // namespace forms

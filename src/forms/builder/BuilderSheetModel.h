#pragma once

#include "forms/FormAttributes.h"

#include <QStringList>

#include <functional>

namespace forms::builder {

// The state of one builder sheet: what it edits, the dictionary being edited and the rules by which a
// row's change reaches it. Every change is written at once; while a stored field is edited (isAdding
// false) a change that shows on the page is handed on through `passOn`, and nothing is stored until
// Done. Main thread; no widgets.
class BuilderSheetModel {
public:
    // A new item of the kind, filled with the kind's defaults.
    explicit BuilderSheetModel(IFormBuildOptions option);
    // A stored field: its dictionary as read from it.
    BuilderSheetModel(IFormBuildOptions option, FormAttributes stored);

    IFormBuildOptions option() const { return m_option; }
    bool isAdding() const { return m_adding; }
    const FormAttributes &attributes() const { return m_attributes; }
    QStringList rows() const;
    QString title() const { return formBuildTitle(m_option); }
    // The right button's title: "Add" for a new item, "Done" for a stored field and the watermark.
    QString commitTitle() const;
    // A radio group can be added or saved only with a choice.
    bool canCommit() const;
    // The comb row is usable only with a limit of 1 or more; the URL row only for the "url" action.
    bool combEnabled() const;
    bool urlEnabled() const;

    // Redraw the preview (and the right button).
    std::function<void()> refreshed;
    // A change to show on the stored field at once (editing only).
    std::function<void(const FormAttributes &)> passOn;
    // The row list changed (a new choice field changed its kind).
    std::function<void()> rowsChanged;

    void limitCountChanged(qint64 count);
    void actionTypeChanged(PDFActionType action);
    void boxstyleChanged(qint64 style);
    void setBoxName(const QString &name) { write(IFormAttributeKey::boxName, name); }
    void setFontSize(double size) { write(IFormAttributeKey::fontSize, size); }
    void setLocationOfText(qint64 location) { write(IFormAttributeKey::locationOfText, location); }
    void setBackgroundColor(const QColor &color) { write(IFormAttributeKey::backgroundColor, color); }
    void setTextColor(const QColor &color) { write(IFormAttributeKey::textColor, color); }
    void setFontName(const QString &name) { write(IFormAttributeKey::fontName, name); }
    void setMultiLine(bool on) { write(IFormAttributeKey::multiLine, on); }
    void setAlignment(TextAlignment alignment) { write(IFormAttributeKey::alignment, alignment); }
    void setHasComb(bool on) { write(IFormAttributeKey::hasComb, on); }
    void setUrl(const QString &url) { write(IFormAttributeKey::url, url); }
    void setDateStyle(const QString &style) { write(IFormAttributeKey::dateStyle, style); }
    void setChoiceRange(const ChoiceRange &range) { write(IFormAttributeKey::choiceRange, range); }
    // New choices show on a stored field only after Done.
    void setChoices(const QStringList &choices) { write(IFormAttributeKey::choices, choices, false); }
    void setCapitalized(bool on) { write(IFormAttributeKey::capitalized, on, false); }
    void setOpacity(double opacity) { write(IFormAttributeKey::opacity, opacity, false); }
    void setAddTo(qint64 where) { m_attributes.set(IFormAttributeKey::addTo, where); }

private:
    void write(IFormAttributeKey key, FormAttributeValue value, bool handOn = true);
    void refresh();
    void handOn();

    IFormBuildOptions m_option;
    bool m_adding = true;
    FormAttributes m_attributes;
};

}  // namespace forms::builder

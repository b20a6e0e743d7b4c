#pragma once

#include "textstyles/FontEditState.h"

#include <QObject>
#include <QPointer>
#include <QRect>

#include <memory>

class QToolButton;
class QWidget;

namespace annotations {
class FreeTextBoxItem;
}
namespace textboxes {
class FontBase;
}
namespace ui {
class Popover;
}

namespace textstyles {

class FontCatalogue;
class FontEditViewController;
class FreeTextAccessoryBar;

// What goes with one free-text box while it is edited: the accessory bar of text style presets
// ("Edit Font ", one button per preset, "Done"), applying a preset to the whole text, the preset
// matching the text highlighted, and the font editor as a popover (this desktop has no on-screen
// keyboard for it to take the place of). It is the font editor's host: the box's selection and its
// typing attributes. Text restyled here reaches the box as the user's own change, so the box's owner
// stores it as after typing (a preset at once, font editor changes at the next save point).
// Main thread only; the box must outlive the session or be deleted with the scene (the session then
// does nothing).
class FreeTextBoxSession : public QObject, public FontEditViewControllerDelegate, public FontEditTextView {
    Q_OBJECT
public:
    FreeTextBoxSession(const FontCatalogue &catalogue, annotations::FreeTextBoxItem *box,
                       QList<std::shared_ptr<textboxes::FontBase>> presets, QObject *parent = nullptr);
    ~FreeTextBoxSession() override;

    annotations::FreeTextBoxItem *box() const { return m_box; }
    const QList<std::shared_ptr<textboxes::FontBase>> &fonts() const { return m_fonts; }
    void setFonts(QList<std::shared_ptr<textboxes::FontBase>> presets);
    int selectedFontIdx() const { return m_selectedFontIdx; }
    // Every preset highlighted (several may match; selectedFontIdx is the last).
    const QList<int> &highlightedFonts() const { return m_highlighted; }

    // Applies the preset at `index` to the whole text; nothing for the highlighted one or an index
    // outside the presets.
    void fontItemClicked(int index);
    void refreshHighlight();

    // The font editor over the box, from `anchor` (a widget) pointing at `rect` in its coordinates.
    FontEditViewController *presentFontEditor(QWidget *anchor, const QRect &rect);
    FontEditViewController *fontEditor() const;
    void dismissFontEditor();

    // FontEditViewControllerDelegate
    Range fontEditSelection() const override;
    FontEditTextView *fontEditTextView() override { return this; }
    // FontEditTextView
    text::TextAttributes typingAttributes() const override;
    void setTypingAttributes(const text::TextAttributes &attributes) override;

signals:
    void highlightChanged();

private:
    const FontCatalogue &m_catalogue;
    QPointer<QObject> m_boxAlive;
    annotations::FreeTextBoxItem *m_box;
    QList<std::shared_ptr<textboxes::FontBase>> m_fonts;
    int m_selectedFontIdx = -1;
    QList<int> m_highlighted;
    QPointer<ui::Popover> m_popover;
    QPointer<FontEditViewController> m_fontEditor;
};

}  // namespace textstyles

#pragma once

#include "textstyles/FontEditState.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QListWidget;
class QToolButton;

namespace ui {
class Popover;
}

namespace textstyles {

// The font editor panel: the family and face columns, alignment, bold, italic, underline,
// strikethrough, size steps, Default and (as a popover) Done, and the colour row whose first cell opens
// the colour picker. It shows an FontEditState and forwards every control to it; the state hands the
// restyled text to the host through its callbacks.
class FontEditViewController : public QWidget {
    Q_OBJECT
public:
    FontEditViewController(std::unique_ptr<FontEditState> state, QWidget *parent = nullptr);
    ~FontEditViewController() override;

    FontEditState &state() { return *m_state; }

    QListWidget *fontPicker() const { return m_families; }
    QListWidget *facePicker() const { return m_faces; }
    QListWidget *colorCollectionView() const { return m_colors; }
    QToolButton *btnAlignment() const { return m_btnAlignment; }
    QToolButton *btnBold() const { return m_btnBold; }
    QToolButton *btnItalic() const { return m_btnItalic; }
    QToolButton *btnUnderline() const { return m_btnUnderline; }
    QToolButton *btnStrikethrough() const { return m_btnStrikethrough; }
    QToolButton *btnSmaller() const { return m_btnSmaller; }
    QToolButton *btnBigger() const { return m_btnBigger; }
    QToolButton *btnDefault() const { return m_btnDefault; }
    QToolButton *btnDone() const { return m_btnDone; }
    // The colour grid the more-colours cell opened, while it is open.
    ui::Popover *colorGrid() const;

    // Shows the state again (after the host re-read the attributes).
    void refresh();

protected:
    void changeEvent(QEvent *event) override;

private:
    void build();
    void showColumns();
    void showToggles();
    void showColors();
    void colorItemClicked(int item);
    void showColorPicker();

    std::unique_ptr<FontEditState> m_state;
    QListWidget *m_families = nullptr;
    QListWidget *m_faces = nullptr;
    QListWidget *m_colors = nullptr;
    QToolButton *m_btnAlignment = nullptr;
    QToolButton *m_btnBold = nullptr;
    QToolButton *m_btnItalic = nullptr;
    QToolButton *m_btnUnderline = nullptr;
    QToolButton *m_btnStrikethrough = nullptr;
    QToolButton *m_btnSmaller = nullptr;
    QToolButton *m_btnBigger = nullptr;
    QToolButton *m_btnDefault = nullptr;
    QToolButton *m_btnDone = nullptr;
    QPointer<ui::Popover> m_popoverVC;  // the ready-made colours, opened by the more-colours cell
};

// Tints a toggle: on is the colour "color_stroke_selected" of the current look in bold, off the text
// colour the button inherits. The on colour is not followed by itself: tint again on a palette change.
void tintToggle(QToolButton *button, bool on);

}  // namespace textstyles

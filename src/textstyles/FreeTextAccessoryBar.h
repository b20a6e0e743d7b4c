#pragma once

#include <QWidget>

class QToolButton;

namespace textstyles {

class FontCatalogue;
class FreeTextBoxSession;

// The bar shown with a free-text box being edited, 48 points high: "Edit Font " (the font editor),
// one picture button per text style preset (the matching ones highlighted), "New Style", and "Done".
// A preset button's context menu offers "Edit Style…". Its buttons never take the keyboard focus, so the
// box keeps editing while they are pressed.
class FreeTextAccessoryBar : public QWidget {
    Q_OBJECT
public:
    FreeTextAccessoryBar(const FontCatalogue &catalogue, FreeTextBoxSession &session, QWidget *parent = nullptr);

    static constexpr int kHeight = 48;

    QToolButton *fontItem() const { return m_fontItem; }
    QToolButton *doneItem() const { return m_done; }
    QToolButton *newStyleItem() const { return m_newStyle; }
    const QList<QToolButton *> &fontItems() const { return m_fontItems; }
    // Rebuilds the preset buttons (after the presets changed).
    void rebuild();

signals:
    void editFontClicked();
    void doneClicked();
    void newStyleClicked();
    void editStyleClicked(int index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showHighlight();

    const FontCatalogue &m_catalogue;
    FreeTextBoxSession &m_session;
    QToolButton *m_fontItem = nullptr;
    QToolButton *m_newStyle = nullptr;
    QToolButton *m_done = nullptr;
    QList<QToolButton *> m_fontItems;
    QWidget *m_presetBox = nullptr;
};

}  // namespace textstyles

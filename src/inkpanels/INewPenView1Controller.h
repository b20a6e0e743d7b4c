#pragma once

#include "inkpanels/DrawToolEditor.h"
#include "inkpanels/PracticeArea.h"
#include "inkpanels/PressureCurvePage.h"

#include <QPointer>
#include <QValidator>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QSlider;

namespace components {
class IStackViewSelect;
}
namespace foundation {
class UserDefaults;
}
namespace persistence {
class EntityFactories;
}
namespace store {
class ManagedObjectContext;
}
namespace toolbars {
class IColorButton;
}

namespace inkpanels {

class DrawToolListsView;

// The owner of the draw tool panel (the brush strip), told about a confirmed brush.
class INewPenViewDelegate {
public:
    virtual ~INewPenViewDelegate() = default;
    virtual void didCreateBrush(const std::shared_ptr<ink::BrushBase> &brush) = 0;
    virtual void didEditBrush(int index, const std::shared_ptr<ink::BrushBase> &brush) = 0;
};

// Lets an edit through only while the field is empty or the text stays within 10 characters.
class CustomNameValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;
    void setPreviousLength(int length) { m_previousLength = length; }

private:
    int m_previousLength = 0;
};

// What the panel needs from its surroundings.
struct DrawToolPanelServices {
    std::shared_ptr<store::ManagedObjectContext> context;  // the main context: palette colours
    persistence::EntityFactories *factories = nullptr;
    foundation::UserDefaults *defaults = nullptr;  // pressure curve presets
    PracticeAreaFactory practiceAreaFactory;        // empty: the ink canvas (PracticeCanvas)
    bool notesFlavour = true;
    bool largeScreen = true;  // desktop and tablet layouts
};

// The panel in which the user makes a new drawing tool or edits one: a practice area, presets, width
// type, size, colour, opacity, pressure curve, connector style and end marks, and a custom name. On
// confirmation it hands the brush to its delegate, which stores it; it stores only palette colours.
class INewPenView1Controller : public QWidget {
    Q_OBJECT
public:
    // New mode. For edit mode call beginEditing before showing it.
    INewPenView1Controller(DrawToolPanelServices services, QWidget *parent = nullptr);
    ~INewPenView1Controller() override;

    INewPenViewDelegate *delegate = nullptr;
    // Closes the popover that shows the panel (set by whoever presents it).
    std::function<void()> dismissPopover;
    // Asks for a custom name (nothing for "Cancel"); the alert in the application.
    std::function<std::optional<QString>()> promptCustomName;
    // Shows an alert (title, message); a message box in the application.
    std::function<void(const QString &, const QString &)> showAlert;

    void beginEditing(std::shared_ptr<ink::BrushBase> brush, int index);

    DrawToolEditor &editor() { return m_editor; }
    const std::shared_ptr<ink::BrushBase> &brush() const { return m_editor.brush(); }
    bool mCancelled = true;

    // Controls, for the owner's layout and for tests.
    QLabel *mLblTitle = nullptr;
    QPushButton *mBtnCreate = nullptr;
    QPushButton *mTxtCustomName = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnClear = nullptr;
    QPushButton *btnPen = nullptr;
    QPushButton *btnHighlight = nullptr;
    QPushButton *btnCustomizePressureCurve = nullptr;
    QSlider *opacitySlider = nullptr;
    QWidget *presetStackView = nullptr;
    QWidget *typeStackView = nullptr;
    QWidget *connectorTypeStackView = nullptr;
    QWidget *connectorEndTypeStackView = nullptr;
    QWidget *practiceConnectorView = nullptr;
    components::IStackViewSelect *presetStackViewSelect = nullptr;
    components::IStackViewSelect *typeStackViewSelect = nullptr;
    components::IStackViewSelect *connectorTypeStackViewSelect = nullptr;
    components::IStackViewSelect *connectorEndTypeStackViewSelect = nullptr;
    DrawToolListsView *lists = nullptr;
    PracticeArea *practiceView() const { return m_practice.get(); }
    QWidget *viewForPressureCurve() const { return m_content; }
    INewPenView4Controller *view4() const { return m_view4; }
    // Three rows of three colour buttons and their ring. They stay in the layout hidden, as the lists are
    // the colour controls a user sees in both flavours; the notes flavour keeps their ring and the ninth
    // button's colour in line with the brush, and the ninth opens the colour grid from its rainbow end.
    QWidget *colorStackView = nullptr;
    components::IStackViewSelect *colorStackViewSelect = nullptr;
    std::array<toolbars::IColorButton *, 9> colorButtons{};  // row by row
    std::array<QColor, 9> colorButtonColors() const;
    // A colour button's action: the brush (or its highlighter part) takes the button's colour.
    void changeColorFromButton(const toolbars::IColorButton &button);
    // The hidden size buttons' ring (notes flavour).
    int sizeStackViewSelectIdx = 0;

    // Brings every control in line with the brush.
    void refreshControls();
    void showCustomNameAlert();
    void applyCustomName(const QString &text);
    // "Create" / "Done": an empty name shows the alert; otherwise the panel closes and tells its delegate.
    void confirmBrush();
    void cancel();
    void openPressureCurvePage();
    void closePressureCurvePage();
    // The on-screen keyboard's observers: the panel's layout does not move for the keyboard.
    void keyboardWillShowWithNotification();
    void keyboardWillHideWithNotification();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();
    QWidget *colorButtonRows();
    QWidget *buttonRow(const QStringList &titles, const QString &name, QWidget **stack,
                       components::IStackViewSelect **ring, const std::function<void(int)> &clicked);
    void setPracticeBrush();
    void afterEdit(bool refresh);
    void notifyDelegate();

    DrawToolPanelServices m_services;
    DrawToolEditor m_editor;
    std::unique_ptr<PracticeArea> m_practice;
    QWidget *m_content = nullptr;
    QPointer<INewPenView4Controller> m_view4;
};

}  // namespace inkpanels

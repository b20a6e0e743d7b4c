#pragma once

#include "inkpanels/BrushDetailViewController.h"
#include "inkpanels/IEraserOptionsController.h"
#include "inkpanels/INewPenView1Controller.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QMenu;
class QToolButton;

namespace toolbars {
class BrushPresetStore;
}

namespace inkpanels {


// Opens the ink panels from a note editor until the toolbar's brush strip hosts them: a "Draw Tools"
// button whose menu makes a new draw tool, opens the detail popover of a stored brush preset (edit,
// delete, duplicate, colour, size), and shows the eraser options. It answers the panels as the strip
// would: a confirmed new brush is stored as a preset, an edited one written back to its record.
// Main thread; works on the main context.
class DrawToolsHost : public QObject, private INewPenViewDelegate, private IBrushDetailDelegate {
    Q_OBJECT
public:
    DrawToolsHost(DrawToolPanelServices services, QObject *parent = nullptr);
    ~DrawToolsHost() override;

    // The button, anchored popovers open from it.
    QToolButton *makeButton(QWidget *parent);

    void openNewDrawTool();
    void openEditDrawTool(const std::shared_ptr<ink::BrushBase> &brush, int index);
    void openBrushDetail(const std::shared_ptr<ink::BrushBase> &brush, int index);
    // Opens the eraser options on `sender` (the control that asked: the toolbar's eraser item), or on the
    // "Draw Tools" button without one. The alert for options that erase nothing reopens them on the same
    // control.
    void openEraserOptions(QWidget *sender = nullptr);

    // Kept for the editor's life: the eraser reads its choices.
    IEraserOptionsController *eraserOptions() const { return m_eraserOptions; }
    void setEraserClearCallbacks(std::function<void()> clearPage, std::function<void()> clearAll);
    // Shows a message with one "OK" button, then runs `ok`. The default is a window-modal message box.
    using Alert = std::function<void(const QString &message, std::function<void()> ok)>;
    void setAlert(Alert alert) { m_alert = std::move(alert); }


    toolbars::BrushPresetStore &presetStore() { return *m_presets; }
    INewPenView1Controller *openPanel() const { return m_panel; }
    BrushDetailViewController *openDetail() const { return m_detail; }

    void didCreateBrush(const std::shared_ptr<ink::BrushBase> &brush) override;
    void didEditBrush(int index, const std::shared_ptr<ink::BrushBase> &brush) override;
    void brushDetailEditDetails() override;
    void brushDetailDelete() override;
    void brushDetailDuplicate() override;
    void brushDetailColorChanged(const QColor &color) override;
    void brushDetailSizeChanged(double size) override;

private:
    void fillMenu(QMenu *menu);
    QWidget *anchor() const;

    DrawToolPanelServices m_services;
    std::unique_ptr<toolbars::BrushPresetStore> m_presets;
    QPointer<QToolButton> m_button;
    QPointer<INewPenView1Controller> m_panel;
    QPointer<BrushDetailViewController> m_detail;
    QPointer<IEraserOptionsController> m_eraserOptions;
    QPointer<QWidget> m_tempEraseButton;  // the control the eraser options last opened on
    Alert m_alert;
    std::shared_ptr<ink::BrushBase> m_detailBrush;
    int m_detailIndex = 0;
};

}  // namespace inkpanels

#pragma once

#include "toolbars/strips/BrushStrip.h"

#include "inkpanels/BrushDetailViewController.h"
#include "inkpanels/INewPenView1Controller.h"

#include <QPointer>
#include <QWidget>

namespace ui {
class Popover;
}

namespace toolbars {

class SwatchStrip;
class ToolbarDataSourceDelegate;

// The brush preset strip a toolbar hosts: the presets of BrushStrip as a sideways row of pen pictures
// (30 points wide, 15 apart), the selected one marked. A tap chooses a preset for the editor; the first
// choice of a preset, and a tap on the selected one, open its detail popover (colour, size, edit,
// duplicate, delete); presentNewPenPopover opens the draw tool panel for a new preset. Made once per host,
// which calls setUpBrushStrip after it is laid out.
class ToolbarBrushDataSource : public QWidget, private inkpanels::INewPenViewDelegate,
                               private inkpanels::IBrushDetailDelegate {
    Q_OBJECT
public:
    ToolbarBrushDataSource(inkpanels::DrawToolPanelServices services, foundation::UserDefaults &defaults,
                           QWidget *parent = nullptr);
    ~ToolbarBrushDataSource() override;

    // Connects the strip to its host and the host's eraser indicator (shown while the eraser is
    // chosen; may be null) and loads the presets.
    void setUpBrushStrip(ToolbarDataSourceDelegate *host, QWidget *eraserIndicator);

    BrushStrip &model() { return m_strip; }
    SwatchStrip *mBrushCollectionView = nullptr;

    // The toolbar's hooks.
    void setEraserSelected(bool on) { m_strip.setEraserSelected(on); }
    void selectMatchingBrush(std::optional<values::BrushName> name, std::optional<QColor> color, double size,
                             bool clearOnly)
    {
        m_strip.selectMatchingBrush(name, color, size, clearOnly);
    }
    void selectFirstBrush() { m_strip.selectFirstBrush(); }

    // What a click on the preset at `row` does.
    void chooseRow(int row);
    void presentNewPenPopover(QWidget *sender);
    void presentEditPenPopover(int row);
    void presentBrushDetailPopover(int row);
    // The detail popover's size: 363 × 60 for the text highlighter, else 363 × 165 (notes flavour) or
    // 363 × 120 (PDF flavour).
    static QSize brushDetailSize(const ink::BrushBase &brush, bool notesFlavour);

    inkpanels::INewPenView1Controller *newPenViewController() const { return m_newPen; }
    inkpanels::BrushDetailViewController *brushDetailViewController() const { return m_detail; }

    // As wide as its cells: a row lays the strips out at their contents' widths while it has the room.
    QSize sizeHint() const override;

private:
    void didCreateBrush(const std::shared_ptr<ink::BrushBase> &brush) override;
    void didEditBrush(int index, const std::shared_ptr<ink::BrushBase> &brush) override;
    void brushDetailEditDetails() override;
    void brushDetailDelete() override;
    void brushDetailDuplicate() override;
    void brushDetailColorChanged(const QColor &color) override;
    void brushDetailSizeChanged(double size) override;
    void showStrip();
    QWidget *cellAnchor(int row);

    inkpanels::DrawToolPanelServices m_services;
    BrushStrip m_strip;
    ToolbarDataSourceDelegate *m_host = nullptr;
    QPointer<QWidget> viewEraseSelected;
    QPointer<inkpanels::INewPenView1Controller> m_newPen;
    QPointer<inkpanels::BrushDetailViewController> m_detail;
    QPointer<ui::Popover> m_popover;
    QWidget *m_anchor = nullptr;  // stands at the cell a popover points to
};

// Paints the selection marker of a strip cell (shared by the preset strips).
void paintPresetMarker(QPainter &painter, const QRectF &cell);

}  // namespace toolbars

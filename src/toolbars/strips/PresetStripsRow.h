#pragma once

#include "toolbars/strips/PresetStripHost.h"

#include "inkpanels/INewPenView1Controller.h"

#include <QWidget>

class QToolButton;

#include <functional>

namespace toolbars {

class ToolbarBrushDataSource;
class ToolbarStampDataSource;
class ToolbarTextDataSource;

// The brush and text-style strips side by side with their add buttons, then the stamp strip: the strips'
// host, which hands their choices on. Shown as one row, or each group handed to a toolbar's second row.
class PresetStripsRow : public QWidget, public ToolbarDataSourceDelegate, private PresetStripEditor {
    Q_OBJECT
public:
    PresetStripsRow(inkpanels::DrawToolPanelServices services, foundation::UserDefaults &defaults,
                    QWidget *parent = nullptr);

    // The strip's current brush (at set-up and after every choice).
    std::function<void(const std::shared_ptr<ink::BrushBase> &)> brushChosen;
    // The user clicked a brush preset (after brushChosen, when it chose one).
    std::function<void()> brushTapped;
    std::function<void(const std::shared_ptr<textboxes::FontBase> &)> fontChosen;
    // A stamp was clicked: it is to be placed on the page.
    std::function<void(const CustomStampOrg &)> stampChosen;

    ToolbarBrushDataSource *brushStrip() const { return m_brushes; }
    ToolbarTextDataSource *textStrip() const { return m_styles; }
    ToolbarStampDataSource *stampStrip() const { return m_stamps; }
    // Each strip with its add button, to be placed where its tool's controls are.
    QWidget *brushGroup() const { return m_brushGroup; }
    QWidget *textGroup() const { return m_textGroup; }
    QWidget *stampGroup() const { return m_stampGroup; }
    // Puts the groups back into this row, in their order, after they were shown elsewhere.
    void takeBackGroups();
    // The brush group's own add button (the PDF flavour's; the notes flavour's toolbar has an item for
    // it): hidden where the host offers none, as the compact toolbar's brush page in the PDF flavour.
    void setNewPenButtonShown(bool shown);
    // The popover for a new pen preset, at the anchor (the strip's own add button when null).
    void presentNewPenPopover(QWidget *anchor);

    // Loads the presets (once the callbacks are set).
    void setUp();

    QWidget *getMainTopViewController() override { return window(); }
    PresetStripEditor *stripEditor() override { return this; }

protected:
    bool event(QEvent *event) override;

private:
    // Gives each strip in this row its share of the row's width (fairStripWidths); a strip shown
    // elsewhere may take any width again.
    void refitStrips();
    void applyBrushToSelection(const std::shared_ptr<ink::BrushBase> &brush) override;
    void applyFontToSelection(const std::shared_ptr<textboxes::FontBase> &style) override;
    void placeCustomStamp(const CustomStampOrg &stamp) override;

    ToolbarBrushDataSource *m_brushes = nullptr;
    ToolbarTextDataSource *m_styles = nullptr;
    ToolbarStampDataSource *m_stamps = nullptr;
    QWidget *m_brushGroup = nullptr;
    QWidget *m_textGroup = nullptr;
    QWidget *m_stampGroup = nullptr;
    QToolButton *m_newPen = nullptr;
    bool m_notesFlavour = false;
    bool m_fitting = false;
    QWidget *m_separators[2] = {nullptr, nullptr};
};

}  // namespace toolbars

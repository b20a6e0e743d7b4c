#pragma once

#include "toolbars/strips/PresetStripHost.h"

#include "inkpanels/INewPenView1Controller.h"

#include <QWidget>

#include <functional>

namespace toolbars {

class ToolbarBrushDataSource;
class ToolbarStampDataSource;
class ToolbarTextDataSource;

// The brush and text-style strips side by side with their add buttons, then the stamp strip, for a note
// pane that has no toolbar of its own: it is the strips' host and hands their choices on.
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

    // Loads the presets (once the callbacks are set).
    void setUp();

    QWidget *getMainTopViewController() override { return window(); }
    PresetStripEditor *stripEditor() override { return this; }

private:
    void applyBrushToSelection(const std::shared_ptr<ink::BrushBase> &brush) override;
    void applyFontToSelection(const std::shared_ptr<textboxes::FontBase> &style) override;
    void placeCustomStamp(const CustomStampOrg &stamp) override;

    ToolbarBrushDataSource *m_brushes = nullptr;
    ToolbarTextDataSource *m_styles = nullptr;
    ToolbarStampDataSource *m_stamps = nullptr;
};

}  // namespace toolbars

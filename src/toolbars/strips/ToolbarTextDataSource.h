#pragma once

#include "toolbars/strips/TextStrip.h"

#include "textstyles/FontStyleEditorState.h"

#include <QPointer>
#include <QWidget>

class QMenu;

namespace persistence {
class EntityFactories;
}
namespace ui {
class Popover;
}

namespace toolbars {

class SwatchStrip;
class ToolbarDataSourceDelegate;

// The text-style preset strip a toolbar hosts: the presets of TextStrip as round badges (30 points wide,
// 15 apart) showing each preset's short name ("T1") in its font, colour and lines. A tap applies a preset
// to the text; in the notes flavour a tap on the selected one opens its menu ("Edit", "Duplicate",
// "Cancel", "Delete"); presentNewFontPopover opens the style editor for a new preset. Made once per host,
// which calls setUpTextStrip after it is laid out.
class ToolbarTextDataSource : public QWidget, private textstyles::INewPenViewDelegate {
    Q_OBJECT
public:
    ToolbarTextDataSource(std::shared_ptr<store::ManagedObjectContext> context, persistence::EntityFactories &factories,
                          bool notesFlavour, QWidget *parent = nullptr);
    ~ToolbarTextDataSource() override;

    void setUpTextStrip(ToolbarDataSourceDelegate *host);

    TextStrip &model() { return m_strip; }
    SwatchStrip *mFontCollectionView = nullptr;

    // The toolbar's hooks.
    void clearSelection() { m_strip.clearSelection(); }
    void selectMatchingFontStyle(const textboxes::FontBase &style);

    // What a click on the preset at `row` does.
    void chooseRow(int row);
    // The preset menu of `row` (made, not shown); its actions run the menu's answers.
    QMenu *makePresetMenu(int row);
    void presentNewFontPopover(QWidget *sender);
    void presentEditFontPopover(int row);
    QWidget *fontStyleViewController() const { return m_editor; }

    // As wide as its cells: a row lays the strips out at their contents' widths while it has the room.
    QSize sizeHint() const override;

private:
    void didAddFontStyle(const std::shared_ptr<textboxes::FontBase> &font) override;
    void didEditFontStyle(int index, const std::shared_ptr<textboxes::FontBase> &font) override;
    void presentStyleEditor(std::optional<int> row, QWidget *anchor);
    void showStrip();
    QWidget *cellAnchor(int row);

    std::shared_ptr<store::ManagedObjectContext> m_context;
    persistence::EntityFactories &m_factories;
    bool m_notesFlavour;
    TextStrip m_strip;
    ToolbarDataSourceDelegate *m_host = nullptr;
    QPointer<QWidget> m_editor;
    QPointer<ui::Popover> m_popover;
    QPointer<QMenu> m_menu;
    QWidget *m_anchor = nullptr;
};

// A preset cell: the white badge ringed in the preset's colour, and its short name in its font at 0.7
// times its size, underlined or struck through as the preset is.
void paintTextPresetCell(QPainter &painter, const QRectF &cell, const textboxes::FontBase &style);

}  // namespace toolbars

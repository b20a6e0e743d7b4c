#pragma once

#include "toolbars/toolbar/TabletToolbarModel.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QHBoxLayout;
class QSlider;

namespace camera {
class CameraSource;
}

namespace ui {
class Popover;
}

namespace toolbars {

class ElidingLabel;
class PhotoStrip;
struct ItemLook;

// The editing toolbar of the desktop window (the tablet layout): a top row of navigation, undo and redo,
// the tool buttons and the document items, chosen by the width class, and a second row that follows the
// active tool. The widgets only draw what TabletToolbarModel decides and pass presses to it; the note
// editor is reached through the model's ToolbarDelegate.
//
// The name is the tablet toolbar's, kept because the design names it: on the desktop this is the
// toolbar of every window wide enough for it; narrow windows get ICyclePhoneToolbarController instead.
class IPadToolbarController final : public QWidget, private TabletToolbarView {
    Q_OBJECT
public:
    explicit IPadToolbarController(TabletToolbarModel::Options options, QWidget *parent = nullptr);
    ~IPadToolbarController() override;

    TabletToolbarModel &model() { return m_model; }
    void setDelegate(ToolbarDelegate *delegate);

    // The button that shows an item, or null when the item has none (spaces) or is not made yet.
    QAbstractButton *button(ToolbarItem item) const;
    // Whether the item is placed in one of the rows now (an item in the overflow button is not).
    bool isPlaced(ToolbarItem item) const;
    // The top-row items the row has no room for at its width, in row order: the overflow button
    // (ToolbarItem::Overflow) holds them in its menu.
    const QList<ToolbarItem> &overflowItems() const { return m_overflow; }
    // While another face of the model shows instead of this toolbar (the compact toolbar), the control
    // there that stands for an item, or null. Menus and pickers of an item open at anchorWidget(item).
    void setAnchorSource(std::function<QWidget *(ToolbarItem)> source) { m_anchorSource = std::move(source); }
    // The item's button while it shows, else the overflow button while that holds the item, else the
    // other face's control for it, else null.
    QWidget *anchorWidget(ToolbarItem item) const;
    PhotoStrip &photoStrip() const { return *m_photos; }
    // A preset strip the pane hands over: the second row shows it, in place of its first flexible space,
    // while the chosen tool's row asks for that strip. The toolbar takes the widget as its child.
    void setStripWidget(SecondRowStrip strip, QWidget *widget);
    // A control kept at the trailing end of the top row whatever the width class places; the row's
    // items leave it room (at their narrowest, into the overflow button).
    void addTopRowWidget(QWidget *widget);
    // The camera of the image tool's camera item; the system's when none is given.
    void setCameraSource(std::function<std::unique_ptr<camera::CameraSource>()> make) { m_cameraSource = std::move(make); }
    QSize minimumSizeHint() const override;
    // As wide as the whole top row (every item, its spaces and the trailing controls) or the second row,
    // whatever the row holds at the present width: what the toolbar asks for does not follow its fit.
    QSize sizeHint() const override;

signals:
    // The height changed with the second row (the editor moves its content below it).
    void heightChanged(int height);
    // The model's state changed (a row, a tool, an item's look): other faces of the model follow it.
    void modelChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    // TabletToolbarView
    void topBarChanged() override;
    void secondRowChanged() override;
    void itemStateChanged(ToolbarItem item) override;
    void showMenu(ToolbarItem anchor, const QList<MenuEntry> &entries, std::function<void(QString)> chosen) override;
    void showMoreTools(ToolbarItem anchor, bool undoable, bool redoable, std::function<void()> undo,
                       std::function<void()> redo) override;
    void showPictureSourceChoice(ToolbarItem anchor) override;
    void showCamera() override;
    void showShapePicker(ToolbarItem item) override;
    void askConsent(const QString &question, std::function<void()> agreed) override;
    void showAlert(const QString &message) override;

    QAbstractButton *makeButton(ToolbarItem item);
    QAbstractButton *ensureButton(ToolbarItem item);
    void fillRow(QHBoxLayout *row, const BarEntries &entries, bool withTitle);
    // Places the model's top row as it fits the toolbar's width now; nothing when that has not changed.
    void fitTopRowToWidth();
    // The item's look as the toolbar's state shows it now (the thumbnail item opening the more menu).
    ItemLook lookNow(ToolbarItem item) const;
    void showOverflowMenu();
    void refreshLooks();
    void insertPictureFile(const QString &path);
    // Where a menu of an item opens (below or above its anchor, inside the window's screen).
    QPoint menuPoint(ToolbarItem item, const QSize &menuSize) const;
    void showShapeColorPicker(ToolbarItem item);

    TabletToolbarModel m_model;
    QHash<ToolbarItem, QAbstractButton *> m_buttons;
    QList<ToolbarItem> m_placed;
    BarEntries m_topEntries;           // the model's top row
    std::optional<BarEntries> m_topPlaced;  // as placed at the last fit; nothing: to be placed again
    QList<ToolbarItem> m_overflow;     // the top-row items the overflow button holds
    QWidget *m_topRow = nullptr;
    QHBoxLayout *m_topLayout = nullptr;
    QHBoxLayout *m_topExtras = nullptr;
    QWidget *m_secondRow = nullptr;
    QHBoxLayout *m_secondLayout = nullptr;
    ElidingLabel *m_title = nullptr;  // the document's title, cut short to the room the row leaves it
    PhotoStrip *m_photos = nullptr;
    QHash<int, QWidget *> m_strips;  // by SecondRowStrip
    int m_secondRowStripIndex = -1;  // layout index of the second row's first flexible space
    QSlider *m_replaySlider = nullptr;
    bool m_refreshingLooks = false;
    std::function<QWidget *(ToolbarItem)> m_anchorSource;
    QPointer<ui::Popover> m_colorPopover;  // the shape colour grid while it is open
    std::function<std::unique_ptr<camera::CameraSource>()> m_cameraSource;
};

}  // namespace toolbars

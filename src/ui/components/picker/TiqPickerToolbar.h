#pragma once

#include <QAction>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class QHBoxLayout;
class QToolButton;

namespace components {

class TiqPicker;

// An item of the picker's toolbar: a Done or Cancel button, or a flexible or fixed space.
class TiqPickerBarButtonItem : public QAction {
    Q_OBJECT
public:
    enum class SystemItem { Done, Cancel, FlexibleSpace, FixedSpace };
    // What a tap on the item does to its picker.
    enum class ItemAction { None, Done, Cancel };

    // With a title, a plain item of that title; without, the system item's own title.
    static TiqPickerBarButtonItem *doneItem(TiqPicker *picker,
                                            const std::optional<QString> &title = std::nullopt,
                                            SystemItem systemItem = SystemItem::Done);
    static TiqPickerBarButtonItem *cancelItem(TiqPicker *picker,
                                              const std::optional<QString> &title = std::nullopt,
                                              SystemItem systemItem = SystemItem::Cancel);
    static TiqPickerBarButtonItem *flexibleSpaceItem();
    static TiqPickerBarButtonItem *fixedSpaceItem(double width);

    SystemItem systemItem() const { return m_systemItem; }
    ItemAction itemAction() const { return m_itemAction; }
    bool isSpace() const
    {
        return m_systemItem == SystemItem::FlexibleSpace || m_systemItem == SystemItem::FixedSpace;
    }
    double width() const { return m_width; }

    QColor tintColor() const { return m_tintColor; }
    void setTintColor(const QColor &color);
    // The title font of the normal and the selected state.
    std::optional<QFont> titleFont() const { return m_titleFont; }
    void setTitleFont(const QFont &font);

private:
    TiqPickerBarButtonItem(SystemItem systemItem, ItemAction action, QObject *parent);

    SystemItem m_systemItem;
    ItemAction m_itemAction;
    double m_width = 0;
    QColor m_tintColor;
    std::optional<QFont> m_titleFont;
};

// The bar above the picker's wheel: its items from left to right, spaces taking their room.
class TiqPickerToolbar : public QWidget {
    Q_OBJECT
public:
    explicit TiqPickerToolbar(QWidget *parent = nullptr);

    QList<TiqPickerBarButtonItem *> items() const;
    void setItems(const QList<TiqPickerBarButtonItem *> &items);
    // The button showing an item; null for spaces and unknown items.
    QToolButton *widgetForItem(const TiqPickerBarButtonItem *item) const;

    QColor barTintColor() const { return m_barTintColor; }
    // Whether the bar fills its background (barTintColor, else the window colour). A bar inside a
    // popover leaves it to the popover's bubble unless a tint is set.
    bool isBackgroundShown() const { return m_backgroundShown; }
    void setBackgroundShown(bool shown);
    void setBarTintColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void styleButton(const TiqPickerBarButtonItem *item);

    QList<QPointer<TiqPickerBarButtonItem>> m_items;
    QHash<const TiqPickerBarButtonItem *, QToolButton *> m_buttons;
    QHBoxLayout *m_layout = nullptr;
    QColor m_barTintColor;
    bool m_backgroundShown = true;
};

}  // namespace components

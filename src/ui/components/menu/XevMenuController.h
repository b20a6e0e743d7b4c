#pragma once

#include "platform/foundation/WeakDelegate.h"
#include "platform/ui/Animation.h"
#include "platform/ui/GestureRecognizer.h"
#include "ui/components/menu/XevMenuLayout.h"

#include <QAbstractButton>
#include <QColor>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace ui {
class PanGestureRecognizer;
}  // namespace ui

namespace components {

// The menu's colour: a near-black grey behind every item button and in the arrow.
QColor menuDefaultColor();
// The menu's title font: the system font at 15 points, made once.
const QFont &menuFont();
// The scroll buttons' pictures "Left_scroll_button", "Right_scroll_button" and
// "Right_scroll_button_disabled"; a null image for any other name.
QImage menuScrollButtonImage(const QString &name);

// Told when the menu has left the window and when one of its items was chosen.
class XevMenuControllerDelegate {
public:
    virtual ~XevMenuControllerDelegate() = default;
    virtual void menuDidHide() = 0;
    virtual void menuWillPerformAction() = 0;
};

// A button of the menu: an item or a scroll button. Pressed it turns grey; released, it takes the
// window's background colour.
class XevMenuButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit XevMenuButton(QWidget *parent = nullptr);

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color);
    QColor titleColor() const { return m_titleColor; }
    void setTitleColor(const QColor &color);
    // Pictures drawn over the background: one for the normal state, one while pressed, one disabled.
    void setBackgroundImages(const QImage &normal, const QImage &highlighted, const QImage &disabled = {});

    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_backgroundColor;  // invalid: nothing drawn
    QColor m_titleColor = Qt::white;
    QImage m_normalImage;
    QImage m_highlightedImage;
    QImage m_disabledImage;
    bool m_highlighted = false;
};

// The small triangle under or over the bar, pointing at the target. A vertical strip (`blankRect`) can be
// left out where a gap between two buttons meets it. The owner calls renderArrow after changing fields.
class XevMenuArrow : public QWidget {
    Q_OBJECT
public:
    explicit XevMenuArrow(QWidget *parent = nullptr);

    bool arrowDown = true;
    QRectF blankRect;  // in the arrow's own coordinates
    QColor color = menuDefaultColor();

    virtual void renderArrow();
    const QImage &image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
};

// The popup action menu shown over a selection: a dark bar of text buttons with an arrow pointing at the
// selected rectangle, paged with scroll buttons when the buttons do not fit into the window. There is one
// for the whole process. Callers reset it, add items, point it at a rectangle and show it; it hides by
// itself after an item was chosen or a press anywhere outside its bar.
class XevMenuController : public QWidget {
    Q_OBJECT
public:
    // The one menu of the process, made on first use. When the window it was shown in is destroyed, it
    // goes with it and a fresh one is made on the next use.
    static XevMenuController &shared();

    explicit XevMenuController(const QRect &frame = {});
    ~XevMenuController() override;

    XevMenuControllerDelegate *delegate() const;
    // Not owned; when the delegate is a QObject, the menu forgets it once it is destroyed.
    void setDelegate(XevMenuControllerDelegate *delegate);

    const QStringList &menuItems() const { return m_menuItems; }
    QColor menuColor() const { return m_menuColor; }
    QWidget *keyWindow() const { return m_keyWindow; }
    QPointF targetPoint() const { return m_targetPoint; }
    bool arrowDown() const { return m_arrowDown; }
    QWidget *contentView() const { return m_contentView; }
    QWidget *menuContentView() const { return m_menuContentView; }
    int pageIndex() const { return m_pager.pageIndex(); }
    const QList<QWidget *> &menuPageViews() const { return m_menuPageViews; }
    const QList<XevMenuButton *> &menuButtons() const { return m_menuButtons; }
    XevMenuButton *scrollLeftButton() const { return m_scrollLeftButton; }
    XevMenuButton *scrollRightButton() const { return m_scrollRightButton; }
    XevMenuArrow *arrowView() const { return m_arrowView; }
    // The exact geometry of the last layout.
    const MenuLayout &currentLayout() const { return m_layout; }
    // The rectangle the menu lays out against: menuWindowBounds, or the key window's bounds while that
    // has not been set yet.
    QRectF windowBounds() const;

    virtual void addItem(const QString &title, std::function<void()> action);
    virtual void resetMenu();
    // `rect` is in the coordinates of `view`; the menu will show in the view's window.
    virtual void setTargetRect(const QRectF &rect, QWidget *view);
    void setMenuVisible(bool visible);

    // Interaction handlers: a finished swipe across the bar, a scroll button, an item button.
    virtual void contentViewPanned(ui::GestureState state, double dx);
    virtual void scrollButtonClicked(XevMenuButton *sender);
    virtual void menuButtonClicked(XevMenuButton *sender);

    // Whether a point (in the menu's coordinates) belongs to the bar. A press outside starts the
    // fade-out; a pointer merely moving outside changes nothing. `event` is the event behind the
    // question, if any.
    bool pointInside(const QPointF &point, const QEvent *event);

    bool isFadingOut() const { return m_fadeOut != nullptr; }

protected:
    virtual void createContentView();
    virtual void createScrollButtons();
    virtual void createArrowView();
    virtual void layoutMenu();
    virtual XevMenuButton *createMenuButton();
    virtual void updateArrowBlankRect();
    // Fades the bar in; runs each time the menu joins a window.
    virtual void didMoveToWindow();

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createParts();
    void removeFromSuperview();
    void addToKeyWindow();
    void startFadeOut();
    void cancelFades();
    void setContentOpacity(double opacity);
    void showPage();
    bool isInContent(const QWidget *widget) const;
    void feedPan(QEvent *event, QWidget *widget);
    void notifyDidHide();

    foundation::WeakDelegate<XevMenuControllerDelegate> m_delegate;
    QStringList m_menuItems;
    QList<std::function<void()>> m_menuActions;
    QColor m_menuColor = menuDefaultColor();
    QPointer<QWidget> m_keyWindow;
    QPointF m_targetPoint;
    bool m_arrowDown = true;
    QWidget *m_contentView = nullptr;
    QWidget *m_menuContentView = nullptr;
    MenuPager m_pager;
    QList<QWidget *> m_menuPageViews;
    QList<XevMenuButton *> m_menuButtons;
    XevMenuButton *m_scrollLeftButton = nullptr;
    XevMenuButton *m_scrollRightButton = nullptr;
    XevMenuArrow *m_arrowView = nullptr;
    MenuLayout m_layout;
    std::unique_ptr<ui::PanGestureRecognizer> m_pan;
    QPointer<ui::Animation> m_fadeIn;
    QPointer<ui::Animation> m_fadeOut;
    bool m_filtering = false;
};

}  // namespace components

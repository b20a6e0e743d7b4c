#pragma once

#include "platform/foundation/WeakDelegate.h"
#include "platform/ui/Animation.h"
#include "platform/ui/GestureRecognizer.h"
#include "ui/components/menu/XevMenuLayout.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QMouseEvent;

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

// A button of the menu, an item or a scroll button: a part the menu paints and hit-tests itself, so that
// it can sit at fractional positions and the half-point gaps between buttons stay exact at any scale.
// Pressed it turns grey; released, it gets its own colour back.
class XevMenuButton {
public:
    QString text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }
    // In the bar's coordinates.
    QRectF frame() const { return m_frame; }
    void setFrame(const QRectF &frame) { m_frame = frame; }
    QFont font() const { return m_font; }
    void setFont(const QFont &font) { m_font = font; }

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color) { m_backgroundColor = color; }
    QColor titleColor() const { return m_titleColor; }
    void setTitleColor(const QColor &color) { m_titleColor = color; }
    // Pictures drawn over the background: one for the normal state, one while pressed, one disabled.
    void setBackgroundImages(const QImage &normal, const QImage &highlighted, const QImage &disabled = {});

    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden) { m_hidden = hidden; }

    // Draws the button at its frame, its background cut to `outline` (the bar's rounded shape).
    void paint(QPainter &painter, const QPainterPath &outline) const;

private:
    QString m_text;
    QRectF m_frame;
    QFont m_font;
    QColor m_backgroundColor;  // invalid: nothing drawn
    QColor m_restingColor;
    QColor m_titleColor = Qt::white;
    QImage m_normalImage;
    QImage m_highlightedImage;
    QImage m_disabledImage;
    bool m_highlighted = false;
    bool m_enabled = true;
    bool m_hidden = false;
};

// The small triangle under or over the bar, pointing at the target. A vertical strip (`blankRect`) can be
// left out where a gap between two buttons meets it. The owner calls renderArrow after changing fields.
class XevMenuArrow {
public:
    bool arrowDown = true;
    QRectF blankRect;  // in the arrow's own coordinates
    QColor color = menuDefaultColor();
    QSizeF size;

    // Takes the fields in: the arrow's pieces and its picture, drawn 30 times larger than the arrow.
    void renderArrow();
    const QImage &image() const { return m_image; }
    // Draws the pieces, antialiased, into `frame` (whose size is `size`).
    void paint(QPainter &painter, const QRectF &frame) const;

private:
    QList<QPolygonF> m_pieces;  // in the arrow's own coordinates
    QColor m_pieceColor;
    QImage m_image;
};

class XevMenuContentView;
struct XevMenuPage {
    QRectF frame;  // in the bar's coordinates
    bool hidden = false;
    QList<XevMenuButton *> buttons;
};

// The popup action menu shown over a selection: a dark bar of text buttons with an arrow pointing at the
// selected rectangle, paged with scroll buttons when the buttons do not fit into the window. There is one
// for the whole process. Callers reset it, add items, point it at a rectangle and show it; it hides by
// itself after an item was chosen or a press anywhere outside its bar.
//
// The menu covers the window and takes input only over its bar and arrow. One child, the content view,
// paints bar, buttons and arrow with antialiased shapes at the fractional positions of XevMenuLayout.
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
    int pageIndex() const { return m_pager.pageIndex(); }
    // The exact geometry of the last layout.
    const MenuLayout &currentLayout() const { return m_layout; }
    // The rectangle the menu lays out against: menuWindowBounds, or the key window's bounds while that
    // has not been set yet.
    QRectF windowBounds() const;

    // Appends an item; nothing is laid out yet.
    void addItem(const QString &title, std::function<void()> action);
    // Takes a shown menu away at once, without a fade, and forgets every item and action.
    void resetMenu();
    // `rect` is in the coordinates of `view`; the menu will show in the view's window.
    void setTargetRect(const QRectF &rect, QWidget *view);
    // True: takes an old menu away, lays the items out and shows them in the key window (nothing without
    // items or without a window). False: fades a shown menu out.
    void setMenuVisible(bool visible);

    bool isFadingOut() const { return m_fadeOut != nullptr; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class XevMenuContentView;
    // Lets the tests reach the painted parts and the handlers behind them.
    friend struct XevMenuControllerTestAccess;

    void createParts();
    void createContentView();
    void createScrollButtons();
    XevMenuButton *createMenuButton();
    void layoutMenu();
    void updateArrowBlankRect();
    void showPage();
    void removeFromSuperview();
    void addToKeyWindow();
    // Fades the bar in; runs each time the menu joins a window.
    void didMoveToWindow();
    void startFadeOut();
    void cancelFades();
    void setContentOpacity(double opacity);
    void notifyDidHide();

    // Interaction: a finished swipe across the bar, a scroll button, an item button.
    void contentViewPanned(ui::GestureState state, double dx);
    void scrollButtonClicked(XevMenuButton *sender);
    void menuButtonClicked(XevMenuButton *sender);
    // Whether a point (in the menu's coordinates) belongs to the bar. A press outside starts the
    // fade-out; a pointer merely moving outside changes nothing. `event` is the event behind the
    // question, if any.
    bool pointInside(const QPointF &point, const QEvent *event);

    // Drawing and input of the content view; points are in the bar's coordinates.
    void paintContent(QPainter &painter) const;
    XevMenuButton *buttonAt(const QPointF &barPoint) const;
    QPointF barPointFromContentView(const QPointF &point) const;
    void pressInContent(const QMouseEvent &event);
    void moveInContent(const QMouseEvent &event);
    void releaseInContent(const QMouseEvent &event);
    void feedPan(const QMouseEvent &event, ui::TouchInput::Phase phase);

    foundation::WeakDelegate<XevMenuControllerDelegate> m_delegate;
    QStringList m_menuItems;
    QList<std::function<void()>> m_menuActions;
    QColor m_menuColor = menuDefaultColor();
    QPointer<QWidget> m_keyWindow;
    QPointF m_targetPoint;
    bool m_arrowDown = true;
    QWidget *m_contentView = nullptr;  // an XevMenuContentView
    MenuPager m_pager;
    QList<XevMenuPage> m_menuPageViews;
    std::vector<std::unique_ptr<XevMenuButton>> m_buttonStore;
    QList<XevMenuButton *> m_menuButtons;
    std::unique_ptr<XevMenuButton> m_scrollLeftButton;
    std::unique_ptr<XevMenuButton> m_scrollRightButton;
    XevMenuArrow m_arrowView;
    XevMenuButton *m_pressed = nullptr;
    MenuLayout m_layout;
    double m_contentOpacity = 1.0;
    std::unique_ptr<ui::PanGestureRecognizer> m_pan;
    QPointer<ui::Animation> m_fadeIn;
    QPointer<ui::Animation> m_fadeOut;
    bool m_filtering = false;
};

}  // namespace components

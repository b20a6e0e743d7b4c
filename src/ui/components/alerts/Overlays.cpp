/*
 * Puts covers over a widget and takes them away again, finding them by a tag kept as a dynamic
 * property on the direct children. A show function creates the cover, adds its parts as children,
 * hands it a layout function and then presents it. The cover follows its parent's size through an
 * event filter and runs the layout function again on each change. The loading overlay also
 * disables the whole view, so whoever ends it must enable the view again. The snapshot is a plain
 * label with none of this layout.
 */
#include "ui/components/alerts/Overlays.h"

#include "ui/components/alerts/OverlayLayout.h"
#include "ui/components/alerts/OverlayPictures.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace components {

namespace {

constexpr const char *kViewTagProperty = "viewTag";
// Marks overlays that disabled their view, which the tag alone does not tell.
constexpr const char *kLoadingKindProperty = "isLoadingOverlay";

const QColor kSystemBlue(0, 122, 255);
const QColor kPanelBlue(0, 176, 249);

// A cover over its parent that keeps the parent's size and lays out its parts when it changes.
class OverlayView : public QWidget {
public:
    // The view must not be null: its size is read and its events are watched from here on.
    OverlayView(QWidget *view, int tag, const QColor &background) : QWidget(view), m_background(background)
    {
        setViewTag(this, tag);
        // Mouse events that the parts ignore may climb to the cover, but must not go on to the
        // view.
        setAttribute(Qt::WA_NoMousePropagation);
        setGeometry(0, 0, view->width(), view->height());
        view->installEventFilter(this);
    }

    void setRelayout(std::function<void(const QSizeF &)> relayout)
    {
        // Lays the parts out at once, so they have their frames before the cover is first shown.
        // The function given must not be empty, as it is called without a test.
        m_relayout = std::move(relayout);
        m_relayout(size());
    }

    void present()
    {
        // The cover must lie above siblings added earlier or later raised, and a child added to a
        // visible parent stays hidden until shown.
        raise();
        show();
    }

protected:
    // Returning false lets the view go on to handle its own events; the filter only looks on.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && event->type() == QEvent::Resize)
            setGeometry(0, 0, parentWidget()->width(), parentWidget()->height());
        return false;
    }

    void resizeEvent(QResizeEvent *) override
    {
        // Empty until setRelayout has been called.
        if (m_relayout)
            m_relayout(size());
    }

    void paintEvent(QPaintEvent *) override
    {
        // A fully transparent cover, as for loading, has nothing to paint but still takes the
        // mouse.
        if (m_background.alpha() == 0)
            return;
        QPainter(this).fillRect(rect(), m_background);
    }

    // The cover takes the mouse so nothing under it reacts.
    void mousePressEvent(QMouseEvent *) override {}
    void mouseReleaseEvent(QMouseEvent *) override {}
    void mouseDoubleClickEvent(QMouseEvent *) override {}
    void wheelEvent(QWheelEvent *) override {}

private:
    QColor m_background;
    std::function<void(const QSizeF &)> m_relayout;
};

QColor blackWithAlpha(double alpha)
{
    QColor color(Qt::black);
    color.setAlphaF(float(alpha));
    return color;
}

// The bundled display font when present; otherwise the system's nearest choice. Sizes are in the
// same device-independent pixels as the overlay's fixed frames, so the texts fit them.
QFont displayFont(int pixelSize, bool bold)
{
    QFont font(QStringLiteral("SF Pro Display"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QLabel *makeLabel(QWidget *parent, const QString &text, const QFont &font, const QColor &color)
{
    auto *label = new QLabel(parent);
    // Set before the text, so that text which looks like markup is never read as such.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    QPalette palette = label->palette();
    // Setting the role without a colour group covers the disabled state too, so the loading
    // message keeps its colour while the view is disabled.
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

QPushButton *makeOverlayButton(QWidget *parent, const QString &title, int pixelSize,
                               std::function<void()> action)
{
    auto *button = new QPushButton(title, parent);
    button->setFlat(true);
    button->setFont(displayFont(pixelSize, true));
    button->setCursor(Qt::PointingHandCursor);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, kSystemBlue);
    button->setPalette(palette);
    // The connection owns the action and ends with the button. An empty action is not connected,
    // leaving a button that does nothing.
    if (action)
        QObject::connect(button, &QPushButton::clicked, button, [action = std::move(action)] { action(); });
    return button;
}

void place(QWidget *widget, const QRectF &rect)
{
    // Rounds to whole pixels, since centring in an odd width gives halves: a frame 60 wide in 321
    // starts at 130.5.
    if (widget)
        widget->setGeometry(rect.toRect());
}

}  // namespace

void setViewTag(QWidget *widget, int tag)
{
    widget->setProperty(kViewTagProperty, tag);
}

std::optional<int> viewTag(const QWidget *widget)
{
    const QVariant tag = widget->property(kViewTagProperty);
    // An untagged widget gives no value rather than 0, so that 0 stays usable as a tag.
    return tag.isValid() ? std::optional<int>(tag.toInt()) : std::nullopt;
}

QWidget *findOverlay(const QWidget *view, int tag)
{
    if (!view)
        return nullptr;
    // Looks at direct children only and returns the first match. Tagged parts inside an overlay
    // must be looked up from the overlay, not from the view.
    for (QObject *child : view->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (widget && viewTag(widget) == tag)
            return widget;
    }
    return nullptr;
}

void removeOverlay(QWidget *view, int tag)
{
    // Deleted later: the call may come from a button inside the overlay. The tag goes at once so
    // the overlay is no longer found.
    while (QWidget *overlay = findOverlay(view, tag)) {
        // An invalid value removes the dynamic property, which is also what ends the loop: the
        // next search passes this overlay by. Several overlays with one tag are all removed, and a
        // null view does nothing.
        overlay->setProperty(kViewTagProperty, QVariant());
        overlay->hide();
        overlay->deleteLater();
    }
}

QWidget *showLoadingOverlay(QWidget *view, const QColor &color, const std::optional<QString> &message)
{
    // Disables every child as well, including the overlay itself, and so blocks the keyboard too,
    // which the cover alone would not.
    view->setEnabled(false);
    auto *overlay = new OverlayView(view, kLoadingOverlayTag, Qt::transparent);
    overlay->setProperty(kLoadingKindProperty, true);

    auto *indicator = new ActivityIndicator(color, overlay);
    setViewTag(indicator, kLoadingIndicatorTag);
    QLabel *label = nullptr;
    if (message) {
        QFont font(QStringLiteral("Helvetica"));
        font.setPixelSize(16);
        label = makeLabel(overlay, *message, font, color);
        setViewTag(label, kLoadingMessageTag);
    }
    // The captured pointers stay good because the parts are children of the overlay that holds
    // this function.
    overlay->setRelayout([indicator, label](const QSizeF &size) {
        // The flag given must match the label: the message frame is read below without a check and
        // exists only when the flag was true.
        const LoadingOverlayLayout layout = loadingOverlayLayout(size, label != nullptr);
        place(indicator, layout.indicator);
        if (label)
            place(label, *layout.message);
    });
    overlay->present();
    return overlay;
}

void hideLoadingOverlay(QWidget *view)
{
    // Enables the view even when no loading overlay is found. Unlike removeOverlay, this needs a
    // view that is not null.
    view->setEnabled(true);
    removeOverlay(view, kLoadingOverlayTag);
}

QWidget *showGuideOverlay(QWidget *view, const std::optional<QString> &title,
                          const std::optional<QString> &message, const std::optional<QString> &buttonTitle,
                          std::function<void()> buttonAction)
{
    // Only one overlay with this tag stays, so showing the guide again replaces the old one.
    removeOverlay(view, kBusyOverlayTag);
    auto *overlay = new OverlayView(view, kBusyOverlayTag, blackWithAlpha(0.75));

    // Siblings are painted in the order they are made, so the panel must come before the picture
    // to lie behind it. It shows as a border of 15 at the sides and 11.5 above and below.
    auto *panel = new QWidget(overlay);
    panel->setAttribute(Qt::WA_StyledBackground);
    // name() gives the colour as #rrggbb, here #00b0f9.
    panel->setStyleSheet(QStringLiteral("background-color: %1; border-radius: 12px;").arg(kPanelBlue.name()));

    auto *picture = new PageFlipAnimation(overlay);
    auto *shadow = new QGraphicsDropShadowEffect(picture);
    shadow->setColor(blackWithAlpha(0.5));
    shadow->setBlurRadius(10);
    // A negative offset casts the shadow upwards.
    shadow->setOffset(0, -3);
    picture->setGraphicsEffect(shadow);

    QLabel *titleLabel = title ? makeLabel(overlay, *title, displayFont(21, false), Qt::white) : nullptr;
    QLabel *messageLabel = nullptr;
    if (message) {
        messageLabel = makeLabel(overlay, *message, displayFont(21, false), Qt::white);
        messageLabel->setWordWrap(true);
    }
    QPushButton *button =
        buttonTitle ? makeOverlayButton(overlay, *buttonTitle, 21, std::move(buttonAction)) : nullptr;

    // The same null tests choose the frames and guard their use, so no empty optional is read.
    overlay->setRelayout([=](const QSizeF &size) {
        const GuideOverlayLayout layout =
            guideOverlayLayout(size, titleLabel != nullptr, messageLabel != nullptr, button != nullptr);
        place(panel, layout.panel);
        place(picture, layout.picture);
        if (titleLabel)
            place(titleLabel, *layout.title);
        if (messageLabel)
            place(messageLabel, *layout.message);
        if (button)
            place(button, *layout.button);
    });
    overlay->present();
    return overlay;
}

QWidget *showDownloadGuideOverlay(QWidget *view, const std::optional<QString> &title,
                                  const std::optional<QString> &buttonTitle,
                                  std::function<void()> buttonAction)
{
    // Replacing a loading overlay also ends the input lock it set, or the button could not be used.
    if (QWidget *existing = findOverlay(view, kUpdateOverlayTag);
        existing && existing->property(kLoadingKindProperty).toBool())
        view->setEnabled(true);
    // Must follow the check above, since a removed overlay can no longer be found to ask for its
    // kind. The old cover goes before the new one is made, or the removal would take both.
    removeOverlay(view, kUpdateOverlayTag);
    auto *overlay = new OverlayView(view, kUpdateOverlayTag, blackWithAlpha(0.8));

    auto *picture = new DownloadSymbol(Qt::white, 50, overlay);
    QLabel *titleLabel = title ? makeLabel(overlay, *title, displayFont(17, false), Qt::white) : nullptr;
    QPushButton *button =
        buttonTitle ? makeOverlayButton(overlay, *buttonTitle, 17, std::move(buttonAction)) : nullptr;

    overlay->setRelayout([=](const QSizeF &size) {
        const DownloadGuideOverlayLayout layout =
            downloadGuideOverlayLayout(size, titleLabel != nullptr, button != nullptr);
        place(picture, layout.picture);
        if (titleLabel)
            place(titleLabel, *layout.title);
        if (button)
            place(button, *layout.button);
    });
    overlay->present();
    return overlay;
}

QWidget *addSnapshotOverlay(QWidget *view)
{
    // An earlier snapshot must be hidden before the grab, or it would be in the new picture.
    removeOverlay(view, kSnapshotOverlayTag);
    const QPixmap snapshot = view->grab();
    // A view without any area gives no picture; the earlier snapshot is gone by then all the same.
    if (snapshot.isNull())
        return nullptr;
    auto *overlay = new QLabel(view);
    overlay->setPixmap(snapshot);
    setViewTag(overlay, kSnapshotOverlayTag);
    // Set once: this label does not follow later changes of the view's size.
    overlay->setGeometry(view->rect());
    overlay->raise();
    overlay->show();
    return overlay;
}

}  // namespace components

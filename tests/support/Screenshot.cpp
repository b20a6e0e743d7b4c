/*
 * Turns widgets into PNG files and pixel measurements that tests can check. Both capture paths
 * settle the layout first: one renders a widget offscreen at double resolution, the other grabs a
 * shown window and can paint overlapping windows over it. Either image ends in the same save step,
 * and the path that step returns is what the pixel share function reads back. An empty path or
 * null image means failure and is passed along, so callers need to test only the final result. The
 * palettes are applied to the whole application, so they affect widgets beyond the one being
 * captured.
 */
#include "Screenshot.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLayout>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>

namespace testsupport {

namespace {

QString screenshotFolder()
{
    QString folder = qEnvironmentVariable("INKWARDEN_SCREENSHOT_DIR");
    // A variable that is set but empty counts as unset.
    if (folder.isEmpty())
        folder = QDir::current().filePath(QStringLiteral("screenshots"));
    return folder;
}

void activateLayouts(QWidget *widget)
{
    // Polishing comes before any layout is activated, because the style may change fonts and
    // margins, and with them the size hints.
    widget->ensurePolished();
    const QList<QWidget *> children = widget->findChildren<QWidget *>();
    for (QWidget *child : children)
        child->ensurePolished();
    // Inner layouts first, so that outer ones see the final size hints.
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        if (QLayout *layout = (*it)->layout())
            layout->activate();
    }
    // findChildren leaves out the widget itself, so its own layout is activated here, after those
    // of its descendants.
    if (QLayout *layout = widget->layout())
        layout->activate();
}

}  // namespace

void settleLayout(QWidget *widget)
{
    if (!widget)
        return;
    // Handling one round's events can post new layout requests, hence the repetition; the fixed
    // count keeps a widget that requests layout endlessly from hanging the test.
    for (int round = 0; round < 5; ++round) {
        activateLayouts(widget);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::sendPostedEvents();
        // Window system events and timers are handled here too, while user input stays queued so
        // that it cannot disturb the test.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // The last round's events may have invalidated a layout again.
    activateLayouts(widget);
}

QString saveImage(const QImage &image, const QString &name)
{
    if (image.isNull())
        return {};
    const QString folder = screenshotFolder();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        return {};
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    return image.save(path) ? path : QString();
}

QString saveScreenshot(QWidget *widget, const QString &name)
{
    if (!widget)
        return {};
    settleLayout(widget);
    if (widget->width() <= 0 || widget->height() <= 0)
        return {};
    // A 200 by 100 widget gives a 400 by 200 image; the ratio of 2 set next lets render keep
    // working in widget coordinates.
    QImage image(widget->size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    // A new QImage holds uninitialised pixels, which would show wherever the widget paints
    // nothing.
    image.fill(Qt::transparent);
    widget->render(&image);
    return saveImage(image, name);
}

QImage grabWindowContents(QWidget *window)
{
    if (!window || !window->isWindow() || !window->isVisible())
        return {};
    settleLayout(window);
    if (window->testAttribute(Qt::WA_TranslucentBackground)) {
        const qreal ratio = window->devicePixelRatioF();
        QImage image(window->size() * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        window->render(&image);
        return image;
    }
    // Paints what is pending straight into the backing store.
    window->repaint();
    QScreen *screen = window->screen();
    if (!screen)
        return {};
    return screen->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage composeWindows(QWidget *window)
{
    QImage base = grabWindowContents(window);
    if (base.isNull())
        return {};
    // Taken after the grab, because settling the layout there can still resize the window.
    const QRect frame(window->mapToGlobal(QPoint(0, 0)), window->size());
    const double ratio = base.devicePixelRatio();
    QPainter painter(&base);
    for (QWidget *other : QApplication::topLevelWidgets()) {
        if (other == window || !other->isVisible() || other->windowType() == Qt::Desktop)
            continue;
        const QRect otherFrame(other->mapToGlobal(QPoint(0, 0)), other->size());
        if (!otherFrame.intersects(frame))
            continue;
        const QImage overlay = grabWindowContents(other);
        if (overlay.isNull())
            continue;
        // The target is in the window's logical coordinates: with the window at (100, 100), a
        // popup at (150, 130) is drawn at (50, 30). The overlay is scaled to that rectangle, and
        // parts beyond the base image are clipped.
        painter.drawImage(QRectF(QPointF(otherFrame.topLeft() - frame.topLeft()), QSizeF(otherFrame.size())),
                          overlay);
    }
    painter.end();
    base.setDevicePixelRatio(ratio);
    return base;
}

QString saveWindowScreenshot(QWidget *window, const QString &name)
{
    return saveImage(composeWindows(window), name);
}

QPalette themePalette(Theme theme)
{
    if (theme == Theme::light)
        return QApplication::style() ? QApplication::style()->standardPalette() : QPalette();
    const QColor window(30, 30, 32);
    const QColor base(22, 22, 24);
    const QColor alternate(38, 38, 40);
    const QColor button(48, 48, 51);
    const QColor text(236, 236, 240);
    const QColor disabled(120, 120, 126);
    QPalette dark;
    // setColor changes one group only, so each is filled; Disabled differs just in its window,
    // text and button text colours.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool off = group == QPalette::Disabled;
        dark.setColor(group, QPalette::Window, window);
        dark.setColor(group, QPalette::WindowText, off ? disabled : text);
        dark.setColor(group, QPalette::Base, base);
        dark.setColor(group, QPalette::AlternateBase, alternate);
        dark.setColor(group, QPalette::ToolTipBase, button);
        dark.setColor(group, QPalette::ToolTipText, text);
        dark.setColor(group, QPalette::PlaceholderText, QColor(142, 142, 147));
        dark.setColor(group, QPalette::Text, off ? disabled : text);
        dark.setColor(group, QPalette::Button, button);
        dark.setColor(group, QPalette::ButtonText, off ? disabled : text);
        dark.setColor(group, QPalette::BrightText, Qt::white);
        dark.setColor(group, QPalette::Light, QColor(72, 72, 76));
        dark.setColor(group, QPalette::Midlight, QColor(60, 60, 64));
        dark.setColor(group, QPalette::Mid, QColor(84, 84, 88));
        dark.setColor(group, QPalette::Dark, QColor(16, 16, 18));
        dark.setColor(group, QPalette::Shadow, Qt::black);
        dark.setColor(group, QPalette::Highlight, QColor(10, 132, 255));
        dark.setColor(group, QPalette::HighlightedText, Qt::white);
        dark.setColor(group, QPalette::Link, QColor(64, 156, 255));
    }
    return dark;
}

void forEachTheme(const std::function<void(Theme theme, const QString &suffix)> &body)
{
    const QPalette original = QApplication::palette();
    for (const Theme theme : {Theme::light, Theme::dark}) {
        QApplication::setPalette(themePalette(theme));
        body(theme, theme == Theme::light ? QStringLiteral("light") : QStringLiteral("dark"));
    }
    QApplication::setPalette(original);
}

double shareOfPixels(const QString &path, QWidget *root, QWidget *widget, const std::function<bool(QColor)> &test)
{
    const QImage image(path);
    if (image.isNull() || root->width() <= 0)
        return 0;
    // The width alone gives the scale for both axes. With a root 300 wide and a picture 600 wide
    // it is 2, so a 50 by 30 widget at (10, 20) covers 100 by 60 pixels from (20, 40).
    const double scale = double(image.width()) / root->width();
    // mapTo needs root to be the widget itself or one of its ancestors.
    const QRect inRoot(widget->mapTo(root, QPoint(0, 0)), widget->size());
    const QRect rect = QRect(QPoint(qRound(inRoot.left() * scale), qRound(inRoot.top() * scale)),
                             QSize(qRound(inRoot.width() * scale), qRound(inRoot.height() * scale)))
                           .intersected(image.rect());
    if (rect.isEmpty())
        return 0;
    qint64 matching = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            matching += test(image.pixelColor(x, y)) ? 1 : 0;
    // The area is multiplied in 64 bits so that a large picture cannot overflow int.
    return double(matching) / (qint64(rect.width()) * rect.height());
}

}  // namespace testsupport

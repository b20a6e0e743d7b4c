#pragma once

#include <QImage>
#include <QPalette>
#include <QString>

#include <functional>

class QWidget;

namespace testsupport {

// Lets pending polish, layout requests, resizes and deferred work run until the widget's tree is laid
// out as it would be on screen (a bounded number of rounds).
void settleLayout(QWidget *widget);

// Renders the widget offscreen, once its layout has settled, and saves it as NAME.png in the screenshot
// folder (the folder named by INKWARDEN_SCREENSHOT_DIR, else "screenshots" under the working directory).
// Returns the file path, or an empty string when the widget could not be rendered or saved.
QString saveScreenshot(QWidget *widget, const QString &name);

// What a shown top-level window gives the window system. An opaque window: the contents of its backing
// store, painted through the real paint path (pending updates first). A translucent window: the window
// painted with its alpha channel, as a compositor receives it (the offscreen platform keeps backing
// stores without alpha, like an X server without a compositor). Null when nothing can be had.
QImage grabWindowContents(QWidget *window);

// The shown window with every other shown top-level window that overlaps it (popups, popovers) drawn over
// it at its place, blended by its alpha, as a compositor shows them.
QImage composeWindows(QWidget *window);
// composeWindows saved as NAME.png; the file path, or empty on failure.
QString saveWindowScreenshot(QWidget *window, const QString &name);
QString saveImage(const QImage &image, const QString &name);

// The share (0 to 1) of the pixels of the saved screenshot at `path` inside the widget's rectangle for
// which `test` holds; `root` is the widget the screenshot was taken of (the widget itself, or a window
// holding it). The rectangle is scaled to the picture's pixels. 0 when the picture cannot be read or
// the rectangle is empty.
double shareOfPixels(const QString &path, QWidget *root, QWidget *widget, const std::function<bool(QColor)> &test);

// The two looks of the application: the light palette and a dark one.
enum class Theme { light, dark };
QPalette themePalette(Theme theme);
// Runs `body` once with the application in the light palette and once in the dark one, restoring the
// palette afterwards. `suffix` is "light" or "dark", for screenshot names.
void forEachTheme(const std::function<void(Theme theme, const QString &suffix)> &body);

}  // namespace testsupport

#pragma once

#include <QString>

class QImage;
class QWidget;

namespace testsupport {

// Renders the widget offscreen and saves it as NAME.png in the screenshot folder (the folder named by
// INKWARDEN_SCREENSHOT_DIR, else "screenshots" under the working directory). Returns the file path,
// or an empty string when the widget could not be rendered or saved.
QString saveScreenshot(QWidget *widget, const QString &name);
// Saves an image already drawn as NAME.png in the same folder; the file path, or empty on failure.
QString saveImage(const QImage &image, const QString &name);

}  // namespace testsupport

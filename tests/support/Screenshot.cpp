#include "Screenshot.h"

#include <QDir>
#include <QImage>
#include <QWidget>

namespace testsupport {

QString saveScreenshot(QWidget *widget, const QString &name)
{
    if (!widget || widget->width() <= 0 || widget->height() <= 0)
        return {};
    QImage image(widget->size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    widget->render(&image);
    return saveImage(image, name);
}

QString saveImage(const QImage &image, const QString &name)
{
    if (image.isNull())
        return {};
    QString folder = qEnvironmentVariable("INKWARDEN_SCREENSHOT_DIR");
    if (folder.isEmpty())
        folder = QDir::current().filePath(QStringLiteral("screenshots"));
    if (!QDir().mkpath(folder))
        return {};
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    return image.save(path) ? path : QString();
}

}  // namespace testsupport

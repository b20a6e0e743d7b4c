#include "mainwindow/GuideDocument.h"

#include <QFile>
#include <QFileInfo>

namespace mainwindow {

std::optional<QByteArray> guideDocumentBytes(const QString &resourcePath)
{
    QFile guide(resourcePath);
    if (!guide.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = guide.readAll();
    if (bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

QString guideDocumentFileName(const QString &resourcePath)
{
    return QFileInfo(resourcePath).fileName();
}

}  // namespace mainwindow

#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace mainwindow {

// The guide to the PDF flavour, a PDF bundled as a resource: Help › "Pagewright Guide" imports it as a
// new document each time it is chosen.
inline constexpr const char *kGuideResourcePath = ":/guide/Pagewright Guide Mac.pdf";

// The bundled guide's bytes; none when the resource is missing, unreadable or empty.
std::optional<QByteArray> guideDocumentBytes(const QString &resourcePath = QString::fromLatin1(kGuideResourcePath));

// The file name the guide is imported under (its document is named after it, without the extension).
QString guideDocumentFileName(const QString &resourcePath = QString::fromLatin1(kGuideResourcePath));

}  // namespace mainwindow

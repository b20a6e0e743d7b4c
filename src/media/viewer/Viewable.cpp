/*
 * Converts between ViewableType and its raw names, and hands a Photo's picture to a completion
 * within the same call.
 */
#include "media/viewer/Viewable.h"

namespace media {

std::optional<ViewableType> viewableTypeFromRaw(const QString &raw)
{
    if (raw == QLatin1String("image"))
        return ViewableType::image;
    if (raw == QLatin1String("video"))
        return ViewableType::video;
    return std::nullopt;
}

QString rawValue(ViewableType type)
{
    return type == ViewableType::video ? QStringLiteral("video") : QStringLiteral("image");
}

void Photo::loadImage(const ImageCompletion &completion)
{
    if (!completion)
        return;
    // A missing loader and a null picture both lead to the placeholder, which may itself be null,
    // still with an empty error.
    if (m_loader) {
        const QImage picture = m_loader();
        if (!picture.isNull()) {
            completion(picture, QString());
            return;
        }
    }
    completion(m_placeholder, QString());
}

}  // namespace media

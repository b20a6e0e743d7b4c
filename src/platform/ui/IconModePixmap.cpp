/*
 * Hands the disabled and selected forms of a picture to the application's style and falls back to
 * the unchanged picture when that gives none.
 */
#include "platform/ui/IconModePixmap.h"

#include <QApplication>
#include <QStyle>
#include <QStyleOption>

namespace ui {

QPixmap pixmapInMode(QPixmap normal, QIcon::Mode mode)
{
    if (mode == QIcon::Normal || mode == QIcon::Active)
        return normal;
    // Only a QApplication has a style; under a plainer application object the cast gives null.
    if (const auto *application = qobject_cast<QApplication *>(QCoreApplication::instance())) {
        QStyleOption option(0);
        option.palette = QGuiApplication::palette();
        const QPixmap styled = application->style()->generatedIconPixmap(mode, normal, &option);
        if (!styled.isNull())
            return styled;
    }
    return normal;
}

}  // namespace ui

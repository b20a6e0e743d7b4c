#include "app/ApplicationIcon.h"

#include "platform/ui/IconModePixmap.h"

#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <memory>

// Resources compiled into a static library must be registered by hand; this must sit outside any namespace.
static void registerApplicationIcons()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(appicons);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace app {
namespace {

// The picture parsed once and drawn once per size and mode. The window system asks for four sizes as the
// window first shows; an icon made from the file name would load the SVG icon plugin and parse the file
// again for each of them. Drawn as that icon would draw it: scaled to fit, keeping its proportions.
// Main thread only, like every QIcon.
class ApplicationIconEngine : public QIconEngine {
public:
    explicit ApplicationIconEngine(std::shared_ptr<QSvgRenderer> renderer) : m_renderer(std::move(renderer)) {}

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override
    {
        const quint64 key = (quint64(quint32(size.width())) << 34) | (quint64(quint32(size.height())) << 4) | quint64(mode);
        if (const auto found = m_drawn.constFind(key); found != m_drawn.constEnd())
            return *found;
        QPixmap drawn = draw(size, mode);
        m_drawn.insert(key, drawn);
        return drawn;
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap picture = pixmap(rect.size() * ratio, mode, state);
        if (picture.isNull())
            return;
        picture.setDevicePixelRatio(ratio);
        const QSize shown = picture.deviceIndependentSize().toSize();
        painter->drawPixmap(QRect(rect.topLeft() + QPoint((rect.width() - shown.width()) / 2,
                                                          (rect.height() - shown.height()) / 2),
                                  shown),
                            picture);
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override { return fitted(size); }
    // None listed: the picture scales, and the window system then asks for its usual sizes.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {}; }
    QString key() const override { return QStringLiteral("ApplicationIconEngine"); }
    QIconEngine *clone() const override { return new ApplicationIconEngine(m_renderer); }
    bool isNull() override { return !m_renderer->isValid(); }

private:
    QSize fitted(const QSize &size) const
    {
        QSize fitted = m_renderer->defaultSize();
        if (!fitted.isNull())
            fitted.scale(size, Qt::KeepAspectRatio);
        return fitted;
    }

    QPixmap draw(const QSize &size, QIcon::Mode mode) const
    {
        const QSize side = fitted(size);
        if (side.isEmpty() || side.width() > 4096 || side.height() > 4096)
            return {};
        QImage image(side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        m_renderer->render(&painter);
        painter.end();
        return ui::pixmapInMode(QPixmap::fromImage(std::move(image)), mode);
    }

    std::shared_ptr<QSvgRenderer> m_renderer;
    QHash<quint64, QPixmap> m_drawn;  // by size and mode
};

}  // namespace

QIcon applicationIcon(const Flavour &flavour)
{
    registerApplicationIcons();
    QFile file(QStringLiteral(":/app/icons/%1.svg").arg(flavour.bundleIdentifier));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    auto renderer = std::make_shared<QSvgRenderer>(file.readAll());
    if (!renderer->isValid())
        return {};
    return QIcon(new ApplicationIconEngine(std::move(renderer)));
}

}  // namespace app

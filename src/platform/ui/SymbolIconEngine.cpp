#include "platform/ui/SymbolIconEngine.h"

#include "platform/ui/IconModePixmap.h"
#include "platform/ui/SymbolIcons.h"

#include <QPainter>

#include <algorithm>

namespace ui {
namespace {

// Bytes from a caller never decide a huge allocation: a picture is at most this many pixels square.
constexpr int kLargestSide = 1024;

quint64 drawnKey(int side, QIcon::Mode mode)
{
    return (quint64(quint32(side)) << 8) | quint64(mode);
}

int squareSide(const QSize &size)
{
    return std::clamp(std::min(size.width(), size.height()), 0, kLargestSide);
}

}  // namespace

SymbolIconEngine::SymbolIconEngine(QString name, int size, QColor color, std::optional<QColor> disabledColor)
    : m_name(std::move(name)), m_size(std::max(1, size)), m_color(color), m_disabledColor(disabledColor)
{
}

QPixmap SymbolIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State)
{
    const int side = squareSide(size);
    if (side <= 0)
        return {};
    const quint64 key = drawnKey(side, mode);
    if (const auto found = m_drawn.constFind(key); found != m_drawn.constEnd())
        return *found;
    QPixmap drawn = draw(side, mode);
    m_drawn.insert(key, drawn);
    return drawn;
}

QPixmap SymbolIconEngine::scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal)
{
    // `size` is in device pixels already.
    return pixmap(size, mode, state);
}

void SymbolIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state)
{
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const int side = squareSide(rect.size());
    const QPixmap picture = pixmap(QSize(side, side) * ratio, mode, state);
    if (picture.isNull())
        return;
    const QRect target(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2, side, side);
    painter->drawPixmap(target, picture);
}

QSize SymbolIconEngine::actualSize(const QSize &size, QIcon::Mode, QIcon::State)
{
    const int side = squareSide(size);
    return QSize(side, side);
}

QList<QSize> SymbolIconEngine::availableSizes(QIcon::Mode, QIcon::State)
{
    return {QSize(m_size, m_size), QSize(2 * m_size, 2 * m_size)};
}

QString SymbolIconEngine::key() const
{
    return QStringLiteral("SymbolIconEngine");
}

QIconEngine *SymbolIconEngine::clone() const
{
    return new SymbolIconEngine(*this);
}

QPixmap SymbolIconEngine::draw(int side, QIcon::Mode mode) const
{
    const bool ownDisabled = mode == QIcon::Disabled && m_disabledColor;
    const QColor color = ownDisabled ? *m_disabledColor : m_color;
    SymbolConfiguration configuration;
    configuration.pointSize = m_size;
    // The picture of the icon's own size, drawn `side` pixels square.
    const qreal ratio = qreal(side) / configuration.pixelSize();
    QImage image = SymbolIcons::image(m_name, configuration, color, ratio);
    image.setDevicePixelRatio(1.0);
    QPixmap drawn = QPixmap::fromImage(std::move(image));
    // An icon with a greyed colour of its own is drawn in it rather than greyed by the style.
    return ownDisabled ? drawn : pixmapInMode(std::move(drawn), mode);
}

}  // namespace ui

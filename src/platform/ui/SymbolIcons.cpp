#include "platform/ui/SymbolIcons.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <cmath>

// Resources compiled into a static library must be registered by hand; this must sit outside any namespace.
static void registerSymbolResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(symbolicons);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace ui {
namespace {

const QString kResourceRoot = QStringLiteral(":/symbols/");

struct SymbolMap {
    QHash<QString, QString> pathByName;
    QStringList names;
};

SymbolMap loadSymbolMap()
{
    registerSymbolResources();
    SymbolMap map;
    QFile file(kResourceRoot + QStringLiteral("symbols.tsv"));
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("Symbol icon table is missing from the resources");
        return map;
    }
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (tab <= 0)
            continue;
        const QString name = line.left(tab);
        if (!map.pathByName.contains(name))
            map.names.append(name);
        map.pathByName.insert(name, kResourceRoot + line.mid(tab + 1).trimmed());
    }
    return map;
}

const SymbolMap &symbolMap()
{
    static const SymbolMap map = loadSymbolMap();
    return map;
}

double scaleFactor(SymbolScale scale)
{
    switch (scale) {
    case SymbolScale::small:
        return 0.8;
    case SymbolScale::medium:
        return 1.0;
    case SymbolScale::large:
        return 1.3;
    }
    return 1.0;
}

// Stroke width of the outline icons (drawn on a 24-unit grid) for a weight.
double strokeWidth(SymbolWeight weight)
{
    static constexpr double kWidths[] = {1.0, 1.25, 1.5, 2.0, 2.25, 2.5, 2.75, 3.0, 3.25};
    return kWidths[static_cast<int>(weight)];
}

QByteArray svgForWeight(const QString &path, SymbolWeight weight)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray svg = file.readAll();
    if (weight != SymbolWeight::regular) {
        const QByteArray width = QByteArray::number(strokeWidth(weight));
        svg.replace("stroke-width=\"2\"", "stroke-width=\"" + width + "\"");
    }
    return svg;
}

}  // namespace

int SymbolConfiguration::pixelSize() const
{
    return std::max(1, static_cast<int>(std::lround(pointSize * scaleFactor(scale))));
}

std::optional<QString> SymbolIcons::iconPath(const QString &name)
{
    const auto &map = symbolMap().pathByName;
    const auto it = map.constFind(name);
    if (it == map.constEnd())
        return std::nullopt;
    return *it;
}

QString SymbolIcons::fallbackPath()
{
    registerSymbolResources();
    return kResourceRoot + QStringLiteral("fallback.svg");
}

QStringList SymbolIcons::mappedNames()
{
    return symbolMap().names;
}

QImage SymbolIcons::image(const QString &name, const SymbolConfiguration &configuration, const QColor &color,
                          qreal devicePixelRatio)
{
    const int side = std::max(1, static_cast<int>(std::lround(configuration.pixelSize() * devicePixelRatio)));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(devicePixelRatio);

    QSvgRenderer renderer(svgForWeight(iconPath(name).value_or(fallbackPath()), configuration.weight));
    if (!renderer.isValid())
        renderer.load(svgForWeight(fallbackPath(), configuration.weight));

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, side / devicePixelRatio, side / devicePixelRatio));
    // The icons are drawn in one colour; keep their coverage and replace the colour.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRectF(0, 0, side / devicePixelRatio, side / devicePixelRatio), color);
    painter.end();
    return image;
}

QIcon SymbolIcons::icon(const QString &name, int size, const QColor &color)
{
    SymbolConfiguration configuration;
    configuration.pointSize = size;
    QIcon icon;
    for (const qreal ratio : {1.0, 2.0})
        icon.addPixmap(QPixmap::fromImage(image(name, configuration, color, ratio)));
    return icon;
}

}  // namespace ui

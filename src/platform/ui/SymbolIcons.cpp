#include "platform/ui/SymbolIcons.h"

#include "platform/ui/SymbolComposer.h"
#include "platform/ui/SymbolIconEngine.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPixmap>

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
    QHash<QString, SymbolRecipe> recipeByName;
    QStringList names;
};

// Reads the table: one line per name, the name, a tab, its recipe, and optionally a tab and a note.
SymbolMap loadSymbolMap()
{
    registerSymbolResources();
    SymbolMap map;
    QFile file(kResourceRoot + QStringLiteral("symbols.tsv"));
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("Symbol icon table is missing from the resources");
        return map;
    }
    int lineNumber = 0;
    while (!file.atEnd()) {
        ++lineNumber;
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList columns = line.split(QLatin1Char('\t'));
        QString error;
        const auto recipe = columns.size() >= 2 ? SymbolRecipe::parse(columns[1], &error) : std::nullopt;
        if (!recipe || columns[0].isEmpty()) {
            qWarning("Symbol icon table, line %d: %s", lineNumber, qPrintable(error));
            continue;
        }
        if (!map.recipeByName.contains(columns[0]))
            map.names.append(columns[0]);
        map.recipeByName.insert(columns[0], *recipe);
    }
    return map;
}

const SymbolMap &symbolMap()
{
    static const SymbolMap map = loadSymbolMap();
    return map;
}

QByteArray loadIconFile(const QString &file)
{
    QFile icon(kResourceRoot + file);
    return icon.open(QIODevice::ReadOnly) ? icon.readAll() : QByteArray();
}

SymbolRecipe fallbackRecipe()
{
    SymbolRecipe recipe;
    recipe.glyphFile = QStringLiteral("fallback.svg");
    return recipe;
}

double scaleFactor(SymbolScale scale)
{
    switch (scale) {
    case SymbolScale::Small:
        return 0.8;
    case SymbolScale::Medium:
        return 1.0;
    case SymbolScale::Large:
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

}  // namespace

int SymbolConfiguration::pixelSize() const
{
    return std::max(1, static_cast<int>(std::lround(pointSize * scaleFactor(scale))));
}

std::optional<SymbolRecipe> SymbolIcons::recipe(const QString &name)
{
    const auto &map = symbolMap().recipeByName;
    const auto it = map.constFind(name);
    if (it == map.constEnd())
        return std::nullopt;
    return *it;
}

QString SymbolIcons::pictureName(const QString &name)
{
    const auto &map = symbolMap().recipeByName;
    QString current = name;
    // A chain longer than the table has names must go round in a circle.
    for (qsizetype step = 0; step <= map.size(); ++step) {
        const auto it = map.constFind(current);
        if (it == map.constEnd())
            return {};
        if (it->aliasOf.isEmpty())
            return current;
        current = it->aliasOf;
    }
    return {};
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
    const SymbolComposer composer(loadIconFile);
    const double stroke = strokeWidth(configuration.weight);
    const QString drawn = pictureName(name);
    std::optional<QImage> picture;
    if (!drawn.isEmpty())
        picture = composer.coverage(*recipe(drawn), side, stroke);
    if (!picture) {
        if (!drawn.isEmpty())
            qWarning("Symbol %s cannot be drawn; showing the fallback glyph", qPrintable(name));
        picture = composer.coverage(fallbackRecipe(), side, stroke);
    }
    QImage image = picture.value_or(QImage(side, side, QImage::Format_ARGB32_Premultiplied));
    if (!picture)
        image.fill(Qt::transparent);

    // The pictures are drawn in one colour; keep their coverage and replace the colour.
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
    painter.end();
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

QIcon SymbolIcons::icon(const QString &name, int size, const QColor &color)
{
    return QIcon(new SymbolIconEngine(name, size, color, std::nullopt));
}

QIcon SymbolIcons::icon(const QString &name, int size, const QColor &color, const QColor &disabledColor)
{
    return QIcon(new SymbolIconEngine(name, size, color, disabledColor));
}

}  // namespace ui

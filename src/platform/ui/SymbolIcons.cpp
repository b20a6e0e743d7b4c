#include "platform/ui/SymbolIcons.h"

#include "platform/ui/SymbolComposer.h"
#include "platform/ui/SymbolIconEngine.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPixmap>

#include <cmath>
#include <mutex>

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

// The table, read whole at first use but each recipe parsed only when its name is first asked for: a
// start draws a few dozen of its well over a thousand symbols.
class SymbolMap {
public:
    // A line's recipe, where it lies in the table's text.
    struct Line {
        qsizetype recipeStart = 0;
        qsizetype recipeSize = 0;
        int number = 0;
    };

    // Reads the table: one line per name, the name, a tab, its recipe, and optionally a tab and a note.
    SymbolMap()
    {
        registerSymbolResources();
        QFile file(kResourceRoot + QStringLiteral("symbols.tsv"));
        if (!file.open(QIODevice::ReadOnly)) {
            qWarning("Symbol icon table is missing from the resources");
            return;
        }
        // Read whole and cut up in place, a recipe's text decoded only when its name is asked for: the
        // table is read at every start, and line-by-line reads with a string list per line cost several
        // times as much.
        m_table = file.readAll();
        m_lines.reserve(2048);
        QByteArrayView rest(m_table);
        int lineNumber = 0;
        while (!rest.isEmpty()) {
            ++lineNumber;
            const qsizetype end = rest.indexOf('\n');
            const QByteArrayView line = (end < 0 ? rest : rest.first(end)).trimmed();
            rest = end < 0 ? QByteArrayView() : rest.sliced(end + 1);
            if (line.isEmpty() || line.startsWith('#'))
                continue;
            const qsizetype tab = line.indexOf('\t');
            if (tab <= 0) {
                qWarning("Symbol icon table, line %d: %s", lineNumber, tab < 0 ? "no recipe" : "no name");
                continue;
            }
            QByteArrayView recipe = line.sliced(tab + 1);
            if (const qsizetype note = recipe.indexOf('\t'); note >= 0)
                recipe = recipe.first(note);
            const QString name = QString::fromUtf8(line.first(tab));
            QList<Line> &lines = m_lines[name];
            if (lines.isEmpty())
                m_order.append(name);
            lines.append(Line{recipe.data() - m_table.constData(), recipe.size(), lineNumber});
        }
    }

    // A name's recipe: that of its last line whose recipe parses (a bad line is reported once and left
    // out, as if the table lacked it).
    std::optional<SymbolRecipe> recipe(const QString &name) const
    {
        const auto lines = m_lines.constFind(name);
        if (lines == m_lines.constEnd())
            return std::nullopt;
        std::lock_guard<std::mutex> lock(m_mutex);
        if (const auto parsed = m_parsed.constFind(name); parsed != m_parsed.constEnd())
            return *parsed;
        std::optional<SymbolRecipe> found;
        for (const Line &line : *lines) {
            QString error;
            const QString text = QString::fromUtf8(QByteArrayView(m_table).sliced(line.recipeStart, line.recipeSize));
            if (auto recipe = SymbolRecipe::parse(text, &error))
                found = std::move(recipe);
            else
                qWarning("Symbol icon table, line %d: %s", line.number, qPrintable(error));
        }
        m_parsed.insert(name, found);
        return found;
    }

    qsizetype size() const { return m_lines.size(); }

    // The names with a recipe, in the order of the table.
    QStringList names() const
    {
        QStringList names;
        for (const QString &name : m_order)
            if (recipe(name))
                names.append(name);
        return names;
    }

private:
    QByteArray m_table;
    QHash<QString, QList<Line>> m_lines;
    QStringList m_order;
    mutable std::mutex m_mutex;
    mutable QHash<QString, std::optional<SymbolRecipe>> m_parsed;
};

const SymbolMap &symbolMap()
{
    static const SymbolMap map;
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
    return symbolMap().recipe(name);
}

QString SymbolIcons::pictureName(const QString &name)
{
    const SymbolMap &map = symbolMap();
    QString current = name;
    // A chain longer than the table has names must go round in a circle.
    for (qsizetype step = 0; step <= map.size(); ++step) {
        const std::optional<SymbolRecipe> recipe = map.recipe(current);
        if (!recipe)
            return {};
        if (recipe->aliasOf.isEmpty())
            return current;
        current = recipe->aliasOf;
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
    return symbolMap().names();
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

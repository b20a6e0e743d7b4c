/*
 * Collects the system's font families and faces, and translates between face names, stored fonts
 * and traits. systemCatalogue builds the one shared catalogue, naming each face through
 * faceNameFor; the lookups then scan those face lists. faceNamed takes a face name apart again by
 * the same naming rule, so the two must change together. The order made by sortFaces matters
 * beyond display, since it decides ties and which face stands in when no better one is found.
 */
#include "textstyles/FontCatalogue.h"

#include "platform/text/PageTextLayout.h"

#include <QFontDatabase>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace textstyles {

namespace {

QString withoutSpaces(QString s)
{
    return s.remove(QLatin1Char(' '));
}

// Styles that add nothing to the face name: faceNameFor gives them the family's name alone.
bool isRegularStyle(const QString &style)
{
    return style.isEmpty() || style == QLatin1String("Regular") || style == QLatin1String("Normal") ||
           style == QLatin1String("Book") || style == QLatin1String("Roman");
}

// Lightest first; of equal weight the shorter name first; otherwise the system's order.
void sortFaces(QList<FontFace> &faces)
{
    // A regular face carries the bare family name, so it comes before its italic of equal weight:
    // "Foo" 400, "Foo-Italic" 400, "Foo-Bold" 700.
    std::stable_sort(faces.begin(), faces.end(), [](const FontFace &a, const FontFace &b) {
        if (a.weight != b.weight)
            return a.weight < b.weight;
        return a.name.size() < b.name.size();
    });
}

// The family every text falls back to. The system resolves it to a metric-compatible font.
QList<FontFace> helveticaFaces()
{
    const QString family = QStringLiteral("Helvetica");
    // Written in the order sortFaces would give, because systemCatalogue adds this list without
    // sorting it.
    return {{family, family, QStringLiteral("Regular"), 400, false},
            {QStringLiteral("Helvetica-Oblique"), family, QStringLiteral("Oblique"), 400, true},
            {QStringLiteral("Helvetica-Bold"), family, QStringLiteral("Bold"), 700, false},
            {QStringLiteral("Helvetica-BoldOblique"), family, QStringLiteral("Bold Oblique"), 700, true}};
}

FontCatalogue systemCatalogue()
{
    QStringList families;
    QHash<QString, QList<FontFace>> faces;
    for (const QString &family : QFontDatabase::families()) {
        if (QFontDatabase::isPrivateFamily(family))
            continue;
        QList<FontFace> list;
        for (const QString &style : QFontDatabase::styles(family)) {
            FontFace face;
            face.family = family;
            face.style = style;
            face.name = FontCatalogue::faceNameFor(family, style);
            face.weight = QFontDatabase::weight(family, style);
            face.italic = QFontDatabase::italic(family, style);
            // QFontDatabase gives -1 when it knows no weight for the style; such a face counts as
            // regular, so that the nearest-weight searches can still use it.
            if (face.weight <= 0)
                face.weight = 400;
            list << face;
        }
        sortFaces(list);
        families << family;
        faces.insert(family, list);
    }
    if (!faces.contains(QStringLiteral("Helvetica"))) {
        families << QStringLiteral("Helvetica");
        faces.insert(QStringLiteral("Helvetica"), helveticaFaces());
    }
    // Sorting puts an added Helvetica in its place and brings equal names together, which
    // std::unique needs to drop duplicates.
    std::sort(families.begin(), families.end());
    families.erase(std::unique(families.begin(), families.end()), families.end());
    return FontCatalogue(families, faces);
}

}  // namespace

const FontCatalogue &FontCatalogue::shared()
{
    // The font database needs a running QGuiApplication, so the first call must come after the
    // application object exists.
    static const FontCatalogue catalogue = systemCatalogue();
    return catalogue;
}

FontCatalogue::FontCatalogue(const QStringList &families, const QHash<QString, QList<FontFace>> &faces)
    : m_families(families), m_faces(faces)
{
}

QStringList FontCatalogue::fontNamesByFamily(const QString &family) const
{
    QStringList names;
    for (const FontFace &face : m_faces.value(family))
        names << face.name;
    return names;
}

QString FontCatalogue::faceNameFor(const QString &family, const QString &style)
{
    // "Nimbus Sans" with "Regular" becomes "NimbusSans"; with "Bold Italic" it becomes
    // "NimbusSans-BoldItalic".
    if (isRegularStyle(style))
        return withoutSpaces(family) == family ? family : withoutSpaces(family);
    return withoutSpaces(family) + QLatin1Char('-') + withoutSpaces(style);
}

std::optional<FontFace> FontCatalogue::faceNamed(const QString &name) const
{
    if (name.isEmpty())
        return std::nullopt;
    const auto family = m_faces.constFind(name);
    // A name equal to a family key is settled here. The regular face of a family with spaces is
    // not, as "NimbusSans" differs from the key "Nimbus Sans"; the search by prefix below finds
    // it.
    if (family != m_faces.constEnd() && !family->isEmpty()) {
        for (const FontFace &face : *family) {
            if (face.name == name || (face.weight == 400 && !face.italic))
                return face;
        }
        // No upright face of weight 400: the first one in catalogue order, the lightest.
        return family->first();
    }
    // "NimbusSans-Bold": the part before the "-" names the family without spaces.
    const QString prefix = name.section(QLatin1Char('-'), 0, 0);
    for (auto it = m_faces.constBegin(); it != m_faces.constEnd(); ++it) {
        // Two families can give the same name once spaces are removed, so the search goes on when
        // one of them lacks the face.
        if (withoutSpaces(it.key()) != prefix)
            continue;
        for (const FontFace &face : it.value()) {
            if (face.name == name)
                return face;
        }
    }
    return std::nullopt;
}

std::optional<text::Font> FontCatalogue::fontFor(const QString &faceName, double pointSize) const
{
    const auto face = faceNamed(faceName);
    if (!face)
        return std::nullopt;
    return text::Font{face->family, pointSize, face->weight, face->italic};
}

std::optional<FontFace> FontCatalogue::faceForFont(const text::Font &font) const
{
    // The local list must outlive `best`, which points into it; the face is copied out on return.
    const QList<FontFace> faces = m_faces.value(font.family);
    const FontFace *best = nullptr;
    int bestDistance = 0;
    for (const FontFace &face : faces) {
        // The 10000 outweighs any difference in weight, so slant is matched first. For 700 italic,
        // a 400 italic (distance 300) beats a 700 upright (10000). On a tie the earlier, lighter
        // face stays: 500 between 400 and 600 gives 400.
        const int distance = std::abs(face.weight - font.weight) + (face.italic == font.italic ? 0 : 10000);
        if (!best || distance < bestDistance) {
            best = &face;
            bestDistance = distance;
        }
    }
    if (!best)
        return std::nullopt;
    return *best;
}

std::optional<FontFace> FontCatalogue::faceWithTraits(const FontFace &face, bool bold, bool italic) const
{
    const QList<FontFace> faces = m_faces.value(face.family);
    const FontFace *best = nullptr;
    for (const FontFace &candidate : faces) {
        // Both traits must match exactly; unlike faceForFont, this offers no near miss, and the
        // caller decides what to do without a face.
        if (candidate.isBold() != bold || candidate.italic != italic)
            continue;
        // Of several bold faces the one nearest to 700 (regular: to 400).
        const int target = bold ? 700 : 400;
        // The strict comparison keeps the earlier face on a tie: 600 and 800 are both 100 away
        // from 700, and 600 wins.
        if (!best || std::abs(candidate.weight - target) < std::abs(best->weight - target))
            best = &candidate;
    }
    if (!best)
        return std::nullopt;
    return *best;
}

QString FontCatalogue::faceDisplayName(const QString &faceName, const QString &family)
{
    QString shown = faceName;
    // "Helvetica-Bold" leaves "-Bold" and then "Bold"; "Helvetica" leaves nothing and is shown as
    // "Regular".
    shown.remove(withoutSpaces(family));
    if (shown.startsWith(QLatin1Char('-')))
        shown.remove(0, 1);
    return shown.isEmpty() ? QStringLiteral("Regular") : shown;
}

double fontLineHeight(const text::Font &font)
{
    return text::pageFontMetrics(font.toQFont()).lineSpacing();
}

}  // namespace textstyles

#pragma once

#include "platform/text/TextAttributes.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace textstyles {

// One face of a family, named as styles name their fonts: the family with its spaces removed, a "-",
// and the style with its spaces removed ("NimbusSans-BoldItalic"); the regular style of a family is
// named like the family itself ("Helvetica").
struct FontFace {
    QString name;
    QString family;
    QString style;
    int weight = 400;  // QFont's scale: 400 regular, 700 bold
    bool italic = false;
    bool isBold() const { return weight >= 600; }
};

// The fonts the text editors offer: every family the system lists, plus "Helvetica" (the family text
// falls back to), each with its faces lightest first (of equal weight the shorter name first). Read,
// never written; built once on first use on the main thread.
class FontCatalogue {
public:
    static const FontCatalogue &shared();
    // A catalogue of given families and faces (tests).
    FontCatalogue(const QStringList &families, const QHash<QString, QList<FontFace>> &faces);

    const QStringList &allFontFamilyNames() const { return m_families; }
    bool hasFamily(const QString &family) const { return m_faces.contains(family); }
    // The faces of a family in catalogue order; empty for a family not listed.
    QList<FontFace> facesOfFamily(const QString &family) const { return m_faces.value(family); }
    QStringList fontNamesByFamily(const QString &family) const;

    // The face of that name; a bare family name stands for its first face of regular weight (else its
    // first face). Nothing for a name no family lists.
    std::optional<FontFace> faceNamed(const QString &name) const;
    // The font of a face at a size; nothing when the face is unknown.
    std::optional<text::Font> fontFor(const QString &faceName, double pointSize) const;
    // The face that draws a stored font: its family's face of that weight and slant (nearest weight
    // otherwise); nothing when the family is not listed.
    std::optional<FontFace> faceForFont(const text::Font &font) const;
    // The face of the same family with a trait added or removed; nothing when the family has none.
    std::optional<FontFace> faceWithTraits(const FontFace &face, bool bold, bool italic) const;

    // What a face row shows: the face name without the family (spaces removed) and one leading "-";
    // "Regular" when nothing is left.
    static QString faceDisplayName(const QString &faceName, const QString &family);
    static QString faceNameFor(const QString &family, const QString &style);

private:
    QStringList m_families;
    QHash<QString, QList<FontFace>> m_faces;
};

// A stored font's own line height (its leading included) in page units, as text boxes lay it out, so
// that a line height set from it fits the drawn glyphs.
double fontLineHeight(const text::Font &font);

}  // namespace textstyles

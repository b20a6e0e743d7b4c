#pragma once

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace ui {

// How one symbol picture is put together from bundled glyphs: a glyph (an icon file, or a number drawn
// with digit glyphs), optionally inside an enclosure, in solid form, struck through, badged, turned or
// mirrored. The text form is one line of the symbol table:
//
//   recipe   = "=" name                          the same picture as another name, on purpose
//            | glyph { " " modifier }
//   glyph    = file                              an icon file under the icon folder ("outline/folder.svg")
//            | "number:" digits [":" script]     digits ("7", "42", "4.alt") in the small digit glyphs;
//                                                script is latin (default), arabic or devanagari
//   modifier = "circle" | "square" | "rectangle" the glyph, scaled down, inside that outline
//            | "in:" file "@" x "," y "," scale  the glyph at (x, y), scaled, inside another icon file
//            | "fill" [":" n {"," n}]            solid form (below)
//            | "slash"                           struck through from the top left to the bottom right
//            | "badge:" file | "badge:dot"       a small glyph at the lower right, or a dot at the upper
//                                                right, each cut clear of the picture under it
//            | "behind:" file "@" x "," y "," scale   another glyph at (x, y), scaled, behind this one
//                                                and hidden in a margin around it
//            | "rotate:" degrees | "scale:" factor   turn or size the glyph about its centre
//            | "shift:" dx "," dy                move the glyph
//            | "mirror"                          the whole picture mirrored left to right
//
// Solid form: with an enclosure the enclosure is filled and the glyph cut out of it (`fill:n` names the
// paths of an enclosure file to fill); without one, paths n (counted from 1, default the first) of the
// glyph are filled and its other paths are cut out where they cross the filled ones.
struct SymbolRecipe {
    enum class Enclosure { None, Circle, Square, Rectangle, Glyph };
    enum class DigitScript { Latin, Arabic, Devanagari };

    QString aliasOf;  // set only for "=name" recipes; every other field keeps its default then
    QString glyphFile;
    QString digits;  // set instead of glyphFile for numbers: decimal digits, or one digit then ".alt"
    DigitScript script = DigitScript::Latin;
    Enclosure enclosure = Enclosure::None;
    QString enclosureFile;
    QPointF innerCentre{12, 12};
    double innerScale = 1.0;
    bool filled = false;
    QList<int> filledPaths;
    bool slashed = false;
    QString badgeFile;
    bool badgeDot = false;
    QString behindFile;
    QPointF behindCentre{12, 12};
    double behindScale = 1.0;
    double rotation = 0;
    double glyphScale = 1.0;
    QPointF glyphShift;
    bool mirrored = false;

    // The recipe of a text; nothing (with the reason in `error`) for an unknown token, a malformed value,
    // a file outside the icon folder, or a glyph given twice.
    static std::optional<SymbolRecipe> parse(QStringView text, QString *error = nullptr);

    // Every icon file the recipe draws from, digit glyphs included; empty for an alias.
    QStringList files() const;
    // The glyph file of each digit of `digits`, in order.
    QStringList digitFiles() const;
};

}  // namespace ui

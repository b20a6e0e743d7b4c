#pragma once

#include "values/BrushName.h"
#include "persistence/entities/CoreObject.h"

#include <QColor>
#include <QList>
#include <QPointF>

namespace persistence {

// A palette colour. Kept in "Local": palette colours stay on the device.
class BrushColor : public CoreObject {
public:
    STORE_ENTITY(BrushColor)
    STORE_OPTIONAL_ATTRIBUTE(float, red, setRed)
    STORE_OPTIONAL_ATTRIBUTE(float, green, setGreen)
    STORE_OPTIONAL_ATTRIBUTE(float, blue, setBlue)
    STORE_OPTIONAL_ATTRIBUTE(float, alpha, setAlpha)
    STORE_ATTRIBUTE(double, order, setOrder)
    STORE_OPTIONAL_ATTRIBUTE(float, index, setIndex)
};

// A brush preset. A new preset starts as a fountain pen with clear ink, a yellow highlighter, sizes
// 5 / 10 / 10 and opacities 0.7 (the model's defaults).
class BrushStyle : public CoreObject {
public:
    STORE_ENTITY(BrushStyle)
    STORE_OPTIONAL_ATTRIBUTE(QString, name, setName)
    STORE_OPTIONAL_ATTRIBUTE(QString, customname, setCustomname)
    STORE_ATTRIBUTE(int, sizeMode, setSizeMode)
    STORE_ATTRIBUTE(int, opacityMode, setOpacityMode)
    STORE_ATTRIBUTE(int, firstDirectionMode, setFirstDirectionMode)
    STORE_ATTRIBUTE(int, goDirectionMode, setGoDirectionMode)
    STORE_ATTRIBUTE(float, defaultBrushSize, setDefaultBrushSize)
    STORE_ATTRIBUTE(float, minBrushSize, setMinBrushSize)
    STORE_ATTRIBUTE(float, maxBrushSize, setMaxBrushSize)
    STORE_ATTRIBUTE(float, forceSensitivity, setForceSensitivity)
    STORE_ATTRIBUTE(float, planeOpacity, setPlaneOpacity)
    STORE_ATTRIBUTE(float, brushOpacity, setBrushOpacity)
    STORE_ATTRIBUTE(float, plusOpacity, setPlusOpacity)
    STORE_ATTRIBUTE(bool, bRound, setBRound)
    STORE_ATTRIBUTE(bool, bNeedSmooth, setBNeedSmooth)
    STORE_ATTRIBUTE(bool, bUseCollased, setBUseCollased)
    STORE_ATTRIBUTE(bool, shouldHighlightText, setShouldHighlightText)
    STORE_ATTRIBUTE(bool, isHighlighterIncluded, setIsHighlighterIncluded)
    STORE_ATTRIBUTE(float, highlighterSize, setHighlighterSize)
    STORE_ATTRIBUTE(float, highlighterOpacity, setHighlighterOpacity)
    STORE_ATTRIBUTE(int, connectorType, setConnectorType)
    STORE_ATTRIBUTE(int, connectorEndType, setConnectorEndType)
    STORE_OPTIONAL_ATTRIBUTE(QString, splinePointsString, setSplinePointsString)
    STORE_OPTIONAL_ATTRIBUTE(int, index, setIndex)

    // The brush kind in `name`; none when it is missing or not one of the eight raw values.
    std::optional<values::BrushName> brushName() const;
    // Stores the raw value, or clears `name` for none.
    void setBrushName(std::optional<values::BrushName> name);
    // The ink colour from color_red … color_alpha.
    QColor color() const;
    // An invalid colour changes nothing; otherwise each component is stored as a float.
    void setColor(const QColor &color);
    void setHighlighterColor(const QColor &color);
    QColor highlighterColor() const;

    // In-memory pressure-curve points; never stored.
    QList<QPointF> splinePoints;
};

// A text style preset.
class FontStyle : public CoreObject {
public:
    STORE_ENTITY(FontStyle)
    STORE_OPTIONAL_ATTRIBUTE(QString, fontname, setFontname)
    STORE_OPTIONAL_ATTRIBUTE(bool, isUnderline, setIsUnderline)
    STORE_OPTIONAL_ATTRIBUTE(bool, isStrikethrough, setIsStrikethrough)
    STORE_OPTIONAL_ATTRIBUTE(QString, customname, setCustomname)
    STORE_OPTIONAL_ATTRIBUTE(float, fontsize, setFontsize)
    STORE_OPTIONAL_ATTRIBUTE(int, paragraphType, setParagraphType)
    STORE_OPTIONAL_ATTRIBUTE(int, index, setIndex)

    // The text colour from fontcolor_red … fontcolor_alpha.
    QColor color() const;
    // An invalid colour changes nothing.
    void setColor(const QColor &color);
};

// A stamp preset.
class CustomStamp : public CoreObject {
public:
    STORE_ENTITY(CustomStamp)
    STORE_OPTIONAL_ATTRIBUTE(int, boxStyle, setBoxStyle)
    STORE_OPTIONAL_ATTRIBUTE(bool, capitalized, setCapitalized)
    STORE_OPTIONAL_ATTRIBUTE(QString, caption, setCaption)
    STORE_OPTIONAL_ATTRIBUTE(QString, color, setColor)
};

}  // namespace persistence

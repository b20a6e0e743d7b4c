/*
 * Holds the brush being created or edited and applies the draw tool panel's rules to it without
 * touching a widget. An action writes straight into the current brush; controls() then works out
 * from that brush what the panel should show. Size, colour and opacity all go through
 * highlighterPartActive(), which picks the pen's or the highlighter's fields for both writing and
 * display. Size rows and size buttons share one index, the position in brushsizes().
 */
#include "inkpanels/DrawToolEditor.h"

#include "ink/BrushBase.h"
#include "platform/foundation/Uuid.h"

#include <cmath>

namespace inkpanels {

namespace {

std::shared_ptr<ink::BrushBase> presetBrushAt(int position)
{
    // A fresh suffix on each call keeps two brushes made from the same preset apart.
    const QString suffix = foundation::newUuidString();
    switch (position) {
    case 1:
        return ink::BrushBase::fountainPenPreset(suffix);
    case 2:
        return ink::BrushBase::highlighterTextPreset(suffix);
    case 3:
        return ink::BrushBase::highlighterMarkerPreset(suffix);
    default:
        return ink::BrushBase::penPreset(suffix);
    }
}

}  // namespace

const QList<double> &DrawToolEditor::brushsizes()
{
    static const QList<double> sizes = {1, 2, 3, 4, 5, 7, 10, 13, 15, 20, 25, 30, 35, 40, 45, 50};
    return sizes;
}

DrawToolEditor::DrawToolEditor() : m_brush(ink::BrushBase::penPreset(foundation::newUuidString())) {}

// A null brush leaves the mode and the index as they were too. The pen or highlighter choice
// carries over from before.
void DrawToolEditor::beginEditing(std::shared_ptr<ink::BrushBase> brush, int index)
{
    if (!brush)
        return;
    m_brush = std::move(brush);
    m_isEditingPen = true;
    m_shouldEditBrushIdx = index;
}

bool DrawToolEditor::highlighterPartActive() const
{
    // For a brush without a highlighter part the pen fields are edited even when the highlighter
    // button was the last one chosen.
    return m_brush->isHighlighterIncluded && !m_isPenSelected;
}

QString DrawToolEditor::title() const
{
    return m_isEditingPen ? QStringLiteral("Edit Draw Tool") : QStringLiteral("New Draw Tool");
}

std::optional<QString> DrawToolEditor::confirmButtonTitle() const
{
    if (m_isEditingPen)
        return QStringLiteral("Done");
    return std::nullopt;
}

bool DrawToolEditor::applyPreset(int position)
{
    // The pressure curve is all that carries over; colour, sizes and custom name come from the
    // preset. m_brush then points to a new object, so the one given to beginEditing is no longer
    // changed by later edits.
    const QList<QPointF> spline = m_brush->splinePoints;
    auto brush = presetBrushAt(position);
    brush->splinePoints = spline;
    m_brush = std::move(brush);
    return true;
}

bool DrawToolEditor::changeSizeType(bool fixed, bool largeScreen)
{
    // The screen size decides just whether the mode switches. The derived sizes below are reset
    // either way: a default size of 10 gives a minimum of 2 and a sensitivity of 10. An empty
    // curve becomes the straight diagonal, an existing one is kept.
    if (largeScreen)
        m_brush->sizeMode = fixed ? ink::UseType::Fixed : ink::UseType::UseForce;
    m_brush->minBrushSize = m_brush->defaultBrushSize / 5;
    m_brush->forceSensitivity = m_brush->defaultBrushSize;
    if (m_brush->splinePoints.isEmpty())
        m_brush->splinePoints = {QPointF(0, 0), QPointF(0.5, 0.5), QPointF(1, 1)};
    return true;
}

bool DrawToolEditor::changeSizeFromIndex(int index)
{
    if (index < 0 || index >= brushsizes().size())
        return false;
    const double size = brushsizes()[index];
    if (highlighterPartActive()) {
        m_brush->highlighterSize = size;
    } else {
        // The pen's minimum and sensitivity follow its size, as in changeSizeType: index 6 is size
        // 10, so the minimum becomes 2. The highlighter has a single size to set.
        m_brush->defaultBrushSize = size;
        m_brush->minBrushSize = size / 5;
        m_brush->forceSensitivity = size;
    }
    return true;
}

bool DrawToolEditor::changeColor(const QColor &color)
{
    if (highlighterPartActive())
        m_brush->highlighterColor = color;
    else
        m_brush->color = color;
    return true;
}

void DrawToolEditor::changeOpacity(double opacity)
{
    if (highlighterPartActive())
        m_brush->highlighterOpacity = opacity;
    else
        m_brush->planeOpacity = opacity;
}

bool DrawToolEditor::selectPenPart(bool penSelected)
{
    m_isPenSelected = penSelected;
    return true;
}

bool DrawToolEditor::changeConnectorType(int position, bool largeScreen)
{
    if (largeScreen)
        m_brush->connectorType = position == 0 ? 0 : 1;
    return true;
}

bool DrawToolEditor::changeConnectorEndType(int position, bool largeScreen)
{
    // A position outside 0 to 3 keeps the stored end type, whereas changeConnectorType turns every
    // position but 0 into 1. Both ask for a refresh even when nothing was written, which puts the
    // stored value back on the controls.
    if (largeScreen && position >= 0 && position <= 3)
        m_brush->connectorEndType = position;
    return true;
}

bool DrawToolEditor::chooseListSize(int row)
{
    if (row < 0 || row >= brushsizes().size())
        return false;
    const bool highlighter = highlighterPartActive();
    changeSizeFromIndex(row);
    return highlighter;
}

int DrawToolEditor::presetIndexFor(values::BrushName name)
{
    switch (name) {
    case values::BrushName::FountainPen:
        return 1;
    case values::BrushName::HighlighterText:
        return 2;
    case values::BrushName::HighlighterMarker:
        return 3;
    default:
        return 0;
    }
}

int DrawToolEditor::nearestSizeIndex(double size)
{
    int best = 0;
    double bestDifference = 9999;
    for (int i = 0; i < brushsizes().size(); ++i) {
        const double difference = std::abs(brushsizes()[i] - size);
        // The strict comparison settles ties: 6 is as far from 5 as from 7, so index 4 wins over
        // 5. A size beyond the list takes its end, 60 giving index 15.
        if (difference < bestDifference) {
            bestDifference = difference;
            best = i;
        }
    }
    return best;
}

std::optional<int> DrawToolEditor::exactSizeIndex(double size)
{
    // Compares doubles for equality: 7 gives index 5, while 6 gives nothing.
    const qsizetype index = brushsizes().indexOf(size);
    if (index < 0)
        return std::nullopt;
    return static_cast<int>(index);
}

std::optional<int> DrawToolEditor::matchingColorButton(const std::array<QColor, 9> &buttons, const QColor &color)
{
    for (int j = 0; j < 9; ++j) {
        const QColor &button = buttons[static_cast<size_t>(j)];
        // In 8-bit steps the tolerance is 12: red 100 matches a button with red 112 (0.047 apart)
        // but not one with 113 (0.051). The first match wins, even if a later button is closer.
        if (std::abs(button.redF() - color.redF()) < 0.05 && std::abs(button.greenF() - color.greenF()) < 0.05 &&
            std::abs(button.blueF() - color.blueF()) < 0.05)
            return j;
    }
    return std::nullopt;
}

// Screen size and flavour are independent, and each fills its own group of optionals. An optional
// left empty means that its control does not apply in this layout.
DrawToolControls DrawToolEditor::controls(bool notesFlavour, bool largeScreen,
                                          const std::array<QColor, 9> &colorButtonColors) const
{
    const ink::BrushBase &b = *m_brush;
    const bool connector = b.name == values::BrushName::Connector;
    const bool highlighter = highlighterPartActive();
    DrawToolControls controls;
    if (largeScreen) {
        controls.penPartButtonsHidden = true;
        controls.penButtonIsActive = m_isPenSelected;
        controls.widthTypeHidden = connector;
        controls.connectorControlsHidden = !connector;
    }
    controls.connectorSampleHidden = !connector;
    controls.presetIdx = presetIndexFor(b.name);
    const double size = highlighter ? b.highlighterSize : b.defaultBrushSize;
    const QColor color = highlighter ? b.highlighterColor : b.color;
    if (notesFlavour) {
        controls.sizeButtonIdx = nearestSizeIndex(size);
        if (auto match = matchingColorButton(colorButtonColors, color)) {
            controls.colorButtonIdx = *match;
        } else {
            // Index 8 is the ninth button. A real match there gives the same index but leaves
            // ninthColorButton empty, so the button keeps its own colour.
            controls.colorButtonIdx = 8;
            controls.ninthColorButton = color;
        }
    } else {
        controls.sizeToMark = size;
        controls.customNameShown = b.customname;
        controls.colorToMarkOrAdd = color;
    }
    // The value passes through float, so 0.8 arrives as about 0.80000001; compare it with a
    // tolerance.
    controls.opacity = static_cast<float>(highlighter ? b.highlighterOpacity : b.planeOpacity);
    if (largeScreen) {
        controls.widthTypeIdx = b.sizeMode != ink::UseType::Fixed ? 1 : 0;
        controls.pressureCurveButtonHidden = b.sizeMode == ink::UseType::Fixed;
        controls.connectorTypeIdx = b.connectorType;
        controls.connectorEndTypeIdx = b.connectorEndType;
    }
    return controls;
}

bool DrawToolEditor::allowsNameEdit(int currentLength, int replacedLength, int replacementLength)
{
    // An empty field accepts text of any length, which applyCustomName then cuts. Otherwise the
    // resulting length counts: with 9 characters, replacing 2 by 3 gives 10 and is allowed,
    // replacing 2 by 4 gives 11 and is not.
    if (currentLength == 0)
        return true;
    return currentLength + replacementLength - replacedLength <= kMaxCustomNameLength;
}

QString DrawToolEditor::applyCustomName(const QString &text)
{
    // A shorter text is kept whole. An empty one is stored as well, unlike in confirm, which
    // refuses it. The stored name is returned so that the caller can show it.
    const QString name = text.left(kMaxCustomNameLength);
    m_brush->customname = name;
    return name;
}

bool DrawToolEditor::confirm(const QString &nameShown)
{
    if (nameShown.isEmpty())
        return false;
    m_brush->customname = nameShown;
    return true;
}

}  // namespace inkpanels

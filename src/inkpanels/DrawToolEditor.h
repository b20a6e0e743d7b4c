#pragma once

#include "values/BrushName.h"

#include <QColor>
#include <QList>
#include <QString>

#include <array>
#include <memory>
#include <optional>

namespace ink {
class BrushBase;
}

namespace inkpanels {

// What the draw tool panel's controls show for its brush (the panel's refresh rule), worked out without
// a widget. The "tablet" rules are those of a large-screen layout: the desktop and the tablet idiom.
struct DrawToolControls {
    bool penPartButtonsHidden = false;
    bool penButtonIsActive = true;            // btnPen drawn in the selection colour, else btnHighlight
    std::optional<bool> widthTypeHidden;      // set on large screens only
    std::optional<bool> connectorControlsHidden;
    bool connectorSampleHidden = true;
    int presetIdx = 0;
    // Notes flavour: the ring of the size buttons and of the nine colour buttons.
    std::optional<int> sizeButtonIdx;
    std::optional<int> colorButtonIdx;
    std::optional<QColor> ninthColorButton;  // the ninth button takes the brush's colour
    // Other flavour: the lists mark the size and colour (the colour is added to the palette when missing).
    std::optional<double> sizeToMark;
    std::optional<QColor> colorToMarkOrAdd;
    std::optional<QString> customNameShown;
    double opacity = 0;
    // Large screens only.
    std::optional<int> widthTypeIdx;
    std::optional<bool> pressureCurveButtonHidden;
    std::optional<int> connectorTypeIdx;
    std::optional<int> connectorEndTypeIdx;
};

// The state of the draw tool panel: the brush under edit (shared with the owner in edit mode, so every
// change is seen there at once), the mode, the active part of a brush with a highlighter part, and the
// editing rules of its controls. Main thread only.
class DrawToolEditor {
public:
    static constexpr int kMaxCustomNameLength = 10;

    // The offered sizes in points (16 entries).
    static const QList<double> &brushsizes();

    // New mode: a Pen preset named "Pen" followed by a new UUID.
    DrawToolEditor();

    // Edit mode for the owner's brush at `index` of its list. Nothing for a null brush.
    void beginEditing(std::shared_ptr<ink::BrushBase> brush, int index);

    const std::shared_ptr<ink::BrushBase> &brush() const { return m_brush; }
    bool isEditingPen() const { return m_isEditingPen; }
    int shouldEditBrushIdx() const { return m_shouldEditBrushIdx; }
    bool isPenSelected() const { return m_isPenSelected; }
    // The brush has a highlighter part and the highlighter button is chosen: size, opacity and colour
    // edit the highlighter's fields.
    bool highlighterPartActive() const;

    QString title() const;  // "Edit Draw Tool" / "New Draw Tool"
    // "Done" in edit mode; nothing (the layout's own title) in new mode.
    std::optional<QString> confirmButtonTitle() const;

    // Editing actions. Each returns whether the controls need a refresh.
    // A preset button at `position` (0 Pen, 1 Fountain Pen, 2 HighlighterText, 3 HighlighterMarker, any
    // other Pen) replaces the brush by a new preset brush that keeps the pressure curve.
    bool applyPreset(int position);
    bool changeSizeType(bool fixed, bool largeScreen);
    // `index` into brushsizes(); false and no change outside 0 … 15.
    bool changeSizeFromIndex(int index);
    bool changeColor(const QColor &color);
    void changeOpacity(double opacity);  // no refresh
    bool selectPenPart(bool penSelected);
    bool changeConnectorType(int position, bool largeScreen);
    bool changeConnectorEndType(int position, bool largeScreen);
    // A row of the size list: like a size button, but only the highlighter part refreshes.
    bool chooseListSize(int row);

    DrawToolControls controls(bool notesFlavour, bool largeScreen,
                              const std::array<QColor, 9> &colorButtonColors) const;

    // The refresh rule's pieces.
    static int presetIndexFor(values::BrushName name);
    // The nearest entry (lower index on ties; 0 when nothing is nearer than 9999).
    static int nearestSizeIndex(double size);
    // The first entry equal to `size`, or nothing.
    static std::optional<int> exactSizeIndex(double size);
    // The first of the nine colour buttons within 0.05 of `color` in red, green and blue (alpha is not
    // compared), or nothing (the ninth button then takes the colour).
    static std::optional<int> matchingColorButton(const std::array<QColor, 9> &buttons, const QColor &color);

    // The custom-name field: an edit is allowed when the field is empty or the text stays within 10
    // characters.
    static bool allowsNameEdit(int currentLength, int replacedLength, int replacementLength);
    // The name "OK" takes: the first 10 characters. Sets it on the brush.
    QString applyCustomName(const QString &text);
    // Confirmation: false for an empty name (nothing changes); otherwise the name becomes the brush's.
    bool confirm(const QString &nameShown);

private:
    std::shared_ptr<ink::BrushBase> m_brush;
    bool m_isEditingPen = false;
    int m_shouldEditBrushIdx = 0;
    bool m_isPenSelected = true;
};

}  // namespace inkpanels

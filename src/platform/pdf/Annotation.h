#pragma once

#include <QByteArray>
#include <QColor>
#include <QLineF>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace pdf {

// What happens when a link or a push button is activated.
struct AnnotationAction {
    enum class Kind {
        None,       // no /A (and no /Dest)
        URI,        // /S /URI
        GoTo,       // /S /GoTo, or a /Dest on the annotation itself
        ResetForm,  // /S /ResetForm
        Named,      // /S /Named (NextPage, PrevPage, FirstPage, LastPage, ...)
        Other,      // any other action type, kept only as its name in `name`
    };
    Kind kind = Kind::None;
    QString uri;                    // URI
    std::optional<int> pageIndex;   // GoTo: the destination page, when it names one of this document
    QPointF point;                  // GoTo: the destination point in that page's PDF space ((0, 0) when none)
    QString namedDestination;       // GoTo: a named destination that could not be resolved to a page
    QString name;                   // Named: the action's name without slash; Other: the action type

    bool operator==(const AnnotationAction &) const = default;
};

// The font, size and colour of a /DA default-appearance string.
struct DefaultAppearance {
    QString fontName;   // the resource name without slash ("Helv"), or the base font name when known
    double fontSize = 0;  // 0 means "auto size" in PDF
    std::optional<QColor> color;

    bool operator==(const DefaultAppearance &) const = default;
};

// The form field a widget annotation belongs to (its own dictionary merged with inherited entries).
struct WidgetField {
    enum class ControlType { Unknown = -1, PushButton = 0, RadioButton = 1, CheckBox = 2 };

    QString fieldType;        // "/Btn", "/Tx", "/Ch" or "/Sig"; empty when none
    ControlType controlType = ControlType::Unknown;  // buttons only
    QString fullName;         // the field's fully qualified name ("parent.child")
    QString value;            // /V as text (a button's state name without slash); of an array, its first entry
    // The entries of a /V array (a list box with several rows chosen). Writing: with two or more, /V is
    // written as their array and /I as the rows of /Opt they name; `value` then goes unused.
    QStringList selection;
    QString defaultValue;     // /DV as text
    QStringList choices;      // /Opt display texts
    QStringList exportValues; // /Opt export values (equal to choices where /Opt holds plain strings)
    int fieldFlags = 0;       // /Ff
    std::optional<int> maxLength;  // /MaxLen
    QString onStateName;      // a button's "on" appearance state without slash ("Yes")
    int buttonState = 0;      // -1 mixed, 0 off, 1 on
    QString caption;          // /MK /CA
    std::optional<int> topIndex;  // /TI: the first choice a list box shows
    std::optional<QColor> backgroundColor;  // /MK /BG
    std::optional<QColor> borderColor;      // /MK /BC

    bool isReadOnly() const { return fieldFlags & (1 << 0); }
    bool isMultiline() const { return fieldFlags & (1 << 12); }
    bool isPassword() const { return fieldFlags & (1 << 13); }
    bool noToggleToOff() const { return fieldFlags & (1 << 14); }
    bool isCombo() const { return fieldFlags & (1 << 17); }
    bool hasComb() const { return fieldFlags & (1 << 24); }
    bool radiosInUnison() const { return fieldFlags & (1 << 25); }

    bool operator==(const WidgetField &) const = default;
};

// The normal appearances of a check box's or radio button's two states, each as the bytes of a one-page
// PDF (as Annotation::appearanceDrawing is given).
struct StateAppearances {
    QByteArray on;
    QByteArray off;
};

// One annotation of a page as plain values, in the page's PDF space (y grows upwards). Reading fills
// what the file has; writing writes what is set. Rectangles and points that are not finite, or
// rectangles of absurd size, are never handed out by reading.
struct Annotation {
    QString subtype;          // without slash: "Highlight", "Widget", ...
    QRectF rect;              // /Rect, normalised (x = left, y = bottom)
    int flags = 0;            // /F
    static constexpr int kHiddenFlag = 1 << 1;  // drawn nowhere
    static constexpr int kNoViewFlag = 1 << 5;  // printed, not shown on screen
    // Whether a viewer leaves it off the screen: flagged Hidden or NoView.
    bool hiddenOnScreen() const { return flags & (kHiddenFlag | kNoViewFlag); }
    std::optional<QColor> color;          // /C (an empty array reads as transparent)
    std::optional<QColor> interiorColor;  // /IC
    std::optional<double> borderWidth;    // /BS /W, or /Border's third entry
    std::optional<double> opacity;        // /CA, within [0, 1]; writing: none takes the colour's alpha
    QString contents;         // /Contents
    QString name;             // /NM
    std::optional<DefaultAppearance> defaultAppearance;  // /DA
    int quadding = 0;         // /Q: 0 left, 1 centred, 2 right
    std::vector<QPolygonF> inkList;     // /InkList, each path in page space
    std::optional<QLineF> line;         // /L
    QString lineEndingStart;  // /LE first entry without slash ("OpenArrow"); empty for None
    QString lineEndingEnd;    // /LE second entry
    std::vector<QPolygonF> quadPoints;  // /QuadPoints, four points per quadrilateral, in file order
    AnnotationAction action;
    std::optional<WidgetField> widget;  // Widget annotations only
    bool hasAppearanceStream = false;   // an /AP /N stream (or state dictionary) exists
    // Reading only: the blend mode the normal appearance paints with, without slash ("Multiply"), as
    // named by its graphics states; empty when it paints normally.
    QString blendMode;

    // Writing only: the normal appearance, as the bytes of a one-page PDF whose page (media box at the
    // origin, the size of rect) is turned into the /AP /N form XObject. Empty: the writer makes a
    // plain appearance for the kinds it knows, or none.
    QByteArray appearanceDrawing;
    // Writing only, check boxes and radio buttons, which take no appearanceDrawing: the drawings of their
    // two states. Missing: the writer draws both.
    std::optional<StateAppearances> stateAppearances;

    // Reading only: the annotation's position among the page's /Annots entries, for removing it.
    int indexOnPage = -1;
};

}  // namespace pdf

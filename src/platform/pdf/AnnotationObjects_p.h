#pragma once

// Internal to platform/pdf: plain values read from the qpdf objects of annotations and form fields,
// used by AnnotationReading.cpp. Every reader accepts any object (wrong types read as "none") and never
// hands out a number that is not finite.

#include "platform/pdf/Annotation.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <QByteArray>
#include <QColor>
#include <QRectF>
#include <QString>

#include <map>
#include <optional>

namespace pdf {

// Coordinates beyond this magnitude (about 350 metres in points) are taken as damage, not geometry.
inline constexpr double kMaximumCoordinate = 1e6;

// A finite number within ±kMaximumCoordinate, or nothing.
std::optional<double> coordinateFrom(QPDFObjectHandle object);
// A finite number, or nothing.
std::optional<double> numberFrom(QPDFObjectHandle object);
// A flag word (/F, /Ff): an integer read as 32 bits; 0 for anything else.
int bitsFrom(QPDFObjectHandle object);
// A string as text (PDFDocEncoding or UTF-16), a name without its slash; empty for anything else.
QString textFrom(QPDFObjectHandle object);

// A /Rect-style array of four coordinates, normalised; an empty QRectF when it is not one.
QRectF rectangleOf(QPDFObjectHandle object);
// A colour array: none for a missing or malformed one, transparent for an empty array, else gray, RGB
// or CMYK with components clamped to 0..1.
std::optional<QColor> colorOf(QPDFObjectHandle object);

// The font, size and colour set by a default-appearance string (the last Tf and the last g, rg or k).
DefaultAppearance parseDefaultAppearance(const QByteArray &da);

// Where destinations lead: page objects to indexes, named destinations through /Dests and the /Names
// tree. Built once per reading pass.
class DestinationResolver {
public:
    DestinationResolver(QPDF &qpdf, const std::vector<QPDFObjectHandle> &pages);

    // Fills pageIndex and point (or namedDestination when the name does not resolve) of a GoTo action
    // from a destination: an explicit array, a name or a string.
    void resolve(QPDFObjectHandle destination, AnnotationAction &action);

private:
    std::optional<int> pageIndexOf(QPDFObjectHandle page) const;
    QPDFObjectHandle namedDestination(QPDFObjectHandle name);

    QPDF &m_qpdf;
    std::map<QPDFObjGen, int> m_pageIndexes;
};

// The action of an annotation: its /A, else its /Dest.
AnnotationAction actionOf(QPDFObjectHandle annotation, DestinationResolver &destinations);

// The form field a widget annotation belongs to, inherited entries merged; document-wide defaults
// (/DA, /Q) from the interactive form.
WidgetField widgetFieldOf(QPDFObjectHandle widget);
// An inheritable field entry: the widget's own, else its nearest parent's; null when none. Loops in
// /Parent chains end the search.
QPDFObjectHandle inheritedFieldValue(QPDFObjectHandle widget, const std::string &key);

// The base font name of a default-appearance font resource, through the interactive form's /DR, or
// the standard name of the usual abbreviations ("Helv" is Helvetica); the resource name otherwise.
QString fontNameFor(QPDF &qpdf, const QString &resourceName);

}  // namespace pdf

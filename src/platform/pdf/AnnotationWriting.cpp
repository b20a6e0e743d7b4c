/*
 * Turns an Annotation into a PDF annotation dictionary and hooks it onto a page. The input is
 * checked and the caller's drawings are imported before the dictionary is begun, so a refusal up
 * to that point adds no annotation. The dictionary is then filled, given an appearance (the
 * imported drawing, or one made by plainAppearance and formStream), joined to the form when it is
 * a widget, and appended to the page's /Annots last. Exceptions in that second stage come back as
 * an Error. The value helpers at the top are shared through the private header, and the appearance
 * code builds its dictionaries with them too.
 */
#include "platform/pdf/AnnotationWriting_p.h"
#include "platform/pdf/Document.h"
#include "platform/pdf/DocumentImpl_p.h"
#include "platform/pdf/FormXObject_p.h"

#include <QUrl>

#include <algorithm>
#include <cmath>
#include <exception>

namespace pdf {

namespace detail {

QPDFObjectHandle name(const QString &text)
{
    return QPDFObjectHandle::newName(pdfName(text.toStdString()));
}

QPDFObjectHandle textString(const QString &text)
{
    // toStdString gives UTF-8, which is what newUnicodeString expects.
    return QPDFObjectHandle::newUnicodeString(text.toStdString());
}

QPDFObjectHandle real(double value)
{
    // NaN and infinity have no spelling in PDF, so they become 0. The last argument drops trailing
    // zeros: 0.5 is written as 0.5, not 0.500000.
    return QPDFObjectHandle::newReal(std::isfinite(value) ? value : 0, 6, true);
}

QPDFObjectHandle rectangle(const QRectF &r)
{
    // With y pointing up, QRectF's top() is the lower edge and bottom() the upper one: left 10,
    // top 20, width 100, height 50 gives [10 20 110 70].
    return QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(r.left(), r.top(), r.right(), r.bottom()));
}

// Callers dereference the optional right after this returns true, so the check for presence has to
// stay part of it.
bool isVisible(const std::optional<QColor> &color)
{
    return color && color->isValid() && color->alphaF() > 0;
}

// The same four subtypes are spelled out again in addAnnotation (isMarkup) and in plainAppearance;
// a change to the set has to be made in all three places.
bool isTextMarkup(const Annotation &annotation)
{
    return annotation.subtype == QLatin1String("Highlight") || annotation.subtype == QLatin1String("Underline") ||
           annotation.subtype == QLatin1String("StrikeOut") || annotation.subtype == QLatin1String("Squiggly");
}

QPDFObjectHandle colorArray(const QColor &color)
{
    // Converted first, so a colour held as HSV or CMYK gives its RGB components too. The alpha is
    // not part of the array; addAnnotation writes the main colour's alpha as /CA.
    const QColor rgb = color.toRgb();
    QPDFObjectHandle array = QPDFObjectHandle::newArray();
    array.appendItem(real(rgb.redF()));
    array.appendItem(real(rgb.greenF()));
    array.appendItem(real(rgb.blueF()));
    return array;
}

}  // namespace detail

namespace {

using namespace detail;

bool isAscii(const QString &text)
{
    // Accepts 0x20 to 0x7e, so control characters count as not ASCII. An empty text passes, since
    // all_of is true for no characters.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0x1f && c.unicode() < 0x7f; });
}

bool finitePoint(const QPointF &p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

// The action as a dictionary, or null for none (a go-to a page this document lacks, a named action
// without name).
QPDFObjectHandle actionDictionary(const std::vector<QPDFPageObjectHelper> &pages, const AnnotationAction &action)
{
    // Started before the kind is looked at; the branches that return null simply drop it, as it is
    // not yet tied to a document.
    QPDFObjectHandle dict = QPDFObjectHandle::newDictionary();
    dict.replaceKey("/Type", QPDFObjectHandle::newName("/Action"));
    switch (action.kind) {
    case AnnotationAction::Kind::URI:
        dict.replaceKey("/S", QPDFObjectHandle::newName("/URI"));
        // A URI is 7-bit text: one with other characters is percent-encoded as a URL.
        dict.replaceKey("/URI", QPDFObjectHandle::newString(
                                    (isAscii(action.uri) ? action.uri.toLatin1() : QUrl(action.uri).toEncoded())
                                        .toStdString()));
        return dict;
    case AnnotationAction::Kind::GoTo: {
        // The sign is tested before the cast to size_t. With three pages, the indexes 0 to 2 pass;
        // -1, 3 and a missing index give no action.
        if (!action.pageIndex || *action.pageIndex < 0 || size_t(*action.pageIndex) >= pages.size())
            return QPDFObjectHandle::newNull();
        QPDFObjectHandle destination = QPDFObjectHandle::newArray();
        // The destination holds the page object, not its number, so it still leads to the same
        // page after others are inserted before it.
        destination.appendItem(pages[size_t(*action.pageIndex)].getObjectHandle());
        destination.appendItem(QPDFObjectHandle::newName("/XYZ"));
        destination.appendItem(real(action.point.x()));
        destination.appendItem(real(action.point.y()));
        // A null zoom in an /XYZ destination leaves the viewer's current zoom unchanged.
        destination.appendItem(QPDFObjectHandle::newNull());
        dict.replaceKey("/S", QPDFObjectHandle::newName("/GoTo"));
        dict.replaceKey("/D", destination);
        return dict;
    }
    case AnnotationAction::Kind::ResetForm:
        dict.replaceKey("/S", QPDFObjectHandle::newName("/ResetForm"));
        return dict;
    case AnnotationAction::Kind::Named:
        if (action.name.isEmpty())
            return QPDFObjectHandle::newNull();
        dict.replaceKey("/S", QPDFObjectHandle::newName("/Named"));
        dict.replaceKey("/N", name(action.name));
        return dict;
    // Both kinds end in the null below, so addAnnotation writes no /A for them.
    case AnnotationAction::Kind::None:
    case AnnotationAction::Kind::Other:
        break;
    }
    return QPDFObjectHandle::newNull();
}

}  // namespace

// Works in two stages: checks and imports that can return early with their own message, then the
// filling of the dictionary inside the try block. On success the annotation is the last entry of
// the page's /Annots.
Result<void> Document::addAnnotation(int pageIndex, const Annotation &a)
{
    if (pageIndex < 0 || pageIndex >= pageCount())
        return Error{Error::Code::PageOutOfRange, QStringLiteral("There is no page %1.").arg(pageIndex + 1)};
    // A rectangle dragged backwards is turned round: left 50 with width -20 becomes left 30 with
    // width 20. Both /Rect and the size of the generated form rely on this.
    const QRectF rect = a.rect.normalized();
    if (!std::isfinite(rect.left()) || !std::isfinite(rect.top()) || !std::isfinite(rect.width()) ||
        !std::isfinite(rect.height()) || a.subtype.isEmpty())
        return Error{Error::Code::InvalidArgument, QStringLiteral("An annotation needs a subtype and a finite rectangle.")};
    if (a.subtype == QLatin1String("Widget") && !a.widget)
        return Error{Error::Code::InvalidArgument, QStringLiteral("A widget needs the form field it belongs to.")};
    // The copy carries the normalized rectangle, because the appearance code reads its origin and
    // size from annotation.rect and must agree with /Rect.
    Annotation annotation = a;
    annotation.rect = rect;
    QPDF &qpdf = m_impl->qpdf;

    // The drawing is read first: a drawing that cannot be used leaves the document as it was.
    std::optional<detail::ImportedForm> drawing;
    // Check boxes and radio buttons show one of two looks, so a single appearanceDrawing is passed
    // over for them. A push button is also a /Btn field but has one look and takes the drawing.
    const bool statesOfTheirOwn = annotation.widget && annotation.widget->fieldType == QLatin1String("/Btn") &&
                                  annotation.widget->controlType != WidgetField::ControlType::PushButton;
    if (!annotation.appearanceDrawing.isEmpty() && !statesOfTheirOwn) {
        Result<detail::ImportedForm> imported = detail::importDrawing(qpdf, annotation.appearanceDrawing);
        if (!imported)
            return imported.error();
        drawing = imported.value();
    }
    std::optional<detail::StateForms> states;
    // Both looks must import before states is set, so addWidget gets a complete pair or none.
    if (annotation.stateAppearances && statesOfTheirOwn) {
        Result<detail::ImportedForm> on = detail::importDrawing(qpdf, annotation.stateAppearances->on);
        if (!on)
            return on.error();
        Result<detail::ImportedForm> off = detail::importDrawing(qpdf, annotation.stateAppearances->off);
        if (!off)
            return off.error();
        states = detail::StateForms{on.value().form, off.value().form};
    }

    try {
        QPDFPageObjectHelper &page = m_impl->pages[size_t(pageIndex)];
        // Made indirect so that the page's /Annots and the form can refer to one and the same
        // object.
        QPDFObjectHandle dict = qpdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        dict.replaceKey("/Type", QPDFObjectHandle::newName("/Annot"));
        dict.replaceKey("/Subtype", name(annotation.subtype));
        dict.replaceKey("/Rect", rectangle(rect));
        dict.replaceKey("/P", page.getObjectHandle());
        // Flags of 0 are taken as not set and become kPrintFlag (4), so an annotation prints
        // unless the caller sets other flags without that bit.
        dict.replaceKey("/F", QPDFObjectHandle::newInteger(annotation.flags ? annotation.flags : kPrintFlag));
        if (isVisible(annotation.color)) {
            dict.replaceKey("/C", colorArray(*annotation.color));
            // An explicit opacity replaces the colour's alpha, even when it is 1: alpha 0.5
            // without opacity gives /CA 0.5, with opacity 1 no /CA is written, which means opaque.
            if (annotation.color->alphaF() < 1 && !annotation.opacity)
                dict.replaceKey("/CA", real(annotation.color->alphaF()));
        } else if (isTextMarkup(annotation) && annotation.color && annotation.color->isValid() &&
                   !annotation.opacity) {
            // Markup that paints nothing: said outright, since viewers draw markup without /C in a
            // colour of their own.
            dict.replaceKey("/C", colorArray(*annotation.color));
            dict.replaceKey("/CA", real(0));
        }
        // Opacities of 1 or more need no entry, as opaque is the default; a negative one is raised
        // to 0.
        if (annotation.opacity && *annotation.opacity < 1)
            dict.replaceKey("/CA", real(std::clamp(*annotation.opacity, 0.0, 1.0)));
        if (isVisible(annotation.interiorColor))
            dict.replaceKey("/IC", colorArray(*annotation.interiorColor));
        if (annotation.borderWidth) {
            QPDFObjectHandle border = QPDFObjectHandle::newDictionary();
            // The fallback is never used here, since the width is known to be set; the call turns
            // a negative or non-finite width into 0.
            border.replaceKey("/W", real(borderWidth(annotation, 0)));
            // The style /S is a solid line.
            border.replaceKey("/S", QPDFObjectHandle::newName("/S"));
            dict.replaceKey("/BS", border);
        } else if (annotation.subtype == QLatin1String("Link")) {
            // Without this entry a link gets PDF's default border, one unit wide.
            dict.replaceKey("/Border", QPDFObjectHandle::parse("[0 0 0]"));
        }
        if (!annotation.contents.isEmpty())
            dict.replaceKey("/Contents", textString(annotation.contents));
        if (!annotation.name.isEmpty())
            dict.replaceKey("/NM", textString(annotation.name));
        // Free text cannot be without one (readers refuse it): 12-point Helvetica in black then.
        const bool freeText = annotation.subtype == QLatin1String("FreeText");
        if ((annotation.defaultAppearance || freeText) && !annotation.widget) {
            // The font a default appearance names is looked up in the form's resources.
            acroForm(qpdf);
            dict.replaceKey("/DA", QPDFObjectHandle::newString(daString(
                                       annotation.defaultAppearance.value_or(DefaultAppearance{{}, 12, {}}))));
        }
        if (annotation.subtype == QLatin1String("FreeText"))
            dict.replaceKey("/Q", QPDFObjectHandle::newInteger(std::clamp(annotation.quadding, 0, 2)));
        if (!annotation.inkList.empty()) {
            QPDFObjectHandle paths = QPDFObjectHandle::newArray();
            for (const QPolygonF &path : annotation.inkList) {
                QPDFObjectHandle values = QPDFObjectHandle::newArray();
                for (const QPointF &p : path) {
                    // Left out altogether, because real() would turn the bad coordinate into 0 and
                    // pull the stroke towards an axis.
                    if (!finitePoint(p))
                        continue;
                    values.appendItem(real(p.x()));
                    values.appendItem(real(p.y()));
                }
                paths.appendItem(values);
            }
            dict.replaceKey("/InkList", paths);
        }
        if (annotation.line) {
            QPDFObjectHandle l = QPDFObjectHandle::newArray();
            // Start before end, in page coordinates; /LE below lists its two endings in the same
            // order, so they must not be swapped on their own.
            for (const QPointF &p : {annotation.line->p1(), annotation.line->p2()}) {
                l.appendItem(real(p.x()));
                l.appendItem(real(p.y()));
            }
            dict.replaceKey("/L", l);
            QPDFObjectHandle endings = QPDFObjectHandle::newArray();
            for (const QString &ending : {annotation.lineEndingStart, annotation.lineEndingEnd})
                endings.appendItem(name(ending.isEmpty() ? QStringLiteral("None") : ending));
            dict.replaceKey("/LE", endings);
        }
        const bool isMarkup = annotation.subtype == QLatin1String("Highlight") ||
                              annotation.subtype == QLatin1String("Underline") ||
                              annotation.subtype == QLatin1String("StrikeOut") ||
                              annotation.subtype == QLatin1String("Squiggly");
        if (isMarkup || !annotation.quadPoints.empty()) {
            QPDFObjectHandle quads = QPDFObjectHandle::newArray();
            // Text markup gets its quadrilaterals through markupQuads, which falls back to the
            // rectangle, so /QuadPoints is not empty for it. Other subtypes, such as links, have
            // the entry when the caller gave some.
            for (const QPolygonF &quad : isMarkup ? markupQuads(annotation) : annotation.quadPoints) {
                // Readers take the flat array eight numbers at a time; a polygon with another
                // number of points would shift the ones after it.
                if (quad.size() != 4)
                    continue;
                for (const QPointF &p : quad) {
                    quads.appendItem(real(p.x()));
                    quads.appendItem(real(p.y()));
                }
            }
            dict.replaceKey("/QuadPoints", quads);
        }
        QPDFObjectHandle action = actionDictionary(m_impl->pages, annotation.action);
        if (!action.isNull())
            dict.replaceKey("/A", action);
        if (annotation.subtype == QLatin1String("Link"))
            dict.replaceKey("/H", QPDFObjectHandle::newName("/I"));

        if (drawing) {
            QPDFObjectHandle ap = QPDFObjectHandle::newDictionary();
            ap.replaceKey("/N", drawing->form);
            dict.replaceKey("/AP", ap);
        } else if (!annotation.widget) {
            // A widget without a drawing gets no /AP here; that is left to addWidget, which is
            // told so by drawing.has_value().
            QPDFObjectHandle ap = QPDFObjectHandle::newDictionary();
            ap.replaceKey("/N", formStream(qpdf, rect.size(), plainAppearance(annotation)));
            dict.replaceKey("/AP", ap);
        }
        if (annotation.widget)
            addWidget(qpdf, dict, annotation, drawing.has_value(), states);

        QPDFObjectHandle pageObject = page.getObjectHandle();
        QPDFObjectHandle annots = pageObject.getKey("/Annots");
        if (!annots.isArray()) {
            annots = QPDFObjectHandle::newArray();
            pageObject.replaceKey("/Annots", annots);
        }
        // Linked to the page last, so an exception in the steps above does not leave a half-filled
        // dictionary in this list.
        annots.appendItem(dict);
        m_impl->collectWarnings();
        return {};
    } catch (const std::exception &exception) {
        m_impl->collectWarnings();
        return damagedDocument(exception, m_impl->ownCopy, &m_impl->qpdf);
    }
}

}  // namespace pdf

// Reading a page's annotations as plain values, removing some of them, and drawing one annotation's
// normal appearance on its own.

#include "platform/pdf/AnnotationObjects_p.h"
#include "platform/pdf/Document.h"
#include "platform/pdf/DocumentImpl_p.h"
#include "platform/pdf/FormXObject_p.h"
#include "platform/pdf/GuardedRender.h"
#include "platform/pdf/PageRenderer.h"

#include <qpdf/QPDFAnnotationObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QTransform>

#include <algorithm>
#include <cmath>
#include <set>

namespace pdf {

namespace {

// Both constants serve as a resource key and as an operand in the content stream that
// appearanceBytes writes. The two uses must match exactly, slash included, or the drawn page would
// refer to a resource it does not have.
constexpr const char *kAppearanceName = "/Ap0";
constexpr const char *kOpacityName = "/Ap0Opacity";

// Reads a flat array as x, y pairs. A pair with an unusable coordinate is skipped, so the result
// can be shorter than the array suggests, and a last number without a partner is ignored: [10 20
// 30] gives the single point (10, 20).
QPolygonF pointsOf(QPDFObjectHandle numbers)
{
    QPolygonF points;
    if (!numbers.isArray())
        return points;
    const int count = numbers.getArrayNItems();
    for (int i = 0; i + 1 < count; i += 2) {
        const std::optional<double> x = coordinateFrom(numbers.getArrayItem(i));
        const std::optional<double> y = coordinateFrom(numbers.getArrayItem(i + 1));
        if (x && y)
            points << QPointF(*x, *y);
    }
    return points;
}

// Keeps one path per entry of the array, even when pointsOf finds nothing in it, so a path's
// position matches its entry in the file.
std::vector<QPolygonF> inkListOf(QPDFObjectHandle inkList)
{
    std::vector<QPolygonF> paths;
    if (!inkList.isArray())
        return paths;
    for (int i = 0; i < inkList.getArrayNItems(); ++i)
        paths.push_back(pointsOf(inkList.getArrayItem(i)));
    return paths;
}

// Quadrilaterals with a corner that is not a usable point are left out whole.
std::vector<QPolygonF> quadPointsOf(QPDFObjectHandle numbers)
{
    std::vector<QPolygonF> quads;
    if (!numbers.isArray())
        return quads;
    const int count = numbers.getArrayNItems();
    // Only complete groups of eight numbers are read: an array of 12 gives one quadrilateral and
    // its last four numbers are ignored.
    for (int i = 0; i + 7 < count; i += 8) {
        QPolygonF quad;
        for (int k = 0; k < 8; k += 2) {
            const std::optional<double> x = coordinateFrom(numbers.getArrayItem(i + k));
            const std::optional<double> y = coordinateFrom(numbers.getArrayItem(i + k + 1));
            if (x && y)
                quad << QPointF(*x, *y);
        }
        if (quad.size() == 4)
            quads.push_back(quad);
    }
    return quads;
}

// The length is tested as well as the points, because pointsOf drops what it cannot use: five
// numbers, or six with one bad pair, would also leave two points and pass for a line.
std::optional<QLineF> lineOf(QPDFObjectHandle numbers)
{
    const QPolygonF points = pointsOf(numbers);
    if (!numbers.isArray() || numbers.getArrayNItems() != 4 || points.size() != 2)
        return std::nullopt;
    return QLineF(points[0], points[1]);
}

// The index is 0 for the start and 1 for the end; the array must have exactly two entries. The
// name None is turned into an empty string, so a caller has one value to test for a plain end.
QString lineEndingOf(QPDFObjectHandle endings, int which)
{
    if (!endings.isArray() || endings.getArrayNItems() != 2)
        return {};
    const QString name = textFrom(endings.getArrayItem(which));
    return name == QLatin1String("None") ? QString() : name;
}

// /BS /W (1 when /BS has none, as PDF defaults it), else the third entry of /Border.
std::optional<double> borderWidthOf(QPDFObjectHandle annotation)
{
    QPDFObjectHandle bs = annotation.getKey("/BS");
    if (bs.isDictionary()) {
        // A /BS dictionary decides on its own: when its /W is negative or no number, the width is
        // unknown and /Border is not consulted.
        if (bs.hasKey("/W")) {
            const std::optional<double> width = coordinateFrom(bs.getKey("/W"));
            return width && *width >= 0 ? width : std::nullopt;
        }
        return 1.0;
    }
    QPDFObjectHandle border = annotation.getKey("/Border");
    // In [0 0 2] the width is 2. A fourth entry, the dash pattern, does not matter here.
    if (border.isArray() && border.getArrayNItems() >= 3) {
        const std::optional<double> width = coordinateFrom(border.getArrayItem(2));
        return width && *width >= 0 ? width : std::nullopt;
    }
    return std::nullopt;
}

// Tells only that /N holds something. A dictionary of states counts even when /AS selects none of
// them, so a true result does not promise a stream that can be drawn.
bool hasNormalAppearance(QPDFObjectHandle annotation)
{
    QPDFObjectHandle ap = annotation.getKey("/AP");
    if (!ap.isDictionary())
        return false;
    QPDFObjectHandle normal = ap.getKey("/N");
    return normal.isStream() || normal.isDictionary();
}

// The first blend mode other than Normal that a graphics state of a form or of the forms it draws
// names, a few forms deep; empty when there is none.
QString formBlendMode(QPDFObjectHandle form, int depth)
{
    // The outermost form has depth 0, so five levels are searched. The limit also ends the search
    // in a form that lists itself among its own resources, as nothing else here remembers visited
    // forms.
    if (!form.isStream() || depth > 4)
        return {};
    QPDFObjectHandle resources = form.getDict().getKey("/Resources");
    if (!resources.isDictionary())
        return {};
    QPDFObjectHandle states = resources.getKey("/ExtGState");
    if (states.isDictionary()) {
        // The keys come in sorted order, so the first mode found is the first by resource name,
        // not by drawing order. The content stream is not read: a state that is listed but not
        // used counts too.
        for (const std::string &key : states.getKeys()) {
            QPDFObjectHandle state = states.getKey(key);
            QPDFObjectHandle mode = state.isDictionary() ? state.getKey("/BM") : QPDFObjectHandle::newNull();
            // /BM may be an array of modes in order of preference; its first entry stands for the
            // whole.
            if (mode.isArray() && mode.getArrayNItems() > 0)
                mode = mode.getArrayItem(0);
            // Compatible is an old synonym of Normal in PDF, so neither counts as a special mode.
            // The slash is cut off: /Multiply is returned as Multiply.
            if (mode.isName() && mode.getName() != "/Normal" && mode.getName() != "/Compatible")
                return QString::fromStdString(mode.getName().substr(1));
        }
    }
    // Nested forms are searched only after the form's own states, so a mode named at an outer
    // level wins over one further in. Image streams in the same dictionary simply yield nothing.
    QPDFObjectHandle forms = resources.getKey("/XObject");
    if (forms.isDictionary()) {
        for (const std::string &key : forms.getKeys()) {
            const QString mode = formBlendMode(forms.getKey(key), depth + 1);
            if (!mode.isEmpty())
                return mode;
        }
    }
    return {};
}

// The blend mode the normal appearance paints with (the current state's appearance when /N holds
// several).
QString appearanceBlendMode(QPDFObjectHandle annotation)
{
    QPDFObjectHandle ap = annotation.getKey("/AP");
    QPDFObjectHandle normal = ap.isDictionary() ? ap.getKey("/N") : QPDFObjectHandle::newNull();
    // With one appearance per state, /AS selects the one shown. Without a usable /AS the
    // appearance becomes null, which formBlendMode answers with an empty string.
    if (normal.isDictionary() && !normal.isStream()) {
        QPDFObjectHandle state = annotation.getKey("/AS");
        normal = state.isName() ? normal.getKey(state.getName()) : QPDFObjectHandle::newNull();
    }
    return formBlendMode(normal, 0);
}

// The normal appearance of one state, from an /N that holds one per state; null otherwise.
QPDFObjectHandle stateAppearance(QPDFObjectHandle annotation, const QString &state)
{
    QPDFObjectHandle ap = annotation.getKey("/AP");
    QPDFObjectHandle normal = ap.isDictionary() ? ap.getKey("/N") : QPDFObjectHandle::newNull();
    // An /N that is a single stream has no states to choose from, so a request for one gives null
    // here even though the annotation can be drawn.
    if (state.isEmpty() || !normal.isDictionary() || normal.isStream())
        return QPDFObjectHandle::newNull();
    return normal.getKey(detail::pdfName(state.toStdString()));
}

// Looks up an entry of the catalog's /AcroForm. A document without a form gives null, just as a
// form without the entry does, so callers need only check the value's type.
QPDFObjectHandle formValue(QPDF &qpdf, const std::string &key)
{
    QPDFObjectHandle form = qpdf.getRoot().getKey("/AcroForm");
    return form.isDictionary() ? form.getKey(key) : QPDFObjectHandle::newNull();
}

// Fills the annotation field by field. The subtype has to come first: if a later step throws,
// Document::annotations keeps that field from the half-filled value and drops the others.
void readAnnotation(QPDF &qpdf, QPDFObjectHandle object, DestinationResolver &destinations, Annotation &a)
{
    a.subtype = textFrom(object.getKey("/Subtype"));
    a.rect = rectangleOf(object.getKey("/Rect"));
    a.flags = bitsFrom(object.getKey("/F"));
    a.color = colorOf(object.getKey("/C"));
    a.interiorColor = colorOf(object.getKey("/IC"));
    a.borderWidth = borderWidthOf(object);
    // Out-of-range opacities are clamped, so 1.5 becomes 1. A missing or unusable /CA leaves the
    // default of the field in place.
    if (const std::optional<double> opacity = numberFrom(object.getKey("/CA")); opacity && std::isfinite(*opacity))
        a.opacity = std::clamp(*opacity, 0.0, 1.0);
    // textFrom accepts names as well as strings, so the type is checked first to keep a name from
    // being taken for the note's text. The same holds for /NM.
    a.contents = object.getKey("/Contents").isString() ? textFrom(object.getKey("/Contents")) : QString();
    a.name = object.getKey("/NM").isString() ? textFrom(object.getKey("/NM")) : QString();

    const bool widget = a.subtype == QLatin1String("Widget");
    // Widgets take /DA and /Q from their field, else from the interactive form.
    QPDFObjectHandle da = widget ? inheritedFieldValue(object, "/DA") : object.getKey("/DA");
    QPDFObjectHandle q = widget ? inheritedFieldValue(object, "/Q") : object.getKey("/Q");
    // The two fallbacks differ: any /DA that is not a string gives way to the form's, while /Q
    // does so only when it is null. A /Q of the wrong type therefore stays and ends up as 0 below.
    if (widget && !da.isString())
        da = formValue(qpdf, "/DA");
    if (widget && q.isNull())
        q = formValue(qpdf, "/Q");
    if (da.isString()) {
        const std::string bytes = da.getStringValue();
        DefaultAppearance appearance = parseDefaultAppearance(QByteArray::fromStdString(bytes));
        // The parsed string names a font resource, which means little outside the document, so it
        // is exchanged for the base font name.
        appearance.fontName = fontNameFor(qpdf, appearance.fontName);
        a.defaultAppearance = appearance;
    }
    const std::optional<double> quadding = numberFrom(q);
    // PDF defines 0, 1 and 2 as left, centred and right. Anything outside that range, or no number
    // at all, counts as left, and a fraction such as 1.5 is cut to 1.
    a.quadding = quadding && *quadding >= 0 && *quadding <= 2 ? int(*quadding) : 0;

    a.inkList = inkListOf(object.getKey("/InkList"));
    a.line = lineOf(object.getKey("/L"));
    a.lineEndingStart = lineEndingOf(object.getKey("/LE"), 0);
    a.lineEndingEnd = lineEndingOf(object.getKey("/LE"), 1);
    a.quadPoints = quadPointsOf(object.getKey("/QuadPoints"));
    a.action = actionOf(object, destinations);
    if (widget)
        a.widget = widgetFieldOf(object);
    a.hasAppearanceStream = hasNormalAppearance(object);
    a.blendMode = appearanceBlendMode(object);
}

// The order of the pages is kept, because the destination resolver turns page objects into page
// indexes. The handles refer to the document's own page objects; no page is copied.
std::vector<QPDFObjectHandle> pageObjects(const std::vector<QPDFPageObjectHelper> &pages)
{
    std::vector<QPDFObjectHandle> objects;
    objects.reserve(pages.size());
    for (const QPDFPageObjectHelper &page : pages)
        objects.push_back(const_cast<QPDFPageObjectHelper &>(page).getObjectHandle());
    return objects;
}

// Removes the given widgets from a /Fields or /Kids array, in place; a field whose last widget goes
// goes with it.
void pruneFields(QPDFObjectHandle fields, const std::set<QPDFObjGen> &removed, std::set<QPDFObjGen> &seen,
                 int depth)
{
    // Arrays nested more than 64 levels deep are left untouched, which bounds the recursion for
    // direct objects that the seen set cannot track.
    if (!fields.isArray() || depth > 64)
        return;
    std::vector<QPDFObjectHandle> kept;
    bool changed = false;
    for (int i = 0; i < fields.getArrayNItems(); ++i) {
        QPDFObjectHandle field = fields.getArrayItem(i);
        // Widgets are recognised by object number and generation, so only indirect entries can
        // match.
        if (field.isIndirect() && removed.count(field.getObjGen())) {
            changed = true;
            continue;
        }
        // Each indirect field is descended into once per pass, which ends loops through /Kids. A
        // field met again is kept without another descent.
        if (field.isDictionary() && (!field.isIndirect() || seen.insert(field.getObjGen()).second)) {
            QPDFObjectHandle kids = field.getKey("/Kids");
            // A field whose /Kids was empty from the start is kept; only one emptied by this pass
            // is dropped. With kids A and B, removing A leaves the field with B, while removing
            // both drops the field, and the same rule then applies to its parent.
            if (kids.isArray() && kids.getArrayNItems() > 0) {
                pruneFields(kids, removed, seen, depth + 1);
                if (kids.getArrayNItems() == 0) {
                    changed = true;
                    continue;
                }
            }
        }
        kept.push_back(field);
    }
    // Writing back into the same array object lets the calling level see the new length when it
    // checks whether /Kids became empty. Arrays that lost nothing are not rewritten.
    if (changed)
        fields.setArrayFromVector(kept);
}

// A PDF matrix [a b c d e f], identity when missing or malformed.
QTransform matrixOf(QPDFObjectHandle object)
{
    if (!object.isArray() || object.getArrayNItems() != 6)
        return {};
    double m[6];
    for (int i = 0; i < 6; ++i) {
        const std::optional<double> v = numberFrom(object.getArrayItem(i));
        // One unusable number discards the whole matrix, since a mix of read and default values
        // would place the drawing arbitrarily.
        if (!v || std::fabs(*v) > kMaximumCoordinate)
            return {};
        m[i] = *v;
    }
    // QTransform takes its six values in the same order as a PDF matrix, with the translation
    // last, so no reordering is needed.
    return QTransform(m[0], m[1], m[2], m[3], m[4], m[5]);
}

// Copies an object of another document for a standalone copy of an annotation: direct and indirect
// dictionaries and arrays are rebuilt here (pages they refer to become null, so no page drags its
// content along), streams are copied whole.
QPDFObjectHandle copyDetached(QPDF &target, QPDFObjectHandle object, std::set<QPDFObjGen> &path, int depth)
{
    // Whatever lies deeper than 32 levels is replaced by null, which also bounds nesting of direct
    // objects.
    if (depth > 32)
        return QPDFObjectHandle::newNull();
    if (object.isStream())
        return target.copyForeignObject(object);
    const bool indirect = object.isIndirect();
    // The path holds only the objects being descended into at this moment, not all those seen. An
    // object that contains itself is cut to null, while one used twice side by side is copied
    // twice. Each insert needs its erase on the way out, because singleAnnotationBytes passes the
    // same set to many calls.
    if (indirect && path.count(object.getObjGen()))
        return QPDFObjectHandle::newNull();
    if (object.isDictionary()) {
        // Pages and page tree nodes are recognised by /Type alone.
        QPDFObjectHandle type = object.getKey("/Type");
        if (type.isName() && (type.getName() == "/Page" || type.getName() == "/Pages"))
            return QPDFObjectHandle::newNull();
        if (indirect)
            path.insert(object.getObjGen());
        QPDFObjectHandle copy = QPDFObjectHandle::newDictionary();
        for (const std::string &key : object.getKeys())
            copy.replaceKey(key, copyDetached(target, object.getKey(key), path, depth + 1));
        if (indirect)
            path.erase(object.getObjGen());
        return copy;
    }
    if (object.isArray()) {
        if (indirect)
            path.insert(object.getObjGen());
        QPDFObjectHandle copy = QPDFObjectHandle::newArray();
        for (int i = 0; i < object.getArrayNItems(); ++i)
            copy.appendItem(copyDetached(target, object.getArrayItem(i), path, depth + 1));
        if (indirect)
            path.erase(object.getObjGen());
        return copy;
    }
    // Only scalars get this far. An indirect one is turned into a direct value, so that the copy
    // holds no reference into the source document.
    return object.isIndirect() ? object.shallowCopy() : object;
}

// The document written into memory, its streams without a filter compressed.
QByteArray compressedBytes(QPDF &qpdf)
{
    QPDFWriter writer(qpdf);
    writer.setOutputMemory();
    writer.setCompressStreams(true);
    return pdf::writtenBytes(writer);
}

// The annotation dictionary at a position of a page's /Annots, or null.
QPDFObjectHandle annotationAt(QPDFPageObjectHelper &page, int indexOnPage)
{
    QPDFObjectHandle annots = page.getObjectHandle().getKey("/Annots");
    // The position counts raw entries of /Annots, including those that are not dictionaries, and
    // so agrees with the indexOnPage that Document::annotations hands out.
    if (!annots.isArray() || indexOnPage < 0 || indexOnPage >= annots.getArrayNItems())
        return QPDFObjectHandle::newNull();
    QPDFObjectHandle object = annots.getArrayItem(indexOnPage);
    return object.isDictionary() ? object : QPDFObjectHandle::newNull();
}

}  // namespace

// Entries that are not dictionaries are skipped without renumbering: with a null in the middle of
// three, the results carry the indexes 0 and 2. Failures are caught at two levels, the inner one
// confined to a single annotation, the outer one turning trouble with the page or its array into
// an error.
Result<std::vector<Annotation>> Document::annotations(int pageIndex) const
{
    if (pageIndex < 0 || pageIndex >= pageCount())
        return pageOutOfRange(pageIndex);
    std::vector<Annotation> result;
    try {
        QPDFObjectHandle annots = m_impl->pages[size_t(pageIndex)].getObjectHandle().getKey("/Annots");
        if (annots.isArray()) {
            // One resolver serves all annotations of the page, and none is built for a page
            // without an /Annots array.
            DestinationResolver destinations(m_impl->qpdf, pageObjects(m_impl->pages));
            for (int i = 0; i < annots.getArrayNItems(); ++i) {
                QPDFObjectHandle object = annots.getArrayItem(i);
                if (!object.isDictionary())
                    continue;
                Annotation annotation;
                annotation.indexOnPage = i;
                try {
                    readAnnotation(m_impl->qpdf, object, destinations, annotation);
                } catch (const std::exception &) {
                    // An entry that breaks while it is read is listed by its kind alone, so that it
                    // is left as it is.
                    Annotation bare;
                    bare.indexOnPage = i;
                    bare.subtype = annotation.subtype;
                    annotation = bare;
                }
                result.push_back(std::move(annotation));
            }
        }
    } catch (const std::exception &exception) {
        m_impl->collectWarnings();
        return damagedDocument(exception, m_impl->ownCopy, &m_impl->qpdf);
    }
    m_impl->collectWarnings();
    return result;
}

// All indexes refer to the positions before the call, so 1 and 2 remove the second and third
// entries. Repeated indexes count once and those beyond the array have no effect. A page without
// annotations is a success.
Result<void> Document::removeAnnotations(int pageIndex, const std::vector<int> &indicesOnPage)
{
    if (pageIndex < 0 || pageIndex >= pageCount())
        return pageOutOfRange(pageIndex);
    try {
        QPDFObjectHandle page = m_impl->pages[size_t(pageIndex)].getObjectHandle();
        QPDFObjectHandle annots = page.getKey("/Annots");
        if (!annots.isArray())
            return {};
        const std::set<int> dropped(indicesOnPage.begin(), indicesOnPage.end());
        std::set<QPDFObjGen> removedWidgets;
        QPDFObjectHandle kept = QPDFObjectHandle::newArray();
        for (int i = 0; i < annots.getArrayNItems(); ++i) {
            QPDFObjectHandle object = annots.getArrayItem(i);
            if (!dropped.count(i)) {
                kept.appendItem(object);
                continue;
            }
            // Only indirect widgets are noted, because pruneFields finds them again by object
            // identity.
            if (object.isIndirect() && object.isDictionary() && textFrom(object.getKey("/Subtype")) == "Widget")
                removedWidgets.insert(object.getObjGen());
        }
        // A new array of the page's own: an /Annots array shared with other pages stays as it was.
        page.replaceKey("/Annots", kept);
        // A widget is also reachable through the form's field tree, so taking it off the page
        // alone would leave its field behind. Without a form, formValue gives null and pruneFields
        // returns at once.
        if (!removedWidgets.empty()) {
            std::set<QPDFObjGen> seen;
            pruneFields(formValue(m_impl->qpdf, "/Fields"), removedWidgets, seen, 0);
        }
        m_impl->collectWarnings();
        return {};
    } catch (const std::exception &exception) {
        m_impl->collectWarnings();
        return damagedDocument(exception, m_impl->ownCopy, &m_impl->qpdf);
    }
}

Result<QByteArray> Document::annotationAppearanceBytes(int pageIndex, int indexOnPage, double scale,
                                                      qint64 maximumPixels) const
{
    // No state is passed, which selects the appearance the annotation currently shows.
    return appearanceBytes(pageIndex, indexOnPage, std::nullopt, scale, maximumPixels);
}

Result<QByteArray> Document::annotationStateAppearanceBytes(int pageIndex, int indexOnPage,
                                                            const QString &state) const
{
    // The limit of 2^40 pixels equals a square of 1048576 a side. The scale of 1 serves only the
    // size checks, as the bytes do not depend on it.
    return appearanceBytes(pageIndex, indexOnPage, state, 1, qint64(1) << 40);
}

// Builds a document of one page, as large as the annotation's rectangle in points, that draws the
// appearance as ordinary page content. The scale is used only to refuse pictures that would be too
// large; the enlargement itself is left to whoever renders the page.
Result<QByteArray> Document::appearanceBytes(int pageIndex, int indexOnPage,
                                             const std::optional<QString> &state, double scale,
                                             qint64 maximumPixels) const
{
    if (pageIndex < 0 || pageIndex >= pageCount())
        return pageOutOfRange(pageIndex);
    if (!(std::isfinite(scale) && scale > 0))
        return Error{Error::Code::InvalidArgument, QStringLiteral("The scale must be positive.")};
    QByteArray pageBytes;
    try {
        QPDFObjectHandle object = annotationAt(m_impl->pages[size_t(pageIndex)], indexOnPage);
        if (object.isNull())
            return Error{Error::Code::InvalidArgument, QStringLiteral("There is no annotation %1.").arg(indexOnPage)};
        const QRectF rect = rectangleOf(object.getKey("/Rect"));
        if (!(rect.width() > 0 && rect.height() > 0))
            return Error{Error::Code::RenderFailed, QStringLiteral("The annotation has no area.")};
        // Sides are rounded up to whole pixels: 100.2 by 50 points at scale 2 gives 201 by 100, or
        // 20100 pixels. The values stay doubles, so a huge scale cannot overflow an integer before
        // the comparison.
        const double width = std::ceil(rect.width() * scale), height = std::ceil(rect.height() * scale);
        if (width > PageRenderer::kMaximumSide || height > PageRenderer::kMaximumSide ||
            width * height > double(maximumPixels))
            return Error{Error::Code::InvalidArgument, QStringLiteral("The annotation's picture would be too large.")};

        // Without a requested state, the qpdf helper follows /AS when /N holds several
        // appearances.
        QPDFObjectHandle form = state ? stateAppearance(object, *state)
                                      : QPDFAnnotationObjectHelper(object).getAppearanceStream("/N");
        if (!form.isStream())
            return Error{Error::Code::RenderFailed, QStringLiteral("The annotation has no appearance.")};
        const QRectF box = rectangleOf(form.getDict().getKey("/BBox"));
        // mapRect gives the upright rectangle around the transformed box: a box of 10 by 20 turned
        // by 90 degrees becomes 20 wide and 10 high. A matrix that flattens the box leaves no
        // area, which would mean dividing by zero below.
        const QRectF placed = matrixOf(form.getDict().getKey("/Matrix")).mapRect(box);
        if (!(placed.width() > 0 && placed.height() > 0))
            return Error{Error::Code::RenderFailed, QStringLiteral("The annotation's appearance has no area.")};
        // The appearance's box, transformed by its matrix, is fitted to the rectangle; the page puts the
        // rectangle's lower-left corner at its origin. The form's own matrix is applied when it is drawn.
        const double sx = rect.width() / placed.width(), sy = rect.height() / placed.height();
        // For a rectangle of 100 by 50 and a placed box of 50 by 25 at (10, 5), both factors are 2
        // and the shifts are -20 and -10, so the corner (10, 5) lands on (0, 0). PDF's y axis
        // points up, so top(), the smaller y, is the lower edge.
        const QTransform fit(sx, 0, 0, sy, -placed.left() * sx, -placed.top() * sy);
        // A stream that does not decode fails here, before anything is copied.
        (void)form.getStreamData(qpdf_dl_generalized);

        QPDF single;
        single.emptyPDF();
        single.setSuppressWarnings(true);
        // The form brings along the objects it refers to, such as its fonts and images, so the new
        // page needs no other resources for it.
        QPDFObjectHandle copied = single.copyForeignObject(form);
        QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
        xobjects.replaceKey(kAppearanceName, copied);
        QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/XObject", xobjects);
        // A viewer paints the appearance with the annotation's own opacity (/CA): a watermark of black
        // text at 30 % is the grey its file shows, not black.
        std::string opacity;
        // An opacity of 1 or more, or none, adds no graphics state. Otherwise /ca covers fills and
        // images and /CA covers strokes, so both get the same value; a negative one is raised to
        // 0.
        if (const std::optional<double> alpha = numberFrom(object.getKey("/CA"));
            alpha && std::isfinite(*alpha) && *alpha < 1) {
            const std::string value = detail::pdfNumber(std::clamp(*alpha, 0.0, 1.0));
            QPDFObjectHandle states = QPDFObjectHandle::newDictionary();
            states.replaceKey(kOpacityName, QPDFObjectHandle::parse("<< /Type /ExtGState /ca " + value + " /CA " +
                                                                    value + " >>"));
            resources.replaceKey("/ExtGState", states);
            opacity = std::string(kOpacityName) + " gs ";
        }
        // With the numbers of the example above, the content amounts to q 2 0 0 2 -20 -10 cm /Ap0
        // Do Q. The opacity and the fit must be set before Do to affect the form.
        const std::string content = "q " + opacity + detail::pdfNumber(fit.m11()) + " 0 0 " +
                                    detail::pdfNumber(fit.m22()) + " " + detail::pdfNumber(fit.dx()) + " " +
                                    detail::pdfNumber(fit.dy()) + " cm " + kAppearanceName + " Do Q\n";
        QPDFObjectHandle page = QPDFObjectHandle::newDictionary();
        page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
        page.replaceKey("/MediaBox", QPDFObjectHandle::newArray(
                                         QPDFObjectHandle::Rectangle(0, 0, rect.width(), rect.height())));
        page.replaceKey("/Resources", resources);
        page.replaceKey("/Contents", QPDFObjectHandle::newStream(&single, content));
        QPDFPageDocumentHelper(single).addPage(QPDFPageObjectHelper(single.makeIndirectObject(page)), false);
        // Writing happens while the source document is still open, since qpdf may fetch the data
        // of copied streams from it only now.
        pageBytes = compressedBytes(single);
        m_impl->collectWarnings();
    } catch (const std::exception &exception) {
        m_impl->collectWarnings();
        return damagedDocument(exception, m_impl->ownCopy, &m_impl->qpdf);
    }
    return pageBytes;
}

Result<QImage> Document::renderAnnotationAppearance(int pageIndex, int indexOnPage, double scale,
                                                    qint64 maximumPixels, std::chrono::milliseconds budget) const
{
    // The same scale goes into the size check here and into the drawing below, so the limit holds
    // for the picture really made. Errors from this step are passed on as they are, whereas bytes
    // the renderer cannot open are reported as a failed rendering.
    Result<QByteArray> appearance = annotationAppearanceBytes(pageIndex, indexOnPage, scale, maximumPixels);
    if (!appearance)
        return appearance.error();
    const QByteArray &pageBytes = appearance.value();
    Result<PageRenderer> renderer = PageRenderer::fromBytes(pageBytes);
    if (!renderer)
        return Error{Error::Code::RenderFailed, renderer.error().message};
    // Its own renderer, so a drawing given up and still running shares it with no one.
    return renderGuarded(std::make_shared<const PageRenderer>(std::move(renderer).value()), 0, scale, PageBox::Crop,
                         RenderLimits{budget}, Paper::Transparent);
}

// Unlike appearanceBytes, this keeps the annotation an annotation: it sits at its old coordinates
// on an otherwise empty page with the original media box, and a widget also gets a small
// interactive form around it.
Result<QByteArray> Document::singleAnnotationBytes(int pageIndex, int indexOnPage) const
{
    if (pageIndex < 0 || pageIndex >= pageCount())
        return pageOutOfRange(pageIndex);
    const Result<PageGeometry> geometry = pageGeometry(pageIndex);
    if (!geometry)
        return geometry.error();
    try {
        QPDFObjectHandle object = annotationAt(m_impl->pages[size_t(pageIndex)], indexOnPage);
        if (object.isNull())
            return Error{Error::Code::InvalidArgument, QStringLiteral("There is no annotation %1.").arg(indexOnPage)};
        const bool widget = textFrom(object.getKey("/Subtype")) == QLatin1String("Widget");

        QPDF single;
        single.emptyPDF();
        single.setSuppressWarnings(true);
        std::set<QPDFObjGen> path;
        QPDFObjectHandle copy = QPDFObjectHandle::newDictionary();
        for (const std::string &key : object.getKeys()) {
            // These entries lead to the page, the field tree or other annotations, which are not
            // wanted in the copy. /P is set anew below, and a widget gets back what it inherited
            // through /Parent.
            if (key == "/P" || key == "/Parent" || key == "/Popup" || key == "/IRT" || key == "/Kids")
                continue;
            copy.replaceKey(key, copyDetached(single, object.getKey(key), path, 0));
        }
        if (widget) {
            // The field stands alone: what it inherited becomes its own, under its full name.
            for (const char *key : {"/FT", "/Ff", "/V", "/DV", "/Opt", "/TI", "/I", "/MaxLen", "/DA", "/Q"}) {
                // The widget's own entry is preferred by the lookup, so this repeats keys already
                // copied with the same value and adds those found only on a parent.
                QPDFObjectHandle value = inheritedFieldValue(object, key);
                if (!value.isNull())
                    copy.replaceKey(key, copyDetached(single, value, path, 0));
            }
            // The full name replaces the widget's partial /T, as the parents that supplied the
            // rest of it are gone. If there is none, a copied /T stays.
            const WidgetField field = widgetFieldOf(object);
            if (!field.fullName.isEmpty())
                copy.replaceKey("/T", QPDFObjectHandle::newUnicodeString(field.fullName.toStdString()));
        }
        QPDFObjectHandle page = QPDFObjectHandle::newDictionary();
        page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
        const QRectF media = geometry.value().mediaBox;
        page.replaceKey("/MediaBox", QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(
                                         media.left(), media.top(), media.right(), media.bottom())));
        page.replaceKey("/Resources", QPDFObjectHandle::newDictionary());
        page.replaceKey("/Contents", QPDFObjectHandle::newStream(&single, std::string()));
        // Page and annotation refer to each other, so both must be indirect objects. The page is
        // made indirect first, to give /P something to point at; its /Annots follows once the
        // annotation has become an object too.
        page = single.makeIndirectObject(page);
        copy.replaceKey("/P", page);
        QPDFObjectHandle annotation = single.makeIndirectObject(copy);
        page.replaceKey("/Annots", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{annotation}));
        QPDFPageDocumentHelper(single).addPage(QPDFPageObjectHelper(page), false);
        if (widget) {
            QPDFObjectHandle form = QPDFObjectHandle::newDictionary();
            // The same object is listed as form field and as page annotation, which PDF allows
            // when a field has a single widget.
            form.replaceKey("/Fields", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{annotation}));
            // The default appearance names fonts by their resource names, so the form's /DR has to
            // come along for those names to resolve.
            for (const char *key : {"/DA", "/DR"}) {
                QPDFObjectHandle value = formValue(m_impl->qpdf, key);
                if (!value.isNull())
                    form.replaceKey(key, copyDetached(single, value, path, 0));
            }
            single.getRoot().replaceKey("/AcroForm", form);
        }
        QByteArray bytes = compressedBytes(single);
        m_impl->collectWarnings();
        return bytes;
    } catch (const std::exception &exception) {
        m_impl->collectWarnings();
        return damagedDocument(exception, m_impl->ownCopy, &m_impl->qpdf);
    }
}

}  // namespace pdf

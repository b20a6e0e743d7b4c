/*
 * Replays a page's content operations to find where each text run and image lands, and in what
 * look. One Scanner serves all the page's streams, so graphics state set in one carries into the
 * next. Each stream is decoded, parsed, appended to the result and interpreted in order; a Do on a
 * form recurses into the form's own stream before the next operation is read. Texts and images
 * point back to their operation by stream and operation index, so those lists must keep their
 * order. The first error ends the scan.
 */
#include "pdfcontent/engine/PageContentScan.h"

#include "pdfcontent/engine/PDFEditor_Clean.h"

#include <qpdf/QPDF.hh>

#include <cmath>
#include <set>

namespace pdfcontent {

namespace {

constexpr int maximumFormDepth = 12;
constexpr size_t maximumSavedStates = 256;

// What q saves and Q restores. The text matrices live in the Scanner instead, so q and Q leave
// them alone.
struct GraphicsState {
    QTransform ctm;
    std::string font;
    QPDFObjectHandle fontDictionary;
    double fontSize = 0;
    double leading = 0;
    QColor fill = Qt::black;
};

double number(const ContentOperand &operand)
{
    return operand.value.isNumber() ? operand.value.getNumericValue() : 0;
}

// Tests only the last `count` operands, so surplus ones in front do no harm. Callers use it before
// reading operands by position from the end.
bool numbers(const ContentOperation &operation, size_t count)
{
    if (operation.operands.size() < count)
        return false;
    for (size_t i = operation.operands.size() - count; i < operation.operands.size(); ++i)
        if (!operation.operands[i].value.isNumber())
            return false;
    return true;
}

// Needs at least six operands, as the unsigned subtraction would wrap otherwise; call it only
// after numbers(operation, 6).
QTransform matrixOf(const ContentOperation &operation)
{
    const auto &o = operation.operands;
    const size_t b = o.size() - 6;
    return QTransform(number(o[b]), number(o[b + 1]), number(o[b + 2]), number(o[b + 3]), number(o[b + 4]),
                      number(o[b + 5]));
}

// Anything but an array of six numbers gives the identity, which is also what a form without
// /Matrix needs.
QTransform matrixOf(QPDFObjectHandle array)
{
    if (!array.isArray() || array.getArrayNItems() != 6)
        return {};
    double v[6];
    for (int i = 0; i < 6; ++i) {
        QPDFObjectHandle item = array.getArrayItem(i);
        if (!item.isNumber())
            return {};
        v[i] = item.getNumericValue();
    }
    return QTransform(v[0], v[1], v[2], v[3], v[4], v[5]);
}

// An invalid colour means the operation sets no fill this function reads, and the caller then
// keeps the current one. Components are clamped to 0..1 before they reach QColor.
QColor colourOf(const ContentOperation &operation)
{
    const auto &o = operation.operands;
    auto unit = [](double value) { return std::clamp(value, 0.0, 1.0); };
    if (operation.op == "g" && numbers(operation, 1))
        return QColor::fromRgbF(float(unit(number(o.back()))), float(unit(number(o.back()))), float(unit(number(o.back()))));
    if (operation.op == "rg" && numbers(operation, 3))
        return QColor::fromRgbF(float(unit(number(o[o.size() - 3]))), float(unit(number(o[o.size() - 2]))),
                                float(unit(number(o.back()))));
    // Each ink is reduced by black: 0.2 0 0 0.5 k gives red 0.8 * 0.5 = 0.4, green 0.5 and blue
    // 0.5.
    if (operation.op == "k" && numbers(operation, 4)) {
        const double c = number(o[o.size() - 4]), m = number(o[o.size() - 3]), y = number(o[o.size() - 2]),
                     k = number(o.back());
        return QColor::fromRgbF(float(unit((1 - c) * (1 - k))), float(unit((1 - m) * (1 - k))),
                                float(unit((1 - y) * (1 - k))));
    }
    return QColor();
}

class Scanner {
public:
    Scanner(QPDF &qpdf, PageContentScan &out) : m_qpdf(qpdf), m_out(out) {}

    pdf::Result<void> scanStream(QPDFObjectHandle stream, QPDFObjectHandle resources, int depth)
    {
        pdf::Result<QByteArray> decoded = decodeContentStream(stream);
        if (!decoded)
            return decoded.error();
        pdf::Result<std::vector<ContentOperation>> operations = parseOperations(m_qpdf, decoded.value());
        if (!operations)
            return operations.error();
        // Taken before the push, so it is the new entry's position. Forms drawn by this stream are
        // appended after it, which places a form's entry behind that of the stream drawing it.
        const int index = int(m_out.streams.size());
        m_out.streams.push_back({stream, resources, decoded.value(), std::move(operations).value(), depth});
        // The list may grow while forms are scanned: keep reading through the index, not a reference.
        for (size_t i = 0; i < m_out.streams[size_t(index)].operations.size(); ++i)
            if (pdf::Result<void> done = interpret(index, i, resources, depth); !done)
                return done;
        return {};
    }

    GraphicsState state;

private:
    pdf::Result<void> interpret(int streamIndex, size_t operationIndex, QPDFObjectHandle resources, int depth)
    {
        // These references point into a list that grows when Do scans a form, so nothing may read
        // them once drawObject has returned.
        const ContentOperation &operation = m_out.streams[size_t(streamIndex)].operations[operationIndex];
        const std::string &op = operation.op;
        if (op == "q") {
            // Past the cap a q is only counted, so that its Q does not pop a state belonging to an
            // outer q. After 258 q, the first two Q lower the count and the next 256 restore
            // states. A Q with nothing to match is ignored.
            if (m_saved.size() < maximumSavedStates)
                m_saved.push_back(state);
            else
                ++m_unsavedDepth;
        } else if (op == "Q") {
            if (m_unsavedDepth > 0)
                --m_unsavedDepth;
            else if (!m_saved.empty()) {
                state = m_saved.back();
                m_saved.pop_back();
            }
        } else if (op == "cm" && numbers(operation, 6)) {
            // QTransform applies the left factor first, so the new matrix acts before the old CTM.
            // With a CTM that moves by (10, 20), a cm scaling by 2 sends (1, 1) to (2, 2), then to
            // (12, 22).
            state.ctm = matrixOf(operation) * state.ctm;
        } else if (op == "BT") {
            m_tm = m_tlm = QTransform();
        } else if (op == "Tm" && numbers(operation, 6)) {
            m_tm = m_tlm = matrixOf(operation);
        } else if ((op == "Td" || op == "TD") && numbers(operation, 2)) {
            const double tx = number(operation.operands[operation.operands.size() - 2]);
            const double ty = number(operation.operands.back());
            if (op == "TD")
                state.leading = -ty;
            // The offset is applied in the line matrix's own coordinates, so it is scaled and
            // rotated with it. 0 -14 TD also sets the leading to 14, and a later T* moves down by
            // the same 14.
            m_tm = m_tlm = QTransform::fromTranslate(tx, ty) * m_tlm;
        } else if (op == "T*") {
            nextLine();
        } else if (op == "TL" && numbers(operation, 1)) {
            state.leading = number(operation.operands.back());
        } else if (op == "Tf" && operation.operands.size() >= 2 && operation.operands[operation.operands.size() - 2].value.isName()
                   && operation.operands.back().value.isNumber()) {
            state.font = operation.operands[operation.operands.size() - 2].value.getName();
            state.fontSize = number(operation.operands.back());
            // Cleared first, so a name that cannot be resolved leaves null rather than the
            // previous font's dictionary. The lookup happens now because the same name may stand
            // for another font in a form's resources.
            state.fontDictionary = QPDFObjectHandle::newNull();
            if (resources.isDictionary()) {
                QPDFObjectHandle fonts = resources.getKey("/Font");
                if (fonts.isDictionary())
                    state.fontDictionary = fonts.getKey(state.font);
            }
        } else if (QColor colour = colourOf(operation); colour.isValid()) {
            state.fill = colour;
        } else if (op == "Tj" || op == "TJ" || op == "'" || op == "\"") {
            // These two operators move to the next line before showing, so the move must precede
            // the reading of the origin.
            if (op == "'" || op == "\"")
                nextLine();
            if (operation.operands.empty())
                return {};
            // The text comes last in all four operators; for the double quote, two numbers stand
            // before it.
            const ContentOperand &text = operation.operands.back();
            if (!(op == "TJ" ? text.value.isArray() : text.value.isString()))
                return {};
            MyPDFTextRef run;
            run.streamIndex = streamIndex;
            run.operationIndex = operationIndex;
            run.op = op;
            run.textOperand = text;
            // Text space goes through the text matrix first and then the CTM to the page.
            const QTransform rendering = m_tm * state.ctm;
            run.origin = rendering.map(QPointF(0, 0));
            // The length of the transformed vertical unit vector, which rotation does not change.
            // Size 1 under a text matrix scaling by 12 and a CTM scaling by 2 gives 24.
            run.fontSizeOnPage = state.fontSize * std::hypot(rendering.m21(), rendering.m22());
            run.fontResource = state.font;
            run.fontDictionary = state.fontDictionary;
            run.fillColor = state.fill;
            m_out.texts.push_back(run);
        } else if (op == "Do" && !operation.operands.empty() && operation.operands.back().value.isName()) {
            return drawObject(streamIndex, operationIndex, operation.operands.back().value.getName(), resources, depth);
        }
        return {};
    }

    void nextLine() { m_tm = m_tlm = QTransform::fromTranslate(0, -state.leading) * m_tlm; }

    // A name that leads to no image or form is passed over without an error, so one bad resource
    // does not stop the scan.
    pdf::Result<void> drawObject(int streamIndex, size_t operationIndex, const std::string &name,
                                 QPDFObjectHandle resources, int depth)
    {
        if (!resources.isDictionary())
            return {};
        QPDFObjectHandle xobjects = resources.getKey("/XObject");
        if (!xobjects.isDictionary())
            return {};
        QPDFObjectHandle object = xobjects.getKey(name);
        if (!object.isStream())
            return {};
        QPDFObjectHandle subtype = object.getDict().getKey("/Subtype");
        if (subtype.isNameAndEquals("/Image")) {
            MyPDFImageRef image;
            image.streamIndex = streamIndex;
            image.operationIndex = operationIndex;
            image.name = name;
            image.imageObject = object;
            image.ctm = state.ctm;
            // mapRect gives the upright bounding box, larger than the image itself when it is
            // rotated by an odd angle. A CTM of 200 0 0 100 50 60 gives a box at (50, 60), 200
            // wide and 100 high.
            image.bound = state.ctm.mapRect(QRectF(0, 0, 1, 1));
            m_out.images.push_back(image);
            return {};
        }
        // Page content has depth 0, so forms are entered down to depth 12 and a form drawn from
        // there is skipped.
        if (!subtype.isNameAndEquals("/Form") || depth >= maximumFormDepth)
            return {};
        // m_entered holds only the forms being scanned right now. The id is removed afterwards, so
        // a form drawn twice in a row is scanned twice, with a stream entry for each drawing.
        const QPDFObjGen id = object.getObjGen();
        if (m_entered.count(id))  // a form that draws itself
            return {};
        m_entered.insert(id);
        // What the form sets must not reach the operations after its Do. State and text matrices
        // are put back before the result is returned, also when the scan of the form failed.
        const GraphicsState outer = state;
        const QTransform tm = m_tm, tlm = m_tlm;
        state.ctm = matrixOf(object.getDict().getKey("/Matrix")) * state.ctm;
        QPDFObjectHandle formResources = object.getDict().getKey("/Resources");
        // A form without its own resource dictionary looks names up in that of the stream drawing
        // it.
        pdf::Result<void> done = scanStream(object, formResources.isDictionary() ? formResources : resources, depth + 1);
        state = outer;
        m_tm = tm;
        m_tlm = tlm;
        m_entered.erase(id);
        return done;
    }

    QPDF &m_qpdf;
    PageContentScan &m_out;
    std::vector<GraphicsState> m_saved;
    size_t m_unsavedDepth = 0;
    QTransform m_tm, m_tlm;
    std::set<QPDFObjGen> m_entered;
};

}  // namespace

// Reads the raw bytes and undoes the filter itself, so only encodings named here get through.
pdf::Result<QByteArray> decodeContentStream(QPDFObjectHandle stream)
{
    try {
        QPDFObjectHandle dictionary = stream.getDict();
        QPDFObjectHandle filter = dictionary.getKey("/Filter");
        // A one-element array means the same as the bare name. Longer filter chains stay arrays,
        // match neither test below and end in the final error.
        if (filter.isArray() && filter.getArrayNItems() == 1)
            filter = filter.getArrayItem(0);
        QPDFObjectHandle parameters = dictionary.getKey("/DecodeParms");
        // A parameter dictionary, whatever it holds, rules Flate decoding out; only absent or null
        // parameters count as plain.
        const bool plainParameters = parameters.isNull()
            || (parameters.isArray() && (parameters.getArrayNItems() == 0 || parameters.getArrayItem(0).isNull()));
        std::shared_ptr<Buffer> raw = stream.getRawStreamData();
        // Caps the stored size before the copy; decompressStream applies the same cap to the
        // decoded size.
        if (qsizetype(raw->getSize()) > PDFEditor_Clean::maximumDecodedSize)
            return pdf::Error(pdf::Error::Code::Damaged, QStringLiteral("The page's content is too large to edit."));
        const QByteArray bytes(reinterpret_cast<const char *>(raw->getBuffer()), qsizetype(raw->getSize()));
        if (filter.isNull())
            return bytes;
        if (filter.isNameAndEquals("/FlateDecode") && plainParameters)
            return PDFEditor_Clean::decompressStream(bytes);
    } catch (const std::exception &error) {
        return pdf::Error(pdf::Error::Code::Damaged, QStringLiteral("The page's content stream is damaged."),
                          QString::fromStdString(error.what()));
    }
    return pdf::Error(pdf::Error::Code::Damaged,
                      QStringLiteral("The page's content is encoded in a way that cannot be edited."));
}

// Returns the full scan or an error. A page without /Contents gives an empty scan, and array items
// that are not streams are skipped. Exceptions thrown on the way become Damaged errors.
pdf::Result<PageContentScan> scanPageContent(QPDF &qpdf, QPDFObjectHandle page)
{
    PageContentScan scan;
    Scanner scanner(qpdf, scan);
    try {
        QPDFObjectHandle contents = page.getKey("/Contents");
        QPDFObjectHandle resources = page.getKey("/Resources");
        std::vector<QPDFObjectHandle> streams;
        if (contents.isStream())
            streams.push_back(contents);
        else if (contents.isArray())
            for (int i = 0; i < contents.getArrayNItems(); ++i)
                if (QPDFObjectHandle item = contents.getArrayItem(i); item.isStream())
                    streams.push_back(item);
        for (QPDFObjectHandle &stream : streams)
            if (pdf::Result<void> done = scanner.scanStream(stream, resources, 0); !done)
                return done.error();
    } catch (const std::exception &error) {
        return pdf::Error(pdf::Error::Code::Damaged, QStringLiteral("The page's content stream is damaged."),
                          QString::fromStdString(error.what()));
    }
    return scan;
}

}  // namespace pdfcontent

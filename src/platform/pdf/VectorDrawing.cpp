#include "platform/pdf/VectorDrawing.h"
#include "platform/pdf/LiteralDeflate_p.h"

#include <QMap>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>


#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <tuple>
#include <utility>

namespace pdf {

namespace {

// Room for the longest number writeNumber writes (sign, 13 digits, point, 3 decimals, space).
constexpr int kNumberRoom = 24;

// The two digits of each number below a hundred, side by side.
constexpr auto kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[size_t(2 * i)] = char('0' + i / 10);
        pairs[size_t(2 * i + 1)] = char('0' + i % 10);
    }
    return pairs;
}();

// Writes `value` (below a hundred) as two digits; returns the end.
char *writeTwoDigits(char *p, unsigned value)
{
    std::memcpy(p, kDigitPairs.data() + 2 * value, 2);
    return p + 2;
}

// Writes a number with at most three decimals, then a space, from `p`; returns the end of what it
// wrote, at most kNumberRoom characters on. Rounds half away from zero, as llround does, without its
// call: the export writes some fifty million of these.
char *writeNumber(char *p, double value)
{
    if (!std::isfinite(value) || std::fabs(value) > 1e12)
        value = 0;
    const double thousandths = value * 1000;
    long long scaled = static_cast<long long>(thousandths);  // towards zero
    // Exact: both are within 2^53 and differ by less than one.
    const double rest = thousandths - static_cast<double>(scaled);
    // As flags rather than branches: whether a number rounds up is as good as random.
    scaled += static_cast<long long>(rest >= 0.5) - static_cast<long long>(rest <= -0.5);
    // The sign is written and taken off without a branch: with one, the compiler gave positive numbers
    // a path of their own that divided with the slow instruction.
    const bool negative = scaled < 0;
    *p = '-';
    p += negative;
    const unsigned long long flip = 0ULL - static_cast<unsigned long long>(negative);
    const unsigned long long magnitude = (static_cast<unsigned long long>(scaled) ^ flip) - flip;
    const unsigned long long whole = magnitude / 1000;
    // The remainder by a multiplication: asked for with % as well, the compiler used one slow divide
    // instruction for both.
    const unsigned fraction = unsigned(magnitude - whole * 1000);
    // Page coordinates have at most four whole digits: those are written two at a time, straight to
    // their place; longer numbers, rare, digit by digit.
    if (whole < 10) {
        *p++ = char('0' + whole);
    } else if (whole < 100) {
        p = writeTwoDigits(p, unsigned(whole));
    } else if (whole < 1000) {
        *p++ = char('0' + whole / 100);
        p = writeTwoDigits(p, unsigned(whole % 100));
    } else if (whole < 10000) {
        p = writeTwoDigits(p, unsigned(whole / 100));
        p = writeTwoDigits(p, unsigned(whole % 100));
    } else {
        char digits[20];
        int count = 0;
        for (unsigned long long left = whole; left > 0; left /= 10)
            digits[count++] = char('0' + left % 10);
        while (count > 0)
            *p++ = digits[--count];
    }
    if (fraction != 0) {
        p[0] = '.';
        p[1] = char('0' + fraction / 100);
        writeTwoDigits(p + 2, fraction % 100);
        // Trailing zeros are left out.
        p += fraction % 100 == 0 ? 2 : fraction % 10 == 0 ? 3 : 4;
    }
    *p++ = ' ';
    return p;
}

void appendNumber(QByteArray &out, double value)
{
    char text[kNumberRoom];
    out.append(text, writeNumber(text, value) - text);
}

char *writePoint(char *p, const QPointF &point)
{
    return writeNumber(writeNumber(p, point.x()), point.y());
}

void appendPoint(QByteArray &out, const QPointF &p)
{
    char text[2 * kNumberRoom];
    out.append(text, writePoint(text, p) - text);
}

void appendColor(QByteArray &out, const QColor &color, const char *op)
{
    const QColor rgb = color.toRgb();
    appendNumber(out, rgb.redF());
    appendNumber(out, rgb.greenF());
    appendNumber(out, rgb.blueF());
    out += op;
    out += '\n';
}

// The elements are written straight into room made at the end of `out` for the longest they could
// be, which is then cut to what they took: appending number by number costs more than writing them.
void appendPath(QByteArray &out, const QPainterPath &path)
{
    constexpr qsizetype kElementRoom = 6 * kNumberRoom + 2;
    const int count = path.elementCount();
    const qsizetype start = out.size();
    const qsizetype most = start + qsizetype(count) * kElementRoom;
    if (out.capacity() < most)
        out.reserve(std::max(most, 2 * out.capacity()));
    out.resize(most);
    char *const begin = out.data() + start;
    char *p = begin;
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element &e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            p = writePoint(p, e);
            *p++ = 'm';
            *p++ = '\n';
            break;
        case QPainterPath::LineToElement:
            p = writePoint(p, e);
            *p++ = 'l';
            *p++ = '\n';
            break;
        case QPainterPath::CurveToElement:
            if (i + 2 < count) {
                p = writePoint(p, e);
                p = writePoint(p, path.elementAt(i + 1));
                p = writePoint(p, path.elementAt(i + 2));
                *p++ = 'c';
                *p++ = '\n';
                i += 2;
            }
            break;
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    out.resize(start + (p - begin));
}

// `content` with each path's numbers written in at its offset.
QByteArray contentWithPaths(const QByteArray &content, const std::vector<VectorDrawingParts::UnwrittenPath> &paths)
{
    constexpr qsizetype kElementRoom = 6 * kNumberRoom + 2;
    qsizetype most = content.size();
    for (const VectorDrawingParts::UnwrittenPath &unwritten : paths)
        most += qsizetype(unwritten.path.elementCount()) * kElementRoom;
    QByteArray out;
    out.reserve(most);
    qsizetype from = 0;
    for (const VectorDrawingParts::UnwrittenPath &unwritten : paths) {
        const qsizetype to = std::clamp(unwritten.offset, from, content.size());
        out.append(content.constData() + from, to - from);
        appendPath(out, unwritten.path);
        from = to;
    }
    out.append(content.constData() + from, content.size() - from);
    return out;
}

// Content streams are compressed for speed rather than size (see literalDeflated): a page of ink packs
// in about a fifth of the time the fastest deflate level takes, a few percent larger.
QByteArray deflated(const QByteArray &data)
{
    return detail::literalDeflated(data.constData(), data.size());
}

}  // namespace

class VectorDrawing::Engine : public QPaintEngine {
public:
    explicit Engine(const QSizeF &size) : QPaintEngine(AllFeatures), m_size(size) {}

    bool begin(QPaintDevice *) override
    {
        m_content.clear();
        m_unwritten.clear();
        m_content.reserve(1 << 16);
        return true;
    }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState &state) override
    {
        if (state.state() & DirtyCompositionMode) {
            const QPainter::CompositionMode mode = state.compositionMode();
            m_multiply = mode == QPainter::CompositionMode_Multiply;
            if (mode != QPainter::CompositionMode_SourceOver && !m_multiply)
                m_supported = false;
        }
    }

    void drawPath(const QPainterPath &path) override
    {
        if (!check())
            return;
        const bool fill = painter()->brush().style() != Qt::NoBrush;
        const bool stroke = painter()->pen().style() != Qt::NoPen;
        if (!fill && !stroke)
            return;
        begin(fill, stroke);
        if (m_pathNumbersLater)
            m_unwritten.push_back({m_content.size(), path});
        else
            appendPath(m_content, path);
        finish(fill, stroke, path.fillRule());
    }

    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
    {
        if (!check() || count < 1)
            return;
        const bool fill = mode != PolylineMode && painter()->brush().style() != Qt::NoBrush;
        const bool stroke = painter()->pen().style() != Qt::NoPen;
        if (!fill && !stroke)
            return;
        begin(fill, stroke);
        appendPoint(m_content, points[0]);
        m_content += "m\n";
        for (int i = 1; i < count; ++i) {
            appendPoint(m_content, points[i]);
            m_content += "l\n";
        }
        if (mode != PolylineMode)
            m_content += "h\n";
        finish(fill, stroke, mode == OddEvenMode ? Qt::OddEvenFill : Qt::WindingFill);
    }
    using QPaintEngine::drawPolygon;

    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override { m_supported = false; }
    void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override
    {
        m_supported = false;
    }
    void drawTextItem(const QPointF &, const QTextItem &) override { m_supported = false; }
    void drawTiledPixmap(const QRectF &, const QPixmap &, const QPointF &) override { m_supported = false; }

    bool supported() const { return m_supported; }
    void setPathNumbersLater(bool later) { m_pathNumbersLater = later; }

    // The finished drawing; its content moves out.
    std::optional<VectorDrawingParts> takeParts()
    {
        if (!m_supported)
            return std::nullopt;
        VectorDrawingParts parts;
        parts.pageSize = m_size;
        for (auto it = m_states.cbegin(); it != m_states.cend(); ++it) {
            parts.graphicsStates += "/A" + QByteArray::number(it.value()) + " << /Type /ExtGState /CA ";
            appendNumber(parts.graphicsStates, std::get<0>(it.key()) / 1000.0);
            parts.graphicsStates += "/ca ";
            appendNumber(parts.graphicsStates, std::get<1>(it.key()) / 1000.0);
            if (std::get<2>(it.key()))
                parts.graphicsStates += "/BM /Multiply ";
            parts.graphicsStates += ">> ";
        }
        parts.content = std::exchange(m_content, QByteArray());
        parts.unwritten = std::exchange(m_unwritten, {});
        return parts;
    }

private:
    // Whether the painter's state can be drawn; marks the drawing unsupported when not.
    bool check()
    {
        QPainter *p = painter();
        const QPen &pen = p->pen();
        const QBrush &brush = p->brush();
        if (p->hasClipping() || p->transform().isAffine() == false)
            m_supported = false;
        if (brush.style() != Qt::NoBrush && brush.style() != Qt::SolidPattern)
            m_supported = false;
        if (pen.style() != Qt::NoPen &&
            (pen.style() != Qt::SolidLine || pen.brush().style() != Qt::SolidPattern || pen.isCosmetic()))
            m_supported = false;
        return m_supported;
    }

    int graphicsState(double strokeAlpha, double fillAlpha, bool multiply)
    {
        const std::tuple<int, int, bool> key(int(std::lround(strokeAlpha * 1000)), int(std::lround(fillAlpha * 1000)),
                                             multiply);
        auto it = m_states.find(key);
        if (it == m_states.end())
            it = m_states.insert(key, int(m_states.size()));
        return it.value();
    }

    void begin(bool fill, bool stroke)
    {
        QPainter *p = painter();
        m_content += "q\n";
        const double opacity = p->opacity();
        const double fillAlpha = fill ? opacity * p->brush().color().alphaF() : 1;
        const double strokeAlpha = stroke ? opacity * p->pen().color().alphaF() : 1;
        if (fillAlpha < 0.9995 || strokeAlpha < 0.9995 || m_multiply) {
            m_content += "/A" + QByteArray::number(graphicsState(strokeAlpha, fillAlpha, m_multiply)) + " gs\n";
        }
        // The painter's y downwards from the page's top; PDF's upwards from its bottom.
        const QTransform m = p->combinedTransform() * QTransform(1, 0, 0, -1, 0, m_size.height());
        appendNumber(m_content, m.m11());
        appendNumber(m_content, m.m12());
        appendNumber(m_content, m.m21());
        appendNumber(m_content, m.m22());
        appendNumber(m_content, m.dx());
        appendNumber(m_content, m.dy());
        m_content += "cm\n";
        if (fill)
            appendColor(m_content, p->brush().color(), "rg");
        if (stroke) {
            const QPen &pen = p->pen();
            appendColor(m_content, pen.color(), "RG");
            appendNumber(m_content, pen.widthF());
            m_content += "w ";
            m_content += pen.capStyle() == Qt::RoundCap ? "1 J " : pen.capStyle() == Qt::SquareCap ? "2 J " : "0 J ";
            m_content += pen.joinStyle() == Qt::RoundJoin ? "1 j\n" : pen.joinStyle() == Qt::BevelJoin ? "2 j\n" : "0 j\n";
            if (pen.joinStyle() == Qt::MiterJoin || pen.joinStyle() == Qt::SvgMiterJoin) {
                // Qt measures the miter from the join point in pen widths, PDF from corner to corner.
                appendNumber(m_content, std::max(1.0, 2 * pen.miterLimit()));
                m_content += "M\n";
            }
        }
    }

    void finish(bool fill, bool stroke, Qt::FillRule rule)
    {
        const bool evenOdd = rule == Qt::OddEvenFill;
        if (fill && stroke)
            m_content += evenOdd ? "B*\n" : "B\n";
        else if (fill)
            m_content += evenOdd ? "f*\n" : "f\n";
        else
            m_content += "S\n";
        m_content += "Q\n";
    }

    QSizeF m_size;
    QByteArray m_content;
    // Graphics states by stroke alpha and fill alpha (in thousandths) and blend, and their numbers.
    QMap<std::tuple<int, int, bool>, int> m_states;
    bool m_supported = true;
    bool m_multiply = false;  // the painter's composition mode is Multiply
    bool m_pathNumbersLater = false;
    std::vector<VectorDrawingParts::UnwrittenPath> m_unwritten;  // by rising offset
};

VectorDrawing::VectorDrawing(const QSizeF &pageSize) : m_size(pageSize), m_engine(std::make_unique<Engine>(pageSize))
{
}

VectorDrawing::~VectorDrawing() = default;

bool VectorDrawing::isSupported() const
{
    return m_engine->supported();
}

std::optional<VectorDrawingParts> VectorDrawing::takeParts()
{
    if (m_engine->isActive())
        return std::nullopt;
    return m_engine->takeParts();
}

void VectorDrawing::setPathNumbers(PathNumbers when)
{
    m_engine->setPathNumbersLater(when == PathNumbers::Later);
}

void VectorDrawingParts::writePaths()
{
    if (unwritten.empty())
        return;
    content = contentWithPaths(content, unwritten);
    content.squeeze();
    unwritten.clear();
}

QByteArray VectorDrawingParts::writtenContent() const
{
    return unwritten.empty() ? content : contentWithPaths(content, unwritten);
}

bool VectorDrawingParts::compress()
{
    if (compressed)
        return true;
    if (!unwritten.empty()) {
        // Written into a buffer of its own, which only the compressor reads.
        QByteArray packed = deflated(contentWithPaths(content, unwritten));
        if (packed.isNull())
            return false;
        content = std::move(packed);
        unwritten.clear();
        compressed = true;
        return true;
    }
    QByteArray packed = deflated(content);
    if (packed.isNull() && !content.isEmpty())
        return false;
    content = std::move(packed);
    compressed = true;
    return true;
}

QByteArray VectorDrawingParts::pdf() const
{
    const QByteArray stream = compressed ? content : deflated(writtenContent());
    if (stream.isNull() && !(content.isEmpty() && unwritten.empty()))
        return {};
    QByteArray out = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
    QList<qsizetype> offsets;
    auto object = [&](const QByteArray &body) {
        offsets.append(out.size());
        out += QByteArray::number(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    QByteArray page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ";
    appendNumber(page, pageSize.width());
    appendNumber(page, pageSize.height());
    page += "] /Resources << /ExtGState << " + graphicsStates + ">> >> /Contents 4 0 R >>";
    object(page);
    object("<< /Length " + QByteArray::number(stream.size()) + " /Filter /FlateDecode >>\nstream\n" + stream +
           "\nendstream");
    const qsizetype xref = out.size();
    out += "xref\n0 " + QByteArray::number(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

QPaintEngine *VectorDrawing::paintEngine() const
{
    return m_engine.get();
}

int VectorDrawing::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return int(std::ceil(m_size.width()));
    case PdmHeight:
        return int(std::ceil(m_size.height()));
    case PdmWidthMM:
        return int(std::ceil(m_size.width() * 25.4 / 72));
    case PdmHeightMM:
        return int(std::ceil(m_size.height() * 25.4 / 72));
    case PdmNumColors:
        return INT_MAX;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return 72;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
    }
    return 0;
}

}  // namespace pdf

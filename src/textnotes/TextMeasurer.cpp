#include "textnotes/TextMeasurer.h"

#include "platform/text/TextDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <QTextOption>

namespace textnotes {

int PointPaintDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return 72;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
    case PdmDepth:
        return 32;
    case PdmNumColors:
        return INT_MAX;
    default:
        return 1;
    }
}

QPaintDevice &pointPaintDevice()
{
    // Stateless: it only answers metrics.
    static PointPaintDevice device;
    return device;
}

void layoutTextDocument(QTextDocument &document, const text::AttributedString &text, const QFont &defaultFont,
                        double width)
{
    if (document.documentLayout()->paintDevice() != &pointPaintDevice())
        document.documentLayout()->setPaintDevice(&pointPaintDevice());
    document.setDocumentMargin(0);
    document.setUndoRedoEnabled(false);
    text::setDocumentText(document, text, defaultFont);
    document.setTextWidth(width);
}

TextMeasurer::TextMeasurer() : m_document(std::make_unique<QTextDocument>()) {}

TextMeasurer::~TextMeasurer() = default;

double TextMeasurer::emptyHeight(const QFont &font)
{
    if (m_emptyHeight < 0 || font != m_emptyFont) {
        m_emptyFont = font;
        layoutTextDocument(*m_document, text::AttributedString(QStringLiteral("f")), font, 9999);
        m_emptyHeight = m_document->documentLayout()->documentSize().height();
    }
    return m_emptyHeight;
}

double TextMeasurer::textHeight(const text::AttributedString &text, const QFont &defaultFont, double width,
                                const QByteArray &key)
{
    const Key cacheKey{key, width, key.isEmpty() ? QString() : defaultFont.key()};
    if (!key.isEmpty()) {
        if (const auto found = m_heights.constFind(cacheKey); found != m_heights.cend())
            return *found;
    }
    layoutTextDocument(*m_document, text, defaultFont, width);
    const double height = m_document->documentLayout()->documentSize().height();
    if (!key.isEmpty()) {
        if (m_heights.size() >= kCacheLimit)
            m_heights.clear();
        m_heights.insert(cacheKey, height);
    }
    return height;
}

}  // namespace textnotes

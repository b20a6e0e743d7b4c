#include "platform/text/PageTextLayout.h"

#include "platform/text/PointPaintDevice.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <QTextOption>

// The resolution QTextDocument's layout measures frame margins against (exported by Qt Gui, not
// declared in its public headers): a margin is multiplied by the device's resolution over this one.
Q_GUI_EXPORT int qt_defaultDpi();

namespace text {

namespace {

double marginScale()
{
    return double(pointPaintDevice().logicalDpiY()) / double(qt_defaultDpi());
}

}  // namespace

QFont pageFont(QFont font)
{
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

void layOutInPageUnits(QTextDocument &document, double margin)
{
    if (document.defaultFont().hintingPreference() != QFont::PreferNoHinting)
        document.setDefaultFont(pageFont(document.defaultFont()));
    QAbstractTextDocumentLayout *layout = document.documentLayout();
    if (layout->paintDevice() != &pointPaintDevice())
        layout->setPaintDevice(&pointPaintDevice());
    QTextOption option = document.defaultTextOption();
    if (!option.useDesignMetrics()) {
        option.setUseDesignMetrics(true);
        document.setDefaultTextOption(option);
    }
    const double documentMargin = margin / marginScale();
    if (document.documentMargin() != documentMargin)
        document.setDocumentMargin(documentMargin);
}

double pageUnitMargin(const QTextDocument &document)
{
    return document.documentMargin() * marginScale();
}

QFontMetricsF pageFontMetrics(const QFont &font)
{
    return QFontMetricsF(pageFont(font), &pointPaintDevice());
}

}  // namespace text

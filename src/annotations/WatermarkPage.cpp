/*
 * Turns a note's two watermark settings into a spec for one page and paints it about the page's
 * centre. watermarkSpec parses the fields and shownSpec drops a spec that would paint nothing.
 * drawWatermark and decoratesPage both go through shownSpec, so the yes or no answer and the
 * painting agree.
 */
#include "annotations/WatermarkPage.h"

#include "forms/WatermarkSpec.h"
#include "platform/text/PageTextDrawing.h"
#include "persistence/entities/Note.h"
#include "platform/text/PageTextLayout.h"
#include "values/ColorStrings.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>
#include <numbers>

namespace annotations {

namespace {

// The page's watermark when drawing it shows anything.
std::optional<WatermarkSpec> shownSpec(const std::optional<QString> &all, const std::optional<QString> &pages,
                                       int pageIndex)
{
    if (!all && !pages)
        return std::nullopt;
    std::optional<WatermarkSpec> spec = watermarkSpec(all, pages, pageIndex);
    // A parsed spec may still have an empty text or a size of zero or less. Dropping it here also
    // means drawWatermark hands setPointSizeF a positive size.
    return spec && spec->fontSize > 0 && !spec->text.isEmpty() ? spec : std::nullopt;
}

}  // namespace

std::optional<WatermarkSpec> watermarkSpec(const std::optional<QString> &all, const std::optional<QString> &pages,
                                           int pageIndex)
{
    const QStringList fields = forms::watermarkFieldsForPage(all, pages, pageIndex);
    // Fields 0 to 3 are read below without further checks, so four must exist; the rotation in
    // field 4 is optional.
    if (fields.size() <= 3)
        return std::nullopt;
    WatermarkSpec spec;
    spec.fontSize = forms::watermarkNumber(fields[1]).value_or(55);
    spec.color = values::colorFromString(fields[2]);
    const std::optional<double> caseFlag = forms::watermarkNumber(fields[3]);
    // A flag of 0.5 truncates to 0 and gives upper case; a flag of 1 keeps the text as typed.
    spec.text = !caseFlag || std::trunc(*caseFlag) == 0 ? fields[0].toUpper() : fields[0];
    if (fields.size() > 4) {
        const std::optional<double> code = forms::watermarkNumber(fields[4]);
        const double whole = code ? std::trunc(*code) : 0;
        if (whole == 1)
            spec.radians = 0.785398;
        else if (whole == 2)
            spec.radians = -0.785398;
        else if (whole == 3)
            spec.radians = 1.570796;
    }
    return spec;
}

void WatermarkPage::drawWatermark(const std::optional<QString> &all, const std::optional<QString> &pages,
                                  int pageIndex, QPainter &painter, double width, double height, bool flipped)
{
    const std::optional<WatermarkSpec> spec = shownSpec(all, pages, pageIndex);
    if (!spec)
        return;
    // Page text: the size is in page units on every device, as the page's own text is.
    QFont helvetica(QStringLiteral("Helvetica"));
    helvetica.setPointSizeF(spec->fontSize);
    const QFont font = text::pageFont(helvetica);
    const QSizeF size(text::pageTextAdvance(font, spec->text), text::pageFontMetrics(font).height());
    painter.save();
    // The order matters: the text is turned about the origin, then mirrored if flipped, then moved
    // to the page's centre. With the mirroring outside the rotation, 0.785398 radians (about 45
    // degrees) turns clockwise for the reader in both kinds of page space.
    painter.translate(width / 2, height / 2);
    if (flipped)
        painter.scale(1, -1);
    if (spec->radians != 0)
        painter.rotate(spec->radians * 180 / std::numbers::pi);
    painter.setPen(spec->color.value_or(QColor(Qt::black)));
    // The box is centred on the origin, the pivot of the rotation: a text 200 wide and 60 high
    // starts at (-100, -30).
    text::drawPageText(painter, QRectF(QPointF(-size.width() / 2, -size.height() / 2), size),
                        int(Qt::AlignLeft | Qt::AlignTop), spec->text, font);
    painter.restore();
}

void WatermarkPage::decoratePage(const persistence::Note &note, int pageIndex, QPainter &painter,
                                 const QSizeF &pageSize)
{
    drawWatermark(note.watermarkAll(), note.watermarkPages(), pageIndex, painter, pageSize.width(), pageSize.height(),
                  false);
}

bool WatermarkPage::decoratesPage(const persistence::Note &note, int pageIndex)
{
    return shownSpec(note.watermarkAll(), note.watermarkPages(), pageIndex).has_value();
}

}  // namespace annotations

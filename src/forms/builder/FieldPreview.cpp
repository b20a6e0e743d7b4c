/*
 * Paints a sample of the field being built, scaled and centred in the area it is given. A first
 * pass measures one widget per caption, and a second pass paints them side by side. For each
 * widget a temporary annotation is filled from the attributes, turned into a look, painted and
 * deleted again. These records live in a scratch context made from the main one, and paint does
 * not save it.
 */
#include "forms/builder/FieldPreview.h"

#include "annotations/AnnotationKinds.h"
#include "annotations/FormFieldLook.h"
#include "annotations/FormFieldPainting.h"
#include "forms/FieldMetrics.h"
#include "forms/builder/NoteFormFields.h"
#include "forms/builder/WidgetAttributes.h"
#include "persistence/entities/AnnotationEntities.h"
#include "platform/store/ManagedObjectContext.h"

#include <QPainter>

namespace forms::builder {

FieldPreview::FieldPreview(const std::shared_ptr<store::ManagedObjectContext> &main)
    : m_scratch(store::ManagedObjectContext::create(store::ManagedObjectContext::ConcurrencyType::MainQueue, main))
{
}

FieldPreview::~FieldPreview() = default;

void FieldPreview::paint(QPainter &painter, const QRectF &area, IFormBuildOptions option,
                         const FormAttributes &attributes, double scale) const
{
    if (option == IFormBuildOptions::customstamp || option == IFormBuildOptions::watermark || !m_scratch)
        return;
    QStringList captions = NoteFormFields::captionsFor(option, attributes);
    // One empty caption stands in for none, so that a single widget is still drawn and the gap
    // count below does not become -1.
    if (captions.isEmpty())
        captions = {QString()};
    QList<QSizeF> sizes;
    double width = 0, height = 0;
    for (const QString &caption : captions) {
        const QSizeF size = textWidgetLayout(option, attributes, caption).value_or(QSizeF(60, 20));
        sizes.append(size);
        width += size.width();
        height = std::max(height, size.height());
    }
    width += 10 * (captions.size() - 1);
    // The given scale is the upper limit; a smaller one is used when the row would not fit with 4
    // units free on each side. A row 200 wide and 20 high in an area of 200 by 100 at scale 1
    // gives min(1, 0.96, 4.6) = 0.96. The lower bound of 1.0 avoids dividing by zero.
    const double fit = std::min({scale, (area.width() - 8) / std::max(1.0, width), (area.height() - 8) / std::max(1.0, height)});
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The move comes before the scaling, so its offsets use the scaled size, width * fit. After
    // painter.scale, x and the sizes count in unscaled units.
    painter.translate(area.center().x() - width * fit / 2, area.center().y() - height * fit / 2);
    painter.scale(fit, fit);
    double x = 0;
    for (int i = 0; i < captions.size(); ++i) {
        auto record = m_scratch->insertNewObject<persistence::Annotation>();
        // Leaves the loop instead of returning, so that painter.restore still runs.
        if (!record)
            break;
        record->setType(annotations::kinds::Widget);
        writeWidgetAttributes(option, captions[i], QStringLiteral("Preview"), true, attributes, *record);
        // Has to follow writeWidgetAttributes, so that an empty value is what the look is made
        // from.
        if (option == IFormBuildOptions::textInputBox || option == IFormBuildOptions::choicesgroup)
            record->setWidgetStringValue(QString());
        const annotations::FormFieldLook look = annotations::formFieldLook(*record);
        annotations::paintFormField(painter, look, QRectF(QPointF(x, 0), sizes[i]), false, false);
        // Deleted in each round, once painted, so that repeated painting does not pile up records
        // in the scratch context.
        m_scratch->deleteObject(record);
        x += sizes[i].width() + 10;
    }
    painter.restore();
}

}  // namespace forms::builder

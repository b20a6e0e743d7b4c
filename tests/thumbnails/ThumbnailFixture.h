#pragma once

#include "annotations/AnnotationFixture.h"
#include "annotations/AnnotationKinds.h"
#include "annotations/AnnotationValues.h"
#include "annotations/MyCustomShape.h"
#include "values/ColorStrings.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/EntityModel.h"
#include "persistence/entities/Note.h"
#include "platform/pdf/Document.h"
#include "platform/pdf/PdfFixtures.h"
#include "platform/store/ManagedObjectContext.h"

#include <gtest/gtest.h>

// The annotation fixture's stores, context, note and container, plus groups of any kind, filled square
// records and white PDF pages.
class ThumbnailFixture : public AnnotationFixture {
public:
    std::shared_ptr<persistence::AnnotationGroup> group(std::optional<bool> isGroup,
                                                        std::shared_ptr<persistence::Note> owner = {})
    {
        auto g = make<persistence::AnnotationGroup>();
        g->setIsGroup(isGroup);
        g->setParent(owner ? owner : note);
        return g;
    }

    // A square shape filled with the colour, in the note's strip space.
    std::shared_ptr<persistence::Annotation> square(const QRectF &bounds, const QColor &fill, double order = 0,
                                                    std::shared_ptr<persistence::AnnotationGroup> in = {})
    {
        auto a = record(annotations::kinds::Square, bounds, order, in);
        annotations::setCustomShape(
            *a, annotations::MyCustomShape::initWithShapeType(annotations::ShapeType::kRectangle, bounds));
        a->setOverlaycolor(values::stringFromColor(fill));
        a->setColor(values::stringFromColor(fill));
        return a;
    }

    std::shared_ptr<persistence::Annotation> record(const QString &type, const QRectF &bounds, double order = 0,
                                                    std::shared_ptr<persistence::AnnotationGroup> in = {})
    {
        return annotation(type, bounds, order, in);
    }

    // White pages (no marks) of the given media boxes and rotations.
    static pdf::Document pages(const std::vector<std::pair<QSizeF, int>> &sizes)
    {
        std::vector<fixtures::FixturePage> specs;
        for (const auto &[size, rotation] : sizes) {
            fixtures::FixturePage page(QRectF(QPointF(0, 0), size), rotation);
            page.markUpperLeft = false;
            specs.push_back(page);
        }
        return pdf::Document::fromBytes(fixtures::makePdf(specs)).value();
    }

};

// Colours compared loosely: antialiasing and scaling blur edges, so tests probe the middle of areas.
inline bool near(QRgb pixel, const QColor &expected, int tolerance = 24)
{
    return std::abs(qRed(pixel) - expected.red()) <= tolerance &&
           std::abs(qGreen(pixel) - expected.green()) <= tolerance &&
           std::abs(qBlue(pixel) - expected.blue()) <= tolerance;
}

#pragma once

#include "annotations/AnnotationKinds.h"
#include "annotations/AnnotationValues.h"
#include "annotations/MyCustomShape.h"
#include "persistence/ColorStrings.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/EntityModel.h"
#include "persistence/entities/Note.h"
#include "persistence/model/StoreLoader.h"
#include "platform/foundation/RecordName.h"
#include "platform/pdf/Document.h"
#include "platform/pdf/PdfFixtures.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The real schema's stores in a temporary folder, a main-queue context, one note with a plain
// container group, and helpers for white PDF pages and filled square records.
class ThumbnailFixture : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        auto loaded = persistence::loadPersistentStores(persistence::persistenceModel(), dir.path());
        ASSERT_TRUE(loaded.ok()) << loaded.errorMessage().toStdString();
        stores = loaded.value();
        context = store::ManagedObjectContext::create(store::ManagedObjectContext::ConcurrencyType::MainQueue,
                                                      stores.coordinator);
        note = make<persistence::Note>();
        container = group(false);
    }
    void TearDown() override
    {
        context.reset();
        QCoreApplication::processEvents();
    }

    template <typename T> std::shared_ptr<T> make()
    {
        auto object = context->insertNewObject<T>();
        object->setRecordName(foundation::newRecordName(T::entityName()));
        return object;
    }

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
        a->setOverlaycolor(persistence::stringFromColor(fill));
        a->setColor(persistence::stringFromColor(fill));
        return a;
    }

    std::shared_ptr<persistence::Annotation> record(const QString &type, const QRectF &bounds, double order = 0,
                                                    std::shared_ptr<persistence::AnnotationGroup> in = {})
    {
        auto a = make<persistence::Annotation>();
        a->setType(type);
        a->setBoundx1(float(bounds.x()));
        a->setBoundy1(float(bounds.y()));
        a->setBoundw(float(bounds.width()));
        a->setBoundh(float(bounds.height()));
        a->setOrder(order);
        a->setParent(in ? in : container);
        return a;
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

    QTemporaryDir dir;
    persistence::LoadedStores stores;
    std::shared_ptr<store::ManagedObjectContext> context;
    std::shared_ptr<persistence::Note> note;
    std::shared_ptr<persistence::AnnotationGroup> container;
};

// Colours compared loosely: antialiasing and scaling blur edges, so tests probe the middle of areas.
inline bool near(QRgb pixel, const QColor &expected, int tolerance = 24)
{
    return std::abs(qRed(pixel) - expected.red()) <= tolerance &&
           std::abs(qGreen(pixel) - expected.green()) <= tolerance &&
           std::abs(qBlue(pixel) - expected.blue()) <= tolerance;
}

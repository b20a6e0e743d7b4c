/*
 * Checks that a failed fetch leaves each of the three preset strips empty and logged, without
 * writing defaults. The fixture builds a coordinator whose model lacks the preset entities, and a
 * Qt message handler collects the log texts for comparison.
 */
#include "toolbars/BrushPresetStore.h"
#include "toolbars/ColorPalette.h"
#include "toolbars/TextStylePresetStore.h"

#include "ink/BrushBase.h"
#include "persistence/manager/EntityFactories.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/Model.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "textboxes/FontBase.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Lies outside the fixture because a Qt message handler is a plain function and cannot capture an
// object.
QStringList messages;

void recordMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    messages.append(message);
}

// A context whose model knows none of the preset entities, so every fetch of the strips fails.
class FailedFetchTest : public ::testing::Test {
public:
    void SetUp() override
    {
        store::ModelBuilder builder;
        // The model itself is valid, so building it succeeds and the failure comes only when a
        // strip fetches an entity the model does not have.
        builder.entity(QStringLiteral("Other")).attribute(QStringLiteral("name"), store::AttributeType::String);
        auto model = builder.build();
        ASSERT_TRUE(model.ok());
        coordinator = std::make_shared<store::PersistentStoreCoordinator>(model.value());
        context = store::ManagedObjectContext::create(store::ManagedObjectContext::ConcurrencyType::MainQueue,
                                                      coordinator);
        // The list outlives a single test, so it is emptied before the handler goes in. The
        // previous handler is kept for TearDown, which restores it so that later tests log
        // normally.
        messages.clear();
        previous = qInstallMessageHandler(recordMessage);
    }
    void TearDown() override { qInstallMessageHandler(previous); }

    std::shared_ptr<store::PersistentStoreCoordinator> coordinator;
    std::shared_ptr<store::ManagedObjectContext> context;
    QtMessageHandler previous = nullptr;
};

TEST_F(FailedFetchTest, EachStripLogsAndStaysEmpty)
{
    toolbars::BrushPresetStore brushes(context);
    EXPECT_TRUE(brushes.loadPresets().isEmpty());
    toolbars::TextStylePresetStore styles(context);
    EXPECT_TRUE(styles.loadStyles().isEmpty());
    // No colour record should be created in this test, so the factories are given no stores.
    persistence::EntityFactories factories(nullptr, nullptr);
    toolbars::ColorPalette palette(context, factories);
    palette.loadColors();
    EXPECT_TRUE(palette.colors().isEmpty());
    EXPECT_FALSE(palette.currentColorItem());

    // The handler receives every Qt message, so the count also catches a strip that logs twice.
    // The order follows the loads above: brushes, text styles, colours.
    ASSERT_EQ(messages.size(), 3) << messages.join('\n').toStdString();
    EXPECT_TRUE(messages[0].startsWith(
        QStringLiteral("IPdfViewController Brush Tool mFetchBrushBaseResultController: fetch failed ")));
    EXPECT_TRUE(messages[1].startsWith(
        QStringLiteral("IPdfViewController Brush Tool mFetchFontBaseResultController: fetch failed ")));
    EXPECT_TRUE(messages[2].startsWith(QStringLiteral("mFetchBrushColorResultController: fetch failed ")));
    // An empty result after a failure must not be taken for an empty store, which would get the
    // defaults.
    EXPECT_FALSE(context->hasChanges()) << "no defaults written over a failed fetch";
}

}  // namespace

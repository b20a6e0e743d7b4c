/*
 * Gives tests a base on top of PresetFixture: its SetUp opens separate user defaults in the
 * fixture's directory, and a helper writes a brush preset straight into the shared context.
 */
#pragma once

#include "toolbars/PresetFixture.h"

#include "persistence/entities/PresetEntities.h"
#include "persistence/library/StylePresets.h"
#include "platform/foundation/UserDefaults.h"

#include <memory>

// Real stores, user defaults of their own, and preset records written as another device would have.
class StripFixture : public PresetFixture {
public:
    void SetUp() override
    {
        PresetFixture::SetUp();
        // A fatal assertion in the base SetUp ends only that function, so the failure has to be
        // checked here before dir is used.
        if (HasFatalFailure())
            return;
        defaults = std::make_unique<foundation::UserDefaults>(QStringLiteral("strips"), dir.path());
    }

    // Returns void because the ASSERT macros need it. The date is set after the record is made and
    // before the save that stores it.
    void storeBrushRecord(const QString &customname, int index, const QDateTime &added)
    {
        persistence::BrushPresetValues values;
        values.customname = customname;
        values.name = values::BrushName::Pen;
        values.color = QColor(Qt::black);
        auto record = persistence::replaceBrushStyle(values, index, *context, false);
        ASSERT_TRUE(record);
        record->setAdded(added);
        ASSERT_TRUE(context->save().ok());
    }

    std::unique_ptr<foundation::UserDefaults> defaults;
};

/*
 * Checks the value type for a text style against the stored style record it is read from and
 * written to. The fixture supplies one record that has only a name, and the tests write values
 * into it, read them back, or leave fields out to see which defaults take their place. Two further
 * rules are pinned down: equality and hash depend on the record name alone, and the built-in
 * presets have no record behind them.
 */
#include "textboxes/FontBase.h"

#include "persistence/entities/EntityModel.h"
#include "persistence/entities/PresetEntities.h"
#include "persistence/library/StylePresets.h"
#include "persistence/model/StoreLoader.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCoreApplication>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "RealStoresFixture.h"

using persistence::FontStyle;
using textboxes::FontBase;
using textboxes::FontParagraphType;

namespace {

// Gives each test a new style record with a known record name and nothing else filled in, so
// whatever a test does not set is truly missing.
class FontStyleFixture : public RealStoresFixture {
public:
    void SetUp() override
    {
        RealStoresFixture::SetUp();
        // A fatal failure in the base SetUp returns from that function only. Without this check
        // the next line would use a context that may not exist.
        if (HasFatalFailure())
            return;
        style = context->insertNewObject<FontStyle>();
        style->setRecordName(QStringLiteral("FontStyle.one"));
    }
    void TearDown() override
    {
        // The record is let go before the base class takes down the stores it came from.
        style.reset();
        RealStoresFixture::TearDown();
    }

    std::shared_ptr<FontStyle> style;
};

TEST_F(FontStyleFixture, WritingAStyleAndReadingItBackGivesEveryField)
{
    style->setIndex(4);
    const FontBase font(QStringLiteral("Courier"), true, true, QColor(0, 0, 255, 128), QStringLiteral("Code"),
                        11.1, FontParagraphType::Header);
    // Writes only the visible values. The font has no record name or index of its own to offer, so
    // those of the record must survive the copy.
    textboxes::copyFromFontBase(*style, font);
    EXPECT_EQ(style->recordName(), QStringLiteral("FontStyle.one")) << "identity and index stay";
    EXPECT_EQ(style->index(), 4);

    const auto readBack = FontBase::initWithFontStyle(style);
    ASSERT_TRUE(readBack);
    EXPECT_EQ(readBack->recordName, QStringLiteral("FontStyle.one"));
    EXPECT_EQ(readBack->mFontName, QStringLiteral("Courier"));
    EXPECT_TRUE(readBack->mIsFontUnderline);
    EXPECT_TRUE(readBack->mISFontStrike);
    // Compares the 8-bit channels, alpha included, rather than the QColor objects, whose equality
    // also covers how the colour is held internally.
    EXPECT_EQ(readBack->mFontColor.rgba(), QColor(0, 0, 255, 128).rgba());
    EXPECT_EQ(readBack->mCustomName, QStringLiteral("Code"));
    // 11.1 has no exact single-precision form: it comes back as about 11.1000004, so a comparison
    // with the double 11.1 would fail.
    EXPECT_EQ(readBack->mFontSize, double(11.1f)) << "the size passes through single precision";
    EXPECT_EQ(readBack->mParagraphType, FontParagraphType::Header);
    EXPECT_EQ(readBack->mFontStyle, style);

    // A default QColor is invalid and has no components to write, so the half-transparent blue
    // from the first write stays in the record.
    textboxes::copyFromFontBase(*style, FontBase(QStringLiteral("Courier"), false, false, QColor(),
                                                 QStringLiteral("X"), 12, FontParagraphType::Body));
    EXPECT_EQ(style->color().rgba(), QColor(0, 0, 255, 128).rgba())
        << "a colour without components leaves the stored one";
}

TEST_F(FontStyleFixture, WhatARecordLacksComesFromTheDefaults)
{
    const auto bare = FontBase::initWithFontStyle(style);
    ASSERT_TRUE(bare);
    const FontBase defaults;
    EXPECT_EQ(bare->mCustomName, QStringLiteral("F1"));
    EXPECT_EQ(bare->mFontSize, 0) << "no size reads as 0";
    EXPECT_EQ(bare->mFontName, defaults.mFontName);
    EXPECT_EQ(bare->mFontColor, QColor(Qt::black)) << "no colour components: black, not transparent";
    EXPECT_EQ(bare->mParagraphType, FontParagraphType::Mono);

    // The raw values run from 0 to 4, so 5 is just past the end. Converting it directly gives
    // nothing, while reading a record that holds it falls back to Mono instead of failing.
    style->setParagraphType(5);
    EXPECT_EQ(FontBase::initWithFontStyle(style)->mParagraphType, FontParagraphType::Mono);
    EXPECT_FALSE(textboxes::fontParagraphTypeFromRawValue(5));
    EXPECT_FALSE(textboxes::fontParagraphTypeFromRawValue(-1));
    EXPECT_EQ(textboxes::fontParagraphTypeFromRawValue(2), FontParagraphType::Sub_Header);
    EXPECT_EQ(FontBase::initWithFontStyle(nullptr), nullptr);
}

TEST_F(FontStyleFixture, IdentityIsTheRecordNameAlone)
{
    const FontBase helvetica(QStringLiteral("Helvetica"), false, false, Qt::black, QStringLiteral("A"), 12,
                             FontParagraphType::Body);
    const FontBase courier(QStringLiteral("Courier"), true, false, Qt::red, QStringLiteral("B"), 30,
                           FontParagraphType::Title);
    // Every visible value differs here, yet both record names are missing and so count as the
    // same. The hashes have to agree as well, because a hash container requires equal keys to have
    // equal hashes.
    EXPECT_TRUE(helvetica == courier) << "two styles without record compare equal";
    EXPECT_EQ(qHash(helvetica), qHash(courier));

    const auto backed = FontBase::initWithFontStyle(style);
    EXPECT_FALSE(*backed == helvetica);

    // A copy keeps the record name, and with it the identity, but drops the pointer to the record.
    const auto copied = backed->copy();
    EXPECT_TRUE(*copied == *backed);
    EXPECT_EQ(qHash(*copied), qHash(*backed));
    EXPECT_EQ(copied->mFontStyle, nullptr) << "a copy has no backing record";
    EXPECT_EQ(copied->mFontName, backed->mFontName);
}

TEST(FontBasePresetsTest, DefaultPresetsAndWhatTheirRecordsStore)
{
    const auto presets = FontBase::defaultPresets();
    // Stops the test on a wrong count, because the loop below uses the same index for the two
    // lists of five.
    ASSERT_EQ(presets.size(), 5);
    const QStringList names = {"Title", "Header", "SubHeader", "Body", "Mono"};
    const QList<double> sizes = {22, 18, 15, 12, 10};
    for (int i = 0; i < presets.size(); ++i) {
        EXPECT_EQ(presets[i]->mCustomName, names[i]);
        EXPECT_EQ(presets[i]->mFontSize, sizes[i]);
        // The position in the list is also the raw paragraph type, from 0 for Title to 4 for Mono,
        // so reordering the presets would break this.
        EXPECT_EQ(int(presets[i]->mParagraphType), i);
        EXPECT_EQ(presets[i]->mFontName, QStringLiteral("Helvetica"));
        EXPECT_EQ(presets[i]->mFontColor, QColor(Qt::black));
        // Without record names all five presets compare equal by the identity rule, so they cannot
        // be told apart as keys of a set.
        EXPECT_FALSE(presets[i]->recordName);
    }

    const auto values = presets[2]->presetValues();
    EXPECT_EQ(values.customName, QStringLiteral("SubHeader"));
    EXPECT_EQ(values.fontSize, 15.0f);
    EXPECT_EQ(values.paragraphType, 2);
    EXPECT_EQ(values.fontName, QStringLiteral("Helvetica"));
    EXPECT_FALSE(values.recordName);
}

}  // namespace

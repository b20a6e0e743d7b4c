#include "textboxes/TextBoxMetrics.h"

#include <QFontInfo>

#include <gtest/gtest.h>

namespace {

// A box's record names the font its typed text is drawn in. Families the system lacks but draws with a
// metric twin are that twin; only a family drawn by nothing leaves the choice to whoever draws the box.
TEST(TextBoxMetricsTest, TheRecordsFontIsDrawnWithTheFamilyItMapsTo)
{
    const struct {
        std::optional<QString> fontName;
        std::optional<const char *> drawnWith;  // nothing: no font of the record's own
    } rows[] = {
        {std::nullopt, "Nimbus Sans"},
        {QStringLiteral("Helvetica"), "Nimbus Sans"},
        {QStringLiteral("SFProDisplay-Regular"), "Inter Display"},
        {QStringLiteral("SFProDisplay"), "Inter Display"},
        {QStringLiteral("SFProText"), "Inter"},
        {QStringLiteral("Inter"), "Inter"},
        {QStringLiteral("NoSuchFamilyAnywhere"), std::nullopt},
    };
    for (const auto &row : rows) {
        const QString name = row.fontName.value_or(QStringLiteral("(none)"));
        const std::optional<QFont> font = textboxes::freeTextDefaultFont(row.fontName, 14.0f);
        ASSERT_EQ(font.has_value(), row.drawnWith.has_value()) << name.toStdString();
        if (!font)
            continue;
        // The family without the foundry Qt adds when several foundries ship one ("Nimbus Sans [urw]").
        const QString drawn = QFontInfo(*font).family().section(QStringLiteral(" ["), 0, 0);
        EXPECT_EQ(drawn.toStdString(), *row.drawnWith) << name.toStdString();
        EXPECT_EQ(font->pointSizeF(), 14.0) << name.toStdString();
    }
}

}  // namespace

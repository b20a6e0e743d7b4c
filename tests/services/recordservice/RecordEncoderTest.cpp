// The service's own compact JSON writer, which every saved record's fields go through: what it writes
// reads back as the same value, and for ordinary values it is the text Qt's writer gives.
#include "RecordEncoder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

using recordservice::compactJson;

TEST(RecordEncoderTest, CompactJsonReadsBackAsTheSameValueAndMatchesQtsWriter)
{
    const struct {
        const char *what;
        QJsonObject object;
    } cases[] = {
        {"empty", {}},
        {"a field value", {{"t", QJsonObject{{"type", "string"}, {"value", QString(1024, u'k')}}}}},
        {"quotes, backslashes and slashes", {{"s", "say \"hi\" \\ to a/b"}}},
        {"control characters",
         {{"s", QString::fromUtf8("tab\tline\nreturn\rbell\x07 nul") + QChar(0) + QStringLiteral("end")}}},
        {"characters beyond ASCII", {{"s", QString::fromUtf8("café ✓ \xF0\x9F\x8C\x8A")}}},
        {"numbers",
         {{"i", 42},
          {"n", -7},
          {"big", double(1LL << 53)},
          {"f", 0.1},
          {"e", 1.5e300},
          {"date", 1767000000123.0}}},
        {"booleans and null", {{"t", true}, {"f", false}, {"z", QJsonValue::Null}}},
        {"lists and nesting",
         {{"l", QJsonArray{1, "two", QJsonArray{}, QJsonObject{{"k", "v"}}}},
          {"o", QJsonObject{{"inner", QJsonObject{}}}}}},
    };
    for (const auto &c : cases) {
        const QByteArray ours = compactJson(c.object);
        QJsonParseError error;
        const QJsonDocument back = QJsonDocument::fromJson(ours, &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << c.what << ": " << ours.toStdString();
        EXPECT_EQ(back.object(), c.object) << c.what;
        // Control characters are written as \u escapes where Qt writes \b and friends.
        if (QByteArrayView(c.what) != "control characters") {
            EXPECT_EQ(ours, QJsonDocument(c.object).toJson(QJsonDocument::Compact)) << c.what;
        }
    }
}

}  // namespace

// The content size of string values, which the per-record and per-request limits count, is the text's
// length in UTF-8 exactly as it will be stored.
#include "FieldValues.h"

#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

TEST(FieldValuesTest, AStringCountsItsUtf8Bytes)
{
    const struct {
        const char *name;
        QString text;
    } cases[] = {
        {"ascii", QStringLiteral("abc")},
        {"two and three bytes", QString::fromUtf8("\xc3\xa9\xe2\x82\xac")},
        {"a pair of surrogates", QString::fromUtf8("\xf0\x9f\x98\x80x")},
        {"a lone high surrogate", QString(QChar(0xd800)) + u'a'},
        {"a lone low surrogate first", QString(QChar(0xdc00)) + QChar(0xd800)},
        {"empty", QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        qint64 bytes = 0;
        const QJsonObject value{{QStringLiteral("type"), QStringLiteral("string")}, {QStringLiteral("value"), c.text}};
        ASSERT_TRUE(recordservice::checkFieldValue(value, bytes));
        EXPECT_EQ(bytes, c.text.toUtf8().size());
    }
}

}  // namespace

// Names the service checks by their form end where the value ends: a line break, a carriage return or a
// NUL after a valid name makes it invalid (a conversion key names a file; a user name is shown to all).
#include "Conversions.h"
#include "community/CommunityRules.h"

#include <gtest/gtest.h>

namespace {

struct NameCase {
    const char *why;
    QString value;
    bool valid;
};

// The valid value, then the same value with each ending that must not pass.
std::vector<NameCase> withEndings(const QString &valid)
{
    return {
        {"the name itself", valid, true},
        {"a line break after it", valid + u'\n', false},
        {"a carriage return and a line break after it", valid + QStringLiteral("\r\n"), false},
        {"a NUL after it", valid + QChar(u'\0'), false},
        {"a NUL inside it", valid.left(4) + QChar(u'\0') + valid.mid(5), false},
        {"a line break before it", u'\n' + valid, false},
    };
}

TEST(NamePatternsTest, ACommunityUserNameIsExactlyItsCharacters)
{
    std::vector<NameCase> cases = withEndings(QStringLiteral("ada.lovelace_2"));
    cases.push_back({"three characters", QStringLiteral("a.b"), true});
    cases.push_back({"thirty-two characters", QString(32, u'x'), true});
    cases.push_back({"thirty-three characters", QString(33, u'x'), false});
    cases.push_back({"a capital", QStringLiteral("Ada"), false});
    for (const NameCase &c : cases)
        EXPECT_EQ(recordservice::community::isValidCommunityUserName(c.value), c.valid) << c.why;
}

TEST(NamePatternsTest, AConversionKeyIsExactlyItsFileName)
{
    std::vector<NameCase> cases = withEndings(QStringLiteral("20261230103000123___0123456789ABCDEF0123456789ABCDEF.pdf"));
    cases.push_back({"lower-case hex", QStringLiteral("20261230103000123___0123456789abcdef0123456789abcdef.pdf"), false});
    cases.push_back({"a folder in it", QStringLiteral("2026123010300012/___0123456789ABCDEF0123456789ABCDEF.pdf"), false});
    for (const NameCase &c : cases)
        EXPECT_EQ(recordservice::Conversions::isValidKey(c.value), c.valid) << c.why;
}

}  // namespace

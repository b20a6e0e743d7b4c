/*
 * Runs links through the external-link check, which lets web and mail schemes pass in either case
 * shown and refuses the others, a bare path and an empty link among them.
 */
#include "platform/ui/ExternalLinks.h"

#include <gtest/gtest.h>

TEST(ExternalLinksTest, OnlyWebAndMailAddressesLeaveTheApplication)
{
    const struct {
        const char *link;
        bool allowed;
    } cases[] = {
        {"https://example.org/a", true},      {"HTTP://example.org", true},
        {"mailto:someone@example.org", true}, {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},       {"smb://host/share", false},
        {"/home/user/run.sh", false},         {"", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.link);
        EXPECT_EQ(ui::isAllowedExternalLink(QUrl(QString::fromLatin1(c.link))), c.allowed);
    }
    // The opening call refuses such a link itself and reports it by returning false.
    EXPECT_FALSE(ui::openExternalLink(QUrl(QStringLiteral("file:///bin/sh"))));
}

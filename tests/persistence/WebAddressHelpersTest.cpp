#include "persistence/WebAddressHelpers.h"

#include "platform/foundation/UserDefaults.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace persistence {

namespace {

const VideoServiceSettings kDefaults;

TEST(EnsureURLScheme, PrefixesHttpUnlessASchemeSeparatorIsPresent)
{
    const std::pair<const char *, const char *> cases[] = {
        {"page/1", "http://page/1"},
        {"example.org", "http://example.org"},
        {"ftp://x", "ftp://x"},
        {"https://example.org/a?b=c", "https://example.org/a?b=c"},
        {"mailto:x", "http://mailto:x"},
        {"x?next=http://y", "x?next=http://y"},
        {"", "http://"},
    };
    for (const auto &[text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ensureURLScheme(QString::fromUtf8(text)), QString::fromUtf8(expected));
    }
}

TEST(VideoServiceSettings, DefaultWatchPagePrefixIsThirtyTwoCharacters)
{
    const VideoServiceSettings settings;
    EXPECT_EQ(settings.watchPagePrefix(), QStringLiteral("https://www.youtube.com/watch?v="));
    EXPECT_EQ(settings.watchPagePrefix().size(), 32);
    EXPECT_EQ(settings.embedAddress(), QStringLiteral("https://www.youtube.com/embed/"));
}

TEST(VideoServiceSettings, HostComesFromTheUserDefaultsWhenSet)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    foundation::UserDefaults defaults(QStringLiteral("video"), folder.path());
    EXPECT_EQ(VideoServiceSettings::fromUserDefaults(defaults).host, QStringLiteral("www.youtube.com"));
    defaults.setString(QString::fromLatin1(VideoServiceSettings::kHostKey), QString());
    EXPECT_EQ(VideoServiceSettings::fromUserDefaults(defaults).host, QStringLiteral("www.youtube.com"));
    defaults.setString(QString::fromLatin1(VideoServiceSettings::kHostKey),
                       QStringLiteral("video.example.org"));
    EXPECT_EQ(VideoServiceSettings::fromUserDefaults(defaults).watchPagePrefix(),
              QStringLiteral("https://video.example.org/watch?v="));
}

TEST(YouTubeEmbedHTML, WritesTheInlineFrameMarkup)
{
    EXPECT_EQ(youTubeEmbedHTML(QStringLiteral("dQw4w9WgXcQ"), 0, kDefaults),
              QStringLiteral("<iframe style=\"width:100%;height:95%;\" "
                             "src=\"https://www.youtube.com/embed/dQw4w9WgXcQ?start=0\" frameborder=\"0\" "
                             "webkitallowfullscreen mozallowfullscreen allowfullscreen></iframe>"));
    const std::optional<QString> later = youTubeEmbedHTML(QStringLiteral("a-b_C9"), 3725, kDefaults);
    ASSERT_TRUE(later.has_value());
    EXPECT_TRUE(later->contains(QLatin1String("src=\"https://www.youtube.com/embed/a-b_C9?start=3725\"")));
}

TEST(YouTubeEmbedHTML, TakesTheHostFromSettings)
{
    VideoServiceSettings settings;
    settings.host = QStringLiteral("video.example.org:8443");
    const std::optional<QString> html = youTubeEmbedHTML(QStringLiteral("abc"), 5, settings);
    ASSERT_TRUE(html.has_value());
    EXPECT_TRUE(html->contains(QLatin1String("src=\"https://video.example.org:8443/embed/abc?start=5\"")));
}

TEST(YouTubeEmbedHTML, RefusesIdsOutsideTheVideoIdAlphabet)
{
    const char *ids[] = {
        "",
        "abc\" onload=\"alert(1)",
        "abc\"><script>alert(1)</script>",
        "dQw4w9WgXcQ&t=42s",
        "../../evil",
        "abc def",
        "abc/def",
        "abc?x=1",
        "abc#frag",
        "\xc3\xa9t\xc3\xa9",
        "abc\n",
    };
    for (const char *id : ids) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(youTubeEmbedHTML(QString::fromUtf8(id), 0, kDefaults).has_value());
    }
}

TEST(YouTubeEmbedHTML, RefusesAHostSettingThatIsNotAPlainHost)
{
    for (const char *host : {"", "evil.org\"><script>", "a.org/path", "user@a.org", "a.org:", "a.org:12x",
                             "a.org:123456", ":80"}) {
        SCOPED_TRACE(host);
        VideoServiceSettings settings;
        settings.host = QString::fromUtf8(host);
        EXPECT_FALSE(youTubeEmbedHTML(QStringLiteral("abc"), 0, settings).has_value());
    }
}

struct WatchCase {
    const char *text;
    std::optional<const char *> id;
};

TEST(VideoIdFromWatchAddress, TakesEverythingAfterTheWatchPagePrefix)
{
    const WatchCase cases[] = {
        {"https://www.youtube.com/watch?v=dQw4w9WgXcQ", "dQw4w9WgXcQ"},
        {"https://www.youtube.com/watch?v=ab", "ab"},
        {"https://www.youtube.com/watch?v=a", std::nullopt},
        {"https://www.youtube.com/watch?v=", std::nullopt},
        {"https://www.youtube.com/watch?v=abc&t=42s", "abc&t=42s"},
        {"HTTPS://www.youtube.com/watch?v=dQw4w9WgXcQ", std::nullopt},
        {"http://www.youtube.com/watch?v=dQw4w9WgXcQ", std::nullopt},
        {" https://www.youtube.com/watch?v=dQw4w9WgXcQ", std::nullopt},
        {"https://youtu.be/dQw4w9WgXcQ", std::nullopt},
        {"", std::nullopt},
    };
    for (const WatchCase &c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<QString> id = videoIdFromWatchAddress(QString::fromUtf8(c.text), kDefaults);
        ASSERT_EQ(id.has_value(), c.id.has_value());
        if (id) {
            EXPECT_EQ(*id, QString::fromUtf8(*c.id));
        }
    }
}

TEST(VideoIdFromWatchAddress, UsesThePrefixOfTheConfiguredHost)
{
    VideoServiceSettings settings;
    settings.host = QStringLiteral("video.example.org");
    EXPECT_EQ(videoIdFromWatchAddress(QStringLiteral("https://video.example.org/watch?v=xy"), settings),
              QStringLiteral("xy"));
    EXPECT_FALSE(
        videoIdFromWatchAddress(QStringLiteral("https://www.youtube.com/watch?v=dQw4w9WgXcQ"), settings)
            .has_value());
}

TEST(PastedYouTubeVideoID, ReadsTheClipboardText)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    ASSERT_NE(clipboard, nullptr);
    clipboard->setText(QStringLiteral("https://www.youtube.com/watch?v=dQw4w9WgXcQ"));
    EXPECT_EQ(pastedYouTubeVideoID(kDefaults), QStringLiteral("dQw4w9WgXcQ"));
    clipboard->setText(QStringLiteral("https://www.youtube.com/watch?v=x"));
    EXPECT_FALSE(pastedYouTubeVideoID(kDefaults).has_value());
    clipboard->clear();
    EXPECT_FALSE(pastedYouTubeVideoID(kDefaults).has_value());
}

}  // namespace

}  // namespace persistence

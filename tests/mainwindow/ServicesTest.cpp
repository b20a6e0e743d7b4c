/*
 * Checks the store version lookup and the recent-documents data kept for the widget, both over
 * settings in a temporary directory. The version check is fed status codes and bodies directly,
 * which separates reading a reply from sending a request. The widget manager writes each document
 * as a numbered set of keys (recordName_0, name_0, date_0, thumb_0), and the tests read or observe
 * those keys. Since every addition builds on the slots already stored, the order of the calls
 * matters in these tests.
 */
#include "mainwindow/services/VersionCheck.h"
#include "mainwindow/services/WidgetData.h"
#include "platform/foundation/UserDefaults.h"

#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace mainwindow {
namespace {

TEST(VersionCheck, ComparesAtMostTwoPartsAsNumbers)
{
    struct Case {
        const char *running;
        const char *store;
        bool newer;
    };
    // Parts are compared as numbers, so 2.10 is above 2.9, which a text comparison would reverse.
    // Parts after the second are ignored: 2.3.9 and 2.3.10 both count as 2.3. A missing part
    // equals zero, as with 3.0 and 3, and a part that is no number, as in 2.x, never makes the
    // store version newer.
    const Case cases[] = {
        {"2.3", "2.4", true},  {"2.3.9", "2.3.10", false}, {"3", "3.1", true}, {"3.0", "3", false},
        {"2.10", "2.9", false}, {"2.1", "2.x", false},     {"1.9", "2.0", true}, {"2.0", "2.0", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(storeVersionIsNewer(QString::fromLatin1(c.running), QString::fromLatin1(c.store)), c.newer)
            << c.running << " vs " << c.store;
}

TEST(VersionCheck, TheAnswerIsStoredAndRepeatedWhenNoUsableReplyCame)
{
    QTemporaryDir dir;
    foundation::UserDefaults defaults(QStringLiteral("version-test"), dir.path());
    // No network is needed, as handleLookupResponse gets its replies from the test.
    VersionCheck check(defaults, nullptr);
    const QByteArray newer = R"({"results":[{"version":"2.4"}]})";
    EXPECT_TRUE(check.handleLookupResponse(200, newer, QStringLiteral("2.3")));
    EXPECT_TRUE(defaults.boolValue(QString::fromLatin1(kHasUpdateKey)));
    EXPECT_TRUE(check.handleLookupResponse(0, QByteArray(), QStringLiteral("2.3"))) << "offline repeats";
    // Version 2.9 is above the 2.4 in this body, so reading it would give false. True proves that
    // the body was ignored and the stored answer repeated.
    EXPECT_TRUE(check.handleLookupResponse(503, newer, QStringLiteral("2.9"))) << "a failed status repeats";
    EXPECT_TRUE(check.handleLookupResponse(200, "<html>", QStringLiteral("2.9"))) << "no JSON repeats";
    // Valid JSON without results is answered with false but not stored, unlike the unusable
    // replies above, which repeat the stored answer.
    EXPECT_FALSE(check.handleLookupResponse(200, R"({"other":1})", QStringLiteral("2.3"))) << "another shape";
    EXPECT_TRUE(defaults.boolValue(QString::fromLatin1(kHasUpdateKey))) << "and the stored answer stays";
    // A usable reply replaces the stored answer: 2.4 against 2.4 is not newer.
    EXPECT_FALSE(check.handleLookupResponse(200, newer, QStringLiteral("2.4")));
    EXPECT_FALSE(defaults.boolValue(QString::fromLatin1(kHasUpdateKey)));
}

TEST(VersionCheck, WithoutAnHttpsAddressNothingIsSent)
{
    EXPECT_TRUE(lookupUrl(QString(), QStringLiteral("app.x")).isEmpty());
    EXPECT_TRUE(lookupUrl(QStringLiteral("http://store.example"), QStringLiteral("app.x")).isEmpty());
    // The "&" in the identifier has to be encoded as %26, or it would end the bundleId parameter
    // early.
    EXPECT_EQ(lookupUrl(QStringLiteral("https://store.example/api"), QStringLiteral("app.x&y")).toString(QUrl::FullyEncoded),
              QStringLiteral("https://store.example/api/lookup?bundleId=app.x%26y"));

    QTemporaryDir dir;
    foundation::UserDefaults defaults(QStringLiteral("version-test"), dir.path());
    // Stored as true so that the false answer below cannot have come from the settings.
    defaults.setBool(QString::fromLatin1(kHasUpdateKey), true);
    QNetworkAccessManager network;
    VersionCheck check(defaults, &network);
    std::optional<bool> answer;
    check.checkAppStoreVersion(QStringLiteral("1.0"), QStringLiteral("app.x"), [&](bool newer) { answer = newer; });
    ASSERT_TRUE(answer.has_value()) << "answered at once, without a request";
    EXPECT_FALSE(*answer);
}

class WidgetDataTest : public ::testing::Test {
protected:
    // Fixed times in UTC, so the order of the documents does not depend on the clock or the time
    // zone.
    QDateTime at(int minutes) { return QDateTime(QDate(2026, 1, 1), QTime(0, 0), QTimeZone::utc()).addSecs(minutes * 60); }
    QImage picture() { QImage image(8, 8, QImage::Format_RGB32); image.fill(Qt::blue); return image; }
    QString slotName(int i) { return suite.string(QStringLiteral("recordName_%1").arg(i)).value_or(QString()); }

    // The declaration order matters: the directory provides the path for the settings, and the
    // settings are handed to the widget manager.
    QTemporaryDir dir;
    foundation::UserDefaults suite{QString::fromLatin1(kWidgetSuiteName), dir.path()};
    WidgetManager widget{suite};
};

TEST_F(WidgetDataTest, KeepsTheNineNewestDocumentsNewestFirst)
{
    widget.addRecentDocument(picture(), QStringLiteral("Note.a"), QStringLiteral("A"), at(1));
    EXPECT_EQ(slotName(0), QStringLiteral("Note.a"));
    EXPECT_FALSE(suite.contains(QStringLiteral("recordName_1")));
    EXPECT_DOUBLE_EQ(suite.doubleValue(QStringLiteral("date_0")), widgetDate(at(1)));
    EXPECT_FALSE(suite.data(QStringLiteral("thumb_0")).value_or(QByteArray()).isEmpty());

    // Eight more documents fill the slots: the newest, Note.9, takes slot 0 and Note.a, from
    // minute 1, ends in slot 8.
    for (int i = 2; i <= 9; ++i)
        widget.addRecentDocument(picture(), QStringLiteral("Note.%1").arg(i), QString::number(i), at(i));
    EXPECT_EQ(slotName(0), QStringLiteral("Note.9"));
    EXPECT_EQ(slotName(8), QStringLiteral("Note.a"));

    // A known document moves to its new place without a duplicate.
    widget.addRecentDocument(picture(), QStringLiteral("Note.a"), QStringLiteral("A"), at(20));
    EXPECT_EQ(slotName(0), QStringLiteral("Note.a"));
    EXPECT_EQ(slotName(8), QStringLiteral("Note.2"));

    // A tenth, newest, pushes the oldest out; an older one is dropped at once.
    widget.addRecentDocument(picture(), QStringLiteral("Note.new"), QStringLiteral("New"), at(30));
    EXPECT_EQ(slotName(0), QStringLiteral("Note.new"));
    EXPECT_EQ(slotName(8), QStringLiteral("Note.3"));
    // Minute 0 is older than all nine stored documents, so no slot is left for it.
    widget.addRecentDocument(picture(), QStringLiteral("Note.old"), QStringLiteral("Old"), at(0));
    for (int i = 0; i < kWidgetSlotCount; ++i)
        EXPECT_NE(slotName(i), QStringLiteral("Note.old"));
}

TEST_F(WidgetDataTest, OnlyChangedSlotValuesAreWritten)
{
    widget.addRecentDocument(picture(), QStringLiteral("Note.a"), QStringLiteral("A"), at(1));
    widget.addRecentDocument(picture(), QStringLiteral("Note.b"), QStringLiteral("B"), at(2));
    QStringList written;
    std::vector<foundation::Subscription> watching;
    for (const char *prefix : {"thumb_", "recordName_", "name_", "date_"})
        for (int i = 0; i < 2; ++i) {
            const QString key = QString::fromLatin1(prefix) + QString::number(i);
            // The observers are added after both documents are in place, so the list holds just
            // what the later calls write. Eight keys are watched: four prefixes for slots 0 and 1.
            watching.push_back(
                suite.addObserver(key, [&written, key](const QVariant &) { written.append(key); }));
        }
    // The same document shown again, as at every start: nothing is written.
    widget.addRecentDocument(picture(), QStringLiteral("Note.b"), QStringLiteral("B"), at(2));
    EXPECT_TRUE(written.isEmpty()) << written.join(QLatin1Char(' ')).toStdString();
    // A new picture changes its thumbnail only; a rename its name only.
    QImage red = picture();
    red.fill(Qt::red);
    widget.addRecentDocument(red, QStringLiteral("Note.b"), QStringLiteral("B"), at(2));
    EXPECT_EQ(written, QStringList{QStringLiteral("thumb_0")});
    written.clear();
    // The date is unchanged, so Note.a stays in slot 1 behind Note.b, and its equal picture and
    // date are not written again.
    widget.addRecentDocument(picture(), QStringLiteral("Note.a"), QStringLiteral("A2"), at(1));
    EXPECT_EQ(written, QStringList{QStringLiteral("name_1")});
    EXPECT_EQ(suite.string(QStringLiteral("name_1")), QStringLiteral("A2"));
    EXPECT_EQ(slotName(0), QStringLiteral("Note.b"));
}

TEST_F(WidgetDataTest, ASlotWithoutThumbnailIsIgnoredWhenRead)
{
    widget.addRecentDocument(picture(), QStringLiteral("Note.a"), QStringLiteral("A"), at(1));
    // A null picture still gives the document slot 0 but no thumbnail, and the one stored there
    // for Note.a has to go.
    widget.addRecentDocument(QImage(), QStringLiteral("Note.b"), QStringLiteral("B"), at(2));
    EXPECT_EQ(slotName(0), QStringLiteral("Note.b"));
    EXPECT_FALSE(suite.contains(QStringLiteral("thumb_0")));
    // Adding a document reads the slots back first. Note.b is dropped for its missing thumbnail,
    // so Note.a follows Note.c directly although Note.b is newer.
    widget.addRecentDocument(picture(), QStringLiteral("Note.c"), QStringLiteral("C"), at(3));
    EXPECT_EQ(slotName(0), QStringLiteral("Note.c"));
    EXPECT_EQ(slotName(1), QStringLiteral("Note.a"));
}

}  // namespace
}  // namespace mainwindow

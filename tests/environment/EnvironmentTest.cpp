/*
 * Checks the settings object against a UserDefaults store: how stored values turn into switches,
 * when a change of the sync preference reaches its handler, and how the edition flags follow the
 * bundle identifier. Tests on the Environment fixture use a store in a temporary folder, while the
 * shared instance and the bundle identifier are process-wide state that their tests write back. A
 * call to the handler needs both a started observation and a handler that is set, and the tests
 * vary the order in which the two arrive.
 */
#include "environment/Environment.h"
#include "environment/Flavour.h"
#include "environment/SyncPreferenceHandler.h"
#include "platform/foundation/UserDefaults.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>

namespace app {

namespace {

// Counts the calls and, when given an environment, reads the preference from inside the callback,
// which shows whether the new value is already in place by then. Without one it only counts.
class CountingSyncHandler : public SyncPreferenceHandler {
public:
    explicit CountingSyncHandler(const Environment *environment = nullptr) : m_environment(environment) {}
    void applySyncPreference() override
    {
        ++calls;
        if (m_environment)
            lastSeenEnabled = m_environment->isICloudSyncEnabled();
    }
    std::atomic<int> calls{0};
    std::atomic<bool> lastSeenEnabled{false};

private:
    const Environment *m_environment;
};

class EnvironmentTest : public ::testing::Test {
protected:
    // Declared before the defaults, which are given its path, so the folder is made first and
    // removed last.
    QTemporaryDir folder;
    foundation::UserDefaults defaults{QStringLiteral("environment-test"), folder.path()};
};

TEST_F(EnvironmentTest, StartsWithTheBuiltInSwitches)
{
    Environment environment(defaults);
    EXPECT_TRUE(environment.undoEnabled);
    EXPECT_TRUE(environment.DrawingSaveSyncAfter2Seconds);
    EXPECT_FALSE(environment.isDarkMode);
    EXPECT_EQ(environment.deviceIdiom, DeviceIdiom::Desktop);
}

TEST(EnvironmentGeometry, TextPageIs468By712)
{
    EXPECT_EQ(Environment::PAGEWIDTH - Environment::LMARGIN - Environment::RMARGIN, 468);
    EXPECT_EQ(Environment::PAGEHEIGHT - Environment::TMARGIN - Environment::BMARGIN, 712);
}

TEST_F(EnvironmentTest, ICloudSyncIsOnUnlessABoolSaysOtherwise)
{
    // Only a stored bool can switch sync off; a missing key, a string or a number reads as on,
    // even where its text or value suggests false.
    struct Case {
        const char *name;
        QVariant stored;  // invalid: key missing
        bool expected;
    };
    const Case cases[] = {
        {"missing", QVariant(), true},
        {"stored false", QVariant(false), false},
        {"stored true", QVariant(true), true},
        {"string \"false\"", QVariant(QStringLiteral("false")), true},
        {"integer 0", QVariant(qint64(0)), true},
        {"double 0", QVariant(0.0), true},
    };
    Environment environment(defaults);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the value of the row before, so that a row without one really tests a missing key.
        defaults.removeObject(QStringLiteral("icloud_sync_preference"));
        if (c.stored.isValid()) {
            ASSERT_TRUE(defaults.setObject(QStringLiteral("icloud_sync_preference"), c.stored));
        }
        EXPECT_EQ(environment.isICloudSyncEnabled(), c.expected);
    }
}

TEST_F(EnvironmentTest, ShowThumbIsFalseWhenMissingAndFlipsThroughTheDefaults)
{
    Environment environment(defaults);
    EXPECT_FALSE(environment.showThumb());

    environment.setShowThumb(!environment.showThumb());
    EXPECT_EQ(defaults.boolIfPresent(QStringLiteral("showThumb")), std::optional<bool>(true));
    EXPECT_TRUE(environment.showThumb());

    environment.setShowThumb(false);
    EXPECT_EQ(defaults.boolIfPresent(QStringLiteral("showThumb")), std::optional<bool>(false));

    // A value of another type reads as off.
    defaults.setString(QStringLiteral("showThumb"), QStringLiteral("yes"));
    EXPECT_FALSE(environment.showThumb());
}

TEST_F(EnvironmentTest, EveryChangeOfTheSyncPreferenceReachesTheHandlerOnceObserving)
{
    Environment environment(defaults);
    CountingSyncHandler handler(&environment);
    environment.setSyncPreferenceHandler(&handler);

    // The same value is written again after the start and then counts as a call: what is reported
    // is the write, not a difference in value.
    defaults.setBool(QStringLiteral("icloud_sync_preference"), false);
    EXPECT_EQ(handler.calls, 0) << "nothing is observed before launch asks for it";

    environment.startObservingSyncPreference();
    environment.startObservingSyncPreference();  // a second start does not double the calls
    defaults.setBool(QStringLiteral("icloud_sync_preference"), false);
    EXPECT_EQ(handler.calls, 1);
    EXPECT_FALSE(handler.lastSeenEnabled) << "the handler reads the new value";

    defaults.setBool(QStringLiteral("icloud_sync_preference"), true);
    EXPECT_EQ(handler.calls, 2);
    EXPECT_TRUE(handler.lastSeenEnabled);

    // Removing the key is a change too, and it leaves sync on, the value when nothing is stored.
    defaults.removeObject(QStringLiteral("icloud_sync_preference"));
    EXPECT_EQ(handler.calls, 3);
    EXPECT_TRUE(handler.lastSeenEnabled);

    defaults.setBool(QStringLiteral("showThumb"), true);
    EXPECT_EQ(handler.calls, 3) << "other keys are not observed";
}

TEST_F(EnvironmentTest, ChangesWithoutAHandlerAndAfterDestructionAreHarmless)
{
    // Outlives the environment below, so its count can still be read after that is destroyed.
    CountingSyncHandler handler;
    {
        Environment environment(defaults);
        environment.startObservingSyncPreference();
        defaults.setBool(QStringLiteral("icloud_sync_preference"), false);  // no handler yet

        // A handler set after the observation began is used from the next change on; the write
        // made before it is not delivered late.
        environment.setSyncPreferenceHandler(&handler);
        defaults.setBool(QStringLiteral("icloud_sync_preference"), true);
        EXPECT_EQ(handler.calls, 1);
    }
    // The destroyed instance has stopped observing: a change calls nothing.
    defaults.setBool(QStringLiteral("icloud_sync_preference"), false);
    EXPECT_EQ(handler.calls, 1);
}

TEST(EnvironmentShared, IsOneInstanceOverTheStandardDefaults)
{
    auto &standard = foundation::UserDefaults::standard();
    // This store is shared by the process and not the test's own, so the value is kept here and
    // written back at the end.
    const QVariant saved = standard.object(QStringLiteral("showThumb"));
    Environment &shared = Environment::sharedEnvironment();
    EXPECT_EQ(&shared, &Environment::sharedEnvironment());
    const bool before = shared.showThumb();
    shared.setShowThumb(!before);
    EXPECT_EQ(standard.boolIfPresent(QStringLiteral("showThumb")), std::optional<bool>(!before));
    standard.setObject(QStringLiteral("showThumb"), saved);
}

class EditionFlagsTest : public ::testing::Test {
protected:
    void TearDown() override { setCurrentBundleIdentifier(m_saved); }

private:
    // Read when the fixture is built, before the test body changes the identifier; TearDown puts
    // it back even when a failed assertion ends the body early.
    QString m_saved = currentBundleIdentifier();
};

TEST_F(EditionFlagsTest, FlagsFollowTheBundleIdentifierIgnoringItsCase)
{
    struct Case {
        QString identifier;
        bool noteEdition;
        bool macEdition;
    };
    // The flags look for "note" and "mac" anywhere in the identifier and do not exclude each
    // other: "app.nOtE.Mac" sets both, while "app.no.te" sets neither because the dot splits the
    // word.
    const Case cases[] = {
        {QString(), false, false},
        {QStringLiteral("app.inkwarden.Notes"), true, false},
        {QStringLiteral("APP.NOTEBOOK"), true, false},
        {QStringLiteral("app.example.notebook"), true, false},
        {QStringLiteral("app.inkwarden.pagewright"), false, false},
        {QStringLiteral("app.nOtE.Mac"), true, true},
        {QStringLiteral("app.MacPdf"), false, true},
        {QStringLiteral("app.no.te"), false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.identifier.toStdString());
        setCurrentBundleIdentifier(c.identifier);  // read again on every call, nothing cached
        EXPECT_EQ(isNoteEdition(), c.noteEdition);
        EXPECT_EQ(isMacEdition(), c.macEdition);
    }
}

TEST_F(EditionFlagsTest, TheFlavoursOfTheTwoExecutables)
{
    setCurrentBundleIdentifier(notesFlavour().bundleIdentifier);
    EXPECT_TRUE(isNoteEdition());
    setCurrentBundleIdentifier(pdfFlavour().bundleIdentifier);
    EXPECT_FALSE(isNoteEdition());
    EXPECT_TRUE(bundleIdentifierContains(QStringLiteral("pagewright")));
}

}  // namespace

}  // namespace app

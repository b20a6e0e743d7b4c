/*
 * Drives WindowScene, the push routing and the menu commands against recording fakes, so no real
 * window or sync is needed. RecordingWindow keeps the calls the tests ask about, and its public
 * members also steer its answers, such as which files the library holds. The fixture gives each
 * test a temporary folder with its own UserDefaults. Sizes and the welcome flag pass through those
 * defaults, which is how the state left by one scene reaches the next.
 */
#include "app/WindowScene.h"
#include "app/MenuCommands.h"
#include "app/PushRouting.h"
#include "app/SyncManagerInterface.h"
#include "persistence/entities/Note.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace app {

namespace {

// Records what the scene asked of the window.
class RecordingWindow : public MainWindowInterface {
public:
    void openDocument(const QString &recordName, int pageIndex) override
    {
        opened.append({recordName, pageIndex});
    }
    void showWelcome(std::function<void()> finished) override
    {
        // The callback is kept and not run, so a test decides when the welcome ends by calling
        // welcomeDone itself.
        screens.append(QStringLiteral("welcome"));
        welcomeDone = std::move(finished);
    }
    void showMain() override { screens.append(QStringLiteral("main")); }
    void applyLayoutIdiom(LayoutIdiom idiom) override { idioms.append(idiom); }
    void importOpenedDocument(const QByteArray &bytes, const QString &fileName) override
    {
        imported.append({fileName, bytes});
    }
    bool openIfInLibrary(const QString &filePath, PanePlacing placing) override
    {
        // A false answer makes the scene read the file and import it; true tells it that the note
        // is already open. Nothing is recorded for an unknown path, so openedFromLibrary and
        // placings keep matching entries.
        if (!inLibrary.contains(filePath))
            return false;
        openedFromLibrary.append(filePath);
        placings.append(placing);
        return true;
    }
    bool isLibraryGridShown() const override { return libraryShown; }
    bool isDocumentShown() const override { return documentShown; }
    void perform(MenuCommand command) override { performed.append(command); }
    QWidget *widget() override { return nullptr; }
    void showFileReport(const QStringList &) override {}
    void bringToFront() override {}
    void quitWhenSaved() override {}

    QList<std::pair<QString, int>> opened;
    QStringList screens;
    std::function<void()> welcomeDone;
    QList<LayoutIdiom> idioms;
    QList<std::pair<QString, QByteArray>> imported;
    QStringList inLibrary;  // absolute paths whose notes the library holds
    QStringList openedFromLibrary;
    QList<PanePlacing> placings;
    bool libraryShown = false;
    bool documentShown = false;
    QList<MenuCommand> performed;
};

class FakeSync : public SyncManagerInterface {
public:
    void fetchChangesForNotification(cloud::DatabaseScope database) override { fetched.append(database); }
    // Reports acceptance before returning, so a test can check what the scene does next without
    // running an event loop.
    void acceptShare(const QVariantMap &, std::function<void()> accepted) override { accepted(); }
    void performFullSync() override { ++fullSyncs; }
    QList<cloud::DatabaseScope> fetched;
    int fullSyncs = 0;
};

class WindowSceneTest : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        defaults = std::make_unique<foundation::UserDefaults>(QStringLiteral("scene"), folder.path());
    }
    // Declared before the defaults, so the defaults object is destroyed while its folder still
    // exists.
    QTemporaryDir folder;
    std::unique_ptr<foundation::UserDefaults> defaults;
    RecordingWindow window;
};

}  // namespace

TEST_F(WindowSceneTest, AWindowOpensAtTheSavedSizeOrAtAShareOfTheScreen)
{
    // A 4:3 screen leaves room for the whole share.
    const QSizeF screen(1440, 1080);
    // The width is three quarters of the screen's, 1440 * 0.75 = 1080. The height follows from
    // that width and not from the screen's height: 1080 * 0.78 = 842.4. The portrait case further
    // down shows the same rule, with 810 * 0.78 = 631.8.
    const QSizeF fromScreen = WindowScene::initialSize(*defaults, screen);
    EXPECT_FLOAT_EQ(float(fromScreen.width()), 1080.f);
    EXPECT_FLOAT_EQ(float(fromScreen.height()), 842.4f);

    // A saved size counts only as a pair. The height of 399 is refused, so the saved width of 500
    // is dropped too and the width falls back to 1080. A height of 400, saved below, is accepted.
    defaults->setDouble(QString::fromLatin1(kWindowWidthKey), 500);
    defaults->setDouble(QString::fromLatin1(kWindowHeightKey), 399);
    EXPECT_FLOAT_EQ(float(WindowScene::initialSize(*defaults, screen).width()), 1080.f) << "399 is too small";

    WindowScene scene(window, *defaults, nullptr);
    scene.windowResized(QSizeF(500, 400));
    EXPECT_EQ(WindowScene::initialSize(*defaults, screen), QSizeF(500, 400))
        << "the next window opens at the new size";
}

// A window sized at twice the scale (QT_SCALE_FACTOR=2) opens as large on screen at the normal scale:
// the size is kept in device-independent units, not in the pixels of the scale it was made at.
TEST_F(WindowSceneTest, TheSavedSizeIsDeviceIndependentSoAWindowKeepsItsSizeOnScreenAcrossScales)
{
    WindowScene atTwice(window, *defaults, nullptr);
    atTwice.setSizeScale(WindowScene::sizeScaleFromEnvironment("2"));
    // At scale 2 the window's 600 by 450 is stored as 1200 by 900. Reading it back with scale 2
    // divides again, and the 720 by 540 screen in that call is given in the same scaled units.
    atTwice.windowResized(QSizeF(600, 450));
    EXPECT_DOUBLE_EQ(defaults->doubleValue(QString::fromLatin1(kWindowWidthKey)), 1200);
    EXPECT_DOUBLE_EQ(defaults->doubleValue(QString::fromLatin1(kWindowHeightKey)), 900);
    EXPECT_EQ(WindowScene::initialSize(*defaults, QSizeF(1440, 1080)), QSizeF(1200, 900)) << "at the normal scale";
    EXPECT_EQ(WindowScene::initialSize(*defaults, QSizeF(720, 540), 2), QSizeF(600, 450)) << "at twice the scale again";

    struct Case {
        const char *value;
        double scale;
    };
    // Only a finite number above zero is taken as a scale, and anything else counts as 1. Blanks
    // around a number do no harm, so " 1.5 " gives 1.5.
    const Case cases[] = {{"", 1}, {"2", 2}, {" 1.5 ", 1.5}, {"two", 1}, {"0", 1}, {"-2", 1}, {"inf", 1}, {"nan", 1}};
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(WindowScene::sizeScaleFromEnvironment(c.value), c.scale) << c.value;
}

TEST_F(WindowSceneTest, AResizeToTheSavedSizeWritesNothing)
{
    int writes = 0;
    const auto count = [&](const QVariant &) { ++writes; };
    const foundation::Subscription width = defaults->addObserver(QString::fromLatin1(kWindowWidthKey), count);
    const foundation::Subscription height = defaults->addObserver(QString::fromLatin1(kWindowHeightKey), count);
    WindowScene scene(window, *defaults, nullptr);
    scene.windowResized(QSizeF(900, 700));
    // Each side has its own key and observer, so saving a wholly new size counts as two writes.
    EXPECT_EQ(writes, 2) << "a new size is saved";
    scene.windowResized(QSizeF(900, 700));
    EXPECT_EQ(writes, 2) << "the saved size again: the defaults file is not rewritten";
    scene.windowResized(QSizeF(900, 650));
    EXPECT_EQ(writes, 3) << "only the side that changed";
    EXPECT_EQ(WindowScene::initialSize(*defaults, QSizeF(1440, 1080)), QSizeF(900, 650));
}

namespace {

struct ScreenCase {
    const char *name;
    QSizeF available;  // the screen less panels and docks
    QSizeF saved;      // empty: nothing saved
    QSizeF expected;
};

}  // namespace

TEST_F(WindowSceneTest, AWindowFitsTheAvailableScreenAreaWithItsFrame)
{
    // Taken from the scene's own constant, so the expected sizes below follow if the allowance is
    // changed.
    const double frame = WindowScene::kWindowFrameAllowance.height();
    const double border = WindowScene::kWindowFrameAllowance.width();
    // Each side is limited on its own. On the 1024 by 568 area the share is 768 wide and 768 *
    // 0.78 = 599 high, so the width stays and only the height is cut to 568 less the frame. For
    // the same reason the saved 800 by 600 keeps its 800 there.
    const ScreenCase cases[] = {
        {"1024x600 netbook with a panel", {1024, 568}, {}, {768, 568 - frame}},
        {"1366x768 laptop", {1366, 741}, {}, {1024.5, 741 - frame}},
        {"1920x1080 with a top bar", {1920, 1053}, {}, {1440, 1053 - frame}},
        {"2560x1440", {2560, 1400}, {}, {1920, 1400 - frame}},
        {"3840x2160", {3840, 2120}, {}, {2880, 2120 - frame}},
        {"portrait 1080x1920 keeps the whole share", {1080, 1880}, {}, {810, 631.8}},
        {"a size saved on a larger screen shrinks to fit",
         {1920, 1053},
         {2400, 1600},
         {1920 - border, 1053 - frame}},
        {"a saved size taller than a small screen", {1024, 568}, {800, 600}, {800, 568 - frame}},
        {"a saved size that fits is kept", {1920, 1053}, {900, 700}, {900, 700}},
        {"no screen limits nothing", {}, {3000, 2000}, {3000, 2000}},
        {"a tiny screen still gets a window that can be used", {240, 180}, {800, 600}, {240 - border, 200}},
    };
    for (const ScreenCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Both keys are cleared first, or a row with nothing saved would pick up the size of the
        // row before it.
        defaults->removeObject(QString::fromLatin1(kWindowWidthKey));
        defaults->removeObject(QString::fromLatin1(kWindowHeightKey));
        // A default QSizeF has negative sides and so counts as empty, which lets {} in the table
        // stand for no saved size.
        if (!c.saved.isEmpty()) {
            defaults->setDouble(QString::fromLatin1(kWindowWidthKey), c.saved.width());
            defaults->setDouble(QString::fromLatin1(kWindowHeightKey), c.saved.height());
        }
        const QSizeF size = WindowScene::initialSize(*defaults, c.available);
        EXPECT_NEAR(size.width(), c.expected.width(), 0.01);
        EXPECT_NEAR(size.height(), c.expected.height(), 0.01);
        // Leaves out the row without a screen and the tiny one, where the window stays 200 high
        // although only 180 is available. On all other rows the window and its frame together must
        // fit.
        if (!c.available.isEmpty() && c.available.height() >= 400) {
            EXPECT_LE(size.width() + border, c.available.width());
            EXPECT_LE(size.height() + frame, c.available.height());
        }
    }
}

TEST_F(WindowSceneTest, TheLayoutFollowsTheWidthAndChangesOnlyWhenItMust)
{
    // The limit itself belongs to the narrow layout: 600 is Narrow and 601 is already Wide.
    EXPECT_EQ(WindowScene::idiomForWidth(600), LayoutIdiom::Narrow);
    EXPECT_EQ(WindowScene::idiomForWidth(601), LayoutIdiom::Wide);
    WindowScene scene(window, *defaults, nullptr);
    scene.installRoot(1080);
    scene.windowResized(QSizeF(900, 700));
    scene.windowResized(QSizeF(500, 700));
    // Three widths give two entries: 1080 applies Wide, 900 is Wide as well and is not applied
    // again, and 500 switches to Narrow.
    EXPECT_EQ(window.idioms, (QList<LayoutIdiom>{LayoutIdiom::Wide, LayoutIdiom::Narrow}));
}

TEST_F(WindowSceneTest, TheWelcomeComesFirstUntilItWasFinishedOnce)
{
    WindowScene first(window, *defaults, nullptr);
    first.installRoot(1080);
    ASSERT_EQ(window.screens, QStringList{"welcome"});
    // Ending the welcome must both show the main screen and store the flag that the second scene
    // reads.
    window.welcomeDone();
    EXPECT_EQ(window.screens, (QStringList{"welcome", "main"}));
    EXPECT_EQ(defaults->integer(QString::fromLatin1(kWelcomeShownKey)), 1);

    // A new window and scene over the same defaults stand for the next start, so the stored flag
    // is all that carries over.
    RecordingWindow second;
    WindowScene next(second, *defaults, nullptr);
    next.installRoot(1080);
    EXPECT_EQ(second.screens, QStringList{"main"});
}

TEST_F(WindowSceneTest, ADocumentActivityReopensItsNoteAtItsPage)
{
    // Declared before the manager, so the stores are released before their folder is removed.
    QTemporaryDir data;
    auto manager = persistence::PersistenceManager::create(data.path(), {}).value();
    auto note = manager->mainThreadManagedObjectContext()->insertNewObject<persistence::Note>();
    note->setRecordName(QStringLiteral("Note.1"));
    WindowScene scene(window, *defaults, manager.get());

    struct Case {
        const char *why;
        UserActivity activity;
        // Says whether the activity was accepted as a document activity, not whether its note was
        // found. The missing Note.2 therefore gives true, yet leaves no pending document.
        bool restored;
    } cases[] = {
        {"another activity", {QStringLiteral("Other"), {{"recordname", "Note.1"}, {"index", 2}}}, false},
        {"no index", {QStringLiteral("PageDetailView"), {{"recordname", "Note.1"}}}, false},
        {"an index that is text",
         {QStringLiteral("PageDetailView"), {{"recordname", "Note.1"}, {"index", "2"}}},
         false},
        {"a note that is gone",
         {QStringLiteral("PageDetailView"), {{"recordname", "Note.2"}, {"index", 2}}},
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(scene.restoreFromActivity(c.activity), c.restored);
        EXPECT_FALSE(scene.pendingDocument());
    }
    // Restored before the root is installed, so the scene has to hold on to the record name and
    // page until installRoot can open them.
    ASSERT_TRUE(scene.restoreFromActivity(
        {QStringLiteral("PageDetailView"), {{"recordname", "Note.1"}, {"index", 2}}}));
    // With the welcome counted as shown, installRoot goes straight to the main screen, where the
    // document can open.
    defaults->setInteger(QString::fromLatin1(kWelcomeShownKey), 1);
    scene.installRoot(1080);
    EXPECT_EQ(window.opened, (QList<std::pair<QString, int>>{{QStringLiteral("Note.1"), 2}}));
}

TEST_F(WindowSceneTest, AHandedOverFileIsReadAndLeftWhereItWas)
{
    const QString path = folder.filePath(QStringLiteral("paper.pdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4");
    // Closing writes out the buffered bytes, so the scene reads the full contents from the path.
    file.close();
    WindowScene scene(window, *defaults, nullptr);
    // The result counts the files that were taken over, so the missing one is passed by without
    // stopping the rest: 1 of 2.
    EXPECT_EQ(scene.importOpenedFiles({path, folder.filePath(QStringLiteral("missing.pdf"))}), 1);
    ASSERT_EQ(window.imported.size(), 1);
    EXPECT_EQ(window.imported[0].second, QByteArray("%PDF-1.4"));
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(WindowSceneTest, AFileTheLibraryHoldsOpensItsNoteWithoutBeingRead)
{
    const QString known = folder.filePath(QStringLiteral("known.pdf"));
    const QString fresh = folder.filePath(QStringLiteral("fresh.pdf"));
    for (const QString &path : {known, fresh}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4");
    }
    // The scene asks the library with absolute paths, so the entry has to be absolute too or the
    // lookup would miss.
    window.inLibrary = {QFileInfo(known).absoluteFilePath()};
    WindowScene scene(window, *defaults, nullptr);
    // Both ways of opening count towards the result: known.pdf through its note and fresh.pdf
    // through an import. That only one import is recorded shows that the bytes of known.pdf were
    // not passed on.
    EXPECT_EQ(scene.importOpenedFiles({known, fresh}), 2);
    EXPECT_EQ(window.openedFromLibrary, QStringList{QFileInfo(known).absoluteFilePath()});
    ASSERT_EQ(window.imported.size(), 1);
    EXPECT_EQ(window.imported[0].first, QFileInfo(fresh).absoluteFilePath());
    // Named at launch, the note takes its place at once; handed over later, it slides in over the window.
    EXPECT_EQ(scene.importOpenedFiles({known}, FileArrival::AtLaunch), 1);
    // The first entry comes from the earlier call, which left the arrival at its default;
    // fresh.pdf adds none, as it was not in the library.
    EXPECT_EQ(window.placings, (QList<PanePlacing>{PanePlacing::SlideIn, PanePlacing::InPlace}));
}

TEST_F(WindowSceneTest, AnAcceptedShareIsFollowedByAFullSync)
{
    FakeSync sync;
    WindowScene scene(window, *defaults, nullptr, &sync);
    scene.acceptShare({});
    EXPECT_EQ(sync.fullSyncs, 1);
}

TEST(PushRoutingTest, PushesPullTheDatabaseOfTheirSubscription)
{
    struct Case {
        const char *why;
        QVariantMap payload;
        PushFetchResult result;
        QList<cloud::DatabaseScope> fetched;
    } cases[] = {
        {"shared changes",
         {{"subscriptionID", "shared-changes"}},
         PushFetchResult::NewData,
         {cloud::DatabaseScope::Shared}},
        {"private changes",
         {{"subscriptionID", "private-changes"}},
         PushFetchResult::NewData,
         {cloud::DatabaseScope::Private}},
        {"an unknown subscription", {{"subscriptionID", "public-changes"}}, PushFetchResult::NoData, {}},
        {"no subscription", {{"aps", QVariantMap{}}}, PushFetchResult::NoData, {}},
        {"a subscription that is no text", {{"subscriptionID", 7}}, PushFetchResult::NoData, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // Made anew for each payload, so fetched holds only the scopes that this payload asked
        // for.
        FakeSync sync;
        EXPECT_EQ(routeCloudKitNotification(c.payload, &sync), c.result);
        EXPECT_EQ(sync.fetched, c.fetched);
    }
    // Even a known subscription yields NoData when there is no sync manager to fetch with.
    EXPECT_EQ(routeCloudKitNotification({{"subscriptionID", "shared-changes"}}, nullptr),
              PushFetchResult::NoData);
}

TEST(MenuCommandsTest, CommandsAreEnabledByWhatTheWindowShows)
{
    // Without a window AddPDF stays enabled, because performing it can open one first. With a
    // window it depends on the library grid being shown.
    EXPECT_TRUE(canPerform(MenuCommand::AddPDF, nullptr));
    EXPECT_FALSE(canPerform(MenuCommand::Share, nullptr));
    RecordingWindow window;
    EXPECT_FALSE(canPerform(MenuCommand::AddPDF, &window));
    window.libraryShown = true;
    EXPECT_TRUE(canPerform(MenuCommand::AddPDF, &window));
    EXPECT_FALSE(canPerform(MenuCommand::ClosePDF, &window));
    window.documentShown = true;
    EXPECT_TRUE(canPerform(MenuCommand::ClosePDF, &window));

    int windowsOpened = 0;
    // Only AddPDF calls the function that opens a window. Share without a window does nothing, so
    // the count ends at 1 after both calls.
    performCommand(MenuCommand::AddPDF, nullptr, [&] { ++windowsOpened; });
    performCommand(MenuCommand::Share, nullptr, [&] { ++windowsOpened; });
    EXPECT_EQ(windowsOpened, 1);
    // With a window the command goes straight to it, so the empty function in the last argument is
    // not called.
    performCommand(MenuCommand::Share, &window, {});
    EXPECT_EQ(window.performed, QList<MenuCommand>{MenuCommand::Share});
}

}  // namespace app

/*
 * Checks which requests uploadToCommunity makes of the community, without any real window or
 * service. A fake community is set to a state, the function is called with a note, and the fake's
 * counters and the collected alerts show how far it went. The recording screen inside the fake is
 * the end of the path: a note that reaches it was offered for upload.
 */
#include "ImportFixture.h"

#include "mainwindow/services/CommunityUpload.h"

namespace mainwindow {
namespace {

class RecordingUploadScreen : public CommunityUploadScreen {
public:
    void prepareUpload(const std::shared_ptr<persistence::Note> &note) override { prepared.append(note); }
    QList<std::shared_ptr<persistence::Note>> prepared;
};

// A community whose state each case sets; it records what the window asked of it.
class FakeCommunity : public CommunityServices {
public:
    bool isSignedIn() const override { return signedIn; }
    bool hasCommunityPane() const override { return pane; }
    void showUploadPanel() override
    {
        ++panelsShown;
        // `shown` stays null until the panel has been asked for, so a caller gets the upload
        // screen only by showing the panel first. It also stays null when the panel holds some
        // other screen.
        shown = panelHoldsUploadScreen ? &screen : nullptr;
    }
    CommunityUploadScreen *uploadScreen() const override { return shown; }

    bool signedIn = false;
    bool pane = true;
    bool panelHoldsUploadScreen = true;
    int panelsShown = 0;
    RecordingUploadScreen screen;
    CommunityUploadScreen *shown = nullptr;
};

class CommunityUploadTest : public ManagerFixture {};

TEST_F(CommunityUploadTest, SignedOutAsksToSignInAndOpensNothingSignedInPreparesTheNotesUpload)
{
    auto note = manager->factories().createNote(nullptr, context(), false);
    struct Case {
        const char *name;
        bool signedIn;
        bool pane;
        bool uploadScreen;
        bool alerted;
        int panelsShown;
        bool prepared;
    };
    // In the last case the panel is shown once, but uploadScreen() returns null, so nothing is
    // prepared and no alert is raised. The first case has a pane and still shows no panel: being
    // signed out stops it earlier.
    const Case cases[] = {
        {"signed out", false, true, true, true, 0, false},
        {"signed in", true, true, true, false, 1, true},
        {"signed in, no community pane", true, false, true, false, 0, false},
        {"signed in, the panel shows another screen", true, true, false, false, 1, false},
    };
    for (const Case &c : cases) {
        FakeCommunity community;
        community.signedIn = c.signedIn;
        community.pane = c.pane;
        community.panelHoldsUploadScreen = c.uploadScreen;
        QStringList alerts;
        uploadToCommunity(note, &community, [&](const QString &title, const QString &message) {
            EXPECT_TRUE(title.isEmpty()) << c.name;
            alerts.append(message);
        });
        EXPECT_EQ(alerts, c.alerted ? QStringList{QStringLiteral("Please sign in.")} : QStringList()) << c.name;
        EXPECT_EQ(community.panelsShown, c.panelsShown) << c.name;
        // Looks at the recording screen itself rather than through uploadScreen(), so a note that
        // reached it would be noticed even where the community hands out no screen.
        EXPECT_EQ(community.screen.prepared.size(), c.prepared ? 1 : 0) << c.name;
        if (c.prepared) {
            EXPECT_EQ(community.screen.prepared.first(), note) << c.name;
        }
    }
}

TEST_F(CommunityUploadTest, WithoutCommunityOrNoteNothingHappens)
{
    QStringList alerts;
    const auto alert = [&](const QString &, const QString &message) { alerts.append(message); };
    uploadToCommunity(manager->factories().createNote(nullptr, context(), false), nullptr, alert);
    FakeCommunity community;
    // This community is signed out by default, yet no alert comes: a missing note ends the call
    // before the sign-in question is raised.
    uploadToCommunity(nullptr, &community, alert);
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_EQ(community.panelsShown, 0);
}

}  // namespace
}  // namespace mainwindow

// The welcome of a first start on a real X server, with a mailing-list service and a download-link list
// set: Continue leads to the offer to e-mail download links; an address typed but not sent makes its
// Continue ask first, and "No" goes on to the library. Nothing is posted (no Send).
//
// Needs an X server (run under xvfb-run: the ctest entry does) and xdotool; skips itself otherwise.

#include "PagewrightWindowFixture.h"
#include "Screenshot.h"
#include "XSession.h"
#include "app/MailingListForm.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/screens/DownloadLinkSignup.h"
#include "platform/foundation/UserDefaults.h"
#include "support/WaitHelpers.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <gtest/gtest.h>

namespace mainwindow {
namespace {

using testsupport::moveTo;
using testsupport::xdo;

// Plays a first start through the real widgets, found by object name and clicked with the pointer.
// SetUp stores the mailing-list settings before the window opens. The test then follows one flag,
// set by the callback given to showWelcome: it must still be false while the offer is up and turn
// true once the question is answered. The prompts are replaced midway, so code answers the
// question and no dialog needs a click.
class WelcomeWindowTest : public PagewrightWindowFixture {
public:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        {
            // The scope destroys this object before openWindow is called with the same name, so
            // both keys are set before there is a window to read them.
            foundation::UserDefaults settings(QStringLiteral("welcome-window-test"), dir.path());
            settings.setString(QString::fromLatin1(app::MailingListSettings::kBaseAddressKey),
                               QStringLiteral("https://lists.example.org/api"));
            settings.setString(QString::fromLatin1(app::MailingListSettings::kDownloadLinkListIdKey),
                               QStringLiteral("abcdefghijklmnopqrstuv"));
        }
        openWindow(QStringLiteral("welcome-window-test"), QSize(900, 700));
    }

    void click(QWidget *widget)
    {
        // A findChild that finds nothing passes null, which stops here before the widget is used.
        // The assert ends only this helper; the calling test runs on to its next check.
        ASSERT_TRUE(widget && widget->isVisible()) << (widget ? widget->objectName().toStdString() : "none");
        // Coming from one pixel to the right makes the pointer really move even if it already
        // rests on the centre: for a centre at (450, 600) it goes to (451, 600), then (450, 600).
        moveTo(widget->mapToGlobal(widget->rect().center()) + QPoint(1, 0));
        moveTo(widget->mapToGlobal(widget->rect().center()));
        xdo({QStringLiteral("click"), QStringLiteral("1")}, 400);
    }
};

TEST_F(WelcomeWindowTest, TheDownloadLinkOfferFollowsTheWelcomeAndAsksBeforeLeavingAnAddressUnsent)
{
    bool finished = false;
    window->showWelcome([&] { finished = true; });
    xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window->winId())});
    click(window->findChild<QPushButton *>(QStringLiteral("welcomeContinue")));
    // findChild returns hidden children too, so a non-null offer proves only that it exists; the
    // wait below checks that it is shown.
    QWidget *offer = window->findChild<QWidget *>(QStringLiteral("downloadLinkScreen"));
    ASSERT_NE(offer, nullptr);
    ASSERT_TRUE(test::spinUntil([&] { return offer->isVisible(); })) << "the welcome's Continue leads to the offer";
    EXPECT_FALSE(finished);
    auto *send = offer->findChild<QPushButton *>(QStringLiteral("downloadLinkSend"));
    auto *email = offer->findChild<QLineEdit *>(QStringLiteral("downloadLinkEmail"));
    ASSERT_TRUE(send && email);
    EXPECT_FALSE(send->isEnabled()) << "nothing typed, nothing to send";

    click(email);
    xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("me@example.org")}, 400);
    EXPECT_TRUE(test::spinUntil([&] { return send->isEnabled() && send->text() == QStringLiteral("Send"); }));
    testsupport::forEachTheme([&](testsupport::Theme, const QString &theme) {
        test::spinFor(300);
        const QRect frame = window->frameGeometry();
        const QImage shot = window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
        EXPECT_FALSE(testsupport::saveImage(shot, QStringLiteral("welcome-download-link-%1").arg(theme)).isEmpty());
    });

    QStringList asked;
    WindowPrompts prompts;
    prompts.alert = [this](const QString &, const QString &message) { alerts.append(message); };
    // Answers at once with the position of "No": for the buttons Yes, No that is 1. It must be in
    // place before the offer's Continue is clicked, since that click raises the question.
    prompts.question = [&](const QString &message, const QStringList &buttons, std::function<void(int)> answer) {
        asked.append(message);
        answer(int(buttons.indexOf(QStringLiteral("No"))));
    };
    window->setPrompts(prompts);
    click(offer->findChild<QPushButton *>(QStringLiteral("downloadLinkContinue")));
    ASSERT_TRUE(test::spinUntil([&] { return finished; })) << "No goes on past the offer";
    // Comparing whole lists checks the wording and also that the question came exactly once.
    EXPECT_EQ(asked, QStringList{DownloadLinkSignup::continuePrompt()});
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
}

}  // namespace
}  // namespace mainwindow

/*
 * Checks the alerts shown over a window: showAlert() with one button and showTwoButtonAlert() with
 * two. Both return the open QMessageBox without waiting for an answer, so a test can inspect it,
 * click a button and look at what the handler received. Opening an alert closes a dialog already
 * open on the window, including an earlier alert. Closed alerts are deleted through posted events,
 * which the tests deliver themselves because no event loop is running.
 */
#include "ui/components/alerts/Alerts.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

namespace components {

namespace {

// Compares the whole text and returns null when no button matches.
QAbstractButton *buttonTitled(QMessageBox *alert, const QString &title)
{
    for (QAbstractButton *button : alert->buttons())
        if (button->text() == title)
            return button;
    return nullptr;
}

class AlertsTest : public ::testing::Test {
protected:
    AlertsTest()
    {
        window.resize(400, 300);
        window.show();
    }
    // Deletes the closed alerts that are still waiting for it. The window is a member and so is
    // still alive while this body runs.
    ~AlertsTest() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QWidget window;
};

TEST_F(AlertsTest, OkAlertRunsItsCompletionOnlyAfterClosing)
{
    int calls = 0;
    bool closedWhenCalled = false;
    // The completion reads this variable by reference, which works because it runs after the
    // assignment, on the click. The pointer also turns null once the alert is deleted.
    QPointer<QMessageBox> alert;
    alert = showAlert(&window, QStringLiteral("Saved"), QStringLiteral("All pages were written."), [&] {
        ++calls;
        // The alert must be hidden but not yet deleted when the completion runs.
        closedWhenCalled = alert && !alert->isVisible();
    });
    ASSERT_TRUE(alert);
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(alert->windowModality(), Qt::WindowModal);
    EXPECT_EQ(alert->text(), QStringLiteral("Saved"));
    EXPECT_EQ(alert->informativeText(), QStringLiteral("All pages were written."));
    ASSERT_EQ(alert->buttons().size(), 1);
    EXPECT_EQ(calls, 0);

    // click() runs the completion before it returns, so the count can be checked at once.
    buttonTitled(alert, QStringLiteral("OK"))->click();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(closedWhenCalled);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alert) << "a closed alert deletes itself";
}

TEST_F(AlertsTest, OpenDialogIsDismissedBeforeTheAlertShows)
{
    // The window is the parent and deletes the dialog in the end.
    auto *sheet = new QDialog(&window);
    int sheetRejected = 0;
    QObject::connect(sheet, &QDialog::rejected, [&] { ++sheetRejected; });
    sheet->open();
    ASSERT_TRUE(sheet->isVisible());

    QMessageBox *alert = showAlert(&window, QStringLiteral("Problem"), std::nullopt);
    EXPECT_FALSE(sheet->isVisible());
    // The dialog is closed through reject(), so its owner hears of it exactly once.
    EXPECT_EQ(sheetRejected, 1);
    EXPECT_TRUE(alert->isVisible());
}

TEST_F(AlertsTest, AlertDismissedByANewOneRunsNoHandler)
{
    int firstCalls = 0;
    QPointer<QMessageBox> first =
        showAlert(&window, QStringLiteral("First"), std::nullopt, [&] { ++firstCalls; });
    QMessageBox *second = showAlert(&window, QStringLiteral("Second"), std::nullopt);
    // Either is fine here: the first alert may be hidden and waiting for deletion, or already
    // deleted.
    EXPECT_TRUE(!first || !first->isVisible());
    EXPECT_EQ(firstCalls, 0);
    EXPECT_TRUE(second->isVisible());
}

TEST_F(AlertsTest, TitleAndMessageAreShownAsPlainText)
{
    struct Case {
        std::optional<QString> title;
        std::optional<QString> message;
        QString text;
        QString informative;
    };
    // Without a title the message moves up into the main text and the informative text stays
    // empty: {nullopt, "Only a message"} gives "Only a message" and "". With neither, both are
    // empty.
    const Case cases[] = {
        {QStringLiteral("Title"), QStringLiteral("<b>Folder</b>"), QStringLiteral("Title"),
         QStringLiteral("<b>Folder</b>")},
        {std::nullopt, QStringLiteral("Only a message"), QStringLiteral("Only a message"), QString()},
        {QStringLiteral("Only a title"), std::nullopt, QStringLiteral("Only a title"), QString()},
        {std::nullopt, std::nullopt, QString(), QString()},
    };
    for (const Case &c : cases) {
        QMessageBox *alert = showAlert(&window, c.title, c.message);
        EXPECT_EQ(alert->text(), c.text);
        EXPECT_EQ(alert->informativeText(), c.informative);
        // Plain text shows the tags of "<b>Folder</b>" as written instead of making the word bold.
        EXPECT_EQ(alert->textFormat(), Qt::PlainText);
        // Qt makes this inner label itself and names it so. It has its own text format, so it is
        // checked apart from the main text, and only where it exists.
        if (auto *label = alert->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"))) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
        }
        alert->reject();
    }
}

TEST_F(AlertsTest, TwoButtonAlertTellsTheButtonsApartByTitle)
{
    struct Case {
        int tapped;  // 0 first, 1 second, -1 Escape
        QString expected;
    };
    // Escape must report the title of the button with the Cancel style, so -1 expects the same
    // "Cancel" as 0.
    for (const Case &c : {Case{1, QStringLiteral("Delete")}, Case{0, QStringLiteral("Cancel")},
                          Case{-1, QStringLiteral("Cancel")}}) {
        QStringList received;
        QMessageBox *alert = showTwoButtonAlert(
            &window, QStringLiteral("Delete note?"), QStringLiteral("It cannot be restored."),
            QStringLiteral("Cancel"), QStringLiteral("Delete"), AlertActionStyle::Cancel,
            AlertActionStyle::Destructive, [&](const QString &title) { received.append(title); });
        QAbstractButton *cancel = buttonTitled(alert, QStringLiteral("Cancel"));
        QAbstractButton *destroy = buttonTitled(alert, QStringLiteral("Delete"));
        ASSERT_TRUE(cancel && destroy);
        EXPECT_EQ(alert->buttonRole(cancel), QMessageBox::RejectRole);
        EXPECT_EQ(alert->buttonRole(destroy), QMessageBox::DestructiveRole);
        if (c.tapped == 1)
            destroy->click();
        else if (c.tapped == 0)
            cancel->click();
        else {
            // Sent straight to the alert, so the key is handled before the next line whether or
            // not the window has the focus.
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(alert, &escape);
        }
        // Comparing the whole list also shows that the handler ran exactly once.
        EXPECT_EQ(received, QStringList{c.expected});
        EXPECT_FALSE(alert->isVisible());
    }
}

TEST_F(AlertsTest, DefaultStyledButtonsAcceptAndCancelStyleIsTheEscapeButton)
{
    QString received;
    QMessageBox *alert =
        showTwoButtonAlert(&window, std::nullopt, QStringLiteral("Keep editing?"), QStringLiteral("Stop"),
                           QStringLiteral("Keep"), AlertActionStyle::Cancel, AlertActionStyle::Default,
                           [&](const QString &title) { received = title; });
    QAbstractButton *keep = buttonTitled(alert, QStringLiteral("Keep"));
    EXPECT_EQ(alert->buttonRole(keep), QMessageBox::AcceptRole);
    // The style decides which button answers Escape, not its title: "Stop" is the one given the
    // Cancel style.
    EXPECT_EQ(alert->escapeButton(), buttonTitled(alert, QStringLiteral("Stop")));
    alert->escapeButton()->click();
    EXPECT_EQ(received, QStringLiteral("Stop"));
}

}  // namespace

}  // namespace components

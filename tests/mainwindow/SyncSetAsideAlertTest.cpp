/*
 * Shows the alert for refused records over a plain window, checks its title, text and single
 * button, and closes it by a click, with temporary settings and an in-memory secret store behind
 * the SyncSetup.
 */
#include "Screenshot.h"
#include "mainwindow/SyncSetup.h"
#include "platform/credentials/MemorySecretStore.h"
#include "platform/foundation/UserDefaults.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// What the user sees when the service refused records every time: one alert over the window, saying
// what happened to them and that everything else went, with one button that closes it.
TEST(SyncSetAsideAlertTest, RecordsTheServiceRefusedAreToldInOneAlertOverTheWindow)
{
    QTemporaryDir settings;
    foundation::UserDefaults defaults(QStringLiteral("sync-set-aside-test"), settings.path());
    QWidget window;
    window.resize(900, 600);
    window.show();
    mainwindow::SyncSetup setup(defaults, &window, std::make_unique<credentials::MemorySecretStore>());

    // One record gives the count in "1 item was refused", and its last field is the reason that
    // has to reach the alert's text.
    const QList<cloudsync::SetAsideRecord> records{
        {QStringLiteral("Annotation.1"), QStringLiteral("Annotation"), cloud::DatabaseScope::Private, 27,
         QStringLiteral("a record is over 1048576 bytes")}};
    setup.showRecordsSetAside(cloudsync::setAsideAlertTitle(), cloudsync::setAsideAlertMessage(records), records);

    // The box is looked up straight after the call, so showing it must not block. QPointer turns
    // null if closing deletes the box, which lets the last check accept a deleted box as well as a
    // hidden one.
    QPointer<QMessageBox> box = window.findChild<QMessageBox *>(QStringLiteral("syncSetAsideAlert"));
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Some changes could not be synced"));
    EXPECT_TRUE(box->text().startsWith(QStringLiteral("1 item was refused by the sync service and kept on this computer")));
    EXPECT_TRUE(box->text().contains(QStringLiteral("a record is over 1048576 bytes")));
    const auto buttons = box->findChildren<QPushButton *>();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons.first()->text(), QStringLiteral("OK"));
    testsupport::saveScreenshot(box, QStringLiteral("sync-set-aside-alert"));
    buttons.first()->click();
    // Deferred deletions are asked for by type, as processEvents alone may leave them waiting for
    // an outer event loop.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_TRUE(!box || !box->isVisible()) << "OK closes it";
}

}  // namespace

#pragma once

#include "CommunitySeeder.h"
#include "LocalRecordService.h"
#include "platform/cloud/Record.h"
#include "platform/foundation/OperationQueue.h"

#include <QColor>
#include <QPoint>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace community::screens {
class SocialMainViewController;
}

namespace cloud {
class ServiceEndpoint;
class ServiceTransport;
}

namespace communitytest {

// A left click as a person gives it, pressed and let go at a point of the widget (its centre by default).
void pressAt(QWidget *widget, std::optional<QPoint> at = std::nullopt);

// A record service of the test's own with a few seeded users, and a signed-in client of one of them.
class CommunityScreensFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Seeds `users` users with `notesEach` notes each; the viewer is a user of its own without notes.
    void seed(int users, int notesEach);
    // A one-page note (its page a real PDF) written as records for publishing, the note first.
    QList<cloud::Record> noteRecordsWithPage(const QString &ownerUserRecordName, const QString &title);
    // Publishes a one-page note whose page is a real PDF (a blue band over its top third), as the upload
    // screen does; with the bytes given as the note record's picture of its first page.
    QString publishNoteWithPage(const SeededUser &owner, const QString &title,
                                const std::optional<QByteArray> &thumbnail = std::nullopt);

    // A letter page's PDF bytes, blank, or with a band of the colour over its top quarter.
    static QByteArray letterPage(const std::optional<QColor> &topQuarter = std::nullopt);
    // Whether the screen's list has read its page and holds `rows` rows, each complete and on screen
    // with its loading look ended.
    static bool rowsDone(const community::screens::SocialMainViewController &screen, int rows);

    // A transport signed in as `user`, kept until the fixture ends.
    std::shared_ptr<cloud::ServiceTransport> transportOf(const SeededUser &user);

    // The service goes away (SIGTERM) and comes back on a new port; the client's endpoint follows.
    void stopService();
    void restartService();

    // Lets queued answers arrive until `done` holds or `seconds` pass.
    static bool waitFor(const std::function<bool()> &done, double seconds = 20);

    QTemporaryDir m_data;
    std::unique_ptr<cloudtest::LocalRecordService> m_service = std::make_unique<cloudtest::LocalRecordService>();
    std::unique_ptr<CommunitySeeder> m_seeder;
    QList<SeededUser> m_users;
    std::optional<SeededUser> m_viewer;
    std::shared_ptr<cloud::ServiceEndpoint> m_endpoint;
    std::shared_ptr<cloud::ServiceTransport> m_transport;
    std::vector<std::shared_ptr<cloud::ServiceTransport>> m_otherTransports;
    foundation::OperationQueue m_queue;
};

}  // namespace communitytest

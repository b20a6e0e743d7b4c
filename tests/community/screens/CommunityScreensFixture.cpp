/*
 * Runs a record service for a test, fills it with users and notes, and provides a client signed in
 * as a separate viewer. SetUp() starts the service and seed() then creates the viewer's transport,
 * so screens can be built only after seed(). Publishing runs on the same operation queue that the
 * tests hand to their screens. The endpoint is shared with the transport, which lets a restarted
 * service be reached through the client already in use. Answers arrive through the main thread's
 * event loop, so tests wait with waitFor(), which keeps that loop running while it polls a
 * condition such as rowsDone().
 */
#include "CommunityScreensFixture.h"

#include "community/PublishNoteOperation.h"
#include "community/screens/CommunityFeed.h"
#include "community/screens/SocialMainViewController.h"
#include "community/screens/SocialNoteTableCell.h"
#include "community/screens/SocialNoteViewController.h"
#include "platform/cloud/ServiceEndpoint.h"
#include "platform/cloud/ServiceTransport.h"

#include <QCoreApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QWidget>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QThread>
#include <QUuid>

namespace communitytest {

// The point is in the widget's own coordinates. The events go straight to this widget without
// looking for a child under the point, so a click on a list item has to be given to the list's
// viewport.
void pressAt(QWidget *widget, std::optional<QPoint> at)
{
    const QPoint point = at.value_or(widget->rect().center());
    QMouseEvent press(QEvent::MouseButtonPress, point, widget->mapToGlobal(point), Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(widget, &press);
    // The buttons still held are none by now, because a release event reports the state after the
    // button is let go.
    QMouseEvent release(QEvent::MouseButtonRelease, point, widget->mapToGlobal(point), Qt::LeftButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(widget, &release);
}

void CommunityScreensFixture::SetUp()
{
    // The port is known only once the service has started, so the seeder is made after this. A
    // fatal failure here keeps the test body from running.
    ASSERT_TRUE(m_service->start()) << m_service->output().toStdString();
    m_seeder = std::make_unique<CommunitySeeder>(m_service->port());
    m_queue.setMaxConcurrentOperationCount(4);
}

void CommunityScreensFixture::TearDown()
{
    // Cancelling comes first so that the wait is short, and the wait ensures that no operation is
    // still using the transports, the service or the temporary files when the members are
    // destroyed.
    m_queue.cancelAllOperations();
    m_queue.waitUntilAllOperationsAreFinished();
    // Answers already posted to the main thread are let through before the feed goes.
    QCoreApplication::processEvents();
}

void CommunityScreensFixture::seed(int users, int notesEach)
{
    m_users = m_seeder->seed(QStringLiteral("writer"), users, notesEach);
    ASSERT_EQ(m_users.size(), users);
    m_viewer = m_seeder->makeUser(QStringLiteral("viewer"));
    ASSERT_TRUE(m_viewer);
    // The endpoint is kept beside the transport because restartService() changes its address
    // later.
    m_endpoint = m_service->endpoint(m_viewer->token);
    m_transport = std::make_shared<cloud::ServiceTransport>(m_endpoint);
}

// Builds a chain linked by parent references: the note under its owner's user record, the slice
// group under the note, and the slice with the PDF under the group. The note must stay first,
// since publishNoteWithPage() takes its name and sets its thumbnail through first().
QList<cloud::Record> CommunityScreensFixture::noteRecordsWithPage(const QString &ownerUserRecordName, const QString &title)
{
    // A fresh name for each call keeps notes from overwriting each other's PDF. The file lies in
    // m_data and so lasts as long as the fixture.
    const QString pdfPath = m_data.filePath(QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".pdf"));
    {
        // The inner scope matters: the painter and then the writer are destroyed at its end, which
        // completes the file before a record refers to it.
        QPdfWriter writer(pdfPath);
        writer.setPageSize(QPageSize(QPageSize::A5));
        QPainter painter(&writer);
        painter.fillRect(QRect(0, 0, writer.width(), writer.height() / 3), QColor(40, 110, 200));
        painter.setFont(QFont(QStringLiteral("Sans"), 28));
        painter.drawText(QRect(0, writer.height() / 3, writer.width(), writer.height() / 3), Qt::AlignCenter, title);
    }
    const cloud::RecordZoneID zone = cloud::RecordZoneID::defaultZone();
    // The group and slice names extend the note's name, as in "Note.X", "Note.X.g" and
    // "Note.X.g.0", so they are as unique as the note's.
    const QString note = QStringLiteral("Note.") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    auto parentField = [&](cloud::Record &record, const QString &parent) {
        record.setValue(QStringLiteral("parent"),
                        cloud::RecordScalar{cloud::Reference{cloud::RecordID{parent, zone}, cloud::Reference::Action::DeleteSelf}});
    };
    QList<cloud::Record> records;
    cloud::Record root(QStringLiteral("Note"), cloud::RecordID{note, zone});
    root.setValue(QStringLiteral("snnotename"), cloud::RecordScalar{title});
    root.setValue(QStringLiteral("snpagescount"), cloud::RecordScalar{cloud::RecordNumber{qint64(1)}});
    parentField(root, ownerUserRecordName);
    records.append(root);
    cloud::Record group(QStringLiteral("PDFSliceGroup"), cloud::RecordID{note + QStringLiteral(".g"), zone});
    parentField(group, note);
    records.append(group);
    cloud::Record slice(QStringLiteral("PDFSlice"), cloud::RecordID{note + QStringLiteral(".g.0"), zone});
    // The fields of a library slice as publishing copies them.
    slice.setValue(QStringLiteral("order"), cloud::RecordScalar{cloud::RecordNumber{0.0}});
    slice.setValue(QStringLiteral("pagecount"), cloud::RecordScalar{cloud::RecordNumber{qint64(1)}});
    slice.setValue(QStringLiteral("data"), cloud::RecordScalar{cloud::Asset{pdfPath}});
    parentField(slice, group.recordID().recordName);
    records.append(slice);

    return records;
}

QByteArray CommunityScreensFixture::letterPage(const std::optional<QColor> &topQuarter)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QSizeF(612, 792), QPageSize::Point));
    // Without margins the writer's height is that of the whole page, so the band covers a true
    // quarter: 198 of 792 points.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    if (topQuarter)
        painter.fillRect(QRect(0, 0, writer.width(), writer.height() / 4), *topQuarter);
    // Ended by hand because the painter is still alive at the return, and the PDF is complete in
    // the buffer only after painting ends.
    painter.end();
    return bytes;
}

bool CommunityScreensFixture::rowsDone(const community::screens::SocialMainViewController &screen, int rows)
{
    const auto *view = screen.noteView();
    // The count must match exactly, not merely be reached. Checking both sizes here also keeps the
    // indexes in the loop below within range.
    if (view->rowCount() != rows || screen.feed().isFetching() || screen.feed().notes().size() != rows)
        return false;
    // Every row complete in the list, and its cell on screen with its loading look ended: the table
    // shows a cell it has just added only once its layout gets to it, which a busy machine can put off
    // past the answers that complete the row.
    for (int i = 0; i < rows; ++i) {
        const auto *cell = view->cellAt(i);
        if (!screen.feed().notes().at(i).isComplete() || !cell->isVisible() || cell->isShowingSkeleton())
            return false;
    }
    return true;
}

QString CommunityScreensFixture::publishNoteWithPage(const SeededUser &owner, const QString &title,
                                                    const std::optional<QByteArray> &thumbnail)
{
    QList<cloud::Record> records = noteRecordsWithPage(owner.userRecordName, title);
    if (thumbnail)
        records.first().setValue(QStringLiteral("thumbnail"), cloud::RecordScalar{*thumbnail});
    const QString note = records.first().recordID().recordName;
    // Published through the owner's transport, not the viewer's. The title goes into the
    // description, so "Rings of Saturn" gives "A page of Rings of Saturn #rings", and the hashtag
    // is what the search tests find as a tag.
    auto publish = std::make_shared<community::PublishNoteOperation>(transportOf(owner), records,
                                                                     QStringLiteral("A page of %1 #rings").arg(title));
    m_queue.addOperation(publish);
    publish->waitUntilFinished();
    // A non-fatal check, because the fatal kind cannot be used in a function that returns a value.
    EXPECT_FALSE(publish->error()) << (publish->error() ? publish->error()->message.toStdString() : std::string());
    return note;
}

std::shared_ptr<cloud::ServiceTransport> CommunityScreensFixture::transportOf(const SeededUser &user)
{
    m_otherTransports.push_back(m_service->transport(user.token));
    return m_otherTransports.back();
}

void CommunityScreensFixture::stopService()
{
    m_service->stop();
}

void CommunityScreensFixture::restartService()
{
    ASSERT_TRUE(m_service->start()) << m_service->output().toStdString();
    // Done after the start, when the new port is known. It needs the endpoint that seed() creates.
    m_endpoint->setAddress(m_service->address());
}

// The condition is tested before the clock on each pass, so one that already holds returns at once
// without handling events, and one met during the last pass still counts.
bool CommunityScreensFixture::waitFor(const std::function<bool()> &done, double seconds)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > seconds * 1000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // The short sleep leaves the processor to the worker threads and the service instead of
        // spinning.
        QThread::msleep(5);
    }
    return true;
}

}  // namespace communitytest

#pragma once

#include "LocalRecordService.h"
#include "platform/cloud/CloudOperation.h"
#include "platform/cloud/ServiceEndpoint.h"
#include "platform/cloud/ServiceTransport.h"
#include "platform/foundation/OperationQueue.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonObject>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>

// The client's tests run against the real record service, started on a free loopback port in a
// temporary folder (SQLite) and stopped at the end.
namespace cloudtest {

class ServiceClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        startService();
        const ServiceAccount account = m_service->signUp();
        m_userName = account.userName;
        m_userRecordName = account.userRecordName;
        m_endpoint = m_service->endpoint(account.token);
        ASSERT_TRUE(m_endpoint->hasSession()) << m_service->output().toStdString();
        m_transport = std::make_shared<cloud::ServiceTransport>(m_endpoint);
        m_queue.setMaxConcurrentOperationCount(4);
    }

    void TearDown() override
    {
        m_queue.cancelAllOperations();
        m_queue.waitUntilAllOperationsAreFinished();
    }

    virtual QStringList serviceArguments() const { return {}; }

    // Starts the service (again, on the same data folder and `port` when given).
    void startService(quint16 port = 0)
    {
        if (!m_service)
            m_service = std::make_unique<LocalRecordService>(LocalRecordService::Options{serviceArguments()});
        ASSERT_TRUE(m_service->start(port)) << m_service->output().toStdString();
    }

    // Another session of the same account (another device), with a transport of its own.
    std::shared_ptr<cloud::ServiceTransport> secondDevice()
    {
        auto transport = m_service->transport(m_service->signIn(m_userName));
        EXPECT_TRUE(transport->endpoint()->hasSession());
        return transport;
    }

    QUrl address() const { return m_service->address(); }

    // Runs the operation on the queue and waits for it (the network thread does the work).
    template <class Op> std::shared_ptr<Op> run(std::shared_ptr<Op> operation)
    {
        m_queue.addOperation(operation);
        operation->waitUntilFinished();
        return operation;
    }

    // Lets queued events of the main thread run until `done` holds or the time is up.
    static bool waitFor(const std::function<bool()> &done, int ms = 15000)
    {
        QDeadlineTimer deadline(ms);
        while (!done() && !deadline.hasExpired())
        {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(5);
        }
        return done();
    }

    std::unique_ptr<LocalRecordService> m_service;
    std::shared_ptr<cloud::ServiceEndpoint> m_endpoint;
    std::shared_ptr<cloud::ServiceTransport> m_transport;
    foundation::OperationQueue m_queue;
    QString m_userName;
    QString m_userRecordName;
};

}  // namespace cloudtest

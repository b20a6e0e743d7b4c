#pragma once

#include "ServiceHarness.h"
#include "platform/cloud/CloudOperation.h"
#include "platform/cloud/ServiceEndpoint.h"
#include "platform/cloud/ServiceTransport.h"
#include "platform/foundation/OperationQueue.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>
#include <gtest/gtest.h>

#include <memory>

// The client's tests run against the real record service, started on a free loopback port in a
// temporary folder (SQLite) and stopped at the end.
namespace cloudtest {

inline QString uniqueUserName()
{
    return QStringLiteral("u") + QUuid::createUuid().toString(QUuid::Id128).left(20);
}

class ServiceClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_data.isValid());
        startService();
        m_endpoint = std::make_shared<cloud::ServiceEndpoint>();
        m_endpoint->setAddress(address());
        m_endpoint->setSendingAllowed(true);
        rsharness::HttpClient http(m_service->port());
        m_userName = uniqueUserName();
        m_endpoint->setSessionToken(rsharness::signUp(http, m_userName, &m_userRecordName));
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

    void startService(quint16 port = 0)
    {
        QStringList extra = serviceArguments();
        if (port != 0)
            extra << QStringLiteral("--listen") << QStringLiteral("127.0.0.1:%1").arg(port);
        m_service = std::make_unique<rsharness::ServiceProcess>(rsharness::EngineKind::Sqlite, m_data.path(), QString(), extra);
        ASSERT_TRUE(m_service->start()) << m_service->output().toStdString();
    }

    // Another session of the same account (another device), with a transport of its own.
    std::shared_ptr<cloud::ServiceTransport> secondDevice()
    {
        rsharness::HttpClient http(m_service->port());
        const auto answer = http.post(QStringLiteral("/v1/accounts/signin"),
                                      QJsonObject{{QStringLiteral("userName"), m_userName},
                                                  {QStringLiteral("password"), QStringLiteral("correct horse battery")}});
        auto endpoint = std::make_shared<cloud::ServiceEndpoint>();
        endpoint->setAddress(address());
        endpoint->setSendingAllowed(true);
        endpoint->setSessionToken(answer.json().value(QLatin1String("sessionToken")).toString());
        EXPECT_TRUE(endpoint->hasSession());
        return std::make_shared<cloud::ServiceTransport>(endpoint);
    }

    QUrl address() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_service->port())); }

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

    QTemporaryDir m_data;
    std::unique_ptr<rsharness::ServiceProcess> m_service;
    std::shared_ptr<cloud::ServiceEndpoint> m_endpoint;
    std::shared_ptr<cloud::ServiceTransport> m_transport;
    foundation::OperationQueue m_queue;
    QString m_userName;
    QString m_userRecordName;
};

}  // namespace cloudtest

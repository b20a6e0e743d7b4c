/*
 * Runs the record service as a child process over a temporary folder and gives tests accounts,
 * session tokens and client objects aimed at it. start() has to come first, because signUp(),
 * signIn() and endpoint() take the port from the current process object. A later start() replaces
 * that object but keeps the folder. An endpoint gets its address when it is made, so after a
 * restart it still fits only if the same port was passed again.
 */
#include "LocalRecordService.h"

#include "platform/cloud/ServiceEndpoint.h"
#include "platform/cloud/ServiceTransport.h"

#include <QFile>
#include <QJsonObject>
#include <QUuid>

namespace cloudtest {

QString uniqueUserName(const QString &prefix)
{
    // Id128 writes the UUID as 32 hex digits without braces or dashes. The first 20 are kept, so
    // the default prefix gives a name of 21 characters.
    return prefix + QUuid::createUuid().toString(QUuid::Id128).left(20);
}

LocalRecordService::LocalRecordService() : LocalRecordService(Options{}) {}

LocalRecordService::LocalRecordService(Options options) : m_options(std::move(options)) {}

// m_process is declared after m_data and so is destroyed first; the folder is removed only
// afterwards.
LocalRecordService::~LocalRecordService() = default;

bool LocalRecordService::start(quint16 port)
{
    if (!m_data.isValid())
        return false;
    // A copy, so that options added for this run don't pile up in m_options over restarts.
    QStringList arguments = m_options.arguments;
    if (m_options.requestLog)
        arguments << QStringLiteral("--request-log") << requestLogPath();
    if (port != 0)
        arguments << QStringLiteral("--listen") << QStringLiteral("127.0.0.1:%1").arg(port);
    m_process = std::make_unique<rsharness::ServiceProcess>(rsharness::EngineKind::Sqlite, m_data.path(), QString(), arguments);
    return m_process->start();
}

void LocalRecordService::stop()
{
    if (m_process)
        m_process->stop();
}

void LocalRecordService::kill()
{
    if (m_process)
        m_process->kill();
}

bool LocalRecordService::running() const { return m_process && m_process->running(); }
quint16 LocalRecordService::port() const { return m_process ? m_process->port() : 0; }
qint64 LocalRecordService::pid() const { return m_process ? m_process->pid() : 0; }
QString LocalRecordService::output() const { return m_process ? m_process->output() : QString(); }
QUrl LocalRecordService::address() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port())); }

QString LocalRecordService::requestLogPath() const
{
    return m_options.requestLog ? m_data.filePath(QStringLiteral("requests.log")) : QString();
}

QStringList LocalRecordService::requestLog() const
{
    QFile file(requestLogPath());
    if (requestLogPath().isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    // The log's last newline would otherwise add an empty entry.
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

ServiceAccount LocalRecordService::signUp(const QString &userName)
{
    ServiceAccount account;
    account.userName = userName.isEmpty() ? uniqueUserName() : userName;
    rsharness::HttpClient http(port());
    account.token = rsharness::signUp(http, account.userName, &account.userRecordName);
    return account;
}

QString LocalRecordService::signIn(const QString &userName, const QString &password)
{
    rsharness::HttpClient http(port());
    const rsharness::HttpResponse answer = http.post(
        QStringLiteral("/v1/accounts/signin"), QJsonObject{{QStringLiteral("userName"), userName}, {QStringLiteral("password"), password}});
    // An answer without a sessionToken gives an undefined value, which toString() turns into the
    // empty string that means failure.
    return answer.json().value(QLatin1String("sessionToken")).toString();
}

std::shared_ptr<cloud::ServiceEndpoint> LocalRecordService::endpoint(const QString &token) const
{
    auto made = std::make_shared<cloud::ServiceEndpoint>();
    made->setAddress(address());
    made->setSendingAllowed(true);
    made->setSessionToken(token);
    return made;
}

std::shared_ptr<cloud::ServiceTransport> LocalRecordService::transport(const QString &token) const
{
    return std::make_shared<cloud::ServiceTransport>(endpoint(token));
}

}  // namespace cloudtest

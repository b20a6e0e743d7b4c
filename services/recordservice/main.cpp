// inkwarden-recordservice: the record service's program.
#include "Engine.h"
#include "HttpService.h"
#include "PasswordHash.h"
#include "QuickAckTcpServer.h"
#include "ServiceOptions.h"
#include "platform/foundation/HeapGrowth.h"

#include <QCoreApplication>
#include <QDir>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

using namespace recordservice;

namespace {

// SIGTERM and SIGINT reach the event loop through a pipe: a signal handler may do no more than write
// to it.
int g_stopPipe[2] = {-1, -1};

void onStopSignal(int)
{
    const char byte = 1;
    (void)!::write(g_stopPipe[1], &byte, 1);
}

// A stop signal shuts the service down cleanly: no new connections, the slow work in flight finished
// and answered, then out. A second signal ends it at once.
void stopOnSignals(HttpService &service, QObject *context)
{
    if (::pipe2(g_stopPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_stopPipe[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [notifier, &service] {
        char byte = 0;
        (void)!::read(g_stopPipe[0], &byte, 1);
        notifier->setEnabled(false);
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGINT, SIG_DFL);
        service.shutDown([] { QCoreApplication::quit(); });
    });
    std::signal(SIGTERM, onStopSignal);
    std::signal(SIGINT, onStopSignal);
}

}  // namespace

int main(int argc, char **argv)
{
    // A request's body, its parsed form and its rows are blocks of up to a few megabytes: kept in the
    // heaps rather than mapped afresh and faulted in page by page for each request.
    foundation::growHeapsInLargeSteps();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("inkwarden-recordservice"));
    QCoreApplication::setApplicationVersion(QStringLiteral("0.1.0"));
    auto parsed = parseServiceOptions(app.arguments().mid(1));
    if (const auto *error = std::get_if<QString>(&parsed)) {
        std::fprintf(stderr, "inkwarden-recordservice: %s\n", qPrintable(*error));
        return 2;
    }
    ServiceOptions options = std::get<ServiceOptions>(parsed);
    if (options.help) {
        std::fputs(qPrintable(serviceUsage()), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("inkwarden-recordservice %s (API v1)\n", qPrintable(QCoreApplication::applicationVersion()));
        return 0;
    }
    if (!initializeCrypto()) {
        std::fprintf(stderr, "inkwarden-recordservice: cannot initialise libsodium\n");
        return 1;
    }
    std::signal(SIGPIPE, SIG_IGN);
    QString folder = options.dataFolder;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    auto engine = options.postgresConninfo.isEmpty() ? openSqliteEngine(folder) : openPostgresEngine(options.postgresConninfo);
    if (!engine) {
        std::fprintf(stderr, "inkwarden-recordservice: %s\n", qPrintable(engine.error().reason));
        return 1;
    }
    if (!options.grantAdmin.isEmpty() || !options.revokeAdmin.isEmpty()) {
        const bool grant = !options.grantAdmin.isEmpty();
        const QString &userName = grant ? options.grantAdmin : options.revokeAdmin;
        if (Status status = community::setAdministrator(*engine->connection, userName, grant); !status) {
            std::fprintf(stderr, "inkwarden-recordservice: %s\n", qPrintable(status.error().reason));
            return 1;
        }
        std::printf("%s is %s a community administrator\n", qPrintable(userName), grant ? "now" : "no longer");
        return 0;
    }
    if (options.service.conversions.folder.isEmpty())
        options.service.conversions.folder = QDir(folder).filePath(QStringLiteral("conversions"));
    HttpService service(std::move(*engine), options.service);
    auto *server = new QuickAckTcpServer(&service);
    if (!server->listen(options.address, options.port)) {
        std::fprintf(stderr, "inkwarden-recordservice: cannot listen on %s:%u: %s\n", qPrintable(options.address.toString()),
                     unsigned(options.port), qPrintable(server->errorString()));
        return 1;
    }
    service.bind(server);
    stopOnSignals(service, &service);
    // Tests and scripts read this line to learn the port.
    std::printf("inkwarden-recordservice listening on %s:%u (%s)\n", qPrintable(options.address.toString()), unsigned(server->serverPort()),
                options.postgresConninfo.isEmpty() ? "sqlite" : "postgres");
    std::fflush(stdout);
    return app.exec();
}

/*
 * Turns the command line into a ServiceOptions, or into an error text at the first argument it
 * can't accept. One pass from left to right overwrites the defaults: flags are handled first, then
 * each other option takes the argument after it, so a repeated option keeps its last value.
 * Numbers are range-checked before they are scaled to milliseconds, which keeps the products
 * within 64 bits. Paths, the connection string and user names are stored as given.
 */
#include "ServiceOptions.h"

#include "Limits.h"

namespace recordservice {

QString serviceUsage()
{
    // Defaults and limits stand here as plain text, so a change to a ServiceOptions default, to
    // kDefaultMaxAssetBytes or to a range in the parser has to be repeated by hand.
    return QStringLiteral(
        "Usage: inkwarden-recordservice [OPTIONS]\n"
        "The record service: accounts, databases, zones, records, change feeds, assets and pushes (API: API.md).\n"
        "\n"
        "  --listen ADDR:PORT          address to serve on (default 127.0.0.1:8470; port 0 picks a free port,\n"
        "                              printed on start). For a network, put a TLS proxy in front.\n"
        "  --data DIR                  data folder of the embedded SQLite engine: records.sqlite3 and assets/\n"
        "                              (default: ~/.local/share/inkwarden-recordservice)\n"
        "  --postgres CONNINFO         use PostgreSQL 15 instead (a libpq connection string); several service\n"
        "                              processes may share one database\n"
        "  --tombstone-retention SECS  how long deletions stay in the change feeds (default 2592000, 30 days);\n"
        "                              older change tokens then get code 21\n"
        "  --prune-interval SECS       how often old tombstones, keys and sessions are removed (default 3600)\n"
        "  --conversion-lifetime SECS  how long an uploaded PDF or a Word document is kept when its client\n"
        "                              does not delete it (default 86400)\n"
        "  --session-days N            lifetime of a session (default 30)\n"
        "  --max-asset-bytes N         largest asset accepted (default 67108864)\n"
        "  --rate-limit N              requests per second per account, bursts of twice that (default 300)\n"
        "  --request-log FILE          append one line per request (time, method, path, status; no bodies)\n"
        "  --grant-admin USERNAME      give the account the community's administrator role, then exit\n"
        "  --revoke-admin USERNAME     take the role back, then exit\n"
        "  --help                      show this text\n"
        "  --version                   show the version and the API version\n");
}

std::variant<ServiceOptions, QString> parseServiceOptions(const QStringList &arguments)
{
    ServiceOptions options;
    // Set before the loop so that --max-asset-bytes can replace it.
    options.service.store.maxAssetBytes = kDefaultMaxAssetBytes;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            // Parsing goes on after a flag, so --help followed by a bad option still returns the
            // error.
            options.help = true;
            continue;
        }
        if (argument == QLatin1String("--version")) {
            options.version = true;
            continue;
        }
        // Everything past this point needs a value, so a last argument without one ends here
        // whether its name is known or not; the text covers both cases.
        if (i + 1 >= arguments.size())
            return QStringLiteral("%1 needs a value, or is unknown (see --help)").arg(argument);
        const QString value = arguments[++i];
        bool ok = false;
        // Accepts whole numbers from 1 up to and including maximum; zero, negatives, text and
        // numbers too large for 64 bits give nullopt.
        auto positive = [&](qint64 maximum) -> std::optional<qint64> {
            const qint64 number = value.toLongLong(&ok);
            if (!ok || number <= 0 || number > maximum)
                return std::nullopt;
            return number;
        };
        if (argument == QLatin1String("--listen")) {
            // The last colon splits off the port, since an IPv6 address has colons of its own:
            // [::1]:8470 gives port 8470 and host [::1], whose brackets are then removed because
            // setAddress takes the bare address. With no colon, or nothing before it, ok stays
            // false and the value is refused.
            const qsizetype colon = value.lastIndexOf(u':');
            const quint16 port = colon > 0 ? value.mid(colon + 1).toUShort(&ok) : 0;
            QString host = colon > 0 ? value.left(colon) : QString();
            if (host.startsWith(u'[') && host.endsWith(u']'))
                host = host.mid(1, host.size() - 2);
            QHostAddress address;
            if (!ok || !address.setAddress(host))
                return QStringLiteral("--listen takes ADDR:PORT, e.g. 127.0.0.1:8470");
            options.address = address;
            options.port = port;
        } else if (argument == QLatin1String("--data")) {
            options.dataFolder = value;
        } else if (argument == QLatin1String("--postgres")) {
            options.postgresConninfo = value;
        } else if (argument == QLatin1String("--tombstone-retention")) {
            // A hundred years are 3153600000 seconds, more than a 32-bit int holds, hence the LL.
            const auto seconds = positive(100LL * 365 * 24 * 3600);
            if (!seconds)
                return QStringLiteral("--tombstone-retention takes a number of seconds");
            options.service.store.tombstoneRetentionMs = *seconds * 1000;
        } else if (argument == QLatin1String("--prune-interval")) {
            const auto seconds = positive(24 * 3600);
            if (!seconds)
                return QStringLiteral("--prune-interval takes a number of seconds (at most a day)");
            options.service.pruneIntervalMs = *seconds * 1000;
        } else if (argument == QLatin1String("--conversion-lifetime")) {
            const auto seconds = positive(365LL * 24 * 3600);
            if (!seconds)
                return QStringLiteral("--conversion-lifetime takes a number of seconds");
            options.service.conversions.lifetimeMs = *seconds * 1000;
        } else if (argument == QLatin1String("--session-days")) {
            const auto days = positive(3650);
            if (!days)
                return QStringLiteral("--session-days takes a number of days");
            // The count of days is 64-bit and so is the product: 30 days give 2592000000 ms,
            // already beyond a 32-bit int.
            options.service.sessionLifetimeMs = *days * 24 * 3600 * 1000;
        } else if (argument == QLatin1String("--max-asset-bytes")) {
            // Widened before the shift, because 2147483648 is one more than a 32-bit int can hold.
            const auto bytes = positive(qint64(1) << 31);
            if (!bytes)
                return QStringLiteral("--max-asset-bytes takes a number of bytes (at most 2 GiB)");
            options.service.store.maxAssetBytes = *bytes;
        } else if (argument == QLatin1String("--rate-limit")) {
            const auto rate = positive(1000000);
            if (!rate)
                return QStringLiteral("--rate-limit takes a number of requests per second");
            options.service.requestsPerSecond = double(*rate);
        } else if (argument == QLatin1String("--grant-admin")) {
            options.grantAdmin = value;
        } else if (argument == QLatin1String("--revoke-admin")) {
            options.revokeAdmin = value;
        } else if (argument == QLatin1String("--request-log")) {
            options.service.requestLogPath = value;
        } else {
            // Reached only when another argument follows the unknown name; as the last argument it
            // was refused before the value was read.
            return QStringLiteral("unknown option %1 (see --help)").arg(argument);
        }
    }
    return options;
}

}  // namespace recordservice

#pragma once

#include "HttpService.h"

#include <QHostAddress>
#include <QStringList>

namespace recordservice {

// The command line of inkwarden-recordservice.
struct ServiceOptions {
    QHostAddress address = QHostAddress::LocalHost;
    quint16 port = 8470;
    QString dataFolder;       // empty: the user's data folder
    QString postgresConninfo; // empty: the embedded SQLite engine
    HttpService::Settings service;
    // The operator's grant or withdrawal of the community's administrator role, by user name: the
    // program changes the role and exits.
    QString grantAdmin;
    QString revokeAdmin;
    bool help = false;
    bool version = false;
};

// Parses the arguments after the program name; an error text on failure.
std::variant<ServiceOptions, QString> parseServiceOptions(const QStringList &arguments);
QString serviceUsage();

}  // namespace recordservice

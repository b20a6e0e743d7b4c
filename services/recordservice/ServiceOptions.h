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
    bool help = false;
    bool version = false;
};

// Parses the arguments after the program name; an error text on failure.
std::variant<ServiceOptions, QString> parseServiceOptions(const QStringList &arguments);
QString serviceUsage();

}  // namespace recordservice

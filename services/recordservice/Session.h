#pragma once

#include <QByteArray>
#include <QString>

namespace recordservice {

// The signed-in account behind one request, found from its bearer token alone.
struct Session {
    qint64 accountId = 0;
    QString userRecordName;
    QString userName;
    QByteArray tokenHash;
    qint64 expiresMs = 0;
};

}  // namespace recordservice

#pragma once

#include <QByteArray>
#include <QHttpServerRequest>
#include <QString>

namespace recordservice {

// What the service reads of one HTTP request, as a value: a connection's next request may be read
// while this one's answer is still being made.
struct IncomingRequest {
    QHttpServerRequest::Method method = QHttpServerRequest::Method::Unknown;
    QString path;
    QByteArray authorization;
    QByteArray body;
    quint64 connection = 0;  // the client connection it came on (OrderedAnswers numbers them); 0: none

    static IncomingRequest from(const QHttpServerRequest &request)
    {
        return IncomingRequest{request.method(), request.url().path(), request.value("Authorization"),
                               request.body()};
    }
    bool isGet() const { return method == QHttpServerRequest::Method::Get; }
    bool isPost() const { return method == QHttpServerRequest::Method::Post; }
    bool isPut() const { return method == QHttpServerRequest::Method::Put; }
};

}  // namespace recordservice

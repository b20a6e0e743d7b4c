#pragma once

#include "HttpRequestHead.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace recordservice {

// What the service reads of one HTTP request, as a value: a connection's next request may be read
// while this one's answer is still being made.
struct IncomingRequest {
    HttpMethod method = HttpMethod::Other;
    QString path;
    QByteArray authorization;
    QByteArray body;
    quint64 connection = 0;   // the client connection it came on (OrderedAnswers numbers them); 0: none
    bool closeAfter = false;  // the connection is closed once this request is answered
    // A request that could not be read is answered with this error, in its turn, and ends the connection.
    std::optional<ServiceError> refusal = {};

    static IncomingRequest from(HttpRequestHead &&head, QByteArray &&body)
    {
        return IncomingRequest{
            head.method, std::move(head.path), std::move(head.authorization), std::move(body),
            0,           !head.keepAlive};
    }
    static IncomingRequest refused(ServiceError error)
    {
        IncomingRequest request;
        request.closeAfter = true;
        request.refusal = std::move(error);
        return request;
    }
    bool isGet() const { return method == HttpMethod::Get; }
    bool isPost() const { return method == HttpMethod::Post; }
    bool isPut() const { return method == HttpMethod::Put; }
};

}  // namespace recordservice

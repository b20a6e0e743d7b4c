#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <variant>

namespace recordservice {

// The numbered codes of the API (API.md, "Errors"): the client's error tables read them unchanged.
enum class ErrorCode {
    InternalError = 1,
    PartialFailure = 2,
    ServiceUnavailable = 6,
    RequestRateLimited = 7,
    NotAuthenticated = 9,
    PermissionFailure = 10,
    UnknownItem = 11,
    InvalidArguments = 12,
    ServerRecordChanged = 14,
    AssetFileNotFound = 16,
    ConstraintViolation = 19,
    ChangeTokenExpired = 21,
    BatchRequestFailed = 22,
    ZoneBusy = 23,
    ZoneNotFound = 26,
    LimitExceeded = 27,
    ReferenceViolation = 31,
};

struct ServiceError {
    ErrorCode code = ErrorCode::InternalError;
    QString reason;
    std::optional<int> retryAfterSeconds;
};

inline ServiceError makeError(ErrorCode code, QString reason, std::optional<int> retryAfter = {})
{
    return ServiceError{code, std::move(reason), retryAfter};
}

// The HTTP status that goes with a code; informative only, clients read the body.
int httpStatusFor(ErrorCode code);

// A value or the error that kept it from being made.
template <typename T> class [[nodiscard]] Outcome {
public:
    Outcome(T value) : m_state(std::move(value)) {}
    Outcome(ServiceError error) : m_state(std::move(error)) {}
    bool ok() const { return std::holds_alternative<T>(m_state); }
    explicit operator bool() const { return ok(); }
    T &value() { return std::get<T>(m_state); }
    const T &value() const { return std::get<T>(m_state); }
    T *operator->() { return &value(); }
    const T *operator->() const { return &value(); }
    T &operator*() { return value(); }
    const T &operator*() const { return value(); }
    const ServiceError &error() const { return std::get<ServiceError>(m_state); }

private:
    std::variant<T, ServiceError> m_state;
};

struct Done {};
using Status = Outcome<Done>;
inline Status success() { return Done{}; }

}  // namespace recordservice

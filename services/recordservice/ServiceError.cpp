/*
 * Gives each API error code its HTTP status; several codes share one.
 */
#include "ServiceError.h"

namespace recordservice {

int httpStatusFor(ErrorCode code)
{
    // There is no default label, so a compiler that checks switches over enums can report a new
    // code left without a status.
    switch (code) {
    case ErrorCode::InternalError: return 500;
    case ErrorCode::PartialFailure: return 207;
    case ErrorCode::ServiceUnavailable: return 503;
    case ErrorCode::RequestRateLimited: return 429;
    case ErrorCode::NotAuthenticated: return 401;
    case ErrorCode::PermissionFailure: return 403;
    case ErrorCode::UnknownItem: return 404;
    case ErrorCode::InvalidArguments: return 400;
    case ErrorCode::ServerRecordChanged: return 409;
    case ErrorCode::AssetFileNotFound: return 400;
    case ErrorCode::ConstraintViolation: return 409;
    case ErrorCode::ChangeTokenExpired: return 410;
    case ErrorCode::BatchRequestFailed: return 409;
    case ErrorCode::ZoneBusy: return 503;
    case ErrorCode::ZoneNotFound: return 404;
    case ErrorCode::LimitExceeded: return 413;
    case ErrorCode::ReferenceViolation: return 409;
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return 500;
}

}  // namespace recordservice

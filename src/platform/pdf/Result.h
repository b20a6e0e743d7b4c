#pragma once

#include "platform/foundation/Result.h"

#include <QString>

#include <utility>

namespace pdf {

// Why a PDF operation failed. The message is for error dialogs, the detail for logs; code is what callers
// branch on. The library itself prints nothing.
struct Error {
    enum class Code {
        Damaged,          // the bytes are not a readable PDF
        Encrypted,        // the document needs a password to open
        PageOutOfRange,   // a page index outside 0 ..< pageCount
        WriteFailed,      // the document could not be written out
        RenderFailed,     // the page could not be drawn into a picture
        InvalidArgument,  // a size or scale that is not finite and positive
        TimedOut,         // drawing a page took longer than its time budget and was given up
        Cancelled,        // drawing a page was cancelled by its caller
        PageUnreadable,   // the page exists but cannot be drawn (show PageRenderer::placeholder)
    };
    Error(Code code, QString message, QString detail = {})
        : code(code), message(std::move(message)), detail(std::move(detail))
    {
    }

    Code code;
    QString message;  // in the user's words: a damaged file is called damaged
    QString detail;   // for the log only: what the PDF library itself reported, when anything
};

// The value of a PDF operation or the reason it failed.
template <typename T> using Result = foundation::Result<T, Error>;

}  // namespace pdf

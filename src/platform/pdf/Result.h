#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <variant>

namespace pdf {

// Why a PDF operation failed. The message is for logs and error dialogs; code is what callers branch on.
struct Error {
    enum class Code {
        Damaged,          // the bytes are not a readable PDF
        Encrypted,        // the document needs a password to open
        PageOutOfRange,   // a page index outside 0 ..< pageCount
        WriteFailed,      // the document could not be written out
        RenderFailed,     // the page could not be drawn into a picture
        InvalidArgument,  // a size or scale that is not finite and positive
    };
    Code code;
    QString message;
};

// The value of a PDF operation or the reason it failed.
template <typename T> class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : m_state(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    T &value() & { return std::get<0>(m_state); }
    const T &value() const & { return std::get<0>(m_state); }
    T &&value() && { return std::get<0>(std::move(m_state)); }
    const Error &error() const { return std::get<1>(m_state); }

private:
    std::variant<T, Error> m_state;
};

template <> class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : m_error(std::move(error)) {}

    bool ok() const { return !m_error.has_value(); }
    explicit operator bool() const { return ok(); }
    const Error &error() const { return *m_error; }

private:
    std::optional<Error> m_error;
};

}  // namespace pdf

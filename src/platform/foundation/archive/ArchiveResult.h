#pragma once

#include <QString>

#include <utility>
#include <variant>

namespace foundation {

// Why an archive could not be read, or why a coder rejected a typed object.
struct ArchiveError {
    QString message;
};

// A decoded value or the error that prevented it.
template <typename T> class ArchiveResult {
public:
    ArchiveResult(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    ArchiveResult(ArchiveError error) : m_state(std::in_place_index<1>, std::move(error)) {}

    static ArchiveResult failure(const QString &message) { return ArchiveResult(ArchiveError{message}); }

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    // Only valid when ok().
    const T &value() const & { return std::get<0>(m_state); }
    T &value() & { return std::get<0>(m_state); }
    T &&value() && { return std::get<0>(std::move(m_state)); }
    const T *operator->() const { return &value(); }
    const T &operator*() const { return value(); }

    // Only valid when !ok().
    const ArchiveError &error() const { return std::get<1>(m_state); }
    QString errorMessage() const { return ok() ? QString() : error().message; }

private:
    std::variant<T, ArchiveError> m_state;
};

}  // namespace foundation

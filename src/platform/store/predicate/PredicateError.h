#pragma once

#include <QString>

#include <utility>
#include <variant>

namespace store {

// A failure to parse or compile a predicate. `position` is the character offset in the format string
// where the problem was found (-1 when it has no position, e.g. an unknown key found while compiling).
struct PredicateError {
    qsizetype position = -1;
    QString message;

    // "message (at character N)" or just the message.
    QString toString() const;
};

// Either a value or a PredicateError. Never throws.
template <typename T> class PredicateResult {
public:
    PredicateResult(T value) : m_state(std::move(value)) {}
    PredicateResult(PredicateError error) : m_state(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(m_state); }
    explicit operator bool() const { return ok(); }

    // Only when ok().
    const T &value() const & { return std::get<T>(m_state); }
    T &&value() && { return std::get<T>(std::move(m_state)); }
    const T *operator->() const { return &std::get<T>(m_state); }
    const T &operator*() const { return std::get<T>(m_state); }

    // Only when !ok().
    const PredicateError &error() const { return std::get<PredicateError>(m_state); }

private:
    std::variant<T, PredicateError> m_state;
};

}  // namespace store

#pragma once

#include <optional>
#include <utility>
#include <variant>

namespace foundation {

// The value of an operation or the reason it failed; never throws. Every layer keeps its own error
// type (a struct with a `message` for people and, where callers branch, a `Code`) and names
// `template <class T> using Result = foundation::Result<T, ItsError>;`.
//
// value(), operator* and operator-> are valid only when ok(); error() only when !ok().
template <typename T, typename E> class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(E error) : m_state(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    T &value() & { return std::get<0>(m_state); }
    const T &value() const & { return std::get<0>(m_state); }
    T &&value() && { return std::get<0>(std::move(m_state)); }
    const T *operator->() const { return &std::get<0>(m_state); }
    T *operator->() { return &std::get<0>(m_state); }
    const T &operator*() const & { return std::get<0>(m_state); }
    T &operator*() & { return std::get<0>(m_state); }

    const E &error() const { return std::get<1>(m_state); }
    // The error's message, or an empty one when ok(); E must have a `message` member.
    auto errorMessage() const -> decltype(std::declval<const E &>().message)
    {
        return ok() ? decltype(std::declval<const E &>().message)() : error().message;
    }

private:
    std::variant<T, E> m_state;
};

template <typename E> class [[nodiscard]] Result<void, E> {
public:
    Result() = default;
    Result(E error) : m_error(std::move(error)) {}

    bool ok() const { return !m_error.has_value(); }
    explicit operator bool() const { return ok(); }

    const E &error() const { return *m_error; }
    auto errorMessage() const -> decltype(std::declval<const E &>().message)
    {
        return ok() ? decltype(std::declval<const E &>().message)() : m_error->message;
    }

private:
    std::optional<E> m_error;
};

}  // namespace foundation

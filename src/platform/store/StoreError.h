#pragma once

#include <QString>

#include <utility>
#include <variant>

namespace store {

// A failure of the object store. `message` is meant for people; `code` lets callers tell kinds apart.
struct StoreError {
    enum class Code {
        StoreOpenFailed,       // a file that cannot be opened or has a schema this model does not know
        MigrationFailed,
        SqlFailed,
        InvalidModel,
        UnknownEntity,
        UnknownKey,
        WrongValueType,
        InvalidPredicate,
        CrossStoreRelationship,
        DeleteDenied,
        MergeConflict,
        ObjectNotFound,
        InvalidStoreAssignment,
        InvalidContext,
    };
    Code code = Code::SqlFailed;
    QString message;
};

// Either a value or a StoreError; never throws.
template <typename T>
class Result {
public:
    Result(T value) : m_state(std::move(value)) {}
    Result(StoreError error) : m_state(std::move(error)) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    const T &value() const & { return std::get<0>(m_state); }
    T &value() & { return std::get<0>(m_state); }
    T &&value() && { return std::get<0>(std::move(m_state)); }
    const T *operator->() const { return &std::get<0>(m_state); }
    const T &operator*() const { return std::get<0>(m_state); }

    const StoreError &error() const { return std::get<1>(m_state); }

private:
    std::variant<T, StoreError> m_state;
};

template <>
class Result<void> {
public:
    Result() = default;
    Result(StoreError error) : m_error(std::move(error)), m_failed(true) {}

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const StoreError &error() const { return m_error; }

private:
    StoreError m_error;
    bool m_failed = false;
};

inline StoreError makeError(StoreError::Code code, QString message)
{
    return StoreError{code, std::move(message)};
}

}  // namespace store

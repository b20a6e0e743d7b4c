#pragma once

#include <QtGlobal>

namespace foundation {

// The handle an observer registration returns; only the registry that issued it can make a valid one.
template <class Registry>
class ObserverToken {
public:
    ObserverToken() = default;
    bool isValid() const { return m_id != 0; }
    friend bool operator==(ObserverToken, ObserverToken) = default;

private:
    friend Registry;
    explicit ObserverToken(quint64 id) : m_id(id) {}
    quint64 m_id = 0;
};

}  // namespace foundation

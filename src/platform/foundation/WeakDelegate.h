#pragma once

#include <QObject>
#include <QPointer>

namespace foundation {

// A delegate or data source pointer that turns null when the object behind it is destroyed, if
// that object is a QObject. A delegate that is not a QObject cannot be watched: its owner must clear
// it (set nullptr) before destroying it.
template <class T> class WeakDelegate {
public:
    WeakDelegate() = default;
    WeakDelegate(T *delegate) { reset(delegate); }

    void reset(T *delegate)
    {
        m_delegate = delegate;
        m_object = dynamic_cast<QObject *>(delegate);
        m_isObject = !m_object.isNull();
    }
    WeakDelegate &operator=(T *delegate)
    {
        reset(delegate);
        return *this;
    }

    // The delegate, or nullptr when none was set or its QObject has been destroyed.
    T *get() const { return m_isObject && m_object.isNull() ? nullptr : m_delegate; }
    T *operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    T *m_delegate = nullptr;
    QPointer<QObject> m_object;
    bool m_isObject = false;
};

}  // namespace foundation

#pragma once

#include <QApplication>
#include <QPointingDevice>

namespace testsupport {

// A pointing device of the given kind for synthetic input events. Each call makes a new device with
// its own id; the application owns it and outlives every test.
inline QPointingDevice *
pointingDevice(QInputDevice::DeviceType type, QPointingDevice::PointerType pointer,
               QInputDevice::Capabilities capabilities = QInputDevice::Capability::Position)
{
    static qint64 nextId = 1000;
    return new QPointingDevice(QStringLiteral("test device"), nextId++, type, pointer, capabilities, 10, 3,
                               QString(), QPointingDeviceUniqueId(), qApp);
}

}  // namespace testsupport

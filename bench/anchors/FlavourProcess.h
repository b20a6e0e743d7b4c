#pragma once

// The start the anchors' tools share with the PDF flavour's entry: the allocator set up first, as the
// application's entry does, and the names that decide the storage folders.

#include "platform/foundation/HeapGrowth.h"

#include <QCoreApplication>
#include <QString>

namespace anchors {

// Call before the application object is made.
inline void startAsThePdfFlavour()
{
    foundation::growHeapsInLargeSteps();
    QCoreApplication::setApplicationName(QStringLiteral("pagewright"));
    QCoreApplication::setOrganizationName(QStringLiteral("Inkwarden"));
}

}  // namespace anchors

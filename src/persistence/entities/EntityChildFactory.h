#pragma once

#include <QString>

#include <memory>

namespace store {
class ManagedObject;
}

namespace persistence {

// Makes the children that applied entity data recreates: a new, empty, named child under `container`
// for the children written under `childrenKey` ("annotgroups", "pdfs", "paragraphs" …), in the
// container's context. The persistence manager's factories implement it.
class EntityChildFactory {
public:
    virtual ~EntityChildFactory() = default;
    // Null when no child can be made; that child's data is then skipped.
    virtual std::shared_ptr<store::ManagedObject> makeChild(store::ManagedObject &container,
                                                            const QString &childrenKey) = 0;
};

}  // namespace persistence

#include "platform/store/predicate/SortDescriptor.h"

#include "platform/store/predicate/PredicateSubject.h"
#include "platform/store/predicate/StorageValue.h"

namespace store {

int compareBySortDescriptors(const PredicateSubject &a, const PredicateSubject &b,
                             const QList<SortDescriptor> &descriptors)
{
    for (const SortDescriptor &descriptor : descriptors) {
        // Sorting compares often: plain keys skip splitting the key path.
        const bool plainKey = !descriptor.keyPath.contains(u'.');
        const auto valueOf = [&](const PredicateSubject &subject) {
            const QVariant value = plainKey ? subject.valueForKey(descriptor.keyPath)
                                            : valueForKeyPath(subject, descriptor.keyPath);
            return toStorageValue(value).value_or(QVariant());
        };
        const QVariant x = valueOf(a);
        const QVariant y = valueOf(b);
        const int c = compareStorageValues(x, y);
        if (c != 0) {
            return descriptor.ascending ? c : -c;
        }
    }
    return 0;
}

}  // namespace store

#include "platform/store/predicate/SortDescriptor.h"

#include "platform/store/predicate/PredicateSubject.h"
#include "platform/store/predicate/StorageValue.h"

namespace store {

namespace {

QVariant sortValue(const PredicateSubject &subject, const SortDescriptor &descriptor)
{
    // Sorting compares often: plain keys skip splitting the key path.
    const QVariant value = descriptor.keyPath.contains(u'.') ? valueForKeyPath(subject, descriptor.keyPath)
                                                             : subject.valueForKey(descriptor.keyPath);
    return toStorageValue(value).value_or(QVariant());
}

}  // namespace

int compareBySortDescriptors(const PredicateSubject &a, const PredicateSubject &b,
                             const QList<SortDescriptor> &descriptors)
{
    for (const SortDescriptor &descriptor : descriptors) {
        const int c = compareStorageValues(sortValue(a, descriptor), sortValue(b, descriptor));
        if (c != 0) {
            return descriptor.ascending ? c : -c;
        }
    }
    return 0;
}

QVariantList sortKeys(const PredicateSubject &subject, const QList<SortDescriptor> &descriptors)
{
    QVariantList keys;
    keys.reserve(descriptors.size());
    for (const SortDescriptor &descriptor : descriptors)
        keys.append(sortValue(subject, descriptor));
    return keys;
}

int compareSortKeys(const QVariantList &a, const QVariantList &b, const QList<SortDescriptor> &descriptors)
{
    for (qsizetype i = 0; i < descriptors.size(); ++i) {
        const int c = compareStorageValues(a[i], b[i]);
        if (c != 0) {
            return descriptors[i].ascending ? c : -c;
        }
    }
    return 0;
}

}  // namespace store

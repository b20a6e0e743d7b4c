// short_context: a private context made for one count and dropped.
#include "BenchSupport.h"
#include "Figures.h"

#include "platform/store/ManagedObjectContext.h"

using namespace store;

namespace storebench {

void shortContext(const std::shared_ptr<PersistentStoreCoordinator> &coordinator)
{
    const FetchRequest<> request(QStringLiteral("Note"));
    int oursCount = 0;
    int referenceCount = 0;
    // The reference counts through this one context for the whole measurement, so the gap between
    // the two sides is the cost of making a context and dropping it.
    auto longLived = ManagedObjectContext::create(ManagedObjectContext::ConcurrencyType::PrivateQueue, coordinator);
    // An odd number of runs has a true middle: entry 1000 of the 2,001 sorted times.
    const auto [ours, reference] = interleavedMedians(
        2001,
        [&](int) {
            auto context = ManagedObjectContext::create(ManagedObjectContext::ConcurrencyType::PrivateQueue, coordinator);
            context->performAndWait([&] { oursCount = context->count(request).value(); });
        },
        [&](int) { longLived->performAndWait([&] { referenceCount = longLived->count(request).value(); }); });
    report("short_context", ours, reference);
    // Compares the counts of the last run, since a time means little if the two sides counted
    // differently.
    if (oursCount != referenceCount)
        std::fprintf(stderr, "short_context: counts differ (%d, %d)\n", oursCount, referenceCount);
}

}  // namespace storebench

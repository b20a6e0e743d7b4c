// Saves numbered batches across two stores until killed; see CrashSafetyTest.
#include "writer/CrashModel.h"

#include <QCoreApplication>

#include <cstdio>

using namespace store;

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    // The main-queue context below belongs to this thread.
    QCoreApplication application(argc, argv);
    QString error;
    auto coordinator = crashmodel::open(QString::fromLocal8Bit(argv[1]), &error);
    if (!coordinator) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 3;
    }
    auto context = ManagedObjectContext::create(ManagedObjectContext::ConcurrencyType::MainQueue, coordinator);
    FetchRequest<> last(QStringLiteral("Item"));
    last.propertiesToFetch = {QStringLiteral("batch")};
    last.sortDescriptors = {{QStringLiteral("batch"), false}};
    last.fetchLimit = 1;
    auto rows = context->executeForDictionaries(last);
    qint64 next = rows && !rows.value().isEmpty() ? rows.value().first().value(QStringLiteral("batch")).toLongLong() + 1 : 1;
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    const QList<PersistentStore *> stores = coordinator->persistentStores();
    bool savedOnce = false;
    for (;; ++next) {
        for (PersistentStore *store : stores) {
            for (int i = 0; i < crashmodel::kObjectsPerStore; ++i) {
                auto item = context->insertNewObject(QStringLiteral("Item")).value();
                if (!item->setValue(QStringLiteral("batch"), next)
                    || !item->setValue(QStringLiteral("payload"), QByteArray(512, char('a' + i)))
                    || !context->assignObject(item, store))
                    return 4;
            }
        }
        if (auto saved = context->save(); !saved) {
            std::fprintf(stderr, "%s\n", qPrintable(saved.error().message));
            return 5;
        }
        if (!savedOnce) {
            // Tells the test the writer is in its saving loop, however slowly the machine let it start.
            std::fputs("saving\n", stdout);
            savedOnce = true;
        }
        // Each batch the save reported done: the test expects to find it after the kill.
        std::fprintf(stdout, "saved %lld\n", static_cast<long long>(next));
        std::fflush(stdout);
        context->reset();
    }
}

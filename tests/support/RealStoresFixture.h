#pragma once

#include "persistence/entities/EntityModel.h"
#include "persistence/model/StoreLoader.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The three stores of the real schema in a temporary folder and one root context over them: a main-queue
// one unless the fixture's constructor asks for a private queue. Derived fixtures that add their own
// SetUp call this one first and stop when it failed.
class RealStoresFixture : public ::testing::Test {
public:
    using ConcurrencyType = store::ManagedObjectContext::ConcurrencyType;

    explicit RealStoresFixture(ConcurrencyType concurrency = ConcurrencyType::MainQueue)
        : concurrency(concurrency)
    {
    }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        auto loaded = persistence::loadPersistentStores(persistence::persistenceModel(), dir.path());
        ASSERT_TRUE(loaded.ok()) << loaded.errorMessage().toStdString();
        stores = loaded.value();
        context = store::ManagedObjectContext::create(concurrency, stores.coordinator);
    }
    void TearDown() override
    {
        context.reset();
        QCoreApplication::processEvents();
    }

    QTemporaryDir dir;
    persistence::LoadedStores stores;
    std::shared_ptr<store::ManagedObjectContext> context;

private:
    ConcurrencyType concurrency;
};

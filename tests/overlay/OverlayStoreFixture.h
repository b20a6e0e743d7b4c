#pragma once

#include "WaitHelpers.h"
#include "annotations/AnnotationKinds.h"
#include "annotations/AnnotationValues.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/history/HistoryManager.h"
#include "persistence/manager/PersistenceManager.h"
#include "persistence/manager/RecordEditor.h"
#include "platform/store/ManagedObjectContext.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Fresh stores through the persistence manager with undo history, one saved note with a container group,
// and the overlay's record editor.
class OverlayStoreFixture : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        history = std::make_unique<persistence::HistoryManager>();
        persistence::PersistenceManager::Dependencies dependencies;
        dependencies.historyRecorder = history.get();
        dependencies.isUndoEnabled = [] { return true; };
        auto created = persistence::PersistenceManager::create(dir.path(), dependencies);
        ASSERT_TRUE(created.ok()) << created.errorMessage().toStdString();
        manager = created.value();
        history->attach(*manager);
        note = manager->factories().createNote(nullptr, *main(), false);
        group = manager->factories().availableAnnotationGroup(note, *main(), false, false, false);
        save(false);
        editor = std::make_unique<persistence::RecordEditor>(*manager);
    }
    void TearDown() override
    {
        settle();
        editor.reset();
        manager.reset();
        history.reset();
        QCoreApplication::processEvents();
    }

    std::shared_ptr<store::ManagedObjectContext> main() const { return manager->mainThreadManagedObjectContext(); }
    QString noteName() const { return note->recordName().value_or(QString()); }

    std::shared_ptr<persistence::Annotation> annotation(const QString &type, const QRectF &bounds,
                                                        std::shared_ptr<persistence::AnnotationGroup> in = {})
    {
        auto a = manager->factories().createAnnotation(in ? in : group, *main(), false);
        a->setType(type);
        annotations::writeBounds(*a, bounds);
        return a;
    }
    std::shared_ptr<persistence::AnnotationGroup> userGroup(const QRectF &bounds)
    {
        auto g = manager->factories().availableAnnotationGroup(note, *main(), true, false, true);
        g->setBoundx1(float(bounds.x()));
        g->setBoundy1(float(bounds.y()));
        g->setBoundw(float(bounds.width()));
        g->setBoundh(float(bounds.height()));
        return g;
    }

    void save(bool addHistory = true)
    {
        std::optional<persistence::Result<void>> outcome;
        manager->saveBackgroundManagedObjectContext(main(), addHistory, {}, {},
                                                    [&](const persistence::Result<void> &r) { outcome = r; });
        ASSERT_TRUE(test::spinUntil([&] { return outcome.has_value() && manager->isPrivateObjectSaving() == 0; }));
        ASSERT_TRUE(outcome->ok()) << outcome->errorMessage().toStdString();
    }
    // Waits until no save has been going for a while, so saves started elsewhere reached the main context.
    void settle()
    {
        QElapsedTimer quiet;
        quiet.start();
        test::spinUntil([&] {
            if (manager && manager->isPrivateObjectSaving() != 0)
                quiet.restart();
            return quiet.elapsed() > 200;
        });
    }
    std::shared_ptr<persistence::Annotation> stored(const QString &recordName)
    {
        return persistence::fetchObjectByRecordName<persistence::Annotation>(recordName, *main());
    }
    QList<std::shared_ptr<persistence::Annotation>> notesAnnotations()
    {
        QList<std::shared_ptr<persistence::Annotation>> result;
        for (const auto &object : persistence::fetchObjects(
                 QStringLiteral("Annotation"),
                 persistence::predicateFor(QStringLiteral("parent.parent.recordName = %@"), {noteName()}), *main()))
            if (auto a = std::dynamic_pointer_cast<persistence::Annotation>(object))
                result.append(a);
        return result;
    }
    int historyRows()
    {
        return int(persistence::fetchObjects(
                       QStringLiteral("History"),
                       persistence::predicateFor(QStringLiteral("parent.parent.recordName = %@"), {noteName()}),
                       *main())
                       .size());
    }

    QTemporaryDir dir;
    std::unique_ptr<persistence::HistoryManager> history;
    std::shared_ptr<persistence::PersistenceManager> manager;
    std::unique_ptr<persistence::RecordEditor> editor;
    std::shared_ptr<persistence::Note> note;
    std::shared_ptr<persistence::AnnotationGroup> group;
};

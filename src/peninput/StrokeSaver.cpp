#include "peninput/StrokeSaver.h"

#include "annotations/layers/IAnnotLayer.h"
#include "environment/Environment.h"
#include "overlay/SceneLayers.h"
#include "peninput/InkRecord.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/CoreObject.h"
#include "persistence/entities/Note.h"
#include "persistence/manager/EntityFactories.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/TimingLog.h"
#include "platform/store/ManagedObjectContext.h"

#include <QDebug>

namespace peninput {

namespace {

using Context = store::ManagedObjectContext;

// The moment the stroke began, as a wall-clock date: now moved back by the time since its start.
QDateTime strokeStartDate(double startSeconds)
{
    const double ago = std::max(0.0, foundation::mediaTime() - startSeconds);
    return QDateTime::currentDateTimeUtc().addMSecs(-qint64(ago * 1000));
}

}  // namespace

StrokeSaver::StrokeSaver(persistence::PersistenceManager &manager, Overlay overlay, QObject *parent)
    : QObject(parent), m_manager(&manager), m_overlay(std::move(overlay)), m_queue(std::make_unique<foundation::OperationQueue>())
{
    m_queue->setMaxConcurrentOperationCount(1);
    m_queue->setName(QStringLiteral("stroke saves"));
    m_timer.setInterval(kTickMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, &StrokeSaver::tick);
}

StrokeSaver::~StrokeSaver()
{
    m_queue->waitUntilAllOperationsAreFinished();
}

void StrokeSaver::commit(FinishedStroke stroke)
{
    m_queue->setMaxConcurrentOperationCount(1);
    auto shared = std::make_shared<FinishedStroke>(std::move(stroke));
    QPointer<StrokeSaver> self(this);
    m_queue->addOperation([self, shared, this] {
        if (self)
            buildRecords(*shared);
    });
}

void StrokeSaver::buildRecords(const FinishedStroke &stroke)
{
    persistence::PersistenceManager &manager = *m_manager;
    const quint64 number = m_built++;
    auto child = Context::create(Context::ConcurrencyType::PrivateQueue, manager.drawContext());
    QList<store::ObjectID> ids;
    const QDateTime started = strokeStartDate(stroke.startSeconds);
    child->performAndWait([&] {
        auto note = std::dynamic_pointer_cast<persistence::Note>(child->objectWithID(stroke.note));
        if (!note)
            return;
        std::shared_ptr<persistence::AnnotationGroup> card;
        if (stroke.flashCard)
            card = std::dynamic_pointer_cast<persistence::AnnotationGroup>(child->objectWithID(*stroke.flashCard));
        auto make = [&](const FinishedStroke::Part &part) -> std::shared_ptr<persistence::Annotation> {
            auto group = card ? card : manager.factories().availableAnnotationGroup(note, *child, false, false, false);
            auto annotation = manager.factories().createAnnotation(group, *child, false);
            if (!annotation)
                return nullptr;
            if (card)
                annotation->setIsFrontOrBack(card->isFrontShowing().value_or(true));
            (void)child->obtainPermanentIDs({annotation});
            const InkRecordValues values =
                inkRecordValues(part.points, part.bounds, part.brush, stroke.timestamps, stroke.isPencil);
            writeInkRecord(*annotation, values, started);
            return annotation;
        };
        auto first = make(stroke.main);
        if (!first)
            return;
        ids.append(first->objectID());
        if (stroke.second)
            if (auto second = make(*stroke.second))
                ids.append(second->objectID());
        if (auto *recorder = manager.historyRecorder(); recorder && app::Environment::sharedEnvironment().undoEnabled)
            recorder->addHistories(*child, started, stroke.scrollState);
        // Into the draw context only: the stores are written by the deferred save.
        if (auto saved = child->save(); !saved)
            qWarning().noquote() << "A stroke could not be kept:" << saved.error().message;
    });
    QList<QList<QPointer<inkcanvas::LiveStrokeItem>>> live{stroke.main.liveItems};
    if (stroke.second)
        live.append(stroke.second->liveItems);
    QPointer<StrokeSaver> self(this);
    foundation::DispatchQueue::main().async([self, number, child, ids, live] {
        if (self)
            self->showStored(number, child, ids, live);
    });
    if (!app::Environment::sharedEnvironment().DrawingSaveSyncAfter2Seconds) {
        auto draw = manager.drawContext();
        const quint64 built = m_built;
        draw->performAndWait([&] {
            manager.saveContext(draw, [self, built](const persistence::Result<void> &) {
                if (self)
                    self->releaseWrittenContexts(built);
            });
        });
    }
}

void StrokeSaver::showStored(quint64 stroke, const std::shared_ptr<Context> &child, const QList<store::ObjectID> &ids,
                             const QList<QList<QPointer<inkcanvas::LiveStrokeItem>>> &live)
{
    QStringList names;
    auto viewContext = Context::create(Context::ConcurrencyType::MainQueue, child);
    viewContext->setAutomaticallyMergesChangesFromParent(true);
    for (qsizetype i = 0; i < ids.size(); ++i) {
        auto annotation = std::dynamic_pointer_cast<persistence::Annotation>(viewContext->objectWithID(ids[i]));
        if (!annotation)
            continue;
        names.append(annotation->recordName().value_or(QString()));
        if (overlayOpen() && !m_overlay.layers->contains(names.last()))
            m_overlay.layers->add(annotation);
    }
    // The stored layers show from the same frame on: the live items go now.
    for (const auto &items : live)
        for (const QPointer<inkcanvas::LiveStrokeItem> &item : items)
            delete item.data();
    m_held.append({stroke, child, viewContext, ids});
    emit strokeStored(names);
}

int StrokeSaver::contextsHeld() const
{
    return int(m_held.size()) * 2;
}

bool StrokeSaver::moveLayersToMainContext(const HeldContexts &held)
{
    if (!overlayOpen())
        return true;  // no layer of it is left to draw from its contexts
    auto main = m_manager->mainThreadManagedObjectContext();
    for (const store::ObjectID &id : held.ids) {
        auto shown = held.view->objectRegisteredForID(id);
        auto *record = shown ? dynamic_cast<persistence::CoreObject *>(shown.get()) : nullptr;
        const QString name = record ? record->recordName().value_or(QString()) : QString();
        annotations::IAnnotLayer *layer = name.isEmpty() ? nullptr : m_overlay.layers->layer(name);
        // A layer the main context's changes already gave its own record draws from that.
        if (!layer || !layer->annotation() || layer->annotation()->managedObjectContext() != held.view.get())
            continue;
        auto stored = main->existingObjectWithID(id);
        if (!stored)
            return false;
        auto annotation = std::dynamic_pointer_cast<persistence::Annotation>(stored.value());
        if (!annotation)
            return false;
        m_overlay.layers->rebind(name, annotation);
    }
    return true;
}

void StrokeSaver::releaseWrittenContexts(quint64 builtBefore)
{
    // A stroke's layer drew from its contexts while its record was only in the draw context; once
    // written, the record is read from the stores like any other, and the contexts (with every object
    // they hold) go.
    for (qsizetype i = 0; i < m_held.size();) {
        if (m_held[i].stroke < builtBefore && moveLayersToMainContext(m_held[i]))
            m_held.removeAt(i);
        else
            ++i;
    }
}

void StrokeSaver::startCountdown()
{
    m_countdown = kCountdownTicks;
    if (!m_timer.isActive())
        m_timer.start();
}

void StrokeSaver::strokeEnded()
{
    m_strokeInProgress = false;
    // A continuation asked for while the stroke was drawn runs now, after this stroke is written too.
    if (!m_continuations.isEmpty())
        flush();
}

void StrokeSaver::stopTimer()
{
    m_timer.stop();
}

void StrokeSaver::tick()
{
    if (m_strokeInProgress)
        return;
    // The last tick writes: flush() takes a count of 0 for "nothing waiting", so it must see 1 here.
    if (m_countdown > 1)
        --m_countdown;
    else
        flush();
}

void StrokeSaver::flush(std::function<void()> continuation)
{
    if (continuation)
        m_continuations.append(std::move(continuation));
    if (m_countdown == 0 && m_savesRunning == 0) {
        if (!m_strokeInProgress)
            runContinuations();
        return;
    }
    if (m_countdown == 0)
        return;  // a save runs; its end runs the continuations
    m_countdown = 0;
    m_timer.stop();
    qInfo().noquote() << "selectionview timerAction";
    ++m_savesRunning;
    QPointer<StrokeSaver> self(this);
    persistence::PersistenceManager *manager = m_manager;
    // Behind every queued stroke, so that they are all in the draw context when it is written.
    m_queue->addOperation([self, manager, this] {
        const quint64 built = m_built;  // read on the queue, where it is counted
        auto draw = manager->drawContext();
        draw->performAndWait([&] {
            manager->saveContext(draw, [self, built](const persistence::Result<void> &) {
                if (self)
                    self->afterDrawContextSaved(built);
            });
        });
    });
}

void StrokeSaver::flushNow()
{
    if (m_countdown == 0 && m_savesRunning == 0) {
        m_queue->waitUntilAllOperationsAreFinished();
        if (!m_strokeInProgress)
            runContinuations();
        return;
    }
    m_countdown = 0;
    m_timer.stop();
    m_queue->waitUntilAllOperationsAreFinished();
    auto draw = m_manager->drawContext();
    draw->performAndWait([&] {
        if (draw->hasChanges())
            if (auto saved = draw->save(); !saved)
                qWarning().noquote() << "Strokes could not be saved:" << saved.error().message;
    });
    auto privateContext = m_manager->privateObjectContext();
    privateContext->performAndWait([&] {
        if (privateContext->hasChanges())
            if (auto saved = privateContext->save(); !saved)
                qWarning().noquote() << "Strokes could not be saved:" << saved.error().message;
    });
    ++m_savesWritten;
    releaseWrittenContexts(m_built);
    if (!m_strokeInProgress)
        runContinuations();
}

void StrokeSaver::waitForQueue()
{
    m_queue->waitUntilAllOperationsAreFinished();
}

void StrokeSaver::afterDrawContextSaved(quint64 builtBefore)
{
    --m_savesRunning;
    ++m_savesWritten;
    releaseWrittenContexts(builtBefore);
    emit drawContextSaved();
    // Continuations run once everything drawn before them is written: not while a later write is still
    // running, and not before a stroke that ended meanwhile has had its own.
    if (m_strokeInProgress || m_savesRunning > 0 || m_continuations.isEmpty())
        return;
    if (m_countdown > 0)
        flush();
    else
        runContinuations();
}

void StrokeSaver::runContinuations()
{
    const QList<std::function<void()>> pending = std::exchange(m_continuations, {});
    for (const auto &continuation : pending)
        continuation();
}

}  // namespace peninput

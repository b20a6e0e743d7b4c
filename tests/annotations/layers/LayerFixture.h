#pragma once

#include "NoteStoresFixture.h"
#include "WaitHelpers.h"
#include "annotations/AnnotationKinds.h"
#include "annotations/layers/AnnotationOverlayHost.h"
#include "annotations/layers/IAnnotLayer.h"
#include "annotations/layers/OverlayPresenter.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/history/HistoryManager.h"
#include "persistence/manager/PersistenceManager.h"
#include "persistence/manager/RecordEditor.h"
#include "platform/store/ManagedObjectContext.h"

#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// What the layers showed through the overlay's presenter, and how the "user" answers.
class FakePresenter : public annotations::OverlayPresenter {
public:
    void presentActionSheet(const annotations::ActionSheetRequest &request) override
    {
        sheets.append(request);
    }
    void presentTextPrompt(const annotations::TextPromptRequest &request) override
    {
        prompts.append(request);
    }
    void showAlert(const QString &message) override { alerts.append(message); }
    void presentChoices(const QStringList &choices, const QString &, const QRectF &,
                        std::function<void(const QString &)> chosen) override
    {
        // The callback is kept rather than called, so the test decides when, and whether, the user
        // picks something. It is empty until choices have been presented, and the next
        // presentation replaces it.
        shownChoices = choices;
        pickChoice = std::move(chosen);
    }
    void setClipboardText(const QString &text) override { clipboard = text; }
    void confirmOpeningLink(const QUrl &url, std::function<void(bool)> answer) override
    {
        questions.append(url);
        answerQuestion = std::move(answer);
    }
    void openExternally(const QUrl &url, std::function<void(bool)> done) override
    {
        opened.append(url);
        // Answers before this call returns, unlike the link question above, so openSucceeds must
        // be set before the layer acts.
        done(openSucceeds);
    }

    QList<annotations::ActionSheetRequest> sheets;
    QList<annotations::TextPromptRequest> prompts;
    QStringList alerts;
    QStringList shownChoices;
    std::function<void(const QString &)> pickChoice;
    QString clipboard;
    QList<QUrl> questions;
    std::function<void(bool)> answerQuestion;
    QList<QUrl> opened;
    bool openSucceeds = true;
};

class FakeFlashCardView : public annotations::FlashCardView {
public:
    QGraphicsItem *item() override { return nullptr; }
    void setBackgroundColor(const QColor &color) override { background = color; }
    void layoutCard(const QRectF &frame, bool animated) override { layouts.append({frame, animated}); }

    QColor background;
    QList<QPair<QRectF, bool>> layouts;
};

// The overlay's state is whatever the public fields hold at the moment of the call, so a test can
// change selection, scroll state or mask between two steps by assigning them.
class FakeHost : public annotations::AnnotationOverlayHost {
public:
    QString noteRecordName() const override { return note; }
    std::shared_ptr<store::ManagedObjectContext> backgroundObjectContext() const override
    {
        return background;
    }
    std::optional<persistence::ViewState> currentScrollState() const override { return scroll; }
    std::optional<QPainterPath> pageMask() const override { return mask; }
    bool hasDelegate() const override { return delegate; }
    bool isAnnotationSelected(const persistence::Annotation &annotation) const override
    {
        return selected.contains(annotation.recordName().value_or(QString()));
    }
    void performWidgetAction(const std::shared_ptr<persistence::Annotation> &button, QGraphicsItem *) override
    {
        actions.append(button->recordName().value_or(QString()));
    }
    annotations::OverlayPresenter *presenter() override { return hasPresenter ? &fakePresenter : nullptr; }
    std::unique_ptr<annotations::FlashCardView>
    makeFlashCardView(const std::shared_ptr<persistence::AnnotationGroup> &) override
    {
        auto view = std::make_unique<FakeFlashCardView>();
        // The caller owns the view; this pointer only borrows it and dangles once the caller has
        // destroyed the view.
        lastFlashCard = view.get();
        return view;
    }

    std::unique_ptr<QGraphicsWidget> makeVideoView(const std::shared_ptr<persistence::Annotation> &) override
    {
        // The default is no video view, which makes layers face a null result; lastVideo then
        // keeps its earlier value.
        if (!offersVideo)
            return nullptr;
        auto view = std::make_unique<QGraphicsWidget>();
        lastVideo = view.get();
        return view;
    }

    QString note;
    bool offersVideo = false;
    QGraphicsWidget *lastVideo = nullptr;
    std::shared_ptr<store::ManagedObjectContext> background;
    std::optional<persistence::ViewState> scroll;
    std::optional<QPainterPath> mask;
    bool delegate = true;
    QSet<QString> selected;
    QStringList actions;
    bool hasPresenter = true;
    FakePresenter fakePresenter;
    FakeFlashCardView *lastFlashCard = nullptr;
};

// A persistence manager with undo history over fresh stores, one saved note with a group, a fake overlay
// and a scene to put items in.
class LayerFixture : public NoteStoresFixture {
public:
    void SetUp() override
    {
        NoteStoresFixture::SetUp();
        // A fatal failure in the base only returns from the base's own SetUp, so the manager may
        // not exist and the lines below must not run.
        if (HasFatalFailure())
            return;
        host.note = noteName();
        host.background = manager->newWritingContext();
        // Lets records saved through the parent reach the overlay's context without a refresh in
        // each test.
        host.background->setAutomaticallyMergesChangesFromParent(true);
    }
    void TearDown() override
    {
        // Items go first, while the host and the records they may point to still exist. Settling
        // then runs queued work before the contexts and the stores are released.
        scene.clear();
        settle();
        host.background.reset();
        recordEditor.reset();
        NoteStoresFixture::TearDown();
    }

    // The overlay's record editor: the fake overlay's reading position goes with every step.
    persistence::RecordEditor &editor()
    {
        // Built on first use, because the manager is only there after SetUp. The lambda reads the
        // scroll state each time it is called, so a later change to host.scroll is picked up.
        if (!recordEditor)
            recordEditor = std::make_unique<persistence::RecordEditor>(*manager, [this] { return host.currentScrollState(); });
        return *recordEditor;
    }

    annotations::LayerEnvironment environment(bool withHost = true)
    {
        // Holds borrowed pointers to fixture members and is valid only while the fixture is.
        // Without a host, a layer can be tested as if no overlay were present.
        annotations::LayerEnvironment e;
        e.host = withHost ? &host : nullptr;
        e.editor = &editor();
        e.mainContext = main().get();
        return e;
    }

    std::shared_ptr<persistence::Annotation> annotation(const QString &type, const QRectF &bounds)
    {
        auto a = manager->factories().createAnnotation(group, *main(), false);
        a->setType(type);
        // Corner and size are stored in single precision: whole numbers and halves of ordinary
        // size come back exactly, 0.1 does not. The record stays unsaved until the test saves it.
        a->setBoundx1(float(bounds.x()));
        a->setBoundy1(float(bounds.y()));
        a->setBoundw(float(bounds.width()));
        a->setBoundh(float(bounds.height()));
        return a;
    }

    std::unique_ptr<persistence::RecordEditor> recordEditor;
    FakeHost host;
    QGraphicsScene scene;
};

#pragma once

// A real overlay over a note's stores, with the selection's transform session once the note is open:
// the fixture of the tests that turn, move and zoom a selection and read back what was stored.

#include "NoteStoresFixture.h"
#include "annotations/AnnotationValues.h"
#include "overlay/FloatingView.h"
#include "transform/SelectionTransformSession.h"

#include <QGraphicsScene>

#include <optional>

class SelectionSessionFixture : public NoteStoresFixture {
public:
    void SetUp() override
    {
        NoteStoresFixture::SetUp();
        if (HasFatalFailure())
            return;
        view = std::make_unique<overlay::FloatingView>(scene, *manager);
    }
    void TearDown() override
    {
        settle();
        willCloseSession();
        session.reset();
        view.reset();
        NoteStoresFixture::TearDown();
    }

    std::shared_ptr<persistence::Annotation> add(const QString &type, const QRectF &bounds,
                                                 std::shared_ptr<persistence::AnnotationGroup> in = {})
    {
        auto a = manager->factories().createAnnotation(in ? in : group, *main(), false);
        a->setType(type);
        annotations::writeBounds(*a, bounds);
        return a;
    }
    // Saves what was added, opens the note in the overlay and starts the session on it.
    void open()
    {
        save(false);
        ASSERT_TRUE(view->openNote(note->objectID()));
        session = std::make_unique<transform::SelectionTransformSession>(*view, *manager);
        session->setOverlaySize({1000, 1000});
        didOpenSession();
    }
    static QString nameOf(const std::shared_ptr<persistence::Annotation> &a) { return a->recordName().value_or(QString()); }

    // Ends a gesture through `end` (the session's or a gesture's on it) and waits for its save.
    template <typename End>
    void endAndWaitThrough(End &&end)
    {
        std::optional<bool> saved;
        ASSERT_TRUE(end([&](const persistence::Result<void> &r) { saved = r.ok(); }));
        ASSERT_TRUE(test::spinUntil([&] { return saved.has_value(); }));
        EXPECT_TRUE(*saved);
        settle();
    }
    std::shared_ptr<persistence::Annotation> stored(const std::shared_ptr<persistence::Annotation> &a)
    {
        main()->refreshObject(a, false);
        return a;
    }

    QGraphicsScene scene;
    std::unique_ptr<overlay::FloatingView> view;
    std::unique_ptr<transform::SelectionTransformSession> session;

protected:
    // What a derived fixture builds on the session, and drops before it.
    virtual void didOpenSession() {}
    virtual void willCloseSession() {}
};

#pragma once

#include "CommunityScreensFixture.h"

#include <QTemporaryDir>

#include <memory>

namespace persistence {
class Note;
class PersistenceManager;
}

namespace communitytest {

// The community's service and a library of the test's own, with notes made in it as a user makes them.
class LibraryNoteFixture : public CommunityScreensFixture {
protected:
    void SetUp() override;

    // A notebook of the library on one blank letter page of paper, nothing on it yet (not saved).
    std::shared_ptr<persistence::Note> notebook();
    // A black stroke across the middle of the first page.
    void writeStroke(const std::shared_ptr<persistence::Note> &note);
    // Typed paragraphs at the top of the page.
    void type(const std::shared_ptr<persistence::Note> &note);

    QTemporaryDir m_stores;
    std::shared_ptr<persistence::PersistenceManager> m_manager;
};

}  // namespace communitytest

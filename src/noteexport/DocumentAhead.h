#pragma once

#include "platform/pdf/Document.h"
#include "platform/pdf/Result.h"

#include <functional>
#include <memory>

namespace noteexport {

// A document made on a worker of the shared work scheduler while the caller goes on with other work
// (the export assembles the note's pages while it reads the records). take() hands it over; when no
// worker has started making it by then, the caller makes it itself, so it never waits for a free worker
// (it may run on one). Dropping it unmade waits only for a worker that has already started.
class DocumentAhead {
public:
    explicit DocumentAhead(std::function<pdf::Result<pdf::Document>()> make);
    ~DocumentAhead();
    DocumentAhead(const DocumentAhead &) = delete;
    DocumentAhead &operator=(const DocumentAhead &) = delete;

    // The document, or the error making it gave. Once.
    pdf::Result<pdf::Document> take();

private:
    struct State;
    std::shared_ptr<State> m_state;
};

}  // namespace noteexport

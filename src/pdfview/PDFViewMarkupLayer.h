#pragma once

#include <QStringList>

#include <memory>

namespace store {
class ManagedObject;
enum class FetchedResultsChangeType;
}  // namespace store

namespace pdfview {

class IPDFView;

// The markup mirror of the PDF view (markup records shown on the pages) as the view calls it: a full
// rebuild when a document is attached, its results controller set up when a note is loaded and dropped
// at tear-down. The page text half of the view implements it; without one, the view shows no markup.
class PDFViewMarkupLayer {
public:
    virtual ~PDFViewMarkupLayer() = default;
    virtual void refreshMarkupAnnotations(IPDFView &view) = 0;
    virtual void setUpMarkupResultsController(IPDFView &view) = 0;
    virtual void tearDown(IPDFView &view) = 0;
};

}  // namespace pdfview

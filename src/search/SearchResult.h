#pragma once

#include "search/Snippets.h"
#include "platform/store/ObjectID.h"

#include <QDateTime>
#include <QList>
#include <QPointF>
#include <QString>

#include <memory>
#include <optional>

namespace search {

// The kind of a hit inside one document.
enum class SEARCHRESULTTYPE {
    content,  // in the text of a PDF page, or in a paragraph of a notebook
    textbox,  // in a text box annotation
};

// One hit inside a document, shared by the result list, the editor and the toolbar.
//
// What each kind carries:
//   page text       content  firstPageIdx, firstPagePt, lastPageIdx, lastPagePt; snippet around the hit
//   text box        textbox  firstPageIdx (page of the box's top-left corner), objectID; the box's text
//   paragraph       content  firstPageIdx = lastPageIdx (page the paragraph's cell meets), the points at
//                            the left and right end of the cell at its middle on that page, and the
//                            paragraph's record name with the hit's range in its text; the paragraph
struct SEARCHRESULT {
    QString searchText;
    std::optional<HighlightedText> attrString;
    std::optional<int> firstPageIdx;
    std::optional<QPointF> firstPagePt;
    std::optional<int> lastPageIdx;
    std::optional<QPointF> lastPagePt;
    SEARCHRESULTTYPE searchResultType = SEARCHRESULTTYPE::content;
    std::optional<store::ObjectID> objectID;
    // Notebook paragraph hits: which paragraph, and where in its text.
    QString paragraphRecordName;
    std::optional<TextMatch> textRange;
};

using SearchResults = QList<std::shared_ptr<const SEARCHRESULT>>;

// One row of the search across documents: one matching document.
struct SearchResultRow {
    HighlightedText title;
    HighlightedText snippet;  // empty when there is none
    int count = 0;            // hits counted by the rules of the document's kind
    QDateTime lastUpdate;
    store::ObjectID objectID;
    QString recordName;
    bool isNotebook = false;
    bool hasContentMatch = false;  // false when only the name matched
};

// "<count> Found", the first part of a row's detail.
QString foundCountText(int count);
// The date part of a row's detail: medium date, short time; empty without a date.
QString lastUpdateText(const QDateTime &lastUpdate, const QLocale &locale);

}  // namespace search

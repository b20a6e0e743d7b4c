#pragma once

#include "persistence/entities/AnnotationEntities.h"
#include "platform/pdf/Annotation.h"

#include <QString>

namespace annotations {

// The numbers by which records store a named action (`pdfActionName`): 1 NextPage, 2 PrevPage,
// 3 FirstPage, 4 LastPage, 5 GoBack, 6 GoForward, 7 GoToPage, 8 Find, 9 Print, 10 ZoomViewIn,
// 11 ZoomViewOut; 0 for any other name. namedActionName is the inverse ("" for 0 and unknown numbers).
int namedActionCode(const QString &name);
QString namedActionName(int code);

// What an action leaves on a record.
enum class ActionImport {
    Written,   // the action's attributes are on the record (or the action has none to write)
    NoAction,  // the annotation has no action
    Homeless,  // a go-to target page is known but the annotation belongs to no document
};

// A link's action: linkURL for a URI (none when empty), or linkPage and linkPoint (the destination
// point as a one-point list, in the target page's PDF space) for a go-to naming a page of the
// document. Go-tos without a page and other actions write nothing.
ActionImport importLinkAction(persistence::Annotation &record, const pdf::AnnotationAction &action,
                              bool belongsToDocument);
// A widget's action: as for links, plus actionType ("url", "goto", "resetForm", "named") and
// pdfActionName for named actions.
ActionImport importWidgetAction(persistence::Annotation &record, const pdf::AnnotationAction &action,
                                bool belongsToDocument);

}  // namespace annotations

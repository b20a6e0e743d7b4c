/*
 * Translates the action of a PDF link or form field into fields of an annotation record. Both
 * import functions switch on the action's kind and report whether there was no action, whether it
 * was dealt with, or whether a page target lacks a document to belong to. Form fields also get an
 * action type, and named actions are stored as a number from the table that namedActionCode and
 * namedActionName share.
 */
#include "annotations/pdf/ActionImport.h"

#include "values/PointListStrings.h"

#include <array>

namespace annotations {

namespace {

// The position in this table is the code stored in the record, so reordering or inserting entries
// changes what stored codes mean; new names belong at the end.
const std::array<QLatin1String, 12> kNamedActions = {
    QLatin1String(""),          QLatin1String("NextPage"),   QLatin1String("PrevPage"), QLatin1String("FirstPage"),
    QLatin1String("LastPage"),  QLatin1String("GoBack"),     QLatin1String("GoForward"), QLatin1String("GoToPage"),
    QLatin1String("Find"),      QLatin1String("Print"),      QLatin1String("ZoomViewIn"), QLatin1String("ZoomViewOut"),
};

// The caller must have checked that pageIndex is set, as it is dereferenced here without a test.
bool writeGoTo(persistence::Annotation &record, const pdf::AnnotationAction &action)
{
    record.setLinkPage(*action.pageIndex);
    record.setLinkPoint(values::pointListString({action.point}));
    return true;
}

}  // namespace

int namedActionCode(const QString &name)
{
    // Starts at 1 because 0 is the answer for a name not in the table. "PrevPage" gives 2; the
    // comparison is case-sensitive, so "prevpage" gives 0.
    for (size_t i = 1; i < kNamedActions.size(); ++i) {
        if (name == kNamedActions[i])
            return int(i);
    }
    return 0;
}

QString namedActionName(int code)
{
    // Code 0, negative codes and codes from 12 up give a null string.
    return code > 0 && size_t(code) < kNamedActions.size() ? QString(kNamedActions[size_t(code)]) : QString();
}

ActionImport importLinkAction(persistence::Annotation &record, const pdf::AnnotationAction &action,
                              bool belongsToDocument)
{
    using Kind = pdf::AnnotationAction::Kind;
    switch (action.kind) {
    case Kind::None:
        return ActionImport::NoAction;
    case Kind::URI:
        if (!action.uri.isEmpty())
            record.setLinkURL(action.uri);
        return ActionImport::Written;
    case Kind::GoTo:
        // Tested before the document, so a jump without a page is never Homeless; it counts as
        // Written although the record stays unchanged.
        if (!action.pageIndex)
            return ActionImport::Written;
        // Returns before anything is set, so the record holds no half-written target.
        if (!belongsToDocument)
            return ActionImport::Homeless;
        writeGoTo(record, action);
        return ActionImport::Written;
    // The kinds a link does not store also count as Written, with the record left as it was.
    default:
        return ActionImport::Written;
    }
}

ActionImport importWidgetAction(persistence::Annotation &record, const pdf::AnnotationAction &action,
                                bool belongsToDocument)
{
    using Kind = pdf::AnnotationAction::Kind;
    switch (action.kind) {
    case Kind::None:
        return ActionImport::NoAction;
    case Kind::URI:
        // An empty address leaves the record's link as it is, but the action type is still set to
        // "url".
        if (!action.uri.isEmpty())
            record.setLinkURL(action.uri);
        record.setActionType(QStringLiteral("url"));
        return ActionImport::Written;
    case Kind::GoTo:
        if (!action.pageIndex)
            return ActionImport::Written;
        if (!belongsToDocument)
            return ActionImport::Homeless;
        writeGoTo(record, action);
        record.setActionType(QStringLiteral("goto"));
        return ActionImport::Written;
    case Kind::ResetForm:
        record.setActionType(QStringLiteral("resetForm"));
        return ActionImport::Written;
    case Kind::Named:
        record.setActionType(QStringLiteral("named"));
        // An unknown name still makes the action "named", with code 0.
        record.setPdfActionName(namedActionCode(action.name));
        return ActionImport::Written;
    case Kind::Other:
        return ActionImport::Written;
    }
    // Reached only by a value that matches none of the cases, as the switch has no default.
    return ActionImport::Written;
}

}  // namespace annotations

/*
 * Decides which rows the builder sheet lists for a kind of item, and from them how large the sheet
 * is. Each list starts with the preview row, and formBuildRowHeight counts on that by giving row 0
 * its special height. formBuildContentSize therefore needs the whole list in its order, not a part
 * of it. The functions hold no state, so a caller has to ask again when the kind of a new choice
 * field changes.
 */
#include "forms/builder/BuilderRows.h"

namespace forms::builder {

// choiceKind matters only for a new choice field; for the other kinds, and for a stored choice
// field, it is ignored.
QStringList formBuildRows(IFormBuildOptions option, bool isAdding, std::optional<qint64> choiceKind)
{
    const QString preview = QStringLiteral("formbuildpreviewcell");
    // There is no default branch: a value without a case of its own ends at the last return and
    // gets the preview alone.
    switch (option) {
    // The comb row is listed whatever the limit is. BuilderSheetModel::combEnabled tells whether
    // it can be used, so a changed limit does not change the list.
    case IFormBuildOptions::textInputBox:
        return {preview,
                QStringLiteral("formbuildtextboxstyle"),
                QStringLiteral("formbuildfontcell"),
                QStringLiteral("formbuildsizecell"),
                QStringLiteral("formbuildcolorcell"),
                QStringLiteral("formbuildalignmentcell"),
                QStringLiteral("formbuildlimitcountcell"),
                QStringLiteral("formbuildhascombcell"),
                QStringLiteral("formbuildnamecell")};
    // The URL row likewise stays in the list for every action, and BuilderSheetModel::urlEnabled
    // tells whether it can be used.
    case IFormBuildOptions::button:
        return {preview,
                QStringLiteral("formbuildbuttonboxstyle"),
                QStringLiteral("formbuildfontcell"),
                QStringLiteral("formbuildsizecell"),
                QStringLiteral("formbuildcolorcell"),
                QStringLiteral("formbuildalignmentcell"),
                QStringLiteral("formbuildbuttonactioncell"),
                QStringLiteral("formbuildurlcell"),
                QStringLiteral("formbuildnamecell")};
    case IFormBuildOptions::checkbox:
        return {preview,
                QStringLiteral("formbuildcolorcell"),
                QStringLiteral("formbuildnamecell"),
                QStringLiteral("formbuildsizecell"),
                QStringLiteral("formbuildcolorcell"),
                QStringLiteral("formbuildlocationoftextcell")};
    // The choices row must be here, since BuilderSheetModel::canCommit refuses a radio group that
    // has no choices.
    case IFormBuildOptions::radio:
        return {preview,
                QStringLiteral("formbuildtextboxstyle"),
                QStringLiteral("formbuildchoicescell"),
                QStringLiteral("formbuildsizecell"),
                QStringLiteral("formbuildcolorcell"),
                QStringLiteral("formbuildlocationoftextcell")};
    case IFormBuildOptions::choicesgroup:
        // A stored choice field has no "formbuildtextboxstyle" row, and its list is the same
        // whatever its kind.
        if (!isAdding)
            return {preview, QStringLiteral("formbuildnamecell"), QStringLiteral("formbuildchoicescell"),
                    QStringLiteral("formbuildfontcell"), QStringLiteral("formbuildsizecell")};
        // A missing kind is tested first, which also makes it valid to read *choiceKind in the
        // return below.
        if (!choiceKind || *choiceKind == 0)
            return {preview, QStringLiteral("formbuildtextboxstyle"), QStringLiteral("formbuilddatestylecell"),
                    QStringLiteral("formbuildfontcell"), QStringLiteral("formbuildsizecell")};
        // Number and Custom lists differ only in their fourth row: the range for 1, the list of
        // choices for any other value.
        return {preview,
                QStringLiteral("formbuildtextboxstyle"),
                QStringLiteral("formbuildnamecell"),
                *choiceKind == 1 ? QStringLiteral("formbuildchoicerangecell") : QStringLiteral("formbuildchoicescell"),
                QStringLiteral("formbuildfontcell"),
                QStringLiteral("formbuildsizecell")};
    case IFormBuildOptions::customstamp:
        return {preview, QStringLiteral("formbuildnamecell"), QStringLiteral("formbuildcolorcell"),
                QStringLiteral("formbuildstampalignmentcell")};
    case IFormBuildOptions::watermark:
        return {preview,
                QStringLiteral("formbuildnamecell"),
                QStringLiteral("formbuildsizecell"),
                QStringLiteral("formbuildcolorcell"),
                QStringLiteral("formbuildwatermarkalignmentcell"),
                QStringLiteral("formbuildwatermarkaddtocell"),
                QStringLiteral("formbuildwatermarkanglecell")};
    }
    return {preview};
}

double formBuildRowHeight(const QString &identifier, int row)
{
    // The position is tested before the identifier, so the first row is 100 high whatever it is
    // called.
    if (row == 0)
        return 100;
    if (identifier == QLatin1String("formbuildstampalignmentcell"))
        return 66;
    return 44;
}

QSizeF formBuildContentSize(const QStringList &rows)
{
    // A text box has nine rows and comes to 100 + 8 × 44 = 452; a stamp comes to 100 + 44 + 44 +
    // 66 = 254. An empty list gives 0.
    double height = 0;
    for (int i = 0; i < rows.size(); ++i)
        height += formBuildRowHeight(rows[i], i);
    return QSizeF(390, height);
}

}  // namespace forms::builder

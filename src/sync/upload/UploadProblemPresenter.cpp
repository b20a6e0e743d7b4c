/*
 * Builds the wording of two alerts, one for records set aside and one for undone edits, from
 * nothing but the list passed in.
 */
#include "sync/upload/UploadProblemPresenter.h"

namespace cloudsync {

QString setAsideAlertTitle()
{
    return QStringLiteral("Some changes could not be synced");
}

QString setAsideAlertMessage(const QList<SetAsideRecord> &records)
{
    // Exactly one record takes the singular; an empty list falls to the plural and reads "0 items
    // were refused".
    const bool one = records.size() == 1;
    QString message = one ? QStringLiteral("1 item was refused by the sync service and kept on this computer; "
                                           "everything else was synced. It is sent again when you change it or "
                                           "at the next start.")
                          : QStringLiteral("%1 items were refused by the sync service and kept on this computer; "
                                           "everything else was synced. They are sent again when you change them "
                                           "or at the next start.")
                                .arg(records.size());
    // However many records there are, only the first one's reason is quoted. The list is checked
    // before first(), which needs an element. The reason is appended after the count was filled
    // in, so a "%1" inside it stays as it is.
    if (!records.isEmpty() && !records.first().reason.isEmpty())
        message += QStringLiteral("\n\nThe service said: %1").arg(records.first().reason);
    return message;
}

QString undoneAlertTitle()
{
    return QStringLiteral("Some changes were undone");
}

QString undoneAlertMessage(const QList<SetAsideRecord> &records)
{
    // No reason is quoted here; two records give "2 changes to items shared with you were
    // refused".
    return records.size() == 1 ? QStringLiteral("1 change to an item shared with you was refused: you may only read it. "
                                                "It is back as its owner has it.")
                               : QStringLiteral("%1 changes to items shared with you were refused: you may only read them. "
                                                "They are back as their owner has them.")
                                     .arg(records.size());
}

}  // namespace cloudsync

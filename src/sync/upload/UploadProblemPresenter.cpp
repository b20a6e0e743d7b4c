#include "sync/upload/UploadProblemPresenter.h"

namespace cloudsync {

QString setAsideAlertTitle()
{
    return QStringLiteral("Some changes could not be synced");
}

QString setAsideAlertMessage(const QList<SetAsideRecord> &records)
{
    const QString count = records.size() == 1 ? QStringLiteral("1 item was")
                                              : QStringLiteral("%1 items were").arg(records.size());
    QString message = QStringLiteral("%1 refused by the sync service and kept on this computer; everything "
                                     "else was synced. They are sent again when you change them or at the "
                                     "next start.")
                          .arg(count);
    if (!records.isEmpty() && !records.first().reason.isEmpty())
        message += QStringLiteral("\n\nThe service said: %1").arg(records.first().reason);
    return message;
}

}  // namespace cloudsync

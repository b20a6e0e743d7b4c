#pragma once

#include "sync/upload/UploadResult.h"

namespace cloudsync {

// What the upload needs of the window to tell the user that records were set aside: the service refused
// them every time, they are kept on this machine, the rest went on. Called on the main thread, once per
// upload that set records aside (records set aside before are not told again). Implemented by the main
// window.
class UploadProblemPresenter {
public:
    virtual ~UploadProblemPresenter() = default;
    virtual void showRecordsSetAside(const QString &title, const QString &message,
                                     const QList<SetAsideRecord> &records) = 0;
};

// The alert's words for records set aside.
QString setAsideAlertTitle();
QString setAsideAlertMessage(const QList<SetAsideRecord> &records);
// The alert's words for changes of items shared read-only, refused and replaced by the owner's version.
QString undoneAlertTitle();
QString undoneAlertMessage(const QList<SetAsideRecord> &records);

}  // namespace cloudsync

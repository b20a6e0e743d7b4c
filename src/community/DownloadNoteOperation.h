#pragma once

#include "platform/cloud/CloudOperation.h"

#include <atomic>
#include <functional>

namespace community {

// Downloads a published note: the note and every record of its tree, page after page until the
// service's cursor runs out, with each asset's bytes checked into a file of `assetFolder`. Then the
// caller's save writes them into the library (as new objects of its own, the record mapping's
// download mode), and only after that save has succeeded does the service count the download and
// the operation complete. A note that arrives in part is never saved and never reported downloaded.
// The files the assets were downloaded into are removed once the operation ends (after its
// completion block): the save is what reads them. A cancelled download removes them on the network
// thread once a save it was running has returned, and then calls its completion block with
// OperationCancelled and no records (also when cancelled before it started, or during a save that
// succeeded: its count no longer goes out). The completion block runs once in every case.
class DownloadNoteOperation : public cloud::CloudOperation {
public:
    // Saves the records (the note first); an error text when they could not be saved.
    using Save = std::function<std::optional<QString>(const QList<cloud::Record> &records)>;

    DownloadNoteOperation(std::shared_ptr<cloud::ServiceTransport> transport, QString noteRecordName, QString assetFolder, Save save);

    int pageSize = 200;  // records per request (1 to 400)

    // After the save: the records saved and the error. Runs on the network thread.
    std::function<void(const QList<cloud::Record> &records, const std::optional<cloud::CloudError> &)> downloadCompletionBlock;

    QList<cloud::Record> records() const;

protected:
    void begin() override;
    void afterCancel() override;

private:
    void fetchPage(const QString &cursor);
    void downloadAssetsFrom(qsizetype index);
    void saveAndCount();
    void finish(const std::optional<cloud::CloudError> &error);
    // Calls the completion block, the first time only.
    void complete(const QList<cloud::Record> &records, const std::optional<cloud::CloudError> &error);

    QString m_noteRecordName;
    QString m_assetFolder;
    Save m_save;
    QString m_countKey;
    mutable std::mutex m_recordsMutex;
    QList<cloud::Record> m_records;  // Guarded by `m_recordsMutex` once the operation ends.
    std::atomic<bool> m_completed{false};
};

}  // namespace community

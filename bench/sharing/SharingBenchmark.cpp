// scripts/bench sharing: an owner and a participant on the record service on loopback. Prints
// "NAME: ours=… ref=… ratio=…" (see README.md).
//   share_folder  a folder of 50 notes of 10 pages, from "Share" until the participant has every page
//                 | curl uploading and downloading the same page bytes on the same service
#include "SyncedInstallation.h"
#include "Timing.h"
#include "persistence/entities/DocumentEntities.h"
#include "persistence/entities/LibraryEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/credentials/MemorySecretStore.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "sync/CloudKitManager.h"
#include "sync/RecordServiceAccount.h"
#include "sync/session/ShareSession.h"
#include "sync/session/SyncSession.h"
#include "sync/upload/CloudKitPackager.h"
#include "sync/upload/UploadPipeline.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <chrono>
#include <cstdio>
#include <functional>

using namespace std::chrono_literals;

namespace {

// Together these make 500 pages of at least 12,000 bytes, about 6 MB for the folder.
constexpr int kNotes = 50;
constexpr int kPagesPerNote = 10;
constexpr int kPageBytes = 12000;

using benchsync::waitFor;

// A note's ten pages as the library keeps them: single-page encodings packed into one slice.
QByteArray noteSlice(int note)
{
    QByteArray slice;
    for (int page = 0; page < kPagesPerNote; ++page) {
        // The note and page numbers in the first line make each page's bytes differ, since
        // everything after it is hashed from what came before.
        QByteArray bytes = "%PDF-1.4 note " + QByteArray::number(note) + " page " + QByteArray::number(page) + '\n';
        // Each turn adds 64 hex digits, so a page ends a little over the limit: a first line of 23
        // bytes grows by 188 turns to 12,055. The result is the same in every run.
        while (bytes.size() < kPageBytes)
            bytes += QCryptographicHash::hash(bytes.right(64), QCryptographicHash::Sha256).toHex();
        slice += bytes;
    }
    return slice;
}

// One account's installation, with its share session, and the folder of notes it shares.
struct Machine : benchsync::SyncedInstallation {
    // Set in the constructor so that it already holds when main calls open().
    Machine() { withShares = true; }

    // The folder of notes, each with its slice of pages; the folder's record name.
    QString makeFolder(const QList<QByteArray> &slices)
    {
        QString name;
        write([&](store::ManagedObjectContext &context) {
            auto &factories = persistence->factories();
            // The folder is assigned to the shared store, and its folder group is asked for in
            // that same store. holdsAll() looks for the slices in the shared store too, on the
            // participant's side.
            auto folder = factories.createFolder(nullptr, QStringLiteral("Shared bench"), context, false, QStringLiteral("folder"), 1, 2);
            (void)context.assignObject(folder, persistence->sharedPersistentStore());
            name = *folder->recordName();
            for (int i = 0; i < slices.size(); ++i) {
                auto note = factories.createNote(factories.availableFolderGroup(folder, context, false, persistence->sharedPersistentStore()),
                                                 context, false);
                note->setName(QStringLiteral("Note %1").arg(i + 1));
                note->setSnpagescount(kPagesPerNote);
                auto slice = factories.createPDFSlice(factories.availablePDFSliceGroup(note, context, false, false), context, false);
                slice->setData(slices[i]);
                // holdsAll() adds these counts up, so they must agree with the pages that
                // noteSlice() packs into the data.
                slice->setPagecount(kPagesPerNote);
                slice->setOrder(0);
            }
        });
        return name;
    }

    // Whether this store holds every page: all the slices, with all their bytes.
    bool holdsAll(qsizetype bytes, int pageCount)
    {
        int pages = 0;
        qsizetype held = 0;
        // Each look reads through a context of its own, so nothing held from an earlier look can
        // stand in for what the store has now.
        auto context = store::ManagedObjectContext::create(store::ManagedObjectContext::ConcurrencyType::PrivateQueue,
                                                           persistence->coordinator().shared_from_this());
        context->performAndWait([&] {
            const auto found = persistence::fetchObjects(QStringLiteral("PDFSlice"), {}, *context, persistence->sharedPersistentStore());
            for (const auto &object : found) {
                auto slice = std::dynamic_pointer_cast<persistence::PDFSlice>(object);
                // A slice whose data is absent or empty does not count yet, even if its page count
                // is already there.
                if (slice && slice->data() && !slice->data()->isEmpty()) {
                    pages += slice->pagecount().value_or(0);
                    held += slice->data()->size();
                }
            }
        });
        // Both totals must match exactly. For the whole folder that is 500 pages and the summed
        // size of all slices, so a slice with only part of its bytes keeps the answer false.
        return pages == pageCount && held == bytes;
    }
};

// Turns a call that answers through a callback into one that returns the answer. The callback
// fills the optional while waitFor() waits up to 120 seconds; an empty result means that no answer
// came in time, which callers must tell apart from an answer carrying an error.
template <class Answer> std::optional<Answer> await(const std::function<void(std::function<void(Answer)>)> &ask)
{
    std::optional<Answer> answer;
    ask([&](Answer given) { answer = std::move(given); });
    waitFor([&] { return answer.has_value(); }, 120s);
    return answer;
}

// Carries both callback arguments as one value, because await() takes a single answer.
struct ShareAnswer {
    std::optional<cloud::Share> share;
    QString error;
};
struct TokenAnswer {
    QString token;
    QString error;
};

// "Share" until the participant has every page; milliseconds, or a negative number with the reason.
double shareFolder(Machine &owner, Machine &participant, const QList<QByteArray> &slices, QString &why)
{
    // Made before the timer starts, so filling the folder is not part of the figure.
    const QString folder = owner.makeFolder(slices);
    QElapsedTimer timer;
    timer.start();
    const auto made = await<ShareAnswer>([&](auto done) {
        // The inner callback keeps its own copy of done, since it may run after the outer lambda
        // has returned.
        owner.shares->shareRecordAfterUpload(folder, [done](const std::optional<cloud::Share> &share, const QString &error) { done({share, error}); });
    });
    if (!made || !made->share) {
        why = QStringLiteral("sharing failed: ") + (made ? made->error : QStringLiteral("no answer"));
        return -1;
    }
    // This and the later times all count from the start, so a single step is the difference of
    // two: shared at 900 and invited at 950 means that the invitation took 50 ms.
    const double madeAt = double(timer.nsecsElapsed()) / 1e6;
    const auto invited = await<TokenAnswer>([&](auto done) {
        // The participant's user name addresses the invitation, and the token that comes back is
        // what the participant accepts with below.
        owner.shares->invite(made->share->shareName, participant.account->userName(), cloud::SharePermission::ReadWrite,
                             [done](const QString &token, const QString &error) { done({token, error}); });
    });
    const double sharedAt = double(timer.nsecsElapsed()) / 1e6;
    if (!invited || !invited->error.isEmpty()) {
        why = QStringLiteral("the invitation failed: ") + (invited ? invited->error : QStringLiteral("no answer"));
        return -1;
    }
    const auto accepted = await<ShareAnswer>([&](auto done) {
        participant.shares->accept(invited->token,
                                   [done](const std::optional<cloud::Share> &share, const QString &error) { done({share, error}); });
    });
    if (!accepted || !accepted->error.isEmpty()) {
        why = QStringLiteral("accepting failed: ") + (accepted ? accepted->error : QStringLiteral("no answer"));
        return -1;
    }
    const double acceptedAt = double(timer.nsecsElapsed()) / 1e6;
    // The participant's total is compared with this sum, taken from the same slices that the owner
    // stored.
    qsizetype bytes = 0;
    for (const QByteArray &slice : slices)
        bytes += slice.size();
    // Looked at every 20 ms: reading 6 MB of pages at each turn would slow the sync it waits for.
    QElapsedTimer looked;
    looked.start();
    // The condition is false without reading the store until 20 ms have passed since the last
    // look, and the clock restarts before each look.
    if (!waitFor([&] {
            if (looked.elapsed() < 20)
                return false;
            looked.restart();
            return participant.holdsAll(bytes, kNotes * kPagesPerNote);
        }, 120s)) {
        why = QStringLiteral("the participant does not have every page");
        return -1;
    }
    const double total = double(timer.nsecsElapsed()) / 1e6;
    std::printf("share_folder: shared (after the upload) %.0f ms, invited %.0f ms, accepted %.0f ms, every page at %.0f ms\n", madeAt,
                sharedAt, acceptedAt, total);
    return total;
}

// The reference: the same page bytes put as assets with one curl and got back with another, each
// over one connection.
double curlRoundTrip(quint16 port, const QString &token, const QList<QByteArray> &slices, const QString &folder)
{
    // The empty Expect header stops curl from asking for permission before it sends a body, which
    // would add a wait to the uploads.
    QStringList put{QStringLiteral("-sS"), QStringLiteral("-H"), QStringLiteral("Expect:"), QStringLiteral("-H"),
                    QStringLiteral("Authorization: Bearer ") + token};
    QStringList get{QStringLiteral("-sS"), QStringLiteral("-H"), QStringLiteral("Authorization: Bearer ") + token};
    const QByteArray salt = QUuid::createUuid().toByteArray();
    for (int i = 0; i < slices.size(); ++i) {
        // Assets are addressed by the SHA-256 of their bytes, so the salt, new for each call,
        // changes every address as well.
        const QByteArray bytes = slices[i] + salt;  // new assets each run: nothing is already there
        const QString file = folder + QStringLiteral("/slice%1").arg(i);
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
        out.close();
        const QString url = QStringLiteral("http://127.0.0.1:%1/v1/assets/%2")
                                .arg(port)
                                .arg(QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
        // Each file is paired with its own address and its own discarded output. All transfers go
        // into one argument list, so that a single curl process can keep its connection open
        // between them.
        put << QStringLiteral("-o") << QStringLiteral("/dev/null") << QStringLiteral("-T") << file << url;
        get << QStringLiteral("-o") << QStringLiteral("/dev/null") << url;
    }
    // Only the two curl processes are timed; writing the files and hashing them is already done.
    return benchtiming::millis([&] {
        // The uploads must finish first, because the second process fetches what the first one
        // stored.
        for (const QStringList &arguments : {put, get}) {
            QProcess curl;
            curl.start(QStringLiteral("curl"), arguments);
            curl.waitForFinished(120000);
        }
    });
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchsync::BenchService service;
    if (!service.start("sharing"))
        return 1;
    // Ten hex digits that differ in each run, so the account names do not repeat those of an
    // earlier run.
    const QString suffix = QUuid::createUuid().toString(QUuid::Id128).left(10);
    Machine owner;
    Machine participant;
    // The participant is opened only if the owner was, since the test stops at the first failure.
    if (!owner.open(QStringLiteral("owner"), service.port(), QStringLiteral("owner") + suffix, true) ||
        !participant.open(QStringLiteral("participant"), service.port(), QStringLiteral("participant") + suffix, true)) {
        std::fprintf(stderr, "bench sharing: an account did not sign in and sync\n");
        return 1;
    }
    QList<QByteArray> slices;
    for (int note = 0; note < kNotes; ++note)
        slices << noteSlice(note);

    QString why;
    const double ours = shareFolder(owner, participant, slices, why);
    if (ours < 0) {
        std::fprintf(stderr, "bench sharing: %s\n", qPrintable(why));
        return 1;
    }

    // The reference signs up an account of its own, apart from the two that share the folder.
    rsharness::HttpClient http(service.port());
    const QString token = rsharness::signUp(http, QStringLiteral("curl") + suffix);
    QTemporaryDir files;
    std::vector<double> refs;
    // The runs reuse the same file names in this folder, each overwriting the last. The reference
    // is the median of three runs, while the sharing above is timed once.
    for (int run = 0; run < 3; ++run)
        refs.push_back(curlRoundTrip(service.port(), token, slices, files.path()));
    const double ref = benchtiming::median(refs);
    std::printf("share_folder: ours=%.0fms ref=%.0fms ratio=%.2f\n", ours, ref, ours / ref);
    std::fflush(stdout);
    return 0;
}

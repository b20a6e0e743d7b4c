/*
 * Reads one user's profile together with the viewer's follow of that user, and sends the changes:
 * follow, unfollow, the viewer's own profile, and an account's status. load() starts two requests
 * at once and m_waiting counts what is pending; the changing methods refuse to start while it is
 * above 0. A change that succeeds ends in load(), so the fields come from the service and are not
 * worked out here. Callbacks return to the main thread and drop their answer if load() has raised
 * m_generation since. Failures are left as text in m_problem.
 */
#include "community/screens/CommunityProfile.h"

#include "community/CommunityNames.h"
#include "community/CommunityQueries.h"
#include "community/CommunityRequestOperation.h"
#include "community/screens/CommunitySignIn.h"
#include "community/screens/MainThreadHop.h"
#include "community/screens/NoteShowing.h"
#include "community/screens/ProfilePhoto.h"
#include "community/screens/ServiceProblem.h"
#include "platform/cloud/FetchRecordsOperation.h"
#include "platform/cloud/QueryOperation.h"
#include "platform/cloud/RecordCoding.h"
#include "platform/cloud/UploadAssetsOperation.h"
#include "platform/foundation/OperationQueue.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QUuid>

namespace community::screens {

CommunityProfile::CommunityProfile(std::shared_ptr<cloud::ServiceTransport> transport, foundation::OperationQueue &queue,
                                   QString viewerUserRecordName, QObject *parent)
    : QObject(parent), m_transport(std::move(transport)), m_queue(queue), m_viewer(std::move(viewerUserRecordName)),
      m_alive(std::make_shared<int>(0))
{
}

CommunityProfile::~CommunityProfile() = default;

// An empty followStatus means that no follow record was found. A declined request may be made
// again, while one that is pending or granted may not.
bool CommunityProfile::canFollow() const
{
    return m_loaded && !isOwnProfile() && m_problem.isEmpty() &&
           (!m_fields.followStatus || *m_fields.followStatus == kDeclined) && m_waiting == 0;
}

void CommunityProfile::load(const QString &userRecordName)
{
    // From here on, answers to an earlier load or change are stale, even for the same user.
    const quint64 generation = ++m_generation;
    // Another user starts from empty fields. For the same user the old values stay on view until
    // the new ones arrive, so a refresh does not blank the page.
    if (m_fields.userRecordName != userRecordName) {
        m_fields = Fields{};
        m_fields.userRecordName = userRecordName;
        m_loaded = false;
    }
    m_problem.clear();
    // Assigned, not added: operations of an older generation return before they count down, so
    // their share must not be carried over. Each current answer to the two requests below calls
    // done() exactly once.
    m_waiting = 2;
    const std::weak_ptr<int> alive = m_alive;

    auto fetch = std::make_shared<cloud::FetchRecordsOperation>(m_transport, cloud::DatabaseScope::Public,
                                                                QList<cloud::RecordID>{{userRecordName, cloud::RecordZoneID::defaultZone()}});
    fetch->desiredKeys = {QStringLiteral("snusername"), QStringLiteral("snfirstname"), QStringLiteral("snlastname"),
                          QStringLiteral("snbio"), QStringLiteral("snstatus"), QStringLiteral("snispublic"),
                          QStringLiteral("snnotescount"), QStringLiteral("snfollowerscount"), QStringLiteral("snfollowingscount"),
                          QStringLiteral("snphoto")};
    fetch->assetDownloadFolder = m_assets.path();
    fetch->fetchRecordsCompletionBlock = [this, alive, generation](const QList<cloud::Record> &records, const std::optional<cloud::CloudError> &error) {
        // The photo is decoded here, off the main thread, within its bound.
        const QImage photo = records.isEmpty() ? QImage() : decodeProfilePhoto(recordAssetBytes(records.first(), QStringLiteral("snphoto")));
        // Must follow the decoding above, which reads the downloaded file; from then on the image
        // in memory is all that is needed.
        if (!records.isEmpty())
            removeDownloadedAsset(records.first(), QStringLiteral("snphoto"));
        onMainThread(alive, [this, generation, records, photo, error] {
            if (generation != m_generation)
                return;
            // One record was asked for, so an empty list under a PartialFailure means this user
            // could not be read and gets the text about being gone. Other errors give the
            // service's reason.
            if (records.isEmpty() || (error && error->code != cloud::ErrorCode::PartialFailure)) {
                if (error && error->code != cloud::ErrorCode::PartialFailure)
                    report(*error);
                else
                    m_problem = tr("This user is no longer in the community.");
                done();
                return;
            }
            const cloud::Record &profile = records.first();
            // Suspended (-1) and deleted (-2) users are shown to administrators only.
            m_fields.status = int(recordInteger(profile, QStringLiteral("snstatus")));
            // Leaves before m_loaded is set, so on a first load the follow and save methods stay
            // closed for a user who is not shown.
            if (m_fields.status != 0 && !m_showsInactive) {
                m_problem = tr("This user is no longer in the community.");
                done();
                return;
            }
            m_fields.userName = recordText(profile, QStringLiteral("snusername"));
            m_fields.firstName = recordText(profile, QStringLiteral("snfirstname"));
            m_fields.lastName = recordText(profile, QStringLiteral("snlastname"));
            // The trim removes the joining space when a name is missing: "Ada" with no last name
            // gives "Ada", and two empty names give an empty string.
            m_fields.fullName = (m_fields.firstName + u' ' + m_fields.lastName).trimmed();
            m_fields.bio = recordText(profile, QStringLiteral("snbio"));
            m_fields.notesCount = recordInteger(profile, QStringLiteral("snnotescount"));
            m_fields.followersCount = recordInteger(profile, QStringLiteral("snfollowerscount"));
            m_fields.followingsCount = recordInteger(profile, QStringLiteral("snfollowingscount"));
            // A profile without the field counts as public; only a stored 0 makes it private.
            m_fields.isPublic = !profile.contains(QStringLiteral("snispublic")) || recordInteger(profile, QStringLiteral("snispublic")) != 0;
            m_fields.photo = photo;
            // Set only when a record was read and accepted. It stays true through later reloads of
            // the same user.
            m_loaded = true;
            done();
        });
    };
    m_queue.addOperation(fetch);

    // Shared by the two blocks below: one fills the list as records arrive, the other reads it
    // when the query is complete.
    auto records = std::make_shared<QList<cloud::Record>>();
    auto query = std::make_shared<cloud::QueryOperation>(m_transport, cloud::DatabaseScope::Public, queries::followOf(m_viewer, userRecordName));
    query->resultsLimit = 1;
    query->recordFetchedBlock = [records](const cloud::Record &record) { records->append(record); };
    query->queryCompletionBlock = [this, alive, generation, records](const std::optional<QString> &, const std::optional<cloud::CloudError> &error) {
        onMainThread(alive, [this, generation, records, error] {
            if (generation != m_generation)
                return;
            // After an error followStatus keeps its earlier value; only a query that succeeded
            // with no record clears it.
            if (error)
                report(*error);
            else if (records->isEmpty())
                m_fields.followStatus.reset();
            else
                m_fields.followStatus = int(recordInteger(records->first(), QStringLiteral("snstatus")));
            done();
        });
    };
    m_queue.addOperation(query);
    // Sent with both requests pending, so a listener can show that the profile is busy.
    emit changed();
}

void CommunityProfile::follow()
{
    if (!canFollow())
        return;
    changeFollow(operations::kFollow);
}

void CommunityProfile::unfollow()
{
    // An empty followStatus compares unequal to kFollowing, so having no follow at all is refused
    // here along with a pending or declined one.
    if (!m_loaded || isOwnProfile() || m_waiting > 0 || m_fields.followStatus != kFollowing)
        return;
    changeFollow(operations::kUnfollow);
}

// Shared by follow() and unfollow(), which make the checks; this method tests nothing itself and
// only the operation's name differs.
void CommunityProfile::changeFollow(const char *operationName)
{
    ++m_waiting;
    const quint64 generation = m_generation;
    const std::weak_ptr<int> alive = m_alive;
    auto operation = std::make_shared<CommunityRequestOperation>(m_transport, QLatin1String(operationName),
                                                                 QJsonObject{{QStringLiteral("userRecordName"), m_fields.userRecordName}});
    operation->completionBlock = [this, alive, generation](const QJsonObject &answer, const std::optional<cloud::CloudError> &error) {
        onMainThread(alive, [this, generation, answer, error] {
            if (generation != m_generation)
                return;
            // Taken back before either outcome: on failure nothing else would lower it, and on
            // success load() sets its own count.
            --m_waiting;
            if (error) {
                report(*error);
                emit changed();
                return;
            }
            // The status passed on is the one in the answer. m_fields still holds the old follow
            // state at this moment; the load() that follows replaces it.
            emit followed(m_fields.userRecordName, answer.value(QStringLiteral("status")).toInt());
            // The counts moved on the service: read them, and the follow's state, as it holds them now.
            load(m_fields.userRecordName);
        });
    };
    m_queue.addOperation(operation);
    emit changed();
}

// The photo has three cases: no value leaves it out of the request, a null image sends JSON null,
// and a real image is uploaded and named in the request.
void CommunityProfile::saveOwnProfile(const QString &userName, const QString &firstName, const QString &lastName, const QString &bio,
                                      bool isPublic, const std::optional<QImage> &photo)
{
    if (!m_loaded || !isOwnProfile() || m_waiting > 0)
        return;
    // Normalised before the check, so " Ada.B " is tested and sent as "ada.b".
    const QString name = userName.trimmed().toLower();
    // Returns before m_waiting is raised, as the photo's failure does further down, so a refused
    // input leaves the profile free for another try.
    if (!CommunitySignIn::isValidUserName(name)) {
        m_problem = tr("A user name has 3 to 32 letters a–z, digits, dots or underscores.");
        emit changed();
        return;
    }
    // Longer texts are cut without a message, after trimming, so spaces at the start do not use up
    // the length: 64 for each name and 500 for the bio, in UTF-16 units.
    QJsonObject body{{QStringLiteral("userName"), name},
                     {QStringLiteral("firstName"), firstName.trimmed().left(64)},
                     {QStringLiteral("lastName"), lastName.trimmed().left(64)},
                     {QStringLiteral("bio"), bio.trimmed().left(500)},
                     {QStringLiteral("isPublic"), isPublic}};
    // A new photo goes up first, as an asset the profile then names; the save waits for it.
    std::shared_ptr<cloud::UploadAssetsOperation> upload;
    // Tested before the general case, since an optional that holds a null image also counts as
    // having a value.
    if (photo && photo->isNull()) {
        body.insert(QStringLiteral("photo"), QJsonValue::Null);
    } else if (photo) {
        const QByteArray jpeg = profilePhotoJpeg(aspectFilledPhoto(*photo));
        // A new name for every save, so a file that an earlier upload may still be reading is not
        // overwritten.
        const QString path = m_assets.filePath(QStringLiteral("photo-") + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".jpg"));
        QFile file(path);
        // write() may store fewer bytes than given, so its result is compared with the full size;
        // a truncated picture would not match the size and hash below.
        if (jpeg.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size()) {
            m_problem = tr("The photo could not be prepared.");
            emit changed();
            return;
        }
        // Closing flushes QFile's buffer. The upload gets only the path, and without this it could
        // find an incomplete file.
        file.close();
        // Size and hash are taken from the bytes in memory, the same ones just written.
        const cloud::Asset asset{path, QString::fromLatin1(QCryptographicHash::hash(jpeg, QCryptographicHash::Sha256).toHex()), jpeg.size()};
        body.insert(QStringLiteral("photo"), cloud::valueToJson(cloud::RecordScalar{asset}));
        upload = std::make_shared<cloud::UploadAssetsOperation>(m_transport, QList<cloud::Asset>{asset});
    }
    m_problem.clear();
    ++m_waiting;
    const quint64 generation = m_generation;
    const std::weak_ptr<int> alive = m_alive;
    auto operation = std::make_shared<CommunityRequestOperation>(m_transport, QLatin1String(operations::kSaveProfile), body);
    // Capturing upload keeps that operation alive until its error can be read here; it is null
    // when no new photo was given.
    operation->completionBlock = [this, alive, generation, upload](const QJsonObject &, const std::optional<cloud::CloudError> &error) {
        // The upload's own reason is the one to tell when the photo did not go up.
        std::optional<cloud::CloudError> reason = error;
        // The upload's general error comes first, then the reason of its failed asset; if it has
        // neither, the save's own error stands.
        if (error && upload) {
            if (upload->error())
                reason = upload->error();
            else if (!upload->failed().isEmpty())
                reason = upload->failed().begin().value();
        }
        onMainThread(alive, [this, generation, reason] {
            if (generation != m_generation)
                return;
            --m_waiting;
            if (reason) {
                // A ConstraintViolation is told as a taken user name; any other code gets the
                // general text for service problems.
                m_problem = reason->code == cloud::ErrorCode::ConstraintViolation ? tr("This user name is taken. Please choose another.")
                                                                                  : serviceProblemText(*reason);
                emit changed();
                return;
            }
            // Comes before saved(), so listeners of that signal find the profile busy again and
            // the fields not yet renewed.
            load(m_fields.userRecordName);
            emit saved();
        });
    };
    if (upload) {
        // The dependency is set before either operation is queued, so the queue never sees the
        // save without it.
        operation->addDependency(upload);
        m_queue.addOperation(upload);
    }
    m_queue.addOperation(operation);
    emit changed();
}

// Takes 0 for active, -1 for suspended and -2 for deleted. The viewer's own account is refused,
// and whether the viewer may do this is not tested here.
void CommunityProfile::saveUserStatus(int status)
{
    if (!m_loaded || isOwnProfile() || m_waiting > 0)
        return;
    m_problem.clear();
    ++m_waiting;
    const quint64 generation = m_generation;
    const std::weak_ptr<int> alive = m_alive;
    auto operation = std::make_shared<CommunityRequestOperation>(
        m_transport, QLatin1String(operations::kUserStatus),
        QJsonObject{{QStringLiteral("userRecordName"), m_fields.userRecordName}, {QStringLiteral("status"), status}});
    operation->completionBlock = [this, alive, generation](const QJsonObject &answer, const std::optional<cloud::CloudError> &error) {
        onMainThread(alive, [this, generation, answer, error] {
            if (generation != m_generation)
                return;
            --m_waiting;
            if (error) {
                report(*error);
                emit changed();
                return;
            }
            // Sent while m_fields.status is still the old one; listeners should use the status
            // passed, which is the service's answer.
            emit statusChanged(m_fields.userRecordName, answer.value(QStringLiteral("status")).toInt());
            load(m_fields.userRecordName);
        });
    };
    m_queue.addOperation(operation);
    emit changed();
}

// Sends the loaded names and bio back unchanged with the new flag. Before a load there is nothing
// to send back, and saveOwnProfile() then returns without a request.
void CommunityProfile::savePublic(bool isPublic)
{
    saveOwnProfile(m_fields.userName, m_fields.firstName, m_fields.lastName, m_fields.bio, isPublic);
}

// Only stores the text; the caller must emit changed(), itself or through done().
void CommunityProfile::report(const cloud::CloudError &error)
{
    m_problem = serviceProblemText(error);
}

// Ends one of the two requests of load(). The first call still leaves m_waiting at 1, so listeners
// hear of a half-read profile before the complete one.
void CommunityProfile::done()
{
    --m_waiting;
    emit changed();
}

}  // namespace community::screens

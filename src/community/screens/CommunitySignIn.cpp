/*
 * Leads from an account session to a signed-in community profile in a chain of asynchronous steps:
 * `me` is asked, the own profile is fetched or created, its fields go to the secret store, and
 * `becomeSignedIn` ends the chain. `checkCredentialState` enters it with a remembered user,
 * `continueWithAccount` without one, and `createProfile` picks it up from `NeedsProfile`. These
 * entry steps raise `m_generation` and the later ones carry its value along, so an answer is
 * dropped once a newer step has begun. State changes go through `setState`, which announces them,
 * so the other members must be set before it is called.
 */
#include "community/screens/CommunitySignIn.h"

#include "community/CommunityNames.h"
#include "community/CommunityRequestOperation.h"
#include "community/screens/CommunityAccount.h"
#include "community/screens/MainThreadHop.h"
#include "community/screens/NoteShowing.h"
#include "community/screens/ProfilePhoto.h"
#include "community/screens/ServiceProblem.h"
#include "platform/cloud/FetchRecordsOperation.h"
#include "platform/foundation/OperationQueue.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace community::screens {

namespace {

QString text(const char *source)
{
    return QCoreApplication::translate("community", source);
}

// What `me` says of the session's account.
struct Me {
    QString viewer;  // its profile's record name, as the service names it
    bool hasProfile = false;
    int status = 0;
    bool isAdmin = false;
};

// A field missing from the answer reads as an empty string, false or 0, so an answer without
// `hasProfile` counts as an account with no profile.
Me meFrom(const QJsonObject &answer)
{
    return Me{answer.value(QStringLiteral("userRecordName")).toString(),
              answer.value(QStringLiteral("hasProfile")).toBool(), answer.value(QStringLiteral("status")).toInt(),
              answer.value(QStringLiteral("isAdmin")).toBool()};
}

}  // namespace

CommunitySignIn::CommunitySignIn(std::shared_ptr<cloud::ServiceTransport> transport, CommunityAccount *account,
                                 credentials::SecretStore &secrets, QObject *parent)
    : QObject(parent), m_transport(std::move(transport)), m_queue(std::make_unique<foundation::OperationQueue>()),
      m_account(account), m_identity(secrets), m_alive(std::make_shared<int>(0))
{
    // One request at a time, so they run in the order of the steps that queued them. The queue
    // belongs to this object, which lets the destructor cancel and wait without touching anyone
    // else's requests.
    m_queue->setMaxConcurrentOperationCount(1);
}

CommunitySignIn::~CommunitySignIn()
{
    m_alive.reset();
    m_queue->cancelAllOperations();
    // A running fetch may still write to the folder of `m_assets`. That member is declared after
    // `m_queue` and so is destroyed before it; waiting here keeps the folder in place until the
    // requests have ended.
    m_queue->waitUntilAllOperationsAreFinished();
}

bool CommunitySignIn::isValidUserName(const QString &userName)
{
    // The anchored pattern has to match the whole name: "ann.b_2" passes, while "an" is too short
    // and "Ann" has a capital.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(u"[a-z0-9._]{3,32}"));
    return pattern.match(userName).hasMatch();
}

bool CommunitySignIn::accountHasSession() const
{
    // The account may be null, which counts as having no session.
    return m_account && m_account->hasSession();
}

QString CommunitySignIn::accountUserName() const
{
    return accountHasSession() ? m_account->userName() : QString();
}

void CommunitySignIn::checkCredentialState()
{
    // Raising the generation makes the answers of any step still under way stale. It is compared
    // twice below, after the store was read and after the service answered, as a sign-out may come
    // in between either.
    const quint64 generation = ++m_generation;
    const std::weak_ptr<int> alive = m_alive;
    m_identity.readUserIdentifier([this, alive, generation](const QString &remembered) {
        if (alive.expired() || generation != m_generation)
            return;
        // Nobody remembered, or no session to ask with: signed out, and the remembered user is kept for
        // when the account is back.
        if (remembered.isEmpty() || !accountHasSession()) {
            setState(State::SignedOut);
            return;
        }
        setState(State::Checking);
        auto me = std::make_shared<CommunityRequestOperation>(m_transport, QLatin1String(operations::kMe), QJsonObject{});
        me->completionBlock = [this, alive, generation, remembered](const QJsonObject &answer, const std::optional<cloud::CloudError> &error) {
            onMainThread(alive, [this, generation, remembered, answer, error] {
                if (generation != m_generation)
                    return;
                if (error) {
                    // The service away is no reason to forget anyone: the remembered user goes on, and
                    // the service checks every request of the session itself.
                    if (isServiceAway(*error))
                        becomeSignedIn(remembered);
                    else
                        fail(serviceProblemText(*error));
                    return;
                }
                const Me me = meFrom(answer);
                if (me.viewer != remembered || !me.hasProfile) {
                    // Another account's session, or a profile that is gone: forget the remembered user.
                    m_identity.remove({});
                    setState(State::SignedOut);
                    return;
                }
                // The remembered user is not removed here, so a later check can sign in again once
                // the status has changed.
                if (me.status == -1 || me.status == -2) {
                    fail(text(me.status == -1 ? kAccountSuspendedText : kAccountDeletedText));
                    return;
                }
                // The right is only ever taken from an answer to `me`. Signing in while the
                // service is away leaves it as it was, false in a new object.
                m_isAdmin = me.isAdmin;
                readOwnProfile(me.viewer, true, remembered);
            });
        };
        m_queue->addOperation(me);
    });
}

void CommunitySignIn::signIn(const QString &userName, const QString &password)
{
    authenticate(userName, password, false);
}

void CommunitySignIn::signUp(const QString &userName, const QString &password)
{
    authenticate(userName, password, true);
}

void CommunitySignIn::authenticate(const QString &userName, const QString &password, bool newAccount)
{
    // While a step is under way a second call does nothing and emits nothing, so a double click
    // starts one sign-in.
    if (!m_account || isBusy())
        return;
    const quint64 generation = ++m_generation;
    const std::weak_ptr<int> alive = m_alive;
    m_problem.clear();
    setState(State::Checking);
    // The account answers with a problem text, and an empty one means success.
    // `continueWithAccount` then starts a generation of its own.
    auto answered = [this, alive, generation](const QString &problem) {
        if (alive.expired() || generation != m_generation)
            return;
        if (!problem.isEmpty())
            fail(problem);
        else
            continueWithAccount();
    };
    if (newAccount)
        m_account->signUp(userName, password, std::move(answered));
    else
        m_account->signIn(userName, password, std::move(answered));
}

void CommunitySignIn::continueWithAccount()
{
    if (!accountHasSession()) {
        fail(text("Sign in to your account first."));
        return;
    }
    const quint64 generation = ++m_generation;
    const std::weak_ptr<int> alive = m_alive;
    m_problem.clear();
    setState(State::Checking);
    auto me = std::make_shared<CommunityRequestOperation>(m_transport, QLatin1String(operations::kMe), QJsonObject{});
    me->completionBlock = [this, alive, generation](const QJsonObject &answer, const std::optional<cloud::CloudError> &error) {
        onMainThread(alive, [this, generation, answer, error] {
            if (generation != m_generation)
                return;
            // The service being away is a failure here, unlike in `checkCredentialState`: there is
            // no remembered user to go on with.
            if (error) {
                fail(serviceProblemText(*error));
                return;
            }
            const Me me = meFrom(answer);
            // Asked before the status, which says something only of a profile that exists.
            // `NeedsProfile` is the one state in which `createProfile` accepts a call.
            if (!me.hasProfile)
                setState(State::NeedsProfile);
            else if (me.status == -1 || me.status == -2)
                fail(text(me.status == -1 ? kAccountSuspendedText : kAccountDeletedText));
            else {
                m_isAdmin = me.isAdmin;
                readOwnProfile(me.viewer, false, QString());
            }
        });
    };
    m_queue->addOperation(me);
}

void CommunitySignIn::createProfile(const QString &userName, const QString &firstName, const QString &lastName)
{
    if (m_state != State::NeedsProfile)
        return;
    // Brought to the allowed form before the check, so " Ann.B " is accepted and saved as "ann.b".
    const QString name = userName.trimmed().toLower();
    if (!isValidUserName(name)) {
        // Stays in `NeedsProfile`, not the default `SignedOut`, so that the user can correct the
        // name and call again.
        fail(text("A user name has 3 to 32 letters a–z, digits, dots or underscores."), State::NeedsProfile);
        return;
    }
    const quint64 generation = ++m_generation;
    const std::weak_ptr<int> alive = m_alive;
    m_problem.clear();
    setState(State::Checking);
    CommunityIdentity::Fields fields;
    fields.userName = name;
    // Longer names are cut without a message: of 70 UTF-16 units the first 64 are kept, both in
    // the request and in what is remembered.
    fields.firstName = firstName.trimmed().left(64);
    fields.lastName = lastName.trimmed().left(64);
    auto save = std::make_shared<CommunityRequestOperation>(
        m_transport, QLatin1String(operations::kSaveProfile),
        QJsonObject{{QStringLiteral("userName"), fields.userName},
                    {QStringLiteral("firstName"), fields.firstName},
                    {QStringLiteral("lastName"), fields.lastName},
                    {QStringLiteral("bio"), QString()}});
    // The fields are captured as sent and remembered from that copy, so no second read is needed;
    // only the record name comes from the answer.
    save->completionBlock = [this, alive, generation, fields](const QJsonObject &answer, const std::optional<cloud::CloudError> &error) {
        onMainThread(alive, [this, generation, fields, answer, error] {
            if (generation != m_generation)
                return;
            if (error) {
                // A violated constraint is taken to mean that the user name is in use; other
                // errors get the general text. Both lead back to `NeedsProfile`.
                fail(error->code == cloud::ErrorCode::ConstraintViolation ? text("This user name is taken. Please choose another.")
                                                                            : serviceProblemText(*error),
                     State::NeedsProfile);
                return;
            }
            rememberProfile(answer.value(QStringLiteral("userRecordName")).toString(), fields);
        });
    };
    m_queue->addOperation(save);
}

// Fetches the profile as part of the caller's step: the generation is read, not raised, so
// whatever outdates the caller outdates this too. `fromCheck` says that a known user may go on
// without the record, and `remembered` is used only then.
void CommunitySignIn::readOwnProfile(const QString &viewer, bool fromCheck, const QString &remembered)
{
    const quint64 generation = m_generation;
    const std::weak_ptr<int> alive = m_alive;
    auto fetch = std::make_shared<cloud::FetchRecordsOperation>(m_transport, cloud::DatabaseScope::Public,
                                                                QList<cloud::RecordID>{{viewer, cloud::RecordZoneID::defaultZone()}});
    fetch->desiredKeys = {QStringLiteral("snusername"), QStringLiteral("snfirstname"), QStringLiteral("snlastname"), QStringLiteral("snbio"),
                          QStringLiteral("snphoto")};
    fetch->assetDownloadFolder = m_assets.path();
    fetch->fetchRecordsCompletionBlock = [this, alive, generation, viewer, fromCheck, remembered](const QList<cloud::Record> &records,
                                                                                                 const std::optional<cloud::CloudError> &error) {
        // The photo is read here, off the main thread, and its downloaded file removed.
        QImage photo;
        if (!records.isEmpty()) {
            photo = decodeProfilePhoto(recordAssetBytes(records.first(), QStringLiteral("snphoto")));
            // Comes after the decoding, which needs the bytes of this file.
            removeDownloadedAsset(records.first(), QStringLiteral("snphoto"));
        }
        onMainThread(alive, [this, generation, viewer, fromCheck, remembered, records, photo, error] {
            if (generation != m_generation)
                return;
            if (records.isEmpty()) {
                // For a remembered user, an empty answer without an error or a service that is
                // away still ends signed in, with the remembered fields untouched. Any other
                // error, or a first sign-in without a record, fails.
                if (fromCheck && (!error || isServiceAway(*error)))
                    becomeSignedIn(remembered);
                else
                    fail(error ? serviceProblemText(*error) : text("Your community profile could not be read."));
                return;
            }
            const cloud::Record &profile = records.first();
            CommunityIdentity::Fields fields;
            fields.userName = recordText(profile, QStringLiteral("snusername"));
            fields.firstName = recordText(profile, QStringLiteral("snfirstname"));
            fields.lastName = recordText(profile, QStringLiteral("snlastname"));
            fields.bio = recordText(profile, QStringLiteral("snbio"));
            // Kept as the secret store keeps a photo: the JPEG as Base64.
            fields.photo = QString::fromLatin1(profilePhotoJpeg(photo).toBase64());
            // Set before `rememberProfile`, so the photo is already in place when `signedIn` is
            // emitted.
            m_photo = photo;
            rememberProfile(viewer, fields);
            emit ownProfileChanged();
        });
    };
    m_queue->addOperation(fetch);
}

void CommunitySignIn::rememberProfile(const QString &viewer, const CommunityIdentity::Fields &profile)
{
    CommunityIdentity::Fields fields = profile;
    // The profile's record name is stored as the identifier that `checkCredentialState` later
    // compares with the answer to `me`.
    fields.userIdentifier = viewer;
    const quint64 generation = m_generation;
    const std::weak_ptr<int> alive = m_alive;
    m_identity.save(fields, [this, alive, generation, viewer](bool ok) {
        if (alive.expired() || generation != m_generation)
            return;
        // Has to come before the warning below, because it clears `m_problem`. It has also emitted
        // `changed` by then, so the signal is sent once more to make the warning seen.
        becomeSignedIn(viewer);
        // Signed in for this run all the same; the next start asks again.
        if (!ok)
            m_problem = text("Your sign-in could not be kept in the keyring; you will be asked again next time.");
        emit changed();
    });
}

void CommunitySignIn::becomeSignedIn(const QString &viewer)
{
    // Viewer and problem are set before `setState`, as listeners of `changed` read them at once.
    // `signedIn` is emitted again after each refresh, not just at the first sign-in.
    m_viewer = viewer;
    m_problem.clear();
    setState(State::SignedIn);
    emit signedIn(m_viewer);
}

void CommunitySignIn::refreshRemembered()
{
    // The state stays `SignedIn` during the read, so `isBusy` remains false. The viewer is passed
    // as the remembered user too, which keeps the user signed in when the service is away.
    if (m_state == State::SignedIn)
        readOwnProfile(m_viewer, true, m_viewer);
}

void CommunitySignIn::signOut()
{
    // Comes first so that an answer still on its way, such as that of a running sign-in, cannot
    // sign the user in again.
    ++m_generation;
    const bool wasSignedIn = m_state == State::SignedIn;
    m_viewer.clear();
    m_isAdmin = false;
    m_photo = QImage();
    m_problem.clear();
    m_identity.remove({});
    setState(State::SignedOut);
    // Leaving `Checking` or `NeedsProfile` emits just `changed`, since nobody was signed in.
    if (wasSignedIn)
        emit signedOut();
}

void CommunitySignIn::fail(const QString &problem, State state)
{
    m_problem = problem;
    setState(state);
}

void CommunitySignIn::setState(State state)
{
    m_state = state;
    // Emitted even when the state stays the same: a refused user name goes from `NeedsProfile` to
    // `NeedsProfile`, and this signal is what brings the new problem text to the screen.
    emit changed();
}

}  // namespace community::screens

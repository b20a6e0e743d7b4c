/*
 * Builds the users strip from several independent public queries whose answers arrive in no fixed
 * order. A reload raises a generation number, lays out the items it already knows and starts the
 * look-ups; each answer compares its generation with the current one before it touches the lists.
 * A counter of outstanding answers falls to zero when the reload has settled, and `changed` is
 * emitted as parts arrive. All state is touched on the main thread, and a liveness token keeps
 * late answers from reaching a destroyed strip. The count of follow requests runs beside this,
 * outside both the generation and the counter.
 */
#include "community/screens/UserStrip.h"

#include "community/CommunityQueries.h"
#include "community/screens/FirstPageThumbnail.h"
#include "community/screens/MainThreadHop.h"
#include "community/screens/NoteShowing.h"
#include "community/screens/PublishedThumbnail.h"
#include "community/screens/UserNames.h"
#include "platform/cloud/QueryOperation.h"
#include "platform/foundation/OperationQueue.h"

#include <QCoreApplication>

#include <algorithm>

namespace community::screens {

namespace {

QString stripText(const char *source)
{
    return QCoreApplication::translate("community", source);
}

// Runs one query and hands its records to `done` on the main thread (an empty list after a failure,
// `answered` false: the strip shows what it has).
void runQuery(const std::shared_ptr<cloud::ServiceTransport> &transport, foundation::OperationQueue &queue, const cloud::Query &query,
              int limit, const QStringList &keys, const std::weak_ptr<int> &alive,
              std::function<void(const QList<cloud::Record> &, bool answered)> done)
{
    // The list is shared because both blocks below need it and outlive this call: one fills it,
    // the other hands it on.
    auto records = std::make_shared<QList<cloud::Record>>();
    auto operation = std::make_shared<cloud::QueryOperation>(transport, cloud::DatabaseScope::Public, query);
    operation->resultsLimit = limit;
    operation->desiredKeys = keys;
    operation->recordFetchedBlock = [records](const cloud::Record &record) { records->append(record); };
    operation->queryCompletionBlock = [alive, records, done](const std::optional<QString> &, const std::optional<cloud::CloudError> &error) {
        // Records that came before an error are dropped, so the receiver sees either the full
        // answer or an empty list, never a partial one.
        onMainThread(alive, [records, done, error] { done(error ? QList<cloud::Record>{} : *records, !error); });
    };
    queue.addOperation(operation);
}

}  // namespace

// The queue is kept as a reference and must outlive the strip. `m_alive` is handed to callbacks as
// a weak pointer; its value means nothing, only whether it still exists.
UserStrip::UserStrip(std::shared_ptr<cloud::ServiceTransport> transport, foundation::OperationQueue &queue, QString viewerUserRecordName,
                     QObject *parent)
    : QObject(parent), m_transport(std::move(transport)), m_queue(queue), m_viewer(std::move(viewerUserRecordName)),
      m_alive(std::make_shared<int>(0))
{
}

// Destroying `m_alive` expires the weak pointers held by pending callbacks, which is what makes
// their captured `this` usable without cancelling the operations.
UserStrip::~UserStrip() = default;

// Before the first reload there is no "Your Shares" item, so the photo is only stored and the
// reload puts it in. A profile read later replaces it, even with a null photo.
void UserStrip::setOwnPhoto(const QImage &photo)
{
    m_ownPhoto = photo;
    for (UserPageItem &item : m_users)
        if (item.kind == UserPageItem::Kind::OwnShares)
            item.avatar = photo;
    emit changed();
}

// Indexes run through the users first and then the editors' choices. With 5 users and 5 choices,
// index 7 becomes 2 in the second list, and index 10 becomes 5, which is past its end and gives
// null. The pointer leads into the strip's own lists, so it must not be kept across a reload or an
// answer.
const UserPageItem *UserStrip::itemAt(int index) const
{
    if (index < 0)
        return nullptr;
    if (index < m_users.size())
        return &m_users[index];
    index -= int(m_users.size());
    return index < m_editorsChoice.size() ? &m_editorsChoice[index] : nullptr;
}

// Home carries the viewer's record name like "Your Shares" does, so it has to be told apart by its
// kind. An index out of range gives an empty string too.
QString UserStrip::recordNameToOpen(int index) const
{
    const UserPageItem *item = itemAt(index);
    return !item || item->kind == UserPageItem::Kind::Home ? QString() : item->recordName;
}

void UserStrip::reloadUsers()
{
    // From here on, answers to earlier reloads no longer match and are dropped, so they cannot
    // lower the counter that is set anew below.
    const quint64 generation = ++m_generation;
    // The followed users and the pictures of the last reload stay until the new answers arrive, so the
    // strip does not flicker.
    QList<UserPageItem> followed;
    for (const UserPageItem &item : m_users)
        if (item.kind == UserPageItem::Kind::Followed)
            followed.append(item);
    QImage ownIcon;
    for (const UserPageItem &item : m_users)
        if (item.kind == UserPageItem::Kind::OwnShares)
            ownIcon = item.icon;
    m_users = {UserPageItem{UserPageItem::Kind::Home, m_viewer, stripText("Home"), {}, {}, {}},
               UserPageItem{UserPageItem::Kind::OwnShares, m_viewer, stripText("Your Shares"), ownIcon, m_ownPhoto, m_ownUserName}};
    m_users.append(followed);
    // The editors' choices of the last reload stay until the new ones arrive.
    m_waiting = 4;
    emit changed();
    fetchOwnCard(generation);
    fetchNewestNoteIcon(generation, m_viewer);
    fetchFollowed(generation);
    fetchEditorsChoice(generation);
    refreshRequestsCount();
}

// Every counted look-up must end here exactly once on each of its paths, or the strip never
// settles. With two followed users found, the counter goes from 4 up by 2 for their notes, and six
// calls bring it back to 0.
void UserStrip::done(quint64 generation)
{
    if (generation != m_generation)
        return;
    --m_waiting;
    emit changed();
}

void UserStrip::fetchOwnCard(quint64 generation)
{
    fetchUserCards(m_transport, m_queue, {m_viewer}, m_assets.path(), m_alive, [this, generation](const QHash<QString, UserCard> &cards) {
        if (generation != m_generation)
            return;
        if (const auto card = cards.constFind(m_viewer); card != cards.constEnd()) {
            m_ownUserName = card->userName;
            m_ownPhoto = card->photo;
            for (UserPageItem &item : m_users)
                if (item.kind == UserPageItem::Kind::OwnShares) {
                    item.avatar = m_ownPhoto;
                    item.userName = m_ownUserName;
                }
        }
        // Reached also when the profile was not found: the old name and photo then stay, but the
        // look-up still counts as answered. It also emits the `changed` for the edits above.
        done(generation);
    });
}

void UserStrip::fetchFollowed(quint64 generation)
{
    runQuery(m_transport, m_queue, queries::followingsOf(m_viewer), kMostFollowed, {QStringLiteral("snsecond_userid")}, m_alive,
             [this, generation](const QList<cloud::Record> &follows, bool) {
                 if (generation != m_generation)
                     return;
                 QStringList followed;
                 for (const cloud::Record &follow : follows)
                     followed.append(recordText(follow, QStringLiteral("snsecond_userid")));
                 // Follows without a user are removed so that the check for an empty list below is
                 // exact: fetchUserCards would skip them and, with none left, would not call back.
                 followed.removeAll(QString());
                 // The followed items are about to be erased and built again, so their pictures
                 // are saved by user. Someone newly followed has no entry and starts with a null
                 // picture.
                 QHash<QString, QImage> icons;
                 for (const UserPageItem &item : m_users)
                     if (item.kind == UserPageItem::Kind::Followed)
                         icons.insert(item.recordName, item.icon);
                 m_users.erase(std::remove_if(m_users.begin(), m_users.end(),
                                              [](const UserPageItem &item) { return item.kind == UserPageItem::Kind::Followed; }),
                               m_users.end());
                 if (followed.isEmpty()) {
                     done(generation);
                     return;
                 }
                 fetchUserCards(m_transport, m_queue, followed, m_assets.path(), m_alive,
                                [this, generation, followed, icons](const QHash<QString, UserCard> &cards) {
                                    if (generation != m_generation)
                                        return;
                                    // In the order of the follows; a profile that cannot be read is left out.
                                    for (const QString &user : followed) {
                                        const auto card = cards.constFind(user);
                                        if (card == cards.constEnd())
                                            continue;
                                        m_users.append({UserPageItem::Kind::Followed, user, card->userName, icons.value(user), card->photo, card->userName});
                                        // Raised before the `done` that ends this look-up, so the
                                        // counter cannot touch zero while these notes are still
                                        // being fetched.
                                        ++m_waiting;
                                        fetchNewestNoteIcon(generation, user);
                                    }
                                    done(generation);
                                });
             });
}

// Serves the viewer's own notes as well as those of followed users. The caller must already have
// counted this look-up in `m_waiting`.
void UserStrip::fetchNewestNoteIcon(quint64 generation, const QString &userRecordName)
{
    runQuery(m_transport, m_queue, queries::notesOf(userRecordName), 1, {QStringLiteral("snnotename"), QLatin1String(kThumbnailKey)}, m_alive,
             [this, generation, userRecordName](const QList<cloud::Record> &notes, bool) {
                 if (generation != m_generation)
                     return;
                 if (notes.isEmpty()) {
                     // Without a shared note the item keeps its placeholder.
                     done(generation);
                     return;
                 }
                 fetchIcon(generation, notes.first(), [this, userRecordName](const QImage &icon) {
                     // The item is looked up again by user when the picture arrives, since the
                     // list may have been rebuilt meanwhile. Home shares the viewer's record name
                     // and is left out so that it keeps its own look.
                     for (UserPageItem &item : m_users)
                         if (item.recordName == userRecordName && item.kind != UserPageItem::Kind::Home)
                             item.icon = icon;
                 });
                 // Only the query is counted. A picture that must be drawn from slices may come
                 // after this and announces itself through `changed`.
                 done(generation);
             });
}

// `apply` may run before this returns, when the record brings its own picture, or later on the
// main thread, so the item it fills must already be in place. It is not called when no picture can
// be had.
void UserStrip::fetchIcon(quint64 generation, const cloud::Record &note, std::function<void(const QImage &)> apply)
{
    // The picture the note was published with; one published without (or with bytes that are no
    // picture) has its first page drawn from its slices.
    if (const QImage published = publishedThumbnailOf(note, kIconWidth); !published.isNull()) {
        apply(published);
        emit changed();
        return;
    }
    const std::weak_ptr<int> alive = m_alive;
    fetchPageThumbnail(m_transport, m_queue, note.recordID().recordName, 0, m_assets.path(), kIconWidth,
                       [this, alive, generation, apply](const QImage &image, const std::optional<cloud::CloudError> &) {
                           // The thumbnail's callback touches no member itself; the generation is
                           // compared only after the hop, where `m_generation` may be read.
                           onMainThread(alive, [this, generation, apply, image] {
                               // A picture of an older reload is dropped; a failed look-up keeps the placeholder.
                               if (generation != m_generation || image.isNull())
                                   return;
                               apply(image);
                               emit changed();
                           });
                       });
}

void UserStrip::fetchEditorsChoice(quint64 generation)
{
    runQuery(m_transport, m_queue, queries::editorsChoice(), kMostEditorsChoices,
             {QStringLiteral("snoriginaluser"), QStringLiteral("snnotename"), QLatin1String(kThumbnailKey)},
             m_alive, [this, generation](const QList<cloud::Record> &notes, bool) {
                 if (generation != m_generation)
                     return;
                 QList<UserPageItem> items;
                 QStringList authors;
                 QList<cloud::Record> chosen;
                 for (const cloud::Record &note : notes) {
                     const QString author = recordText(note, QStringLiteral("snoriginaluser"));
                     if (author.isEmpty())
                         continue;
                     // `items`, `authors` and `chosen` grow together, so position i means the same
                     // note in each. A note skipped for its missing author leaves no gap.
                     items.append({UserPageItem::Kind::EditorsChoice, author, QString(), {}, {}, {}});
                     authors.append(author);
                     chosen.append(note);
                 }
                 // Stored before the pictures are requested, because fetchIcon can apply one at
                 // once and its callback writes into this list by index.
                 m_editorsChoice = items;
                 if (items.isEmpty()) {
                     done(generation);
                     return;
                 }
                 for (int i = 0; i < chosen.size(); ++i)
                     fetchIcon(generation, chosen[i], [this, i](const QImage &icon) {
                         if (i < m_editorsChoice.size())
                             m_editorsChoice[i].icon = icon;
                     });
                 fetchUserCards(m_transport, m_queue, authors, m_assets.path(), m_alive, [this, generation](const QHash<QString, UserCard> &cards) {
                     if (generation != m_generation)
                         return;
                     // Matched by author rather than by position: two choices by the same author
                     // share one fetched profile, and both are filled from it.
                     for (UserPageItem &item : m_editorsChoice) {
                         const auto card = cards.constFind(item.recordName);
                         if (card == cards.constEnd())
                             continue;
                         item.title = card->userName;
                         item.userName = card->userName;
                         item.avatar = card->photo;
                     }
                     done(generation);
                 });
             });
}

void UserStrip::refreshRequestsCount()
{
    // The limit caps the count: with 130 requests waiting, at most 100 are reported.
    runQuery(m_transport, m_queue, queries::pendingRequestsFor(m_viewer), 100, {QStringLiteral("snstatus")}, m_alive,
             [this](const QList<cloud::Record> &requests, bool answered) {
                 // None keeps "not known" apart from a true count of 0.
                 m_requestsCount = answered ? std::optional<int>(int(requests.size())) : std::nullopt;
                 emit requestsCountChanged();
             });
}

}  // namespace community::screens

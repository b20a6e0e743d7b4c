/*
 * Keeps the comments of one note for a screen, reading them page by page and sending new ones
 * through the operation queue. Answers are brought to the main thread, where all the state is
 * changed, and each change is announced by a signal. load raises a generation number that the
 * pages and writer cards carry with them, so answers for an earlier load are dropped. A comment
 * that was taken starts a new load if its note is still shown.
 */
#include "community/screens/CommunityComments.h"

#include "community/CommunityNames.h"
#include "community/CommunityQueries.h"
#include "community/CommunityRequestOperation.h"
#include "community/screens/MainThreadHop.h"
#include "community/screens/NoteShowing.h"
#include "community/screens/ServiceProblem.h"
#include "community/screens/UserNames.h"
#include "platform/cloud/QueryOperation.h"
#include "platform/foundation/OperationQueue.h"

#include <QCoreApplication>

namespace community::screens {

// Requests hold only a weak pointer to m_alive, which expires with this object, so onMainThread
// can tell when an answer has come too late.
CommunityComments::CommunityComments(std::shared_ptr<cloud::ServiceTransport> transport, foundation::OperationQueue &queue, QObject *parent)
    : QObject(parent), m_transport(std::move(transport)), m_queue(queue), m_alive(std::make_shared<int>(0))
{
}

CommunityComments::~CommunityComments() = default;

bool CommunityComments::canSend(const QString &text)
{
    // Trimming serves only the blank test. The length is that of the text as typed, outer spaces
    // included: 10,000 UTF-16 units pass, 10,001 do not.
    return !text.trimmed().isEmpty() && text.size() <= kMaximumLength;
}

void CommunityComments::load(const QString &noteRecordName)
{
    const quint64 generation = ++m_generation;
    // Loading the same note again keeps its comments on show until the first new page arrives, and
    // keeps the draft and count. Another note starts empty.
    if (noteRecordName != m_note) {
        m_note = noteRecordName;
        m_comments.clear();
        m_count = -1;
        m_draft.clear();
    }
    m_problem.clear();
    fetchPage(generation, std::nullopt);
    emit changed();
}

void CommunityComments::fetchPage(quint64 generation, const std::optional<QString> &cursor)
{
    ++m_waiting;
    const std::weak_ptr<int> alive = m_alive;
    auto records = std::make_shared<QList<cloud::Record>>();
    auto query = std::make_shared<cloud::QueryOperation>(m_transport, cloud::DatabaseScope::Public, queries::commentsOn(m_note), cursor);
    query->resultsLimit = kPageSize;
    // Records gather in a list owned by this one query, so m_comments is not touched until the
    // main thread takes the page over.
    query->recordFetchedBlock = [records](const cloud::Record &record) { records->append(record); };
    query->queryCompletionBlock = [this, alive, generation, records, first = !cursor](const std::optional<QString> &next,
                                                                                     const std::optional<cloud::CloudError> &error) {
        onMainThread(alive, [this, generation, records, error, first, next] {
                // Counted down before the generation test, since a dropped answer was counted as
                // well; after it, isBusy would stay true for good.
                --m_waiting;
                if (generation != m_generation)
                    return;
                if (error) {
                    m_problem = serviceProblemText(*error);
                    emit changed();
                    return;
                }
                // The first page replaces what was shown; the ones after it add to it, oldest first.
                if (first)
                    m_comments.clear();
                // The comments are shown at once without names. The writers' cards are asked for
                // in one go per page, each writer once, and filled in when they come.
                QStringList writers;
                for (const cloud::Record &record : *records) {
                    m_comments.append({record.recordID().recordName, recordText(record, QStringLiteral("snuserid")), {},
                                       recordText(record, QStringLiteral("sncomment")), record.created().timestamp, {}});
                    writers << m_comments.last().userRecordName;
                }
                writers.removeDuplicates();
                fetchUserCards(m_transport, m_queue, writers, m_assets.path(), m_alive, [this, generation](const QHash<QString, UserCard> &cards) {
                    if (generation != m_generation)
                        return;
                    // Goes over all comments by record name rather than by position, as further
                    // pages may have been added or the list replaced since the cards were
                    // requested.
                    for (Comment &comment : m_comments) {
                        const auto card = cards.constFind(comment.userRecordName);
                        if (card == cards.constEnd())
                            continue;
                        comment.userName = card->userName;
                        comment.photo = card->photo;
                    }
                    emit changed();
                });
                // Every page of a long discussion is read, one after another.
                if (next)
                    fetchPage(generation, next);
                emit changed();
            });
    };
    m_queue.addOperation(query);
}

bool CommunityComments::send(const QString &text)
{
    if (m_note.isEmpty() || !canSend(text))
        return false;
    // Kept before sending, so the text survives a failure. Returning true means only that the
    // request was queued; the outcome comes with changed().
    m_draft = text;
    ++m_waiting;
    const std::weak_ptr<int> alive = m_alive;
    // The user may open another note before the answer comes, so the answer is matched against the
    // note it was sent for.
    const QString note = m_note;
    auto operation = std::make_shared<CommunityRequestOperation>(
        m_transport, QLatin1String(operations::kComment), QJsonObject{{QStringLiteral("noteRecordName"), note}, {QStringLiteral("text"), text}});
    operation->completionBlock = [this, alive, note, text](const QJsonObject &answer, const std::optional<cloud::CloudError> &error) {
        onMainThread(alive, [this, note, text, answer, error] {
                --m_waiting;
                if (error) {
                    // The text stays in the draft for another try.
                    m_problem = serviceProblemText(*error);
                    emit changed();
                    return;
                }
                m_problem.clear();
                // The draft may hold a newer text by now, and that one must not be lost.
                if (m_draft == text)
                    m_draft.clear();
                m_count = answer.value(QStringLiteral("commentsCount")).toInteger(-1);
                emit commentsCountChanged(note, m_count);
                // Reading the note again brings in the new comment as the service stored it, along
                // with any others written meanwhile.
                if (note == m_note)
                    load(note);
                else
                    emit changed();
            });
    };
    m_queue.addOperation(operation);
    emit changed();
    return true;
}

}  // namespace community::screens

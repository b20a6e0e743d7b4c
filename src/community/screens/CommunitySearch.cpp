/*
 * Sends up to three queries for a text, one each for notes, users and tags, and gathers the
 * answers into the result lists. A changed text goes to `run`, which empties the lists and starts
 * the requests; each completion is posted to the application object's thread, where its records
 * are kept and `finished` counts it off. `m_generation` ties an answer to the run that asked for
 * it, and `m_alive` to the life of this object. When the service is away, `m_retry` runs the same
 * text again.
 */
#include "community/screens/CommunitySearch.h"

#include "community/CommunityQueries.h"
#include "community/screens/NoteShowing.h"
#include "community/screens/ServiceProblem.h"
#include "platform/cloud/QueryOperation.h"
#include "platform/foundation/OperationQueue.h"

#include <QCoreApplication>

namespace community::screens {

CommunitySearch::CommunitySearch(std::shared_ptr<cloud::ServiceTransport> transport, foundation::OperationQueue &queue, QObject *parent)
    : QObject(parent), m_transport(std::move(transport)), m_queue(queue), m_alive(std::make_shared<int>(0))
{
    m_retry.setInterval(3000);
    m_retry.setSingleShot(true);
    // `run` stops the timer, so a new text also calls off the retry of the old one.
    connect(&m_retry, &QTimer::timeout, this, [this] {
        if (m_failed)
            run();
    });
}

CommunitySearch::~CommunitySearch()
{
    // Expires first, so that completions posted but not yet delivered find it gone and leave the
    // members alone.
    m_alive.reset();
    for (const auto &weak : m_running)
        if (auto operation = weak.lock())
            operation->cancel();
}

void CommunitySearch::setSearchText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    run();
}

void CommunitySearch::run()
{
    ++m_generation;
    // The list holds weak pointers: a request that is already gone fails to lock and is skipped.
    for (const auto &weak : m_running)
        if (auto operation = weak.lock())
            operation->cancel();
    m_running.clear();
    m_retry.stop();
    m_failed = false;
    m_notes.clear();
    m_users.clear();
    m_tags.clear();
    // Answers of the older run return before `finished` and never count down, so the counter has
    // to restart here.
    m_waiting = 0;

    const QString term = m_text.trimmed();
    // For " #cats " the term is "#cats" and the tag "cats": notes and users are searched with the
    // "#", tags without it. A lone "#" leaves the tag empty, and no tag query is sent.
    const QString tag = term.startsWith(u'#') ? term.mid(1) : term;
    if (term.isEmpty()) {
        if (!m_problem.isEmpty()) {
            m_problem.clear();
            emit serviceProblemChanged();
        }
        emit resultsChanged();
        return;
    }

    const quint64 generation = m_generation;
    const std::weak_ptr<int> alive = m_alive;
    // Every answer is brought to the main thread and kept only while its text is still the current one.
    auto start = [&](cloud::Query query, std::function<void(const cloud::Record &)> keep) {
        auto records = std::make_shared<QList<cloud::Record>>();
        auto operation = std::make_shared<cloud::QueryOperation>(m_transport, cloud::DatabaseScope::Public, std::move(query));
        operation->resultsLimit = kResultsLimit;
        operation->recordFetchedBlock = [records](const cloud::Record &record) { records->append(record); };
        operation->queryCompletionBlock = [this, alive, generation, records, keep](const std::optional<QString> &,
                                                                                  const std::optional<cloud::CloudError> &error) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [this, alive, generation, records, keep, error] {
                    if (alive.expired() || generation != m_generation)
                        return;
                    // A failed request keeps none of the records that came before its error.
                    if (!error)
                        for (const cloud::Record &record : *records)
                            keep(record);
                    finished(generation, error);
                },
                Qt::QueuedConnection);
        };
        ++m_waiting;
        m_running.push_back(operation);
        m_queue.addOperation(operation);
    };
    start(queries::notesNamed(term), [this](const cloud::Record &record) {
        m_notes.append({record.recordID().recordName, recordText(record, QStringLiteral("snnotename"))});
    });
    // User names are lower case only (the service allows nothing else), so any case typed finds them.
    start(queries::usersNamed(term.toLower()), [this](const cloud::Record &record) {
        // Trimmed because the blank between the names would stay when one of them is empty.
        m_users.append({record.recordID().recordName, recordText(record, QStringLiteral("snusername")),
                        (recordText(record, QStringLiteral("snfirstname")) + u' ' + recordText(record, QStringLiteral("snlastname"))).trimmed(),
                        recordInteger(record, QStringLiteral("snnotescount"))});
    });
    if (!tag.isEmpty()) {
        start(queries::tagsNamed(tag), [this](const cloud::Record &record) {
            m_tags.append({recordText(record, QStringLiteral("sntag")), recordInteger(record, QStringLiteral("snnotescount"))});
        });
    }
}

void CommunitySearch::finished(quint64, const std::optional<cloud::CloudError> &error)
{
    --m_waiting;
    // A cancelled request is no failure: it is counted off, but neither changes the problem text
    // nor starts a retry.
    if (error && error->code != cloud::ErrorCode::OperationCancelled) {
        m_failed = true;
        const QString text = serviceProblemText(*error);
        if (text != m_problem) {
            m_problem = text;
            emit serviceProblemChanged();
        }
        // Several requests of one run may fail; the first starts the timer and the others don't
        // push it back.
        if (isServiceAway(*error) && !m_retry.isActive())
            m_retry.start();
    } else if (!error && !m_failed && !m_problem.isEmpty()) {
        // Cleared only while no request of this run has failed, else a good answer for tags would
        // wipe the problem just reported for notes.
        m_problem.clear();
        emit serviceProblemChanged();
    }
    emit resultsChanged();
}

}  // namespace community::screens

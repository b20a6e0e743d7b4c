#include "search/InDocumentSearchList.h"

#include "platform/pdf/PageTextExtraction.h"

#include <QMetaObject>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <atomic>

namespace search {

// What the worker and the list share: the pages (read once, then kept) and the generation that is still
// wanted. Guarded by `mutex`.
struct InDocumentSearchList::Shared {
    QMutex mutex;
    QList<Slice> slices;
    std::optional<QStringList> pageTexts;
    std::atomic<quint64> wanted{0};
};

namespace {

const QString kPagePrefix = QStringLiteral(" Page:  ");

}  // namespace

InDocumentSearchList::InDocumentSearchList() : m_shared(std::make_shared<Shared>()), m_receiver(std::make_unique<QObject>())
{
}

InDocumentSearchList::~InDocumentSearchList()
{
    m_shared->wanted = 0;
}

void InDocumentSearchList::setDocument(QList<Slice> slices)
{
    QMutexLocker lock(&m_shared->mutex);
    m_shared->slices = std::move(slices);
    m_shared->pageTexts.reset();
    m_documentMode = true;
}

void InDocumentSearchList::setPageTexts(QStringList pageTexts)
{
    QMutexLocker lock(&m_shared->mutex);
    m_shared->slices.clear();
    m_shared->pageTexts = std::move(pageTexts);
    m_documentMode = true;
}

void InDocumentSearchList::setTextResults(QList<TextResult> results)
{
    m_textResults = std::move(results);
    m_documentMode = false;
}

QList<InDocumentSearchList::Match> InDocumentSearchList::matchesInPage(const QString &pageText, int pageIndex,
                                                                      const QString &text)
{
    QList<Match> found;
    const TextMatcher matcher(text);
    for (const TextMatch &hit : matcher.findAll(pageText)) {
        Match match;
        match.pageIndex = pageIndex;
        match.range = hit;
        // The document's own page labels are not read: pages are labelled by their number.
        match.pageLabel = QString::number(pageIndex + 1);
        match.snippet = documentSnippet(pageText, hit, matcher);
        found << match;
    }
    return found;
}

void InDocumentSearchList::startSearch(const QString &text)
{
    if (text.isEmpty())
        return;
    const quint64 generation = ++m_generation;
    m_shared->wanted = generation;
    if (!m_documentMode) {
        // The host's rows stand; the list only shows them again.
        if (reloadData)
            reloadData();
        return;
    }
    m_matches.clear();
    m_searching = true;
    if (reloadData)
        reloadData();
    QPointer<QObject> receiver = m_receiver.get();
    auto shared = m_shared;
    QThreadPool::globalInstance()->start([this, receiver, shared, generation, text] {
        const auto stillWanted = [&] { return shared->wanted.load() == generation; };
        QStringList pages;
        {
            QMutexLocker lock(&shared->mutex);
            if (!shared->pageTexts) {
                QStringList read;
                for (const Slice &slice : std::as_const(shared->slices)) {
                    auto texts = pdf::extractPageTexts(slice.data);
                    for (int i = 0; i < slice.count; ++i)
                        read << (texts.ok() && size_t(i) < texts.value().size() ? texts.value()[size_t(i)].text : QString());
                }
                shared->pageTexts = read;
            }
            pages = *shared->pageTexts;
        }
        for (int page = 0; page < pages.size() && stillWanted(); ++page) {
            QList<Match> found = matchesInPage(pages[page], page, text);
            if (found.isEmpty())
                continue;
            QMetaObject::invokeMethod(receiver.data(), [this, receiver, generation, found] {
                if (receiver)
                    appendMatches(generation, found);
            }, Qt::QueuedConnection);
        }
        QMetaObject::invokeMethod(receiver.data(), [this, receiver, generation] {
            if (receiver)
                finish(generation);
        }, Qt::QueuedConnection);
    });
}

void InDocumentSearchList::appendMatches(quint64 generation, const QList<Match> &found)
{
    if (generation != m_generation)
        return;
    m_matches += found;
    if (reloadData)
        reloadData();
}

void InDocumentSearchList::finish(quint64 generation)
{
    if (generation != m_generation)
        return;
    m_searching = false;
    if (reloadData)
        reloadData();
}

void InDocumentSearchList::cancel()
{
    m_shared->wanted = 0;
    ++m_generation;
    m_searching = false;
    if (dismiss)
        dismiss();
}

int InDocumentSearchList::resultCount() const
{
    return int(m_documentMode ? m_matches.size() : m_textResults.size());
}

QString InDocumentSearchList::destinationText(int row) const
{
    if (row < 0 || row >= resultCount())
        return {};
    if (m_documentMode) {
        const Match &match = m_matches.at(row);
        return match.outlineLabel + kPagePrefix + match.pageLabel;
    }
    return kPagePrefix + QString::number(m_textResults.at(row).pageIndex + 1);
}

HighlightedText InDocumentSearchList::resultText(int row) const
{
    if (row < 0 || row >= resultCount())
        return {};
    return m_documentMode ? m_matches.at(row).snippet : m_textResults.at(row).snippet;
}

void InDocumentSearchList::selectResult(int row)
{
    if (row < 0 || row >= resultCount())
        return;
    m_selIdx = row;
    if (m_documentMode) {
        if (didSelectSelection)
            didSelectSelection(m_matches.at(row));
    } else if (didSelectTextRange) {
        didSelectTextRange(m_textResults.at(row).location, m_textResults.at(row).length);
    }
    // The list closes whether or not anyone took the match.
    m_shared->wanted = 0;
    if (dismiss)
        dismiss();
}

}  // namespace search

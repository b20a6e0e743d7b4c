/*
 * Keeps the hits of one document's search together with the title, count, selected row and button
 * states shown for them. startSearch() opens a generation, addHit() appends under it and
 * finishSearch() settles title and count; calls carrying another generation are ignored. The
 * widgets are reached through optional callbacks, each tested before use.
 */
#include "search/InDocumentResultList.h"

namespace search {

quint64 InDocumentResultList::startSearch(const QString &displayName)
{
    ++m_generation;
    m_results.clear();
    m_selectedRow.reset();
    m_title = QStringLiteral("Searching in ") + displayName;
    m_countText = QStringLiteral("0");
    m_previousEnabled = false;
    m_nextEnabled = false;
    return m_generation;
}

void InDocumentResultList::addHit(quint64 generation, std::shared_ptr<const SEARCHRESULT> hit, bool countsAtOnce)
{
    // Hits an earlier search still delivers belong to a list that is gone.
    if (generation != m_generation || !hit)
        return;
    m_results.append(std::move(hit));
    if (rowInserted)
        rowInserted(int(m_results.size()) - 1);
    // When this is false the shown count stays at its old value until finishSearch() sets it.
    if (countsAtOnce)
        m_countText = QString::number(m_results.size());
}

void InDocumentResultList::finishSearch(quint64 generation, bool searchedNoteIsOpen)
{
    if (generation != m_generation)
        return;
    if (!m_results.isEmpty() && searchedNoteIsOpen && showInEditor)
        showInEditor(m_results, 0);
    if (m_results.isEmpty())
        m_title = QStringLiteral("No Results");
    m_countText = QString::number(m_results.size());
}

void InDocumentResultList::rowTapped(int row)
{
    if (row < 0 || row >= m_results.size())
        return;
    m_selectedRow = row;
    if (openHit)
        openHit(m_results, row);
    updateButtons(row);
}

void InDocumentResultList::selectPreviousResult()
{
    const int position = m_selectedRow.value_or(0);
    if (position >= 1)
        step(position - 1);
    updateButtons(position - 1);
}

void InDocumentResultList::selectNextResult()
{
    const int position = m_selectedRow.value_or(0);
    if (position < int(m_results.size()) - 1)
        step(position + 1);
    updateButtons(position + 1);
}

void InDocumentResultList::step(int target)
{
    // Stored before the callbacks run, so both already see the new row through selectedRow().
    m_selectedRow = target;
    if (selectRow)
        selectRow(target);
    if (openHit)
        openHit(m_results, target);
}

void InDocumentResultList::updateButtons(int position)
{
    m_previousEnabled = position >= 1;
    // With three hits, position 1 enables both buttons, position 0 just next and position 2 just
    // previous.
    m_nextEnabled = position < int(m_results.size()) - 1;
}

}  // namespace search

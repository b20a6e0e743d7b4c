/*
 * Holds the attributes a builder sheet edits and tells the sheet and the page about each change
 * through callbacks. Most setters go through write, which stores the value, asks for a redraw and
 * then passes the dictionary on. The changes that touch a second attribute do these steps
 * themselves. Each callback may be left unset.
 */
#include "forms/builder/BuilderSheetModel.h"

#include "forms/builder/BuilderRows.h"

namespace forms::builder {

using K = IFormAttributeKey;

BuilderSheetModel::BuilderSheetModel(IFormBuildOptions option)
    : m_option(option), m_adding(true), m_attributes(defaultFormAttributes(option))
{
}

BuilderSheetModel::BuilderSheetModel(IFormBuildOptions option, FormAttributes stored)
    : m_option(option), m_adding(false), m_attributes(std::move(stored))
{
}

QStringList BuilderSheetModel::rows() const
{
    // The kind is read from the attributes on each call, so the list follows boxstyleChanged
    // without being stored.
    return formBuildRows(m_option, m_adding, m_attributes.integer(K::boxstyle));
}

QString BuilderSheetModel::commitTitle() const
{
    return m_adding && m_option != IFormBuildOptions::watermark ? QStringLiteral("Add") : QStringLiteral("Done");
}

bool BuilderSheetModel::canCommit() const
{
    if (m_option != IFormBuildOptions::radio)
        return true;
    return !m_attributes.list(K::choices).value_or(QStringList()).isEmpty();
}

bool BuilderSheetModel::combEnabled() const
{
    return m_attributes.integer(K::limitCount).value_or(0) >= 1;
}

bool BuilderSheetModel::urlEnabled() const
{
    return m_attributes.get<PDFActionType>(K::actionType) == PDFActionType::url;
}

void BuilderSheetModel::write(IFormAttributeKey key, FormAttributeValue value, bool handOnToo)
{
    // The value is stored before the callbacks run, so a listener that reads attributes() already
    // sees it.
    m_attributes.set(key, std::move(value));
    refresh();
    if (handOnToo)
        handOn();
}

void BuilderSheetModel::refresh()
{
    if (refreshed)
        refreshed();
}

void BuilderSheetModel::handOn()
{
    // For a new item there is no stored field to update, so nothing is passed on even when passOn
    // is set.
    if (!m_adding && passOn)
        passOn(m_attributes);
}

void BuilderSheetModel::limitCountChanged(qint64 count)
{
    m_attributes.set(K::limitCount, count);
    // Without a limit the comb row is disabled, so a comb left on could not be switched off there.
    // Both values are set before a single redraw and a single hand-on.
    if (count == 0)
        m_attributes.set(K::hasComb, false);
    refresh();
    handOn();
}

void BuilderSheetModel::actionTypeChanged(PDFActionType action)
{
    // "url" keeps its text when another action is chosen.
    write(K::actionType, action);
}

void BuilderSheetModel::boxstyleChanged(qint64 style)
{
    m_attributes.set(K::boxstyle, style);
    refresh();
    if (m_option == IFormBuildOptions::choicesgroup) {
        m_attributes.set(K::boxName, style == 1 ? QStringLiteral("Choose a Number") : QStringLiteral("Choose a Status"));
        // formBuildRows chooses the rows of a new choice field by this style, so the sheet has to
        // fetch rows() again.
        if (rowsChanged)
            rowsChanged();
    }
    // Comes last so that passOn receives the new style and the new name together.
    handOn();
}

}  // namespace forms::builder

/*
 * Gives grid tests short ways to make folders and documents and to wait for saves. Both makers
 * draw their dates from one clock, so an object made later is newer. Without a store they use the
 * cloud store, and they leave saving to the test.
 */
#pragma once

#include "persistence/library/LibraryFixture.h"

#include "library/IconGridModel.h"

// The library fixture with helpers for the grid: named, dated folders and PDF documents.
class GridFixture : public LibraryFixture {
public:
    std::shared_ptr<persistence::Folder> namedFolder(const QString &name,
                                                     const std::shared_ptr<persistence::Folder> &in = nullptr,
                                                     store::PersistentStore *store = nullptr,
                                                     const std::optional<QString> &owner = {})
    {
        auto made = folder(store ? store : cloud(), in, owner);
        made->setName(name);
        // Without a parent the tag is set to an empty string, which marks the top level.
        if (!in)
            made->setParenttag(QString());
        made->setLastUpdate(nextDate());
        return made;
    }

    std::shared_ptr<persistence::Note> pdf(const QString &name, const std::shared_ptr<persistence::Folder> &in = nullptr,
                                           store::PersistentStore *store = nullptr,
                                           const std::optional<QString> &owner = {})
    {
        auto made = note(store ? store : cloud(), in, owner);
        made->setName(name);
        made->setIsNotebook(false);
        if (!in)
            made->setParenttag(QString());
        made->setLastUpdate(nextDate());
        return made;
    }

    // Waits for a save begun elsewhere to reach the main context.
    bool waitFor(const std::optional<bool> &saved)
    {
        // Waits for the completion and also until no private save is running. The result is read
        // only if the wait succeeded, so a timeout and a failed save both give false.
        return spinUntil([&] { return saved.has_value() && manager->isPrivateObjectSaving() == 0; }) && *saved;
    }
    // The completion keeps a reference, so the variable must outlive the save.
    persistence::SaveCompletion recordInto(std::optional<bool> &saved)
    {
        return [&saved](const persistence::Result<void> &r) { saved = r.ok(); };
    }

    static QStringList titles(const library::IconGridModel &model)
    {
        QStringList result;
        for (const auto &item : model.items())
            result << item->title;
        return result;
    }

    // Steps on by a minute per call, so no two objects share a date and sorting by date is
    // definite.
    QDateTime nextDate()
    {
        m_clock = m_clock.addSecs(60);
        return m_clock;
    }

private:
    QDateTime m_clock = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
};

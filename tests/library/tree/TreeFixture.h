#pragma once

#include "persistence/library/LibraryFixture.h"
#include "persistence/library/LibraryQueries.h"

// The library fixture with named folders and notes as the notes flavour files them: the note's group
// in the folder and its `parenttag` set.
class TreeFixture : public LibraryFixture {
public:
    std::shared_ptr<persistence::Folder> namedFolder(const QString &name,
                                                     const std::shared_ptr<persistence::Folder> &in = nullptr,
                                                     double order = 0)
    {
        auto made = folder(cloud(), in);
        made->setName(name);
        made->setOrder(order);
        if (!in)
            made->setParenttag(QString());
        return made;
    }

    std::shared_ptr<persistence::Note> namedNote(const QString &name,
                                                 const std::shared_ptr<persistence::Folder> &in = nullptr)
    {
        auto made = note(cloud(), in);
        made->setName(name);
        made->setOrder(++m_order);
        return made;
    }

private:
    double m_order = 1000;
};

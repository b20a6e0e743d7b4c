#pragma once

#include "mainwindow/PaneSlots.h"

#include <QPointer>

class QLabel;
class QListWidget;
class QWidget;

namespace mainwindow {

// Stand-ins until the library grid, the folder tree and the note canvas arrive: enough to see, open,
// close and share the library's documents.

// The newest documents outside the trash (at most 200), with their thumbnails; a double click opens one.
class PlaceholderLibraryPane : public LibraryPane {
public:
    PlaceholderLibraryPane(MainWindowServices &services, PaneKind kind, const QString &title);
    ~PlaceholderLibraryPane() override;

    PaneKind paneKind() const override { return m_kind; }
    QWidget *paneWidget() override;
    bool canDraggableInStackScrollView(const PanInfo &pan) override;
    void didClosed() override {}
    void reload() override;
    std::optional<store::ObjectID> selectedNote() const override;

    QListWidget *list() const { return m_list; }

private:
    MainWindowServices &m_services;
    PaneKind m_kind;
    QPointer<QWidget> m_widget;
    QListWidget *m_list = nullptr;
    QLabel *m_empty = nullptr;
};

// The folder tree's place in the notes flavour: the library as one entry.
class PlaceholderFolderPane : public PaneController {
public:
    explicit PlaceholderFolderPane(MainWindowServices &services);
    ~PlaceholderFolderPane() override;
    PaneKind paneKind() const override { return PaneKind::FolderTree; }
    QWidget *paneWidget() override { return m_widget; }
    bool canDraggableInStackScrollView(const PanInfo &) override { return false; }
    void didClosed() override {}

private:
    QPointer<QWidget> m_widget;
};

// The note pane's place: the open note's name, its first page and its page count.
class PlaceholderNotePane : public NotePane {
public:
    explicit PlaceholderNotePane(MainWindowServices &services);
    ~PlaceholderNotePane() override;

    QWidget *paneWidget() override { return m_widget; }
    bool canDraggableInStackScrollView(const PanInfo &pan) override;
    void didClosed() override;
    void openNote(const store::ObjectID &note, int page) override;
    void closeNote() override;
    std::optional<QString> openNoteRecordName() const override { return m_recordName; }

private:
    MainWindowServices &m_services;
    QPointer<QWidget> m_widget;
    QLabel *m_title = nullptr;
    QLabel *m_picture = nullptr;
    QLabel *m_details = nullptr;
    std::optional<QString> m_recordName;
};

}  // namespace mainwindow

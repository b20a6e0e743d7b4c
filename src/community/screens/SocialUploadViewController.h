#pragma once

#include "community/screens/TagCandidates.h"
#include "platform/cloud/Record.h"

#include <QWidget>

#include <memory>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace community::screens {

class NotePublisher;
class PageThumbnailView;
class UploadPreparation;

// The side panel's upload screen: the note's title, its first page as it will be published, the
// description (its "#" words become the note's tags), Publish, and while publishing its progress; a
// note published before asks Replace, Add or Cancel. Publishing itself is the NotePublisher's. A library
// note is first prepared off the main thread, its progress shown with a Cancel; Publish waits for it.
class SocialUploadViewController : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPreviewHeight = 220;

    explicit SocialUploadViewController(NotePublisher &publisher, QWidget *parent = nullptr);

    // The note to publish: its title, its records for the public database (the note first, with the
    // picture of its first page when it has one, which the preview shows) and the library note's own
    // record name. Clears the description.
    void prepareUpload(const QString &title, QList<cloud::Record> records, const QString &originalRecordName);
    // The note is being prepared: its title at once, the progress with a Cancel (which closes the panel),
    // then the prepared note as above, or why it could not be prepared. Clears the description; what is
    // typed while the note is prepared stays. An earlier preparation still under way is stopped.
    void prepareUpload(std::unique_ptr<UploadPreparation> preparation);
    UploadPreparation *preparation() const { return m_preparation; }
    QLabel *preparingLabel() const { return m_preparing; }
    QPushButton *cancelPreparationButton() const { return m_cancelPreparation; }
    // No note could be prepared: the reason is shown and Publish stays off.
    void showPreparationProblem(const QString &problem);

    QLabel *titleLabel() const { return m_title; }
    PageThumbnailView *preview() const { return m_preview; }
    QPlainTextEdit *descriptionField() const { return m_description; }
    QPushButton *publishButton() const { return m_publish; }
    QProgressBar *progressBar() const { return m_progress; }
    QLabel *problemLabel() const { return m_problem; }
    QWidget *questionBox() const { return m_question; }
    QPushButton *replaceButton() const { return m_replace; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *cancelChoiceButton() const { return m_cancelChoice; }
    QPushButton *closeButton() const { return m_close; }
    // The popular tags the description's "#" words are completed from (without "#").
    void setPopularTags(const QStringList &tags);
    bool hasPopularTags() const { return !m_tags.allTags().isEmpty(); }
    // The suggestions for the "#" word being typed, while there is one.
    QListWidget *tagList() const { return m_tagList; }

signals:
    void closeRequested();
    void published(const QString &noteRecordName);

private:
    void update();
    // `assetFolder`: where the records' asset files were written for this panel (empty: not by it).
    void fill(const QString &title, QList<cloud::Record> records, const QString &originalRecordName, const QString &assetFolder = {});
    // The panel is done with its copy: its files go once nothing sends them (NotePublisher::releaseCopy).
    void releaseRecords();
    void preparationChanged();
    void dropPreparation();
    void suggestTags();
    void insertSelectedTag(const QString &tag);

    NotePublisher &m_publisher;
    QList<cloud::Record> m_records;
    QString m_recordsFolder;  // where m_records' asset files were written, when this panel had them made
    QString m_original;
    QString m_preparationProblem;
    QLabel *m_title = nullptr;
    PageThumbnailView *m_preview = nullptr;
    QPlainTextEdit *m_description = nullptr;
    QPushButton *m_publish = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_preparing = nullptr;
    QPushButton *m_cancelPreparation = nullptr;
    UploadPreparation *m_preparation = nullptr;  // a child of the screen while it is under way
    QLabel *m_problem = nullptr;
    QWidget *m_question = nullptr;
    QPushButton *m_replace = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_cancelChoice = nullptr;
    QPushButton *m_close = nullptr;
    QListWidget *m_tagList = nullptr;
    TagCandidates m_tags;
};

}  // namespace community::screens

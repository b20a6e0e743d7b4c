/*
 * Lets the user describe a note, pick tags and publish it. The records to publish come in either
 * ready-made or from an UploadPreparation that runs first; both ways end in fill(), which stores
 * them and enables Publish. From then on the NotePublisher drives the screen: its changed signal
 * calls update(), which sets the controls from the states of publisher and preparation. Records
 * that came with an asset folder are handed back through releaseRecords() when they are replaced,
 * published or given up.
 */
#include "community/screens/SocialUploadViewController.h"

#include "community/screens/NotePublisher.h"
#include "community/screens/PageThumbnailView.h"
#include "community/screens/PanelHeader.h"
#include "community/screens/PublishedThumbnail.h"
#include "community/screens/ServiceProblemLabel.h"
#include "community/screens/UploadPreparation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QTextCursor>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace community::screens {

SocialUploadViewController::SocialUploadViewController(NotePublisher &publisher, QWidget *parent)
    : QWidget(parent), m_publisher(publisher)
{
    setObjectName(QStringLiteral("socialuploadviewcontroller"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    QHBoxLayout *top = makePanelHeader(this, tr("Publish to Community"), &m_close);

    m_title = new QLabel(this);
    QFont titleFont = m_title->font();
    // In proportion to the user's font: 10 points become 13.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_title->setWordWrap(true);
    // The first page as the feed will show it: the very picture the note is published with.
    m_preview = new PageThumbnailView(this);
    m_preview->setObjectName(QStringLiteral("uploadpreview"));
    m_preview->setFixedHeight(kPreviewHeight);
    m_description = new QPlainTextEdit(this);
    m_description->setPlaceholderText(tr("Describe the note. Words starting with # become its tags, e.g. #algebra"));
    // Suggestions for the "#" word being typed; a click (or Return on one) puts it into the text.
    m_tagList = new QListWidget(this);
    m_tagList->setObjectName(QStringLiteral("tagcandidates"));
    m_tagList->setMaximumHeight(132);
    m_tagList->hide();
    auto *hint = new QLabel(tr("Published notes can be seen by everyone in the community."), this);
    hint->setWordWrap(true);
    hint->setForegroundRole(QPalette::PlaceholderText);

    m_progress = new QProgressBar(this);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(6);
    m_preparing = new QLabel(tr("Preparing the note for publishing…"), this);
    m_preparing->setObjectName(QStringLiteral("uploadpreparing"));
    m_cancelPreparation = new QPushButton(tr("Cancel"), this);
    m_cancelPreparation->setObjectName(QStringLiteral("uploadcancelpreparation"));
    // Only the label and button in this row are shown and hidden, by update(); the layout itself
    // stays in place.
    auto *preparing = new QHBoxLayout;
    preparing->addWidget(m_preparing, 1);
    preparing->addWidget(m_cancelPreparation);
    m_problem = makeServiceProblemLabel(this);

    m_question = new QWidget(this);
    auto *questionText = new QLabel(QString::fromLatin1(kEarlierUploadQuestion), m_question);
    questionText->setWordWrap(true);
    m_replace = new QPushButton(tr("Replace"), m_question);
    m_add = new QPushButton(tr("Add"), m_question);
    m_cancelChoice = new QPushButton(tr("Cancel"), m_question);
    auto *choices = new QHBoxLayout;
    choices->addStretch(1);
    choices->addWidget(m_cancelChoice);
    choices->addWidget(m_add);
    choices->addWidget(m_replace);
    auto *questionLayout = new QVBoxLayout(m_question);
    questionLayout->setContentsMargins(0, 0, 0, 0);
    questionLayout->addWidget(questionText);
    questionLayout->addLayout(choices);

    m_publish = new QPushButton(tr("Publish"), this);
    m_publish->setDefault(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 12, 20, 20);
    layout->addLayout(top);
    layout->addWidget(m_title);
    layout->addWidget(m_preview);
    layout->addWidget(m_description, 1);
    layout->addWidget(m_tagList);
    layout->addWidget(hint);
    layout->addWidget(m_progress);
    layout->addLayout(preparing);
    layout->addWidget(m_problem);
    layout->addWidget(m_question);
    layout->addWidget(m_publish, 0, Qt::AlignRight);

    // The preparation goes first, so it cannot fill the screen again while the rest is being
    // undone. update() comes after the records are gone and thus leaves Publish disabled. The
    // description stays until the next prepareUpload().
    connect(m_close, &QPushButton::clicked, this, [this] {
        dropPreparation();
        m_publisher.cancel();
        releaseRecords();
        update();
        emit closeRequested();
    });
    // No records need releasing here: fill() emptied them before the preparation started, and they
    // arrive only when it is done.
    connect(m_cancelPreparation, &QPushButton::clicked, this, [this] {
        dropPreparation();
        emit closeRequested();
    });
    connect(m_publish, &QPushButton::clicked, this, [this] {
        m_publisher.publish(m_records, m_original, m_description->toPlainText());
    });
    // Typing sends both signals. That does no harm, since suggestTags() builds the list anew each
    // time; moving the cursor without typing sends only the first.
    connect(m_description, &QPlainTextEdit::cursorPositionChanged, this, &SocialUploadViewController::suggestTags);
    connect(m_description, &QPlainTextEdit::textChanged, this, &SocialUploadViewController::suggestTags);
    // The tag is read out as a string before the call, because inserting it changes the text,
    // which can rebuild the list and delete the item.
    connect(m_tagList, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) { insertSelectedTag(item->data(Qt::UserRole).toString()); });
    connect(m_tagList, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { insertSelectedTag(item->data(Qt::UserRole).toString()); });
    connect(m_replace, &QPushButton::clicked, &m_publisher, &NotePublisher::replaceEarlier);
    connect(m_add, &QPushButton::clicked, &m_publisher, &NotePublisher::addAnother);
    connect(m_cancelChoice, &QPushButton::clicked, &m_publisher, &NotePublisher::cancel);
    connect(&m_publisher, &NotePublisher::changed, this, [this] {
        update();
        if (m_publisher.stage() == NotePublisher::Stage::Published) {
            // The name is kept before the records are released and passed on to listeners before
            // the screen asks to be closed.
            const QString name = m_publisher.publishedRecordName();
            releaseRecords();
            emit published(name);
            emit closeRequested();
        }
    });
    update();
}

void SocialUploadViewController::setPopularTags(const QStringList &tags)
{
    // A "#" word may already be half typed when the tags arrive, so its suggestions are worked out
    // again.
    m_tags.setAllTags(tags);
    suggestTags();
}

void SocialUploadViewController::suggestTags()
{
    const QTextCursor cursor = m_description->textCursor();
    const auto word = TagCandidates::wordBeingTyped(m_description->toPlainText(), cursor.position());
    // No suggestions while the text is read-only, that is while publishing or while the question
    // about an earlier upload is open, since choosing one would change the text.
    if (!word || m_description->isReadOnly()) {
        m_tagList->hide();
        return;
    }
    m_tagList->clear();
    const QStringList candidates = m_tags.filtered(word->text);
    // Without a candidate the list shows the word itself; choosing it only closes the list.
    for (const QString &tag : candidates.isEmpty() ? QStringList{word->text} : candidates) {
        auto *item = new QListWidgetItem(tag, m_tagList);
        item->setData(Qt::UserRole, candidates.isEmpty() ? QString() : tag);
    }
    m_tagList->show();
}

void SocialUploadViewController::insertSelectedTag(const QString &tag)
{
    // The empty tag comes from the row that merely repeats the typed word; the text is left as it
    // is.
    if (tag.isEmpty()) {
        m_tagList->hide();
        return;
    }
    int position = m_description->textCursor().position();
    const QString text = TagCandidates::insert(m_description->toPlainText(), position, tag);
    // Replacing the whole text moves the cursor to the start and drops the undo history, so the
    // cursor is put back from the position taken beforehand.
    m_description->setPlainText(text);
    QTextCursor cursor = m_description->textCursor();
    cursor.setPosition(position);
    m_description->setTextCursor(cursor);
    // Has to come after the text and cursor changes, as both run suggestTags(), which may open the
    // list again.
    m_tagList->hide();
    m_description->setFocus();
}

void SocialUploadViewController::prepareUpload(const QString &title, QList<cloud::Record> records, const QString &originalRecordName)
{
    // A preparation still running for another note is stopped first, or its result would later
    // replace the records given here.
    dropPreparation();
    m_description->clear();
    fill(title, std::move(records), originalRecordName);
}

// Takes over the preparation and starts it; the records follow through preparationChanged(). With
// a null pointer the screen is just emptied: the title reads "Untitled" and Publish stays
// disabled.
void SocialUploadViewController::prepareUpload(std::unique_ptr<UploadPreparation> preparation)
{
    dropPreparation();
    m_description->clear();
    fill(preparation ? preparation->title() : QString(), {}, QString());
    if (!preparation)
        return;
    // Comes after fill(), which sets the placeholder to "No preview".
    m_preview->setPlaceholderText(tr("Preparing the preview…"));
    // Ownership passes from the unique_ptr to this widget as Qt parent. The pointer is set and the
    // signal connected before start(), so a change reported from within start() already gets
    // through the check in preparationChanged().
    m_preparation = preparation.release();
    m_preparation->setParent(this);
    connect(m_preparation, &UploadPreparation::changed, this, &SocialUploadViewController::preparationChanged);
    m_preparation->start();
    // Shows the progress even if start() reported no change. The preparation may also have ended
    // and been dropped by now, which update() copes with by testing the pointer.
    update();
}

void SocialUploadViewController::preparationChanged()
{
    UploadPreparation *preparation = m_preparation;
    // Only a signal from the current preparation counts. sender() is set only during a signal, so
    // calling this method directly does nothing.
    if (!preparation || sender() != preparation)
        return;
    switch (preparation->state()) {
    case UploadPreparation::State::Prepared: {
        // This refers into the preparation, so fill() must run before dropPreparation(). fill()
        // leaves the description alone, so text typed during the preparation is kept.
        const PublicNoteCopy &copy = preparation->copy();
        fill(copy.title.isEmpty() ? preparation->title() : copy.title, copy.records, copy.originalRecordName,
             preparation->assetFolder());
        dropPreparation();
        break;
    }
    case UploadPreparation::State::Failed: {
        // Copied first, so the text does not depend on the preparation that is dropped next.
        const QString problem = preparation->problem();
        dropPreparation();
        showPreparationProblem(problem);
        break;
    }
    case UploadPreparation::State::Cancelled:
        // The records are still empty from the start of the preparation, so Publish stays disabled
        // after this.
        dropPreparation();
        update();
        break;
    case UploadPreparation::State::Ready:
    case UploadPreparation::State::Preparing:
        update();
        break;
    }
}

// Stops a preparation under way; it goes once its signal has returned.
void SocialUploadViewController::dropPreparation()
{
    // The member is cleared before anything else, so a nested call finds nothing left to drop.
    // Disconnecting before cancel() keeps the cancellation from coming back as a change.
    // deleteLater() is needed because this often runs inside the preparation's own signal, where
    // deleting it at once would pull the object from under its running code.
    UploadPreparation *preparation = std::exchange(m_preparation, nullptr);
    if (!preparation)
        return;
    disconnect(preparation, nullptr, this, nullptr);
    preparation->cancel();
    preparation->deleteLater();
}

void SocialUploadViewController::releaseRecords()
{
    // Only records that came with a folder are handed back to the publisher. Clearing both members
    // afterwards makes a second call do nothing, so the ways of leaving the screen need not know
    // whether another has already released them.
    if (!m_records.isEmpty() && !m_recordsFolder.isEmpty())
        m_publisher.releaseCopy(m_records, m_recordsFolder);
    m_records.clear();
    m_recordsFolder.clear();
}

void SocialUploadViewController::fill(const QString &title, QList<cloud::Record> records, const QString &originalRecordName,
                                      const QString &assetFolder)
{
    m_title->setText(title.isEmpty() ? tr("Untitled") : title);
    // The old records must be released before the members are overwritten, or their folder would
    // be forgotten without being handed back.
    releaseRecords();
    m_records = std::move(records);
    m_recordsFolder = assetFolder;
    m_original = originalRecordName;
    // The picture is taken from the first record; without records the preview is emptied and shows
    // its placeholder.
    m_preview->setImage(m_records.isEmpty() ? QImage() : publishedThumbnailOf(m_records.first()));
    m_preview->setPlaceholderText(tr("No preview"));
    // A remembered preparation problem outranks the publisher's in update(), so it has to go when
    // new content arrives.
    m_preparationProblem.clear();
    update();
}

void SocialUploadViewController::showPreparationProblem(const QString &problem)
{
    // Does nothing when the caller has dropped the preparation already, but lets this method stand
    // on its own.
    dropPreparation();
    releaseRecords();
    m_preview->setImage(QImage());
    m_preview->setPlaceholderText(QString());
    m_preparationProblem = problem;
    update();
}

// Sets the controls afresh from the current states, so it can be called at any time and in any
// order. Inside this class the name hides QWidget::update(), so a plain update() call here
// refreshes the controls rather than asking for a repaint.
void SocialUploadViewController::update()
{
    const bool busy = m_publisher.isBusy();
    const bool asking = m_publisher.stage() == NotePublisher::Stage::AwaitingChoice;
    // A preparation that is set but in another state, such as Prepared during fill(), does not
    // count as running.
    const bool preparing = m_preparation && m_preparation->state() == UploadPreparation::State::Preparing;
    m_progress->setVisible(busy || preparing);
    m_preparing->setVisible(preparing);
    m_cancelPreparation->setVisible(preparing);
    if (preparing) {
        // Busy while the note is copied, then the records written of all.
        m_progress->setRange(0, int(m_preparation->total()));
        m_progress->setValue(int(m_preparation->written()));
    } else if (m_publisher.stage() == NotePublisher::Stage::Publishing && m_publisher.recordsTotal() > 0) {
        m_progress->setRange(0, int(m_publisher.recordsTotal()));
        m_progress->setValue(int(m_publisher.recordsSaved()));
    } else {
        m_progress->setRange(0, 0);  // waiting for the service: no measure yet
    }
    // The preparation's problem comes first. The publisher's is shown only in its Failed stage, so
    // it disappears as soon as a new try changes the stage.
    const QString problem = !m_preparationProblem.isEmpty() ? m_preparationProblem
                            : m_publisher.stage() == NotePublisher::Stage::Failed ? m_publisher.problem()
                                                                                  : QString();
    m_problem->setText(problem);
    m_problem->setVisible(!problem.isEmpty());
    m_question->setVisible(asking);
    // During a preparation the description can still be edited, so the user may write while the
    // note is being copied.
    m_description->setReadOnly(busy || asking);
    // The preparation needs no test of its own: the records are empty as long as it runs, which
    // already disables the button.
    m_publish->setEnabled(!busy && !asking && !m_records.isEmpty());
    m_publish->setText(busy ? tr("Publishing…") : tr("Publish"));
}

}  // namespace community::screens

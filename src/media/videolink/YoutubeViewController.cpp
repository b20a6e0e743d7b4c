/*
 * Keeps a video's comment rows in step with m_comments by rebuilding them all after a change
 * instead of patching one. Saving, deleting and setting a time go to m_comments first and then to
 * reloadComments, which reads the list again and ends it with an empty add row. Playing goes
 * through playFrom, which builds a watch address and hands it to m_openAddress. The player panel
 * and the table have no layout manager, so layoutScreen places both on each resize.
 */
#include "media/videolink/YoutubeViewController.h"

#include "media/videolink/CommentTime.h"
#include "media/videolink/YoutubeTableCell.h"
#include "persistence/entities/AnnotationEntities.h"
#include "platform/ui/SymbolIcons.h"

#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace media {

// Splits the current time over three boxes and joins them again on OK: 3725 seconds shows as 1, 2
// and 5, and comes back as 1 * 3600 + 2 * 60 + 5. With no current time the boxes start at zero. OK
// on zeros gives 0, a real time stamp, while Cancel gives no value, so callers must test the
// optional and not the number.
std::optional<int> askCommentTime(QWidget *parent, std::optional<int> current)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QObject::tr("Timestamp"));
    auto *form = new QFormLayout(&dialog);
    const int seconds = current.value_or(0);
    auto spin = [&](int value, int most, const QString &label) {
        auto *box = new QSpinBox(&dialog);
        // The box holds its value within the range, so a time of 100 hours or more would show 99
        // in the hours box and lose the rest on OK.
        box->setRange(0, most);
        box->setValue(value);
        form->addRow(label, box);
        return box;
    };
    QSpinBox *hours = spin(seconds / 3600, 99, QObject::tr("Hours"));
    QSpinBox *minutes = spin(seconds % 3600 / 60, 59, QObject::tr("Minutes"));
    QSpinBox *secs = spin(seconds % 60, 59, QObject::tr("Seconds"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return hours->value() * 3600 + minutes->value() * 60 + secs->value();
}

YoutubeViewController::YoutubeViewController(persistence::PersistenceManager &manager,
                                             std::shared_ptr<persistence::Annotation> video, QWidget *parent)
    : QWidget(parent), m_comments(manager, std::move(video))
{
    setWindowTitle(tr("Video Comments"));
    // Both functions are defaults that the setters can replace, even with an empty function.
    // playFrom and showCommentTime test for that: an empty m_openAddress opens nothing, and an
    // empty m_askTime counts as a cancelled edit.
    m_openAddress = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    m_askTime = [this](std::optional<int> current) { return askCommentTime(this, current); };

    m_player = new QWidget(this);
    m_player->setObjectName(QStringLiteral("videoPlayer"));
    // A plain child widget does not paint its palette's window colour by itself; without this the
    // dark panel colour set below would not show.
    m_player->setAutoFillBackground(true);
    QPalette dark = m_player->palette();
    dark.setColor(QPalette::Window, QColor(24, 24, 26));
    m_player->setPalette(dark);
    auto *playerLayout = new QVBoxLayout(m_player);
    m_play = new QPushButton(m_player);
    m_play->setIcon(ui::SymbolIcons::icon(QStringLiteral("play.rectangle.fill"), 48, Qt::white));
    m_play->setIconSize(QSize(48, 48));
    m_play->setFlat(true);
    m_play->setToolTip(tr("Play in the browser"));
    m_play->setAccessibleName(tr("Play"));
    m_videoLabel = new QLabel(m_player);
    m_videoLabel->setAlignment(Qt::AlignCenter);
    m_videoLabel->setStyleSheet(QStringLiteral("color: rgb(220,220,224);"));
    playerLayout->addStretch();
    playerLayout->addWidget(m_play, 0, Qt::AlignCenter);
    playerLayout->addWidget(m_videoLabel);
    playerLayout->addStretch();
    // Asks for the same address playFrom(0) would open, so the button is enabled just when there
    // is something to open.
    const bool playable = watchAddressAt(m_comments.videoId(), 0).has_value();
    m_play->setEnabled(playable);
    m_videoLabel->setText(playable ? m_comments.videoId() : tr("This video link cannot be played."));
    connect(m_play, &QPushButton::clicked, this, [this] { playFrom(0); });

    m_table = new QListWidget(this);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setFocusPolicy(Qt::NoFocus);
    reloadComments();
    resize(560, 520);
}

YoutubeViewController::~YoutubeViewController() = default;

int YoutubeViewController::rowCount() const
{
    return m_table->count();
}

YoutubeTableCell *YoutubeViewController::cellAt(int row) const
{
    QListWidgetItem *item = m_table->item(row);
    return item ? qobject_cast<YoutubeTableCell *>(m_table->itemWidget(item)) : nullptr;
}

void YoutubeViewController::reloadComments()
{
    // Taking rows away can make a cell finish its editing and save, which leads back here through
    // saveComment. The flag ends such a nested call at once, so the table is not cleared again
    // halfway through a rebuild.
    if (m_reloading)
        return;
    m_reloading = true;
    m_table->clear();
    auto addRow = [this](std::shared_ptr<persistence::Comment> comment) {
        auto *item = new QListWidgetItem(m_table);
        auto *cell = new YoutubeTableCell(this);
        cell->configure(std::move(comment));
        // The hint is taken after configure, when the cell has its content; rows are at least 44
        // pixels high.
        item->setSizeHint(cell->sizeHint().expandedTo(QSize(0, 44)));
        m_table->setItemWidget(item, cell);
    };
    for (const auto &comment : m_comments.comments())
        addRow(comment);
    addRow(nullptr);
    m_reloading = false;
}

// A comment without a time opens the time editor even when forEditing is false, since there is no
// second to play from. A cancelled edit leaves the comment and the rows as they were. The add
// row's null comment is ignored.
void YoutubeViewController::showCommentTime(const std::shared_ptr<persistence::Comment> &comment, bool forEditing)
{
    if (!comment)
        return;
    if (!forEditing && comment->time()) {
        playFrom(*comment->time());
        return;
    }
    if (const auto seconds = m_askTime ? m_askTime(comment->time()) : std::nullopt) {
        m_comments.setTime(comment, seconds);
        reloadComments();
    }
}

void YoutubeViewController::saveComment(const std::shared_ptr<persistence::Comment> &comment, const QString &text)
{
    m_comments.saveComment(comment, text);
    reloadComments();
}

void YoutubeViewController::deleteComment(const std::shared_ptr<persistence::Comment> &comment)
{
    m_comments.deleteComment(comment);
    reloadComments();
}

// Does nothing when the video id gives no address, so callers need not check first.
void YoutubeViewController::playFrom(int second)
{
    if (const auto address = watchAddressAt(m_comments.videoId(), second); address && m_openAddress)
        m_openAddress(*address);
}

void YoutubeViewController::layoutScreen()
{
    // The table gets the height the player leaves, so the two always meet without a gap.
    const int playerHeight = videoPlayerHeight(width(), height());
    m_player->setGeometry(0, 0, width(), playerHeight);
    m_table->setGeometry(0, playerHeight, width(), height() - playerHeight);
}

void YoutubeViewController::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutScreen();
}

}  // namespace media

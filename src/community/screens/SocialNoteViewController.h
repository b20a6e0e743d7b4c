#pragma once

#include <QPointer>
#include <QScrollArea>

class QLabel;
class QVBoxLayout;

namespace community::screens {

class CommunityFeed;
class SocialNoteTableCell;

// The feed table: one row per note of the feed, the next page asked for when the last rows come into
// view, a line over the rows while the service cannot be reached, and a word when the list is empty.
class SocialNoteViewController : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kRowMaximumWidth = 720;

    explicit SocialNoteViewController(CommunityFeed &feed, QWidget *parent = nullptr);

    int rowCount() const { return int(m_cells.size()); }
    SocialNoteTableCell *cellAt(int index) const { return m_cells.value(index); }
    QLabel *problemLabel() const { return m_problem; }
    QLabel *emptyLabel() const { return m_empty; }

signals:
    void userProfileRequested(const QString &userRecordName);
    void commentsRequested(const QString &noteRecordName);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void appendRows(int first, int count);
    void refreshRow(int index);
    void removeRow(int index);
    void showProblem();
    void updateEmptyLabel();
    // Asks for the next page while the last two rows are in view (or the rows do not fill the view).
    void askForMoreWhenNearEnd();

    CommunityFeed &m_feed;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_rows = nullptr;
    QLabel *m_problem = nullptr;
    QLabel *m_empty = nullptr;
    QList<SocialNoteTableCell *> m_cells;
};

}  // namespace community::screens

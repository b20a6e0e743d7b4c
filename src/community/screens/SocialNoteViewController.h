#pragma once

#include <QPointer>
#include <QScrollArea>

class QLabel;
class QMenu;
class QMessageBox;
class QVBoxLayout;

namespace community::screens {

class CommunityFeed;
class SocialNoteTableCell;
class FeedRowActions;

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
    // What the rows' like, get and menu buttons do; without, those buttons are not offered.
    void setRowActions(FeedRowActions *actions);
    // The header row of a user's or a tag's page over the rows (the table does not own it); none: no header.
    void setHeaderRow(QWidget *row);
    QWidget *headerRow() const { return m_header; }
    // The row's menu or the question of a deletion, while one is open.
    QMenu *openMenu() const;
    QMessageBox *openQuestion() const;
    // An alert with one OK button over the table.
    void showAlert(const QString &message);

signals:
    void userProfileRequested(const QString &userRecordName);
    void commentsRequested(const QString &noteRecordName);
    void tagPageRequested(const QString &tag);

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
    void connectRow(SocialNoteTableCell *cell);
    void showRowMenu(const QString &noteRecordName, QWidget *anchor);
    void confirmDelete(const QString &noteRecordName);

    CommunityFeed &m_feed;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_rows = nullptr;
    QLabel *m_problem = nullptr;
    QLabel *m_empty = nullptr;
    QList<SocialNoteTableCell *> m_cells;
    FeedRowActions *m_actions = nullptr;
    QPointer<QWidget> m_header;
    QPointer<QMenu> m_menu;
    QPointer<QMessageBox> m_question;
};

}  // namespace community::screens

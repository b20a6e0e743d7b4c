#pragma once

#include "persistence/entities/TextNoteEntities.h"
#include "platform/text/AttributedString.h"

#include <QGraphicsItem>
#include <QPainter>
#include <QTextDocument>

#include <functional>
#include <memory>

namespace textnotes {

class TextSnapshot;

// The marker text a shown paragraph's cell draws: "•" for a bullet, "1." for every item of a numbered list
// and "a." for every item of a lettered list (markers do not count); empty for the others, whose markers
// are drawn.
QString listMarker(const TextSnapshot &snapshot, int item);

// The font at its size in points of the page, for drawing on the painter's device whatever its resolution.
QFont pointSizedFont(const QFont &font, const QPainter &painter);

// The line under an open toggle that has nothing under it, inviting a first child.
inline constexpr char16_t kEmptyTogglePlaceholder[] = u"Empty toggle, click to add Text.";

// Whether the paragraph's cell shows the empty-toggle line: an open toggle whose next paragraph in its
// column is not indented deeper.
bool showsTogglePlaceholder(const std::shared_ptr<persistence::TParagraph> &paragraph);

// One shown paragraph on the note canvas: its list marker in the toggle room at the left and its text,
// laid out once per text and width and drawn from that layout. While the paragraph is edited the editor
// item draws the text instead. Never a widget.
class ParagraphCellItem final : public QGraphicsItem {
public:
    ParagraphCellItem(std::shared_ptr<persistence::TParagraph> paragraph, const QFont &mainFont, double toggleRoom,
                      QGraphicsItem *parent = nullptr);

    const std::shared_ptr<persistence::TParagraph> &paragraph() const { return m_paragraph; }
    void setFrame(const QRectF &frame);
    // The stored text changed: lay it out again when next drawn.
    void rebind();
    // The marker text ("•", "3.", "c.") or a drawn marker for toggles and checks.
    void setMarker(const QString &marker) { m_marker = marker; update(); }
    void setEditing(bool editing);
    // Shows or hides the empty-toggle line at the bottom of the cell; the cell's frame already has room
    // for it. Geometry in the cell's coordinates: one main-font line plus a gap high, 300 points wide, its
    // left edge past the toggle room and the left inset, its bottom half a gap above the cell's bottom.
    void setTogglePlaceholder(bool shown, double leftInset, double paragraphHeightGap);
    bool showsTogglePlaceholder() const { return m_showTogglePlaceholder; }
    QRectF togglePlaceholderRect() const;

    // The paragraph's values as the cell shows them, taken when the cell is configured or placed.
    struct ShownValues {
        int indentLevel = 0;
        bool isExpanded = true;
        qint16 paragraphType = 0;
        qint16 toggleType = 0;
    };
    const ShownValues &shownValues() const { return m_shown; }
    void noteShownValues();
    // The text it last laid out; none while it shows (or will show) the stored text at its next draw.
    const std::optional<text::AttributedString> &shownText() const { return m_shownText; }
    bool isEditing() const { return m_editing; }
    double toggleRoom() const { return m_toggleRoom; }

    // Called when a press in the marker room moved far enough to drag the paragraph; the widget is the
    // view the press came through.
    void setDragStarter(std::function<void(ParagraphCellItem &, QWidget *)> starter) { m_dragStarter = std::move(starter); }

    // Called for a context menu (right click) on the cell, with the screen point and the view.
    void setMenuRequester(std::function<void(ParagraphCellItem &, QPoint, QWidget *)> requester)
    {
        m_menuRequester = std::move(requester);
    }

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    enum { Type = UserType + 0x5450 };
    int type() const override { return Type; }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;

private:
    void ensureLayout();
    void paintMarker(QPainter &painter) const;
    void paintTogglePlaceholder(QPainter &painter) const;

    std::shared_ptr<persistence::TParagraph> m_paragraph;
    QFont m_mainFont;
    double m_toggleRoom;
    QSizeF m_size;
    QString m_marker;
    std::unique_ptr<QTextDocument> m_document;  // laid out lazily, only for cells that are drawn
    double m_laidOutWidth = -1;
    bool m_editing = false;
    bool m_showTogglePlaceholder = false;
    double m_placeholderLeftInset = 20;
    double m_placeholderGap = 5;
    ShownValues m_shown;
    std::optional<text::AttributedString> m_shownText;
    std::function<void(ParagraphCellItem &, QWidget *)> m_dragStarter;
    std::function<void(ParagraphCellItem &, QPoint, QWidget *)> m_menuRequester;
};

}  // namespace textnotes

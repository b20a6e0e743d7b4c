#pragma once

#include "toolbars/compact/CompactPages.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QToolButton;

namespace toolbars {

class CompactToolbarModel;

// A page of buttons: the page's buttons from CompactPages, each with its icon above its caption, and
// the page's hint. Presses go to the model; `refresh` follows the looks the item model decides.
class CompactButtonPage final : public QWidget {
    Q_OBJECT
public:
    CompactButtonPage(CyclePage page, CompactToolbarModel &model, QWidget *parent = nullptr);
    CyclePage page() const { return m_page; }
    void refresh();
    // The button of an item of the item model, or null. The shape colours are round colour buttons
    // (`CircleColorButton`), every other item a tool button.
    QAbstractButton *button(ToolbarItem item) const { return m_items.value(item); }
    // The button of a page action of its own (share, settings), or null.
    QToolButton *button(PageAction action) const { return m_actions.value(action); }
    // A preset strip shown on this page (the brush page: after its add button, before the eraser), in
    // place of the page's hint; null takes it off again. The page parents the strip while it shows; its
    // owner may take it back at any time by reparenting it.
    void setStrip(QWidget *strip);
    QWidget *strip() const { return m_strip; }

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    CyclePage m_page;
    CompactToolbarModel &m_model;
    QToolButton *toolButton(ToolbarItem item) const;
    QHash<ToolbarItem, QAbstractButton *> m_items;
    QHash<PageAction, QToolButton *> m_actions;
    QHBoxLayout *m_row = nullptr;
    QLabel *m_hint = nullptr;
    QPointer<QWidget> m_strip;
};

// The search page: a search field that opens the search when clicked, or, once the editor shows a
// result, the "(n) term" line with previous, next and done.
class CompactSearchPage final : public QWidget {
    Q_OBJECT
public:
    explicit CompactSearchPage(CompactToolbarModel &model, QWidget *parent = nullptr);
    void refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    CompactToolbarModel &m_model;
    QLineEdit *m_field = nullptr;
    QWidget *m_results = nullptr;
    QLabel *m_line = nullptr;
    QToolButton *m_previous = nullptr;
    QToolButton *m_next = nullptr;
};

}  // namespace toolbars

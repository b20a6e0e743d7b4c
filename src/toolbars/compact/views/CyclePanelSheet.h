#pragma once

#include "toolbars/compact/PanelScreens.h"
#include "toolbars/compact/PanelSlide.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

#include <functional>

class QVariantAnimation;

namespace toolbars {

class ICyclePhoneToolbarController;

// The compact toolbar's sliding sheet: a grip handle, the compact toolbar (carousel and page) and the
// panel below them, laid over the bottom of a narrow note pane. Dragging the handle pulls the sheet up
// until the panel fills the pane below the bar; releasing it, or tapping the handle, slides it to its
// nearer stop (PanelSlide). The panel shows the main window's document library, borrowed from its place
// in the window while the sheet is pulled up and given back as soon as it is closed again, when the pane
// widens and when the sheet goes away. Without a lender the handle is a plain divider and the sheet
// stays down.
//
// Above the library the panel can show the library's search screen, also lent: it slides in from the
// right when the library's own search button asks for it, and a cancel slides it back out; a change of
// tool, or pulling the closed sheet up by hand, brings the library back to the front (PanelScreens).
//
// The sheet is a child of the pane but not in its layout: the pane keeps a row of `barHeight` for it at
// its bottom (the editor stays above the closed sheet) and the sheet places itself from the pane's height.
// Main thread only.
class CyclePanelSheet final : public QWidget {
    Q_OBJECT
public:
    // Takes `toolbar` into the sheet. `pane` is the note pane the sheet lies over.
    CyclePanelSheet(ICyclePhoneToolbarController &toolbar, QWidget *pane);
    ~CyclePanelSheet() override;

    // `borrow` answers the library's widget, taken out of its place (null when there is none to lend);
    // `giveBack` puts that widget back. The sheet keeps the widget in its panel only in between.
    void setLibraryLender(std::function<QWidget *()> borrow, std::function<void(QWidget *)> giveBack);
    // Shown while the pane is narrow; hiding it closes it at once and gives the library back.
    void setCompact(bool compact);

    const PanelSlide &slide() const { return m_slide; }
    // Slides to the stop (at once when not animated or hidden).
    void slideTo(PanelSlide::Stop stop, bool animated);
    bool isSliding() const;
    QWidget *handle() const { return m_handle; }
    QWidget *panel() const { return m_panel; }
    // The library widget the panel shows now; null while closed or without a lender.
    QWidget *hostedLibrary() const { return m_library; }

    // Shows the library's search screen over the library as `request` says, opening the sheet when it
    // is closed. `screen` is lent: `giveBack` takes it home when the sheet closes or another screen
    // comes. False (nothing changes) for a null screen or a request to hide.
    bool showSearch(QWidget *screen, const PanelScreens::Request &request,
                    std::function<void(QWidget *)> giveBack);
    // Brings the library to the front again (the search screen stays lent, hidden).
    void showLibraryScreen();
    // The search screen's Cancel: it leaves the way it came (PanelScreens::searchCancelled).
    void searchCancelled();
    QWidget *hostedSearch() const { return m_search; }
    bool showsSearch() const { return m_search && m_screens.screen() == PanelScreens::Screen::Search; }
    bool isSearchSliding() const { return m_searchSlide != nullptr; }
    // Called when a cancel takes the search highlights off the note's pages.
    std::function<void()> clearSearchHighlights;

signals:
    // The sheet came to rest at a stop.
    void settled(toolbars::PanelSlide::Stop stop);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paneResized();
    void offsetChanged();
    void place();
    void borrowLibrary();
    void giveLibraryBack();
    void handlePressed(const QPointF &globalPos);
    void handleMoved(const QPointF &globalPos);
    void handleReleased(const QPointF &globalPos);
    void stopAnimation();
    void applyScreenSteps(const PanelScreens::Steps &steps, bool show);
    void slideSearch(double from, double to, bool hideSearchAtEnd);
    void placeSearch();
    void giveSearchBack();

    ICyclePhoneToolbarController &m_toolbar;
    QPointer<QWidget> m_pane;
    QWidget *m_handle = nullptr;
    QWidget *m_panel = nullptr;
    QPointer<QWidget> m_library;
    QVariantAnimation *m_animation = nullptr;
    QPointer<QWidget> m_search;
    std::function<void(QWidget *)> m_searchGiveBack;
    QVariantAnimation *m_searchSlide = nullptr;
    double m_searchX = 0;  // the search screen's left edge in the panel while it slides
    PanelScreens m_screens;
    PanelSlide m_slide;
    bool m_compact = false;
    std::function<QWidget *()> m_borrow;
    std::function<void(QWidget *)> m_giveBack;

    // Pointer state of a handle drag.
    bool m_pressed = false;
    double m_pressY = 0;
    double m_lastY = 0;
    qint64 m_lastTime = 0;
    double m_velocity = 0;
    QElapsedTimer m_clock;
};

}  // namespace toolbars

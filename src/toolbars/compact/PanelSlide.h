#pragma once

namespace toolbars {

// Where the compact toolbar's sliding sheet rests and how its handle moves it. The sheet is the handle,
// the carousel row (92), the page row (60) and the panel below them, laid over the note pane's bottom
// edge. The offset says how far the sheet has been pulled up: 0 shows the handle, the carousel and the
// page at the bottom of the pane with the note above them (closed); the open offset brings the handle
// to the top of the pane with the panel filling the room below the page row (open). The handle always
// stays in the pane, so the sheet can be pulled back down. Pure geometry, main thread only; the sheet
// widget feeds it the pane's height and the pointer and animates to the stops it answers.
class PanelSlide {
public:
    // The grip strip above the carousel, the part of the sheet a drag or a tap takes.
    static constexpr double kHandleHeight = 18;
    // A released drag moving faster than this (points per second) goes on to the stop in its direction.
    static constexpr double kFlingSpeed = 400;
    // Pointer travel (points) below which a press and release on the handle counts as a tap.
    static constexpr double kTapSlop = 6;
    // Duration of the slide to a stop.
    static constexpr double kSettleSeconds = 0.25;

    enum class Stop { Closed, Open };

    // The pane's height; below the sheet's bar height the sheet cannot open (both stops are 0). An open
    // sheet stays open at the new height; any other offset is brought inside the new range.
    void setPaneHeight(double height);
    double paneHeight() const { return m_paneHeight; }
    // Handle, carousel and page: 18 + 92 + 60.
    static double barHeight();
    // Pane height − bar height, never below 0: the open offset, and the height of the panel row.
    double openOffset() const;
    double panelHeight() const { return openOffset(); }
    double stopOffset(Stop stop) const { return stop == Stop::Open ? openOffset() : 0.0; }

    double offset() const { return m_offset; }
    // Sets the offset, brought into [0, open offset].
    void setOffset(double offset);
    double clamp(double offset) const;
    // The top of the sheet in the pane's coordinates: pane height − bar height − offset.
    double sheetTop() const { return m_paneHeight - barHeight() - m_offset; }
    bool isClosed() const { return m_offset <= 0; }
    bool isOpen() const { return openOffset() > 0 && m_offset >= openOffset(); }

    // The stop a tap on the handle goes to: open from closed, closed from anywhere else.
    Stop tapTarget() const { return isClosed() ? Stop::Open : Stop::Closed; }

    // A drag of the handle: `beginDrag` at the press, `dragBy` with the pointer's travel since the press
    // (positive downwards), `endDrag` with the pointer's speed at the release (points per second,
    // positive downwards). `dragBy` moves the offset and returns it; `endDrag` answers the stop to slide
    // to: the one in the direction of a fling, else the nearer one (the open stop at a tie). A release
    // that travelled less than the tap slop is a tap and answers `tapTarget` as it was at the press.
    void beginDrag();
    double dragBy(double travelDown);
    Stop endDrag(double velocityDown);
    bool isDragging() const { return m_dragging; }

private:
    double m_paneHeight = 0;
    double m_offset = 0;
    double m_dragStart = 0;
    double m_travel = 0;
    bool m_dragging = false;
};

}  // namespace toolbars

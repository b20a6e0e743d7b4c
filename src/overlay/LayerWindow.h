#pragma once

#include "platform/pdf/DefaultPageSize.h"

#include <QRectF>

#include <optional>

namespace overlay {

// Which records of a long note have layers on the scene: those on the pages around the part in view.
// The note is cut into bands one notebook page (the default page's height) high. A record is live when its extent meets
// the bands that the visible rectangle, grown by half its height above and below, touches; a record's
// layer, once built, is kept while its extent meets the bands of the visible rectangle grown by one and a
// half of its height, so a short scroll back and forth builds nothing again.
//
// Without a visible rectangle (no view has said what it shows) every record is live. A value without a
// window; the overlay applies what it decides.
class LayerWindow {
public:
    static constexpr double kBandHeight = pdf::kDefaultPageHeight;

    // A vertical span of the note, in note points; either end may be infinite.
    struct Span {
        double top = 0;
        double bottom = 0;
        bool meets(const QRectF &extent) const { return extent.bottom() >= top && extent.top() <= bottom; }
        bool operator==(const Span &) const = default;
    };

    // Sets the part of the note in view (nothing: all of it). True when the live or kept span changed.
    bool setVisible(const std::optional<QRectF> &visible);
    const std::optional<QRectF> &visible() const { return m_visible; }

    // The live and kept spans; nothing while every record is live.
    std::optional<Span> live() const { return m_live; }
    std::optional<Span> kept() const { return m_kept; }

    // Whether a record of this extent (its bounding rectangle on the note, turn and line width included)
    // gets a layer now, and whether a layer it already has stays.
    bool isLive(const QRectF &extent) const { return !m_live || m_live->meets(extent); }
    bool isKept(const QRectF &extent) const { return !m_kept || m_kept->meets(extent); }

private:
    std::optional<QRectF> m_visible;
    std::optional<Span> m_live;
    std::optional<Span> m_kept;
};

}  // namespace overlay

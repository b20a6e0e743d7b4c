/*
 * Keeps one record per touch, from the first finger down until the last one lifts, and turns it
 * into gestures. update feeds the record and classifies it on the lift: three fingers first, then
 * movement and duration, then two fingers or one. The long press is the exception, as tick finds
 * it while the finger is still down, called from update or by the caller at nextDeadline. The
 * count of taps in a row outlives the record and so links separate touches.
 */
#include "editor/TouchGestures.h"

#include <QLineF>

#include <algorithm>
#include <cmath>
#include <utility>

namespace editor {

QPointF TouchGestures::centre(const QList<Finger> &fingers)
{
    QPointF sum;
    for (const Finger &f : fingers)
        sum += f.position;
    return fingers.isEmpty() ? sum : sum / double(fingers.size());
}

void TouchGestures::reset()
{
    m_sequence.reset();
    m_taps = 0;
}

QList<TouchGestures::Gesture> TouchGestures::update(const QList<Finger> &down, double now, bool cancelled)
{
    QList<Gesture> found;
    if (cancelled) {
        reset();
        return found;
    }
    if (!m_sequence) {
        if (down.isEmpty())
            return found;
        m_sequence = Sequence{};
        m_sequence->began = now;
        m_sequence->startCentre = m_sequence->lastCentre = centre(down);
    }
    Sequence &s = *m_sequence;
    // Every finger is compared with where it came down; a finger joining later starts there.
    for (const Finger &f : down) {
        // Fingers that lifted stay in the list, so its first entry remains the finger that began
        // the touch.
        const auto known = std::find_if(s.start.begin(), s.start.end(), [&](const Finger &k) { return k.id == f.id; });
        if (known == s.start.end())
            s.start.append(f);
        else if (QLineF(known->position, f.position).length() > kTapSlop)
            s.moved = true;
    }
    const int before = s.mostFingers;
    s.mostFingers = std::max(s.mostFingers, int(down.size()));
    if (!down.isEmpty()) {
        // A new finger shifts the centre without a movement of its own: a swipe is measured from there.
        if (down.size() > before)
            s.startCentre = centre(down);
        // Fingers lifting one by one at the end do not move the centre either.
        if (down.size() == s.mostFingers)
            s.lastCentre = centre(down);
        if (!s.longPressed)
            found += tick(now);
        return found;
    }

    // The last finger lifted: the touch is over.
    const Sequence ended = *std::exchange(m_sequence, std::nullopt);
    const double lasted = now - ended.began;
    if (ended.longPressed)
        return found;
    // Handled before the movement test below, which would reject a swipe. A centre shift of (-80,
    // 30) in 0.4 s is a SwipeLeft; (-80, 50) is none, since 80 is less than 2 * 50.
    if (ended.mostFingers == 3) {
        const QPointF d = ended.lastCentre - ended.startCentre;
        if (lasted <= kSwipeDuration && std::abs(d.x()) >= kSwipeDistance && std::abs(d.x()) >= 2 * std::abs(d.y()))
            found.append({d.x() < 0 ? Kind::SwipeLeft : Kind::SwipeRight, ended.startCentre, 1});
        m_taps = 0;
        return found;
    }
    if (ended.moved || lasted >= kLongPressDuration) {
        m_taps = 0;
        return found;
    }
    if (ended.mostFingers == 2) {
        m_taps = 0;
        found.append({Kind::TwoFingerTap, ended.startCentre, 1});
        return found;
    }
    if (ended.mostFingers != 1)
        return found;
    const QPointF at = ended.start.first().position;
    // The interval runs from the last lift to this landing, so how long the tap itself took does
    // not count. After four taps the next one starts again at 1.
    const bool continues = m_taps > 0 && m_taps < 4 && ended.began - m_lastLift <= kMultiTapInterval &&
                           QLineF(m_tapsAt, at).length() <= kMultiTapDistance;
    if (!continues) {
        m_taps = 0;
        m_tapsAt = at;
    }
    ++m_taps;
    m_lastLift = now;
    found.append({Kind::Tap, m_tapsAt, m_taps});
    return found;
}

QList<TouchGestures::Gesture> TouchGestures::tick(double now)
{
    QList<Gesture> found;
    if (!m_sequence)
        return found;
    Sequence &s = *m_sequence;
    if (!s.longPressed && !s.moved && s.mostFingers == 1 && now - s.began >= kLongPressDuration) {
        // The flag keeps later ticks from reporting the press again and makes update return at the
        // lift before it counts a tap.
        s.longPressed = true;
        m_taps = 0;
        found.append({Kind::LongPress, s.start.first().position, 1});
    }
    return found;
}

std::optional<double> TouchGestures::nextDeadline() const
{
    if (!m_sequence || m_sequence->longPressed || m_sequence->moved || m_sequence->mostFingers != 1)
        return std::nullopt;
    return m_sequence->began + kLongPressDuration;
}

}  // namespace editor

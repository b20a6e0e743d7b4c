#pragma once

#include "annotations/OverlayFetch.h"
#include "annotations/layers/IAnnotLayer.h"
#include "overlay/FloatingViewDelegate.h"
#include "overlay/HostLayers.h"

#include <QHash>
#include <QPointF>
#include <QString>

#include <memory>
#include <optional>

namespace overlay {

class SceneLayers;

// Where the temporary layer of a record the replay will bring in goes: a flash card's view among the
// cards; a member of a flash card on its card's side; drawn strokes under the highlight host (the
// highlighter-marker brush) or the draw host; anything else under the shape host, its view under the
// video host (there is no image, text or form-field host for these).
enum class TempLayerPlace { FlashCard, CardSide, Highlight, Draw, Shape };
TempLayerPlace tempLayerPlace(const annotations::Moveable &record);

// How faint the temporary layers are.
inline constexpr double kTempLayerOpacity = 0.2;

// The temporary layers of a replay of recorded edits: the records the replay will bring in, shown faint
// before they arrive, each registered under its record name (the registry has no order). A tap on one
// gives the replay the time to jump to. Layers are built by the same layer objects as the shown records,
// in a scene of their own hosts. Main thread only.
class ReplayTempLayers {
public:
    ReplayTempLayers(HostLayers &hosts, annotations::LayerEnvironment environment);
    ~ReplayTempLayers();
    ReplayTempLayers(const ReplayTempLayers &) = delete;
    ReplayTempLayers &operator=(const ReplayTempLayers &) = delete;

    // Builds the temporary layers of the replay's records afresh (those held before are dropped): in the
    // list's order, records that are annotations or groups, each built at `contentsScale`, made faint and
    // placed. A record the layers refuse (a markup kind, no type) ends the work there: the records after
    // it get none. A member of a flash card finds the card's view among these layers first, then among
    // the shown ones (`shown`); without one its layer is registered but placed nowhere.
    void install(const QList<ReplayTempAnnotation> &pending, double contentsScale, const SceneLayers &shown);

    // The replay time of the temporary record under the point (overlay coordinates): a layer placed on
    // the scene whose bounds contain the point, looked up in `pending` by record name. Nothing when no
    // layer is there or its record is no longer pending. When several contain the point, any may answer.
    std::optional<double> layerAtPoint(const QPointF &point, const QList<ReplayTempAnnotation> &pending) const;

    void removeAll();

    int size() const { return int(m_layers.size()); }
    bool contains(const QString &recordName) const { return m_layers.contains(recordName); }
    annotations::IAnnotLayer *layer(const QString &recordName) const;

private:
    void place(annotations::IAnnotLayer &layer, const annotations::Moveable &record, const SceneLayers &shown);
    void placeOnCardSide(annotations::IAnnotLayer &layer, const annotations::Moveable &record,
                         const SceneLayers &shown);

    HostLayers *m_hosts;
    annotations::LayerEnvironment m_environment;
    QHash<QString, std::shared_ptr<annotations::IAnnotLayer>> m_layers;
};

}  // namespace overlay

// The repaint optimiser contract and the micro-tiles optimiser.
#include "raster/controls/Raster_RepaintOpt.h"

#include "platform/rtl/ScopeExit.h"

#include <algorithm>

namespace raster {

// Collects what changed on a paint box's layers as micro-tiles and hands it out as invalid
// rectangles. Layer notifications fill a queue and area notifications mark FForcedInvalidTiles;
// PerformOptimization then measures the queued layers, merges their old and new tiles into
// FInvalidTiles and appends both sets to the shared rectangle list. BeginPaintBuffer and
// EndPaintBuffer bracket the repaint that follows, and its time steers FPerformanceLevel, which
// decides how coarse the next round is. Two flags, FWorkingTilesValid and FOldInvalidTilesValid,
// let tile sizing and layer measuring wait until they are needed.
TCustomRepaintOptimizer::TCustomRepaintOptimizer(TBitmap32 *buffer, TRectList *invalidRects)
    : FInvalidRects(invalidRects), FBuffer(buffer) {}

TCustomRepaintOptimizer::~TCustomRepaintOptimizer() {
    // The callbacks capture this, so a collection that outlives the optimiser must not keep one.
    for (TLayerCollection *layers : FLayerCollections) {
        layers->OnListNotify = nullptr;
    }
}

void TCustomRepaintOptimizer::RegisterLayerCollection(TLayerCollection *layers) {
    // A repeated registration is ignored, so the list holds a collection once and the single erase
    // in UnregisterLayerCollection is enough.
    if (std::find(FLayerCollections.begin(), FLayerCollections.end(), layers) !=
        FLayerCollections.end()) {
        return;
    }
    FLayerCollections.push_back(layers);
    layers->OnListNotify = [this](TLayerCollection *sender, TLayerListNotification action,
                                  TCustomLayer *layer, int32_t index) {
        ListNotifyHandler(sender, action, layer, index);
    };
}

void TCustomRepaintOptimizer::UnregisterLayerCollection(TLayerCollection *layers) {
    const auto it = std::find(FLayerCollections.begin(), FLayerCollections.end(), layers);
    if (it == FLayerCollections.end()) {
        return;
    }
    layers->OnListNotify = nullptr;
    FLayerCollections.erase(it);
}

// ---- TMicroTilesRepaintOptimizer ----------------------------------------------------------

namespace {

constexpr int32_t kMinTimeDelta = 1000;
constexpr int32_t kMaxTimeDelta = 5000;

int32_t ClampDelta(int32_t delta) {
    return std::clamp(delta, kMinTimeDelta, kMaxTimeDelta);
}

} // namespace

TMicroTilesRepaintOptimizer::TMicroTilesRepaintOptimizer(TBitmap32 *buffer, TRectList *invalidRects)
    : TCustomRepaintOptimizer(buffer, invalidRects), FPerfTimer(pcThreadTime) {
    // FAdaptiveMode starts false, so this counts as a change and runs ResetAdaptiveMode, which
    // lifts FTimeDelta from 0 to 1000.
    SetAdaptiveMode(true);
    TilesInit(FTempTiles);
    TilesInit(FInvalidTiles);
    TilesInit(FForcedInvalidTiles);
}

TMicroTilesRepaintOptimizer::~TMicroTilesRepaintOptimizer() {
    // Each call erases the last entry, so the loop ends. It cannot be left to the base destructor,
    // which clears only OnListNotify; the layer and area callbacks would still point here.
    while (!FLayerCollections.empty()) {
        UnregisterLayerCollection(FLayerCollections.back());
    }
}

uint32_t TMicroTilesRepaintOptimizer::Ticks() const {
    return FTickCount ? FTickCount() : TickCount();
}

void TMicroTilesRepaintOptimizer::SetClockForTesting(std::function<uint32_t()> tickCount,
                                                     std::function<int64_t()> counter,
                                                     int64_t frequency) {
    FTickCount = std::move(tickCount);
    FPerfTimer.SetCounterForTesting(std::move(counter), frequency);
}

void TMicroTilesRepaintOptimizer::WireCollection(TLayerCollection *layers, bool wire) {
    if (!wire) {
        layers->OnLayerUpdated = nullptr;
        layers->OnAreaUpdated = nullptr;
        layers->OnListNotify = nullptr;
        return;
    }
    layers->OnLayerUpdated = [this](TLayerCollection *sender, TCustomLayer *layer) {
        LayerUpdateHandler(sender, layer);
    };
    layers->OnAreaUpdated = [this](TLayerCollection *, const TRect &area, uint32_t info) {
        AreaUpdateHandler(area, info);
    };
    layers->OnListNotify = [this](TLayerCollection *sender, TLayerListNotification action,
                                  TCustomLayer *layer, int32_t index) {
        ListNotifyHandler(sender, action, layer, index);
    };
}

void TMicroTilesRepaintOptimizer::RegisterLayerCollection(TLayerCollection *layers) {
    TCustomRepaintOptimizer::RegisterLayerCollection(layers);
    // A collection registered while disabled gets its layer and area callbacks later, from
    // SetEnabled(true).
    if (FEnabled) {
        WireCollection(layers, true);
    }
}

void TMicroTilesRepaintOptimizer::UnregisterLayerCollection(TLayerCollection *layers) {
    WireCollection(layers, false);
    TCustomRepaintOptimizer::UnregisterLayerCollection(layers);
}

void TMicroTilesRepaintOptimizer::SetEnabled(bool value) {
    if (value == FEnabled) {
        return;
    }
    if (value) {
        for (TLayerCollection *layers : FLayerCollections) {
            WireCollection(layers, true);
        }
        FEnabled = true;
        BufferResizedHandler(FBuffer->GetWidth(), FBuffer->GetHeight());
        return;
    }
    // The callbacks go first, so that no later notification writes into freed tiles.
    for (TLayerCollection *layers : FLayerCollections) {
        WireCollection(layers, false);
    }
    TilesFree(FInvalidTiles);
    TilesFree(FTempTiles);
    TilesFree(FForcedInvalidTiles);
    // With this flag and FOldInvalidTilesValid down, the next enabling sizes the freed tiles and
    // measures the layers again instead of relying on them.
    FWorkingTilesValid = false;
    FUseInvalidTiles = false;
    FOldInvalidTilesValid = false;
    FOldInvalidTilesMap.Clear();
    FInvalidLayers.clear();
    FEnabled = false;
}

void TMicroTilesRepaintOptimizer::SetAdaptiveMode(bool value) {
    // Setting the current value again keeps the level and check interval reached so far.
    if (value != FAdaptiveMode) {
        FAdaptiveMode = value;
        ResetAdaptiveMode();
    }
}

void TMicroTilesRepaintOptimizer::ResetAdaptiveMode() {
    FTimeDelta = kMinTimeDelta;
    FAdaptionFailed = false;
    FPerformanceLevel = 0;
}

void TMicroTilesRepaintOptimizer::BufferResizedHandler(int32_t newWidth, int32_t newHeight) {
    FBufferBounds = {0, 0, newWidth, newHeight};
    Reset();
}

void TMicroTilesRepaintOptimizer::Reset() {
    // Order matters: with both flags down, ValidateOldTiles sizes the tile sets to the new bounds
    // and measures the layers, but it also clears FUseInvalidTiles. The full fill and the setting
    // of that flag therefore have to follow it.
    FWorkingTilesValid = false;
    FOldInvalidTilesValid = false;
    ValidateOldTiles();
    TilesFill(FForcedInvalidTiles, TileFull);
    FForcedInvalidTiles.BoundsUsedTiles = {0, 0, FForcedInvalidTiles.Columns,
                                           FForcedInvalidTiles.Rows};
    FUseInvalidTiles = true;
}

bool TMicroTilesRepaintOptimizer::UpdatesAvailable() {
    ValidateOldTiles();
    return FUseInvalidTiles;
}

void TMicroTilesRepaintOptimizer::ValidateWorkingTiles() {
    if (FWorkingTilesValid) {
        return;
    }
    TilesResize(FTempTiles, FBufferBounds);
    TilesResize(FInvalidTiles, FBufferBounds);
    TilesResize(FForcedInvalidTiles, FBufferBounds);
    FWorkingTilesValid = true;
}

// Every layer's tiles are measured afresh; the queue is then stale.
void TMicroTilesRepaintOptimizer::ValidateOldTiles() {
    if (FOldInvalidTilesValid) {
        return;
    }
    ValidateWorkingTiles();
    for (TLayerCollection *layers : FLayerCollections) {
        for (int32_t i = 0; i < layers->GetCount(); ++i) {
            TCustomLayer *layer = layers->GetItem(i);
            TMicroTiles &tiles = **FOldInvalidTilesMap.Add(layer);
            TilesResize(tiles, FBufferBounds);
            MeasureLayer(tiles, layer);
            // Flag and queue are cleared together: LayerUpdateHandler queues only unflagged
            // layers, so a flag left set would keep the layer from being queued again.
            layer->SetInvalidFlag(false);
        }
    }
    FInvalidLayers.clear();
    FOldInvalidTilesValid = true;
    FUseInvalidTiles = false;
}

// The layer paints itself into the measuring buffer, which only reports the areas it would
// change.
void TMicroTilesRepaintOptimizer::MeasureLayer(TMicroTiles &tiles, TCustomLayer *layer) {
    // The measuring callback writes to whatever this points at, so it must be set before the layer
    // renders.
    FWorkMicroTiles = &tiles;
    FBuffer->BeginMeasuring([this](TCustomBitmap32 *, const TRect &area, uint32_t info) {
        AddArea(*FWorkMicroTiles, area, info);
    });
    // Ends measuring even when RenderLayer throws; otherwise the buffer would go on reporting
    // areas instead of being painted.
    const rtl::TScopeFinally end([buffer = FBuffer] { buffer->EndMeasuring(); });
    layer->RenderLayer(*FBuffer);
}

void TMicroTilesRepaintOptimizer::AddArea(TMicroTiles &tiles, const TRect &area, uint32_t info) {
    const bool whole = FPerformanceLevel > 0;
    if ((info & AreaInfoLine) != 0) {
        // For a line, the low 24 bits of info carry its width: with 3 there, the end points are
        // grown by 3 both ways before the tiles along the line are marked.
        const int32_t lw = int32_t(info & 0x00FFFFFFu);
        TRect r = area;
        GrowArea(r, lw, lw);
        TilesAddLine(tiles, r.Left, r.Top, r.Right, r.Bottom, lw, whole);
    } else {
        TilesAddRect(tiles, area, whole);
    }
}

void TMicroTilesRepaintOptimizer::AreaUpdateHandler(const TRect &area, uint32_t info) {
    ValidateWorkingTiles();
    AddArea(FForcedInvalidTiles, area, info);
    FUseInvalidTiles = true;
}

void TMicroTilesRepaintOptimizer::LayerUpdateHandler(TLayerCollection *, TCustomLayer *layer) {
    // While the old tiles are stale nothing is queued, since ValidateOldTiles will measure the
    // registered layers anyway. The flag keeps a layer that changes several times between repaints
    // in the queue once.
    if (FOldInvalidTilesValid && !layer->GetInvalidFlag()) {
        FInvalidLayers.push_back(layer);
        layer->SetInvalidFlag(true);
        FUseInvalidTiles = true;
    }
}

void TMicroTilesRepaintOptimizer::ListNotifyHandler(TLayerCollection *sender,
                                                    TLayerListNotification action,
                                                    TCustomLayer *layer, int32_t) {
    switch (action) {
    case lnLayerAdded:
    case lnLayerInserted:
        // The new layer needs an entry of its own, because PerformOptimization looks up the old
        // tiles of each queued layer.
        TilesResize(**FOldInvalidTilesMap.Add(layer), FBufferBounds);
        FOldInvalidTilesValid = true;
        break;
    case lnLayerDeleted:
        if (FOldInvalidTilesValid) {
            // The area the layer last covered has to be repainted without it, so its tiles are
            // merged before Remove drops them.
            TilesMerge(FInvalidTiles, *FOldInvalidTilesMap.GetData(layer), false);
            FUseInvalidTiles = true;
        }
        // A deleted layer left in the queue would be rendered by the next PerformOptimization.
        FInvalidLayers.erase(std::remove(FInvalidLayers.begin(), FInvalidLayers.end(), layer),
                             FInvalidLayers.end());
        FOldInvalidTilesMap.Remove(layer);
        break;
    case lnCleared:
        if (FOldInvalidTilesValid) {
            TPointerMapIterator it(FOldInvalidTilesMap);
            while (it.Next()) {
                TilesMerge(FInvalidTiles, *static_cast<PMicroTiles>(it.GetData()), false);
            }
            FUseInvalidTiles = true;
            ResetAdaptiveMode();
        }
        FOldInvalidTilesMap.Clear();
        FOldInvalidTilesValid = true;
        break;
    }
    (void)sender;
}

void TMicroTilesRepaintOptimizer::PerformOptimization() {
    if (FUseInvalidTiles) {
        ValidateWorkingTiles();
        const bool whole = FPerformanceLevel > 0;
        // Both where each queued layer was and where it is now are repainted.
        for (TCustomLayer *layer : FInvalidLayers) {
            // FTempTiles is shared by all queued layers, so the previous layer's tiles must go
            // before this one is measured.
            TilesFillUsed(FTempTiles, TileEmpty);
            MeasureLayer(FTempTiles, layer);
            TilesMerge(FInvalidTiles, FTempTiles, whole);
            TMicroTiles &old = *FOldInvalidTilesMap.GetData(layer);
            // The old tiles are merged before TilesAssign overwrites them. A layer that moved from
            // tile A to tile B thus invalidates both, and B is what the next move starts from.
            TilesMerge(FInvalidTiles, old, whole);
            TilesAssign(old, FTempTiles);
            layer->SetInvalidFlag(false);
        }
        FInvalidLayers.clear();
        TilesToRects(FInvalidTiles, *FInvalidRects);
        TilesToRects(FForcedInvalidTiles, *FInvalidRects);
    }
    // Runs after the rectangles are appended, because it compares their count and may empty the
    // list.
    AdaptPerformanceLevel();
    TilesFillUsed(FInvalidTiles, TileEmpty);
    TilesFillUsed(FForcedInvalidTiles, TileEmpty);
}

// A repaint without invalid rectangles renders the whole buffer, which covers every area
// collected so far: they are dropped rather than repainted again by the next partial repaint.
void TMicroTilesRepaintOptimizer::BeginPaintBuffer() {
    if (FInvalidRects->GetCount() == 0 && FWorkingTilesValid) {
        TilesFillUsed(FInvalidTiles, TileEmpty);
        TilesFillUsed(FForcedInvalidTiles, TileEmpty);
    }
    if (FAdaptiveMode) {
        FPerfTimer.Start();
    }
}

void TMicroTilesRepaintOptimizer::EndPaintBuffer() {
    FUseInvalidTiles = false;
    MeasureRepaintTime();
}

void TMicroTilesRepaintOptimizer::ScheduleCheck(int32_t delta) {
    // The interval stays between 1000 and 5000 ms: 4900 + 250 gives 5000, and 1000 - 250 gives
    // 1000.
    FTimeDelta = ClampDelta(delta);
    FNextCheck = int32_t(Ticks() + uint32_t(FTimeDelta));
}

// A lower level is tried once the check time has passed, or when the rectangles got clearly
// fewer than when the level was raised; at level 2 the list is emptied (a full repaint).
void TMicroTilesRepaintOptimizer::AdaptPerformanceLevel() {
    if (!FAdaptiveMode || FPerformanceLevel <= 0) {
        return;
    }
    if (int32_t(Ticks()) > FNextCheck) {
        // FTimedCheck marks the next partial repaint as a trial of the lower level;
        // MeasureRepaintTime judges it and sets the next check time.
        FPerformanceLevel = std::max(FPerformanceLevel - 1, 0);
        FTimedCheck = true;
    } else if (!FAdaptionFailed && FInvalidRects->GetCount() < FOldInvalidRectsCount - 10) {
        // If the level was raised at 40 rectangles, 29 or fewer lower it early. FAdaptionFailed
        // blocks this from the raise until a partial repaint has been faster than the full one.
        FPerformanceLevel = std::max(FPerformanceLevel - 1, 0);
    } else if (FPerformanceLevel == 2) {
        // The empty list also makes MeasureRepaintTime take this repaint as the new full-scene
        // time.
        FInvalidRects->Clear();
    }
}

void TMicroTilesRepaintOptimizer::MeasureRepaintTime() {
    const int64_t t = FPerfTimer.ReadValue();
    if (FInvalidRects->GetCount() == 0) {
        FElapsedTimeForFullSceneRepaint = t;
    } else if (FAdaptiveMode) {
        if (t > FElapsedTimeForFullSceneRepaint) {
            const int32_t level = std::min(FPerformanceLevel + 1, 2);
            // At level 2 there is nothing higher, so neither the count nor the check time changes.
            if (level != FPerformanceLevel) {
                FOldInvalidRectsCount = FInvalidRects->GetCount();
                FPerformanceLevel = level;
                // Only a failed trial moves the check time, and each one in a row waits longer:
                // from 1000 ms the interval grows to 1250, then 1500. A raise without a trial
                // leaves FNextCheck as it was.
                if (FTimedCheck) {
                    ScheduleCheck(FTimeDelta + 250);
                    FElapsedTimeOnLastPenalty = t;
                    FTimedCheck = false;
                }
                FAdaptionFailed = true;
            }
        } else if (t < FElapsedTimeForFullSceneRepaint) {
            // A trial that paid off brings the interval back to the minimum.
            if (FTimedCheck) {
                ScheduleCheck(kMinTimeDelta);
                FTimedCheck = false;
            } else if (FTimeDelta > kMinTimeDelta) {
                // Without a trial, each faster partial repaint takes a second off a lengthened
                // interval: 2500 becomes 1500, then 1000.
                ScheduleCheck(FTimeDelta - 1000);
            }
            FAdaptionFailed = false;
        } else if (t < FElapsedTimeOnLastPenalty && FTimedCheck) {
            // Reached only when the partial repaint took exactly as long as the full one. If it
            // still beat the last failed trial, the interval shrinks by 250 ms.
            ScheduleCheck(FTimeDelta - 250);
            FTimedCheck = false;
        }
    }
    FElapsedTimeForLastRepaint = t;
}

} // namespace raster

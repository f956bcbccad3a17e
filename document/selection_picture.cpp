#include "document/selection_picture.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "document/doc_obj.h"
#include "model/compile_filter.h"
#include "model/scene_obj.h"
#include "model/symbol_obj.h"
#include "platform/canvas.h"
#include "platform/exceptions.h"
#include "player/offscreen.h"
#include "player/player.h"
#include "player/script_engine.h"
#include "swf/format/swf_writer.h"

namespace {

// Whether `object` is `inner` or holds it.
bool Holds(const CDorvoObj* object, const CDorvoObj* inner) {
  for (const CDorvoObj* o = inner; o; o = o->GetParentObj())
    if (o == object) return true;
  return false;
}

}  // namespace

std::vector<BYTE> RenderSelectionPicture(CDocObj& doc, int maxSide) {
  CSymbolObj* timeline = doc.GetCommandTimeline();
  CSymbolObj* owner = doc.GetSelectionOwner();
  const std::vector<CSymbolObj*> selected = doc.GetSelectedObjects();
  if (!timeline || !owner || selected.empty() || !Holds(timeline, owner)) return {};
  // What they cover on the stage, in twips.
  CDoubleRect bounds;
  bool any = false;
  for (CSymbolObj* o : selected) {
    if (o->IsAudioObj()) continue;
    // In the stage's own twips (the stage view's zoom and scroll left out).
    CDoubleRect b;
    if (owner == timeline) {
      o->GetBoundsInParent(b, nullptr, true);
    } else {
      o->GetBoundsOnStage(b, nullptr, 0, false);
      b = doc.GetViewTransform().GetInverse().TransformRect(b);
    }
    if (b.IsEmpty()) continue;
    if (any) bounds.UnionWith(b);
    else bounds = b;
    any = true;
  }
  if (!any) return {};
  double scale = 1;
  const double w = (bounds.right - bounds.left) / 20.0, h = (bounds.bottom - bounds.top) / 20.0;
  if (w > maxSide || h > maxSide) scale = double(maxSide) / std::max(w, h);
  const int width = std::max(1, int(std::ceil(w * scale))), height = std::max(1, int(std::ceil(h * scale)));

  // Everything else of the timeline is left out of the compile.
  std::unordered_set<const CDorvoObj*> kept(selected.begin(), selected.end());
  const CCompileChildFilter filter([&](const CDorvoObj& c) {
    const CDorvoObj* parent = c.GetParentObj();
    if (parent == owner) return kept.count(&c) == 0;
    // Above the owner only the objects that hold it are compiled.
    return Holds(timeline, parent) && Holds(parent, owner) && parent != owner && !Holds(&c, owner);
  });
  std::vector<BYTE> swf;
  try {
    CSwf writer(&doc, timeline, timeline, CRect(0, 0, width, height), false, CSwf::kStageDefinitionsAsExported);
    if (!writer.GetResult()) return {};
    swf = writer.GetOutput();
  } catch (const CException&) {
    return {};
  }
  // The scene's background behind the objects; white elsewhere.
  COLORREF background = RGB(255, 255, 255);
  if (auto* scene = DYNAMIC_DOWNCAST(CSceneObj, timeline)) {
    CColor c;
    scene->GetBackgroundColor(c, false);
    background = c.GetCOLORREF();
  }
  const uint32_t fill = 0xFF000000u | (uint32_t(GetRValue(background)) << 16) | (uint32_t(GetGValue(background)) << 8) |
                        GetBValue(background);
  std::vector<uint32_t> pixels(size_t(width) * size_t(height), fill);
  SPlayerTarget target;
  target.bits = pixels.data();
  target.width = width;
  target.height = height;
  target.stride = width;
  NativePlayerWnd player;
  player.highQuality = true;
  player.SetLoop(false);
  player.UseVirtualClock();
  player.SetClientRect({0, width, 0, height});
  player.target = &target;
  // A picture shows the objects as authored: no script runs.
  if (player.Engine()) player.Engine()->actionLimit = 0;
  if (!player.LoadMovieFromBytes(swf.data(), swf.size(), "selection.swf")) return {};
  player.rootLevel.Stop();
  player.SetZoomRect(int32_t(std::lround(bounds.left)), int32_t(std::lround(bounds.top)),
                     int32_t(std::lround(bounds.right)), int32_t(std::lround(bounds.bottom)));
  player.RenderArea(player.GetClientRect());
  // Opaque B, G, R, x rows, top row first.
  CCanvas canvas(width, height, background);
  canvas.StretchDIBits(CRect(0, 0, width, height), width, -height, reinterpret_cast<const BYTE*>(pixels.data()), 32);
  std::vector<unsigned char> png = canvas.EncodePng();
  return std::vector<BYTE>(png.begin(), png.end());
}

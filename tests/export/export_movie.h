// A small animated movie for the export tests: a box that moves across a
// white stage over a number of frames, and a second one that stays.
#pragma once

#include <cstdint>
#include <vector>

#include "document/doc_obj.h"
#include "effects/effect_base.h"
#include "effects/types/effect_factory.h"
#include "model/effect_factory.h"
#include "model/effect_list.h"
#include "model/effect_obj.h"
#include "model/scene_obj.h"
#include "model/shape_object_factory.h"
#include "player/player.h"

namespace export_test {

inline CSymbolObj* AddBox(CSymbolObj* parent, const CDoubleRect& r, const CColor& colour) {
  CSymbolObj* shape = CreateRectangleShapeObject(parent, r, colour, CString(u"box"));
  if (shape) parent->AddChildTail(shape);
  return shape;
}

// A box that stays and one that moves across over `frames` frames, on a
// stage `width` pixels wide.
inline void AddAnimation(CSymbolObj* scene, int frames, double width) {
  InstallEffectFactory();
  AddBox(scene, CDoubleRect(0, 2000, 600, 2600), CColor(30, 90, 200));
  CSymbolObj* mover = AddBox(scene, CDoubleRect(0, 0, 600, 600), CColor(220, 40, 30));
  if (!mover) return;
  CEffectObj* move = CreateEffectForCommand(kCommandMoveEffect, &mover->GetEffectList());
  if (!move) return;
  move->SetStartFrame(0);
  move->SetDuration(frames);
  if (auto* keyed = dynamic_cast<CEffectBase*>(move)) keyed->SetEndPosition(CDoublePoint(width * 20 - 800, 400), false);
  mover->AddEffect(move);
}

// `frames` frames at 10 fps on a `width` x `height` white stage.
inline void BuildAnimatedMovie(CDocObj& root, int frames, double width = 200, double height = 150) {
  root.ClearMovie();
  root.SetStageSize(width, height);
  root.SetFrameRate(10);
  root.SetSwfVersion(6);
  root.SetBackgroundColor(CColor(255, 255, 255));
  auto* scene = new CSceneObj(&root);
  root.AddChildTail(scene);
  scene->SetName(CString(u"Scene 1"));
  AddAnimation(scene, frames, width);
}

// The frames of a compiled movie as the player renders them at its size:
// 0xAARRGGBB premultiplied words, row by row.
inline std::vector<std::vector<uint32_t>> RenderFrames(const std::vector<BYTE>& swf, int width, int height,
                                                       int frames) {
  NativePlayerWnd player;
  player.noHttp = true;
  player.SetLoop(false);
  player.UseVirtualClock();
  player.SetClientRect({0, width, 0, height});
  std::vector<uint32_t> pixels(size_t(width) * size_t(height), 0xFFFFFFFFu);
  SPlayerTarget target;
  target.width = width;
  target.height = height;
  target.stride = width;
  target.bits = pixels.data();
  player.target = &target;
  std::vector<std::vector<uint32_t>> out;
  if (!player.LoadMovieFromBytes(swf.data(), swf.size(), "movie.swf")) return out;
  for (int f = 0; f < frames; ++f) {
    player.RenderArea(player.GetClientRect());
    out.push_back(pixels);
    if (f + 1 < frames) player.DoVirtualFrame();
  }
  return out;
}

}  // namespace export_test

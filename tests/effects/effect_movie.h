// A movie of one scene holding one box (a 400 x 200 twip rectangle at
// (1000, 1000)) for the tests of effects, and what its SWF places.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "base/values/color.h"
#include "base/values/matrix3.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "document/movie_export.h"
#include "effects/effect_base.h"
#include "effects/types/effect_factory.h"
#include "model/effect_factory.h"
#include "model/effect_list.h"
#include "model/scene_obj.h"
#include "model/shape_object_factory.h"
#include "platform/services.h"
#include "swf/control_tags.h"
#include "swf/swf_file.h"
#include "swf/swf_sprite.h"

namespace kovrin::test {

inline CMatrix3 At(double x, double y) {
  CMatrix3 m;
  m.SetTranslation(CDoublePoint(x, y));
  return m;
}

struct TEffectMovie {
  TEffectMovie() {
    doc.OnNewDocument();
    root = doc.GetDocObj();
    root->ClearMovie();
    root->SetStageSize(400, 300);
    root->SetSwfVersion(6);
    root->SetCompressSwf(0);
    scene = new CSceneObj(root);
    root->AddChildTail(scene);
    scene->SetName(CString(u"Scene 1"));
    box = CreateRectangleShapeObject(scene, CDoubleRect(0, 0, 400, 200), CColor(0, 128, 255), CString(u"box"));
    scene->AddChildTail(box);
    box->SetPlacementMatrix(At(1000, 1000));
  }
  CEffectBase* Add(int command, int start, int duration, CSymbolObj* target = nullptr) {
    if (!target) target = box;
    auto* e = dynamic_cast<CEffectBase*>(MakeEffectForCommand(command, &target->GetEffectList()));
    e->SetStartFrame(start);
    if (duration > 0) e->SetDuration(duration);
    target->AddEffect(e);
    return e;
  }
  std::vector<BYTE> Compile() {
    std::vector<BYTE> swf;
    CString error;
    EXPECT_TRUE(CompileMovieToSwf(*root, CString(u"/tmp/effects.swf"), swf, &error)) << error.ToUtf8();
    return swf;
  }
  ScopedServices<> services;
  CDorvoDoc doc;
  CDocObj* root = nullptr;
  CSceneObj* scene = nullptr;
  CSymbolObj* box = nullptr;
};

// A shape on the display list of a frame: its matrix and colour transform.
struct SShapePlace {
  CMatrix3 matrix;
  CColorTransform cx;
};

// Per frame of the root timeline: the shapes on the display list, bottom
// first (the stage's compiles place shapes the file reader does not know:
// live objects by token).
inline std::vector<std::vector<SShapePlace>> ShapePlacements(const std::vector<BYTE>& swf) {
  CSwfFile file;
  EXPECT_TRUE(file.OpenMemory(swf.data(), swf.size(), CString(u"effects.swf")));
  std::vector<std::vector<SShapePlace>> out;
  if (!file.GetRootSprite()) return out;
  for (const auto& frame : file.GetRootSprite()->GetFrames()) {
    std::vector<SShapePlace> places;
    for (const auto& place : frame->GetDisplayList()) {
      const CCharacter* c = file.GetCharacterMap().Lookup(place->GetCharacterId());
      if (!c || c->GetCode() == 2 || c->GetCode() == 22 || c->GetCode() == 32 || c->GetCode() == 83) {
        places.push_back({place->GetMatrix(), place->GetCxform().ToColorTransform()});
      }
    }
    out.push_back(places);
  }
  return out;
}

// Per frame of the root timeline: the translations of the shapes on the
// display list.
inline std::vector<std::vector<CDoublePoint>> ShapePlaces(const std::vector<BYTE>& swf) {
  std::vector<std::vector<CDoublePoint>> out;
  for (const auto& frame : ShapePlacements(swf)) {
    std::vector<CDoublePoint> places;
    for (const SShapePlace& p : frame) places.push_back(p.matrix.GetTranslation());
    out.push_back(places);
  }
  return out;
}

}  // namespace kovrin::test

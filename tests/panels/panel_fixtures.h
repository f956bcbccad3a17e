// Movies built by code for the panel tests: a headless movie document with
// one scene, shapes, clips and effects.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "effects/types/effect_transform.h"
#include "model/effect_list.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "model/scene_obj.h"
#include "model/sprite_obj.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "styles/fill_style.h"
#include "styles/fill_style_array.h"
#include "styles/line_style.h"
#include "styles/line_style_array.h"

namespace panels_test {

// A rectangle shape (20 x 10 pixels) with a solid fill and a line.
inline CGraphicObj* AddShape(CSymbolObj& parent, const CColor& fill, int lineWidth, const char16_t* name) {
  auto* g = new CGraphicObj(&parent);
  auto* part = new CShapeWithStyle();
  g->GetOwnCore()->AddShape(part);
  part->GetFillStyles().AddSolidFill(nullptr, fill);
  if (lineWidth > 0)
    part->GetLineStyles().AddStyle(new CLineStyle(nullptr, new CFillSolid(nullptr, CColor(0, 0, 0)), WORD(lineWidth)));
  part->AddRectangle(0, 0, 400, 200, lineWidth > 0 ? 1 : 0, 1, 0);
  parent.AddChildTail(g);
  if (name) g->SetName(CString(name));
  return g;
}

// The bytes of a mono 16-bit WAV file of `seconds` of a tone at 8 kHz.
inline std::string ToneWav(double seconds) {
  const int rate = 8000;
  const int frames = int(seconds * rate);
  std::string bytes;
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes += char((v >> (8 * i)) & 0xFF);
  };
  auto u16 = [&](uint16_t v) {
    bytes += char(v & 0xFF);
    bytes += char(v >> 8);
  };
  bytes += "RIFF";
  u32(uint32_t(36 + frames * 2));
  bytes += "WAVEfmt ";
  u32(16);
  u16(1);
  u16(1);
  u32(uint32_t(rate));
  u32(uint32_t(rate * 2));
  u16(2);
  u16(16);
  bytes += "data";
  u32(uint32_t(frames * 2));
  for (int i = 0; i < frames; ++i) u16(uint16_t(short(9000 * std::sin(i * 0.2))));
  return bytes;
}

inline CEffectObj* AddEffect(CSymbolObj& target, int start, int duration) {
  auto* e = new CEffectTransform(static_cast<CDorvoObj*>(&target.GetEffectList()));
  e->SetStartFrame(start);
  e->SetDuration(duration);
  target.AddEffect(e);
  return e;
}

// A movie document without windows, with one scene selected.
struct Movie {
  Movie() {
    doc.OnNewDocument();
    root = doc.GetDocObj();
    root->ClearMovie();
    scene = new CSceneObj(root);
    root->AddChildTail(scene);
    scene->SetName(CString(u"Scene 1"));
    root->ClearSelection();
    root->AddChildToSelection(scene, false);
  }
  ~Movie() { CDorvoObj::DeletePendingObjects(); }
  int UndoCount() { return int(doc.GetStateList()->GetCount()); }
  // `symbol` (holding what was added to it) in the library under `name`,
  // and an instance of it on the scene.
  CSpriteObj* AddLibraryInstance(CSymbolObj* symbol, const char16_t* name, const char16_t* instanceName) {
    symbol->SetName(CString(name));
    root->AddSymbolToLibrary(symbol, 0);
    auto* instance = new CSpriteObj(scene, false);
    scene->AddChildTail(instance);
    instance->SetLibraryLink(CString(name))->SetName(CString(instanceName));
    return instance;
  }
  void SelectAll(const std::vector<CDorvoObj*>& objects) {
    scene->ClearSelection();
    for (CDorvoObj* o : objects) scene->AddChildToSelection(o, false);
  }

  ScopedServices<> services;
  ScopedAppProfile profile;
  CDorvoDoc doc;
  CDocObj* root = nullptr;
  CSceneObj* scene = nullptr;
};

}  // namespace panels_test

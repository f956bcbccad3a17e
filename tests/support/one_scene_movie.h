#pragma once
// A new movie emptied down to one scene named "Main", for tests that build
// their content by hand.

#include <vector>

#include "document/dorvo_doc.h"
#include "document/doc_obj.h"
#include "model/scene_obj.h"
#include "model/symbol_obj.h"

namespace test_support {

struct SOneSceneMovie {
  CDorvoDoc doc;
  CDocObj* root = nullptr;
  CSceneObj* scene = nullptr;

  SOneSceneMovie() {
    doc.OnNewDocument();
    root = doc.GetDocObj();
    while (root->HasChildren()) root->DeleteChildAt(root->GetSceneList().GetHeadPosition());
    scene = new CSceneObj(root);
    root->AddChildTail(scene);
    scene->SetName(CString(u"Main"));
  }

  // The first object of the name anywhere in the movie (null: none).
  CSymbolObj* Find(const char16_t* name) {
    for (CDorvoObj* o = root->GetNextInTree(); o; o = o->GetNextInTree())
      if (o->GetName() == name) return DYNAMIC_DOWNCAST(CSymbolObj, o);
    return nullptr;
  }
  // Exactly the named objects selected in the scene.
  void Select(const std::vector<const char16_t*>& names) {
    scene->ClearSelection();
    for (const char16_t* n : names) scene->AddChildToSelection(Find(n), false);
  }
};

}  // namespace test_support

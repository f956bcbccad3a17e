#pragma once
// A new movie emptied down to one scene named "Main", for tests that build
// their content by hand.

#include "document/dorvo_doc.h"
#include "document/doc_obj.h"
#include "model/scene_obj.h"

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
};

}  // namespace test_support

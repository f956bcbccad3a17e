// Building and compiling small movies in tests.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "document/movie_export.h"
#include "model/scene_obj.h"
#include "model/sprite_obj.h"
#include "model/util/script_text.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "script/frontend/script_names.h"

namespace kovrin::test {

// The movie compiled to SWF bytes; a failure fails the test with the message.
inline std::vector<BYTE> Compile(CDocObj& root, const char16_t* outputPath = u"/tmp/movie.swf") {
  std::vector<BYTE> swf;
  CString error;
  EXPECT_TRUE(CompileMovieToSwf(root, CString(outputPath), swf, &error)) << error.ToUtf8();
  return swf;
}

// A new empty scene of that name after the others.
inline CSceneObj* AddScene(CDocObj& root, const char16_t* name) {
  auto* scene = new CSceneObj(&root);
  root.AddChildTail(scene);
  scene->SetName(CString(name));
  return scene;
}

// A new targetable movie clip of that name on top of `parent`'s children.
inline CSpriteObj* AddClip(CSymbolObj& parent, const char16_t* name) {
  auto* clip = new CSpriteObj(&parent);
  parent.AddChildTail(clip);
  clip->SetName(CString(name));
  clip->SetTargetable(true);
  return clip;
}

// The reserved words as the program registers them when it starts, for the
// life of this object; the tests after it find the word tests as they were.
struct ScopedStartupWordTests {
  ScriptWordTests before = GetScriptWordTests();
  ScopedStartupWordTests() { RegisterScriptWordTests(); }
  ~ScopedStartupWordTests() { SetScriptWordTests(before); }
};

// A new movie of one empty scene "Scene 1" for an SWF version,
// uncompressed and keeping its traces, in a program without windows.
struct SVersionMovie {
  ScopedAppProfile profile;
  ScopedServices<> services;
  CDorvoDoc doc;
  CSceneObj* scene = nullptr;

  explicit SVersionMovie(int version) {
    services->headless = true;
    doc.OnNewDocument();
    CDocObj& root = *doc.GetDocObj();
    root.ClearMovie();
    root.SetSwfVersion(version);
    root.SetCompressSwf(0);
    root.SetIncludeTracing(1);
    scene = AddScene(root, u"Scene 1");
  }
};

// Saves at `path` a movie of one scene holding one clip named `clip`, with
// `script` as the clip's script when given.
inline void SaveMovieWithClip(const CString& path, const char16_t* clip, const char16_t* script = nullptr) {
  CDorvoDoc doc;
  doc.OnNewDocument();
  CDocObj& root = *doc.GetDocObj();
  root.ClearMovie();
  CSceneObj* scene = AddScene(root, u"Scene");
  auto* sprite = new CSpriteObj(scene);
  scene->AddChildTail(sprite);
  sprite->SetName(CString(clip));
  if (script) sprite->SetScriptText(CString(script), false);
  ASSERT_TRUE(doc.OnSaveDocument(path));
}

}  // namespace kovrin::test

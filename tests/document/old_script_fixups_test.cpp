// What opening an older movie repairs in its scripts, by the version the
// movie was stored in: the oldest ones settle the scenes of their frame
// actions, every one before the current script form has its scripts made
// again from the actions its load converted, and newer ones are left alone.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "actions/goto_action.h"
#include "document/doc_obj.h"
#include "model/event_list.h"
#include "model/event_obj.h"
#include "model/scene_obj.h"
#include "model/sprite_obj.h"
#include "platform/archive.h"
#include "platform/services.h"
#include "support/memory_archive.h"
#include "support/one_scene_movie.h"

namespace old_script_fixups_test {
namespace {

using kovrin::test::LoadWith;
using kovrin::test::StoreWith;

// A go-to-frame action as the oldest action layout stored it: the scene by
// name, the frame counted from 0.
CActionGotoFrame* OldestGoto(const CString& scene, int frame) {
  CActionGotoFrame modern;
  std::vector<BYTE> bytes = StoreWith([&](CArchive& ar) { ar.WriteObject(&modern); });
  const size_t ownPart = StoreWith([&](CArchive& ar) {
                           ar << BYTE(CActionGotoFrame::kSchema) << CString() << int32_t(0) << CString()
                              << int32_t(1);
                         }).size();
  bytes.resize(bytes.size() - ownPart);
  const std::vector<BYTE> old = StoreWith([&](CArchive& ar) {
    ar << BYTE(2) << scene << int32_t(0) << int32_t(frame - 1) << CString() << int32_t(1) << int32_t(0);
  });
  bytes.insert(bytes.end(), old.begin(), old.end());
  CObject* read = nullptr;
  LoadWith(bytes, [&](CArchive& ar) { read = ar.ReadObject(RUNTIME_CLASS(CActionObj)); });
  auto* action = dynamic_cast<CActionGotoFrame*>(read);
  if (!action) delete read;
  return action;
}

struct SOldMovie : test_support::SOneSceneMovie {
  CSpriteObj* clip = nullptr;
  CActionGotoFrame* toOwn = nullptr;
  CActionGotoFrame* toOther = nullptr;
  CString stale;

  SOldMovie() {
    auto* other = new CSceneObj(root);
    root->AddChildTail(other);
    other->SetName(CString(u"Other"));
    clip = new CSpriteObj(scene, false);
    scene->AddChildTail(clip);
    clip->SetName(CString(u"clip"));
    EXPECT_TRUE(clip->SetScriptText(CString(u"onFrame (1) {\n}\n"), false));
    stale = clip->GetRawScriptText();
    // The actions a load converted: they sit in the clip's events, and its
    // stored text does not show them yet.
    toOwn = OldestGoto(CString(u"Main"), 3);
    toOther = OldestGoto(CString(u"Other"), 5);
    EXPECT_TRUE(toOwn && toOther);
    if (!toOwn || !toOther) return;
    CSymbolScriptLock lock(clip);
    CDorvoObj& events = clip->GetEditEvents();
    CDorvoObj* frame = events.GetChildren().IsEmpty() ? nullptr : events.GetChildren().GetHead();
    EXPECT_NE(frame, nullptr);
    if (!frame) return;
    for (CActionGotoFrame* a : {toOwn, toOther}) {
      a->SetParent(frame);
      frame->AddChildTail(a);
    }
  }
};

TEST(OldScriptFixups, OlderVersionsRepairTheirScripts) {
  ScopedServices<> services;
  struct Case {
    int version;
    bool reparseFlag;  // as versions 32 to 58 store it
    bool scriptsMadeAgain;
    bool scenesSettled;
  };
  const Case cases[] = {
      {10, false, true, true},  {20, true, true, true},   {21, false, true, false}, {31, false, true, false},
      {32, true, true, false},  {58, false, true, false}, {59, true, false, false}, {CDocObj::kSchema, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    SOldMovie m;
    ASSERT_TRUE(m.toOwn && m.toOther);
    ASSERT_TRUE(m.toOwn->IsLegacyScene());
    m.root->ApplyLoadScriptFixups(c.version, c.reparseFlag);
    const std::string text = m.clip->GetRawScriptText().ToUtf8();
    if (!c.scriptsMadeAgain) {
      EXPECT_EQ(text, m.stale.ToUtf8());
      EXPECT_TRUE(m.toOwn->IsLegacyScene());
      continue;
    }
    EXPECT_NE(text.find("gotoSceneAndPlay(\"Other\", 5);"), std::string::npos) << text;
    EXPECT_EQ(m.toOwn->IsLegacyScene(), !c.scenesSettled);
    EXPECT_EQ(m.toOther->IsLegacyScene(), !c.scenesSettled);
    if (c.scenesSettled) {
      // The clip's own scene needs no name: the goto stays in its timeline.
      EXPECT_TRUE(m.toOwn->GetScene().IsEmpty());
      EXPECT_NE(text.find("gotoAndPlay(3);"), std::string::npos) << text;
      EXPECT_EQ(m.toOther->GetScene(), CString(u"Other"));
    } else {
      EXPECT_EQ(m.toOwn->GetScene(), CString(u"Main"));
    }
  }
}

}  // namespace
}  // namespace old_script_fixups_test

// Stand-ins for the action tests: a statement action with a fixed text, an
// event whose body lies at a given offset of a script text, timelines, and
// a script front end with a chosen indentation width.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "base/content/object_stream.h"
#include "model/action_obj.h"
#include "model/event_obj.h"
#include "model/script_bridge.h"
#include "platform/archive.h"
#include "support/memory_archive.h"

namespace kovrin::test {

// An action whose script text is given, with the kind answers the lookups
// ask for.
class TStatementAction : public CActionObj {
 public:
  explicit TStatementAction(CString text = CString(u"stop();")) : m_text(std::move(text)) {}
  CString GetScriptText() const override { return m_text; }
  bool IsCloseBlock() const override { return closeBlock; }
  bool IsBlock() const override { return block; }
  bool IsTargetSetter() const override { return targetSetter; }
  bool IsTellTarget() const override { return tellTarget; }
  bool IsDoLoop() const override { return doLoop; }
  bool IsWhileLoop() const override { return whileLoop; }
  bool closeBlock = false, block = false, targetSetter = false, tellTarget = false;
  bool doLoop = false, whileLoop = false;

 private:
  CString m_text;
};

// An event of a script text whose body starts at `bodyBegin`.
class TBodyEvent : public CEventObj {
 public:
  TBodyEvent(CString script, int bodyBegin) : m_script(std::move(script)), m_bodyBegin(bodyBegin) {
    SetOwnSourceText(m_script);
    CScriptPositionInfo p[kPositionCount];
    const int offsets[kPositionCount] = {0, bodyBegin, bodyBegin, m_script.GetLength()};
    for (int i = 0; i < kPositionCount; ++i) p[i].sourceOffset = p[i].expandedOffset = offsets[i];
    SetScriptPositions(p);
  }
  bool IsAtFrame() const override { return true; }
  bool IsOnEvent() const override { return false; }
  bool IsOnSelfEvent() const override { return false; }
  bool IsSelfForm() const override { return false; }
  int GetOrderKey() const override { return 1; }
  // Tests place it straight into a timeline, without an event list.
  bool CanBeChildOf(const CDorvoObj* parent) const override { return parent != this; }
  CString GetFullText() const override { return m_script; }
  CString GetHeaderText() const override { return m_script.Left(m_bodyBegin); }
  bool CompileEventBody(CSwf*) override { return false; }
  void GetDefinedLabels(std::vector<CString>&) override {}
  void CheckScript(std::vector<CString>&) override {}

 private:
  CString m_script;
  int m_bodyBegin;
};

class TTimeline : public CDorvoObj {
 public:
  TTimeline(bool scene, bool target) : m_scene(scene), m_target(target) {}
  bool IsSymbolObj() const override { return true; }
  bool IsSceneObj() const override { return m_scene; }
  bool IsSpriteObj() const override { return !m_scene; }
  bool IsTimelineObj() const override { return true; }
  bool HasOwnTimeline() const override { return true; }
  bool IsTargetCandidate(int) const override { return m_target; }

 private:
  bool m_scene, m_target;
};

// Installs a front end that answers the given indentation width.
class TIndentFrontEnd : public IScriptFrontEnd {
 public:
  explicit TIndentFrontEnd(int width) : m_width(width), m_previous(SetScriptFrontEnd(this)) {}
  ~TIndentFrontEnd() override { SetScriptFrontEnd(m_previous); }
  int GetIndentWidth() const override { return m_width; }

 private:
  int m_width;
  IScriptFrontEnd* m_previous;
};

// Stores an action as an object record and reads it back (null when the
// read failed; the partly loaded objects are then disposed of).
inline std::vector<BYTE> StoreActionRecord(CActionObj& action) {
  return StoreWith([&](CArchive& ar) { ar.WriteObject(&action); });
}

template <class T = CActionObj>
std::unique_ptr<T> LoadActionRecord(const std::vector<BYTE>& bytes) {
  CObject* read = nullptr;
  LoadWith(bytes, [&](CArchive& ar) { read = ar.ReadObject(RUNTIME_CLASS(CActionObj)); });
  return std::unique_ptr<T>(dynamic_cast<T*>(read));
}

// After a load that failed: the objects it built are disposed of.
inline void ForgetFailedLoad() {
  CLoadFailObjs::DeletePartlyLoaded(0);
  CDorvoObj::DeletePendingObjects();
}

// The records of an action and of the action loaded back from it are the
// same but for the run-time serial that each object writes: the loaded
// objects take the original's serials while the loaded record is written.
inline void CollectActionObjects(CDorvoObj& object, std::vector<CDorvoObj*>& objects) {
  objects.push_back(&object);
  const CDorvoObjList& children = object.GetChildren();
  for (POSITION p = children.GetHeadPosition(); p;) CollectActionObjects(*children.GetNext(p), objects);
}

inline void ExpectSameRecord(CActionObj& original, CActionObj& loaded) {
  const std::vector<BYTE> expected = StoreActionRecord(original);
  std::vector<CDorvoObj*> from, to;
  CollectActionObjects(loaded, from);
  CollectActionObjects(original, to);
  ASSERT_EQ(from.size(), to.size());
  for (size_t i = 0; i < from.size(); ++i) from[i]->RegisterSerial(to[i]->GetRuntimeSerial());
  const std::vector<BYTE> actual = StoreActionRecord(loaded);
  for (size_t i = 0; i < from.size(); ++i) {
    from[i]->AssignNewSerial();
    to[i]->RegisterSerial(to[i]->GetRuntimeSerial());
  }
  EXPECT_EQ(actual, expected);
}

// The action codes of a compiled block in order, the end code left out
// (records of 0x80 and above carry a 16-bit length).
inline std::vector<int> ActionCodes(const std::vector<BYTE>& block) {
  std::vector<int> codes;
  for (size_t i = 0; i < block.size() && block[i] != 0;) {
    codes.push_back(block[i]);
    if (block[i] < 0x80) {
      ++i;
    } else if (i + 2 < block.size()) {
      i += 3 + (block[i + 1] | (block[i + 2] << 8));
    } else {
      break;
    }
  }
  return codes;
}

// One action with the script and list texts it must render.
struct SActionTextCase {
  const char* what;
  const CActionObj& action;
  const char16_t* script;
  const char16_t* list;
};

template <size_t N>
void ExpectActionTexts(const SActionTextCase (&cases)[N]) {
  for (const SActionTextCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.action.GetScriptText(), CString(c.script));
    EXPECT_EQ(c.action.GetListText(), CString(c.list));
  }
}

// The record of `modern` with its own part (the last `modernOwnPart`
// bytes: its version byte and fields) replaced by what `tail` writes, for
// older or damaged layouts.
inline std::vector<BYTE> RecordWithOwnPart(CActionObj& modern, size_t modernOwnPart,
                                           const std::function<void(CArchive&)>& tail) {
  std::vector<BYTE> bytes = StoreActionRecord(modern);
  EXPECT_GT(bytes.size(), modernOwnPart);
  bytes.resize(bytes.size() - modernOwnPart);
  const std::vector<BYTE> rest = StoreWith(tail);
  bytes.insert(bytes.end(), rest.begin(), rest.end());
  return bytes;
}

// An older stored layout of the frame fields of a goto or a frame-loaded
// test: its version byte, the fields it writes after it, and what the
// loaded action shows.
struct SOlderFrameCase {
  const char* what;
  BYTE version;
  std::function<void(CArchive&)> fields;
  const char16_t* scene;
  int mode;
  const char16_t* frame;
  bool legacy;
};

template <class T>
void ExpectOlderFrame(const T& back, const SOlderFrameCase& c) {
  EXPECT_EQ(back.GetScene(), CString(c.scene));
  EXPECT_EQ(back.GetFrameMode(), c.mode);
  EXPECT_EQ(back.GetFrameText(), CString(c.frame));
  EXPECT_EQ(back.IsLegacyScene(), c.legacy);
}

}  // namespace kovrin::test

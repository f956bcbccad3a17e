// A scene that advances or opens a link when clicked, and a movie clip whose
// frame labels name button states, are written with a button over their
// content: its condition records run the click action, or jump to the
// labelled frame of each state.
#include <algorithm>
#include <vector>

#include "model/scene_obj.h"
#include "swf/format/swf_codes.h"
#include "swf/format/swf_writer.h"

namespace {

struct SStateLabel {
  const char16_t* label;
  int conditions;
};

// The frame labels that make a clip act as a button, with the mouse
// transitions that go to them.
constexpr SStateLabel kStateLabels[] = {
    {u"_up", 74},        {u"_down", 164},      {u"_over", 273},     {u"_rollOver", 1},        {u"_rollOut", 2},
    {u"_press", 4},      {u"_release", 8},     {u"_dragOut", 272},  {u"_dragOver", 160},      {u"_releaseOutside", 64},
};

// The three plain states come first, each on its most common transition.
constexpr SStateLabel kFirstStateLabels[] = {{u"_up", 8}, {u"_down", 164}, {u"_over", 1}};

// The scenes of the movie in their order.
std::vector<CSceneObj*> MovieScenes(CSceneObj& scene) {
  std::vector<CSceneObj*> scenes;
  CDorvoObj* root = scene.GetDocObj();
  if (!root) return scenes;
  const CDorvoObjList& children = root->GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    auto* s = DYNAMIC_DOWNCAST(CSceneObj, children.GetNext(pos));
    if (s && !s->IsSpriteObj()) scenes.push_back(s);
  }
  return scenes;
}

// One condition record of the button: its size (the offset to the next),
// the transitions, the actions `body` writes, the end action.
template <class Body>
void WriteConditionRecord(CSwf& writer, int conditions, LONG& codePos, int& arg, Body body) {
  writer.FlushPendingActions();
  writer.FlushBits();
  const LONG start = writer.CurrentBuffer().GetPosition();
  writer.WriteU16(0);
  writer.WriteU16(DWORD(conditions & 0xFFFF));
  body();
  writer.FlushPendingActions();
  writer.WriteActionEnd();
  const LONG size = writer.CurrentBuffer().GetPosition() - start;
  BYTE* data = writer.CurrentBuffer().Data();
  data[start] = BYTE(size);
  data[start + 1] = BYTE(size >> 8);
  codePos = start;
  arg |= conditions;
}

}  // namespace

bool CSceneObj::ActsAsButton(CSwf* writer) {
  if (HasClickAction() || CSymbolObj::ActsAsButton(writer)) return true;
  if (!HasTopLevelFrameEvent()) return false;
  for (const SStateLabel& s : kStateLabels)
    if (FindLabelFrame(CString(s.label), nullptr) >= 0) return true;
  return false;
}

void CSceneObj::WriteButtonStateHandlers(CSwf* writer, LONG& codePos, int& arg) {
  if (!writer) return;
  // The click: the next scene (from the last one the first, or the end
  // when the movie stops there), or the link.
  if (HasClickLinkUrl()) {
    WriteConditionRecord(*writer, 8, codePos, arg,
                         [&] { writer->ActionGetURL(GetClickLinkUrl(), GetClickLinkFrame()); });
  } else if (IsClickAdvance() && !IsBackgroundScene() && !IsSpriteObj()) {
    const std::vector<CSceneObj*> scenes = MovieScenes(*this);
    size_t at = 0;
    while (at < scenes.size() && scenes[at] != this) ++at;
    int frame = 0;
    if (at + 1 < scenes.size()) {
      frame = std::max(0, scenes[at + 1]->GetSwfFrame());
    } else if (at < scenes.size() && IsStopAtEnd()) {
      frame = std::max(0, GetSwfFrame()) + std::max(0, GetFrameCountForExport() - 1);
    }
    WriteConditionRecord(*writer, 8, codePos, arg, [&] {
      writer->ActionGotoFrame(frame);
      writer->ActionPlay();
    });
  }
  // The labelled states: a jump to the label, the clip stopped there.
  auto stateHandler = [&](const SStateLabel& s) {
    const CString label(s.label);
    if (FindLabelFrame(label, nullptr) < 0) return;
    WriteConditionRecord(*writer, s.conditions, codePos, arg, [&] {
      writer->ActionPushString(label);
      writer->ActionGotoFrame2(false);
    });
  };
  for (const SStateLabel& s : kFirstStateLabels) stateHandler(s);
  for (const SStateLabel& s : kStateLabels) stateHandler(s);
}

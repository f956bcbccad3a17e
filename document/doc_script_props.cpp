// The script properties of the movie (stage size, frame rate, background,
// document flags) and its scene methods.
#include <algorithm>
#include <cmath>

#include "base/values/color.h"
#include "components/values/qj_value.h"
#include "document/doc_obj.h"
#include "document/doc_script_props.h"
#include "model/dorvo_script_object.h"
#include "model/scene_obj.h"
#include "model/script_bridge.h"

namespace {

CDocObj* RootOf(CQJObjectBase* self) { return DYNAMIC_DOWNCAST(CDocObj, MovieObjectOfScript(self)); }

std::vector<CSceneObj*> MovieScenesOf(CDocObj& root) {
  std::vector<CSceneObj*> scenes;
  const CDorvoObjList& list = root.GetSceneList();
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    if (auto* s = DYNAMIC_DOWNCAST(CSceneObj, list.GetNext(pos))) scenes.push_back(s);
  }
  return scenes;
}

void AddNewSceneMethod(CQJObjectBase*, CQJObjectBase* self, const CQJValueArray& args, CQJValue& result) {
  result = CQJValue();
  CDocObj* root = RootOf(self);
  if (!root) return;
  auto* scene = new CSceneObj(root);
  root->AddChildTail(scene);
  if (!args.empty()) scene->SetName(args[0].ToString());
  root->SelectChild(scene);
}

void EditSceneMethod(CQJObjectBase*, CQJObjectBase* self, const CQJValueArray& args, CQJValue& result) {
  result = CQJValue();
  CDocObj* root = RootOf(self);
  if (!root || args.empty()) return;
  const std::vector<CSceneObj*> scenes = MovieScenesOf(*root);
  const double n = args[0].ToNumber();
  const size_t index = std::isfinite(n) && n > 0 ? size_t(std::min(n, 1e9)) : 0;
  if (index < scenes.size()) root->SelectChild(scenes[index]);
}

void DeleteSceneMethod(CQJObjectBase*, CQJObjectBase* self, const CQJValueArray&, CQJValue& result) {
  result = CQJValue();
  if (CDocObj* root = RootOf(self)) root->DeleteSelectedChildren();
}

void RenameSceneMethod(CQJObjectBase*, CQJObjectBase* self, const CQJValueArray& args, CQJValue& result) {
  result = CQJValue();
  CDocObj* root = RootOf(self);
  if (!root || args.empty()) return;
  if (auto* scene = DYNAMIC_DOWNCAST(CSceneObj, root->GetFirstSelectedChild())) scene->SetName(args[0].ToString());
}

constexpr NativeScriptMethod kMethods[] = {
    {u"addNewScene", &AddNewSceneMethod},
    {u"editScene", &EditSceneMethod},
    {u"deleteScene", &DeleteSceneMethod},
    {u"renameScene", &RenameSceneMethod},
};

bool GetRootMethod(const CString& name, CQJValue& out) {
  static NativeScriptMethodTable table(kMethods);
  return table.Find(name, out);
}

bool CopyForScript(CDorvoObj& root) {
  auto* doc = DYNAMIC_DOWNCAST(CDocObj, &root);
  return doc && doc->CopySelectionToClipboard();
}

bool DeleteForScript(CDorvoObj& root) {
  auto* doc = DYNAMIC_DOWNCAST(CDocObj, &root);
  return doc && doc->DeleteSelection();
}

bool PasteForScript(CDorvoObj& root) {
  auto* doc = DYNAMIC_DOWNCAST(CDocObj, &root);
  return doc && doc->PasteFromClipboard(CDocObj::kPasteInPlace);
}

}  // namespace

void InstallDocumentScriptCommands() {
  ScriptClipboardCommands commands;
  commands.copy = &CopyForScript;
  commands.deleteSelection = &DeleteForScript;
  commands.paste = &PasteForScript;
  SetScriptClipboardCommands(commands);
}

bool CDocObj::GetScriptProperty(const CString& name, CQJValue& out) {
  if (name == u"backgroundColor") {
    out = CQJValue::FromUnsigned(m_background.GetARGB());
  } else if (name == u"frameRate") {
    out = CQJValue(m_frameRate);
  } else if (name == u"width") {
    out = CQJValue(m_stageWidth);
  } else if (name == u"height") {
    out = CQJValue(m_stageHeight);
  } else if (name == u"modified") {
    out = CQJValue(IsModified());
  } else if (name == u"closeToHide" || name == u"unclosable") {
    if (m_pOwner) out = CQJValue(name == u"closeToHide" ? m_pOwner->IsCloseToHide() : m_pOwner->IsUnclosable());
  } else if (name == u"currentTimeline") {
    out = ScriptValueOfObject(GetCurrentTimelineOpen());
  } else if (name == u"drawingToolSettings") {
    out = ScriptValueOfObject(GetShapeTemplate());
  } else if (GetRootMethod(name, out)) {
    RefreshStatus();
    SetModifiedFlag(true);
  } else {
    return CDorvoObj::GetScriptProperty(name, out);
  }
  return true;
}

bool CDocObj::SetScriptProperty(const CString& name, const CQJValue& value) {
  if (name == u"backgroundColor") {
    CColor c;
    c.SetARGB(DWORD(int64_t(value.ToNumber())));
    SetBackgroundColor(c);
  } else if (name == u"frameRate") {
    const double r = value.ToNumber();
    SetFrameRate(std::isnan(r) ? 255.0 : std::clamp(r, 1.0, 255.0));
    return true;
  } else if (name == u"width" || name == u"height") {
    const double v = value.ToNumber();
    if (!std::isfinite(v)) return true;
    SetStageSize(name == u"width" ? v : m_stageWidth, name == u"height" ? v : m_stageHeight);
  } else if (name == u"modified") {
    SetModifiedFlag(value.ToBoolean());
    return true;
  } else if (name == u"closeToHide" || name == u"unclosable") {
    if (!m_pOwner) return true;
    if (name == u"closeToHide") {
      m_pOwner->SetCloseToHide(value.ToBoolean());
    } else {
      m_pOwner->SetUnclosable(value.ToBoolean());
    }
    return true;
  } else {
    return CDorvoObj::SetScriptProperty(name, value);
  }
  RefreshStatus();
  SetModifiedFlag(true);
  UpdateAllViews();
  return true;
}

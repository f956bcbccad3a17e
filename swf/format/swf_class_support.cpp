#include "swf/format/swf_class_support.h"

#include <vector>

#include "swf/format/swf_codes.h"
#include "swf/format/swf_writer.h"

int WriteLabelSprite(CSwf& w, const CString& label, bool& isNew) {
  const WORD id = w.NewCharacterId();
  const LONG savedStart = w.GetTagStart();
  w.EnterNesting();
  w.BeginTag(SwfTag::kDefineSprite);
  const LONG start = w.GetTagStart();
  w.WriteU16(id);
  w.WriteU16(1);
  w.BeginTag(SwfTag::kFrameLabel);
  w.WriteString(label);
  w.EndTag();
  w.BeginTag(SwfTag::kShowFrame);
  w.EndTag();
  w.WriteEndTag();
  w.SetTagStart(start);
  w.EndTag();
  w.LeaveNesting();
  const int found = w.FindDuplicateSprite();
  w.SetTagStart(savedStart);
  isNew = found == id;
  return found;
}

namespace {

// Pushes this[member].
void PushInner(CSwf& w, const CString& member) {
  w.ActionPushString(CString(u"this"));
  w.ActionGetVariable();
  w.ActionPushString(member);
  w.ActionGetMember();
}

// Pushes classPath.prototype.
void PushPrototype(CSwf& w, const CString& classPath) {
  w.ActionPushString(classPath);
  w.ActionGetVariable();
  w.ActionPushString(CString(u"prototype"));
  w.ActionGetMember();
}

}  // namespace

void EmitPropertyAccessors(CSwf& w, const CString& classPath, const CString& member, const char16_t* const* names,
                           int count, bool readOnly) {
  for (int i = 0; i < count; ++i) {
    const CString name(names[i]);
    LONG size = -1;
    if (readOnly) {
      w.ActionPushNull();
    } else {
      const CString parameter(u"x");
      w.ActionDefineFunction(CString(), {parameter}, size);
      PushInner(w, member);
      w.ActionPushString(name);
      w.ActionPushString(parameter);
      w.ActionGetVariable();
      w.ActionSetMember();
      w.EndFunctionBody(size);
    }
    w.ActionDefineFunction(CString(), {}, size);
    PushInner(w, member);
    w.ActionPushString(name);
    w.ActionGetMember();
    w.ActionReturn();
    w.EndFunctionBody(size);
    w.ActionPushString(name);
    w.ActionPushInteger(3);
    PushPrototype(w, classPath);
    w.ActionPushString(CString(u"addProperty"));
    w.ActionCallMethodAndPop();
  }
}

void EmitMethodForwarders(CSwf& w, const CString& classPath, const CString& member, const SForwardedMethod* methods,
                          int count) {
  for (int i = 0; i < count; ++i) {
    const CString name(methods[i].name);
    const int n = methods[i].argumentCount;
    std::vector<CString> parameters;
    for (int k = 0; k < n; ++k) parameters.push_back(CString(char16_t(u'a' + k)));
    PushPrototype(w, classPath);
    w.ActionPushString(name);
    LONG size = -1;
    w.ActionDefineFunction(CString(), parameters, size);
    if (n >= 0) {
      // Arguments go on the stack last first.
      for (int k = n - 1; k >= 0; --k) {
        w.ActionPushString(parameters[size_t(k)]);
        w.ActionGetVariable();
      }
      w.ActionPushInteger(n);
      PushInner(w, member);
      w.ActionPushString(name);
      w.ActionCallMethod();
    } else {
      // this[member][name].apply(this[member], arguments), the inner
      // object kept in register 0 for its second use.
      w.ActionPushString(CString(u"arguments"));
      w.ActionGetVariable();
      PushInner(w, member);
      w.ActionStoreRegister(0);
      w.ActionPushInteger(2);
      w.ActionPushRegister(0);
      w.ActionPushString(name);
      w.ActionGetMember();
      w.ActionPushString(CString(u"apply"));
      w.ActionCallMethod();
    }
    w.ActionReturn();
    w.EndFunctionBody(size);
    w.ActionSetMember();
  }
}

void DeclareButtonWrapperMembers(CSwf& w, const CString& classPath, const CString& member) {
  if (w.GetSwfVersion() < 6) return;
  static const char16_t* const kNames[] = {u"enabled", u"trackAsMenu", u"useHandCursor"};
  EmitPropertyAccessors(w, classPath, member, kNames, 3, false);
}

// ---- the button wrapper class ----------------------------------------------------------------

namespace {

const char16_t kButtonWrapperClass[] = u"BUTTONWRAPPER";
const char16_t kButtonWrapperField[] = u"_button";

void EmitButtonWrapperClass(CSwf& w, int spriteId) {
  const CString global(u"_global"), name(kButtonWrapperClass);
  const CString classPath = CString(u"_global.") + name;
  w.BeginSpriteActionBuffer(spriteId);
  w.PushAssignTarget(global, name);
  LONG size = -1;
  w.ActionDefineFunction(CString(), {}, size);
  w.EndFunctionBody(size);
  w.SetMemberOrVariable(global, name);
  w.EmitPrototypeLink(classPath, CString(u"MovieClip"));
  static const char16_t* const kTabNames[] = {u"tabIndex", u"tabEnabled", u"menu"};
  EmitPropertyAccessors(w, classPath, CString(kButtonWrapperField), kTabNames, 3, false);
  DeclareButtonWrapperMembers(w, classPath, CString(kButtonWrapperField));
  w.FlushSpriteActionBuffers(spriteId);
  w.WriteDoInitActionTag(spriteId);
}

}  // namespace

int CSwf::WriteButtonWrapperSprite() {
  if (GetSwfVersion() < 6) return 0;
  bool isNew = false;
  const int id = WriteLabelSprite(*this, CString(kButtonWrapperClass), isNew);
  // An identical sprite written earlier already defined the class.
  if (isNew) EmitButtonWrapperClass(*this, id);
  return id;
}

void CSwf::ExportButtonWrapper(int id) { WriteExportAssets(id, FormatHexSuffix(id), CString(kButtonWrapperClass)); }

void CSwf::WriteDefineSpriteStub() {
  if (m_nButtonWrapperId == 0) m_nButtonWrapperId = WriteButtonWrapperSprite();
}

void CSwf::EmitVersionedMarker(int id) {
  // Only a compile that defined the class can make instances of it.
  if (GetSwfVersion() > 5 && id > 0 && m_nButtonWrapperId > 0) ExportButtonWrapper(id);
}

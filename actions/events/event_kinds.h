// The event kinds other than the mouse handler: each adds the fields its
// header carries, builds its header from them, stores them after its base
// and answers its kind predicate and order key.
//
//   CEventAtFrame        onFrame (n[, afterPlacedObjectEvents|initClip]) key: frame
//     CEventChanged      on (changed) / onSelfEvent (changed)        -4
//     CEventFunction     [modifiers] function name (args) : type     -3
//     CEventDeclaration  [modifiers] var|const name : type = value   -3
//     CEventClass        [modifiers] class|interface a.B extends ... -5
//     CEventSpecial      (base of enterFrame, load and init)
//       CEventEnterFrame onSelfEvent (enterFrame[, includingFirstFrame]) -2
//       CEventInit       onSelfEvent (init)                          -1
//       CEventLoad       onSelfEvent (load)                          -1
//   CEventComment        // text  or  /* text */                     -1, no body
//   CEventImport         import a.b.C                                -1, no body
//   CEventInclude        include "file"                              -1, no body
//   CEventBlockBegin     {                                           -1, no body
//   CEventBlockEnd       }                                           -1, no body
#pragma once

#include "model/event_obj.h"

// ---------------------------------------------------------------------------
// Frame events and the kinds that run like them

class CEventAtFrame : public CEventObj {
  DECLARE_SERIAL(CEventAtFrame)
 public:
  static constexpr BYTE kSchema = 3;
  CEventAtFrame() = default;
  explicit CEventAtFrame(CDorvoObj* owner) : CEventObj(owner) {}

  void Serialize(CArchive& ar) override;
  void CopyFrom(const CEventObj& source) override;
  CString GetHeaderText() const override;
  int GetOrderKey() const override { return m_frame; }
  int GetFrame() const { return m_frame; }
  void SetFrame(int frame, bool refresh) override;
  void SetFrame(int frame) override;
  bool IsAfterPlacedObjectEvents() const override { return m_afterPlaced && !IsInitClip(); }
  void SetAfterPlacedObjectEvents(bool on, bool refresh) override;
  bool IsInitClip() const override { return m_initClip && IsAtFrame(); }
  void SetInitClip(bool on, bool refresh) override;
  // A frame event selected also moves its timeline's frame cursor to it.
  void OnSelected() override;
  // Only the plain frame event: the kinds derived from it are not.
  bool IsAtFrame() const override { return GetRuntimeClass() == RUNTIME_CLASS(CEventAtFrame); }
  bool IsOnEvent() const override { return false; }
  bool IsOnSelfEvent() const override { return false; }
  bool IsSelfForm() const override { return false; }
  void SetOnEvent(bool) override {}
  void SetOnSelfEvent(bool) override {}
  void SetSelfForm(bool) override {}
  bool IsOnEventDefault() const override { return false; }
  void MarkStale() override { m_stale = true; }
  SKeyOptions GetKeyOptions() override;

 protected:
  void RefreshTrees(bool refresh);

 private:
  bool m_stale = true;
  SKeyOptions m_keyOptions;
  int m_frame = 0;
  bool m_afterPlaced = false;
  bool m_initClip = false;
};

class CEventChanged : public CEventAtFrame {
  DECLARE_SERIAL(CEventChanged)
 public:
  static constexpr BYTE kSchema = 1;
  CEventChanged() = default;
  explicit CEventChanged(CDorvoObj* owner) : CEventAtFrame(owner) {}

  void Serialize(CArchive& ar) override;
  CString GetHeaderText() const override;
  int GetOrderKey() const override { return -4; }
  bool IsChangedParent() const override { return !CEventObj::IsSelfForm(); }
  bool IsChangedSelf() const override { return CEventObj::IsSelfForm(); }
  bool IsSelfForm() const override { return CEventObj::IsSelfForm(); }
  void SetSelfForm(bool self) override { CEventObj::SetSelfForm(self); }
  bool IsOnEventDefault() const override { return !CEventObj::IsSelfForm(); }
};

// enterFrame, init and load: their code runs in the object itself.
class CEventSpecial : public CEventAtFrame {
 public:
  CEventSpecial() = default;
  explicit CEventSpecial(CDorvoObj* owner) : CEventAtFrame(owner) {}
  CString GetHeaderText() const override { return CString(); }
  int GetOrderKey() const override { return -1; }
  bool IsSpecial() const override { return true; }
};

class CEventEnterFrame : public CEventSpecial {
  DECLARE_SERIAL(CEventEnterFrame)
 public:
  static constexpr BYTE kSchema = 2;
  CEventEnterFrame() = default;
  explicit CEventEnterFrame(CDorvoObj* owner) : CEventSpecial(owner) {}

  void Serialize(CArchive& ar) override;
  void CopyFrom(const CEventObj& source) override;
  CString GetHeaderText() const override;
  int GetOrderKey() const override { return -2; }
  bool IsEnterFrameEvent() const override { return true; }
  bool IsIncludingFirstFrame() const override { return m_includingFirstFrame; }
  void SetIncludingFirstFrame(bool on) override { SetHeaderField(m_includingFirstFrame, on); }

 private:
  bool m_includingFirstFrame = false;
};

class CEventInit : public CEventSpecial {
  DECLARE_SERIAL(CEventInit)
 public:
  static constexpr BYTE kSchema = 1;
  CEventInit() = default;
  explicit CEventInit(CDorvoObj* owner) : CEventSpecial(owner) {}
  void Serialize(CArchive& ar) override;
  CString GetHeaderText() const override { return CString(u"onSelfEvent (init)"); }
};

class CEventLoad : public CEventSpecial {
  DECLARE_SERIAL(CEventLoad)
 public:
  static constexpr BYTE kSchema = 1;
  CEventLoad() = default;
  explicit CEventLoad(CDorvoObj* owner) : CEventSpecial(owner) {}
  void Serialize(CArchive& ar) override;
  CString GetHeaderText() const override { return CString(u"onSelfEvent (load)"); }
  bool IsLoadEvent() const override { return true; }
};

// ---------------------------------------------------------------------------
// Definitions

class CEventFunction : public CEventAtFrame {
  DECLARE_SERIAL(CEventFunction)
 public:
  static constexpr BYTE kSchema = 4;
  CEventFunction() = default;
  explicit CEventFunction(CDorvoObj* owner) : CEventAtFrame(owner) {}

  void Serialize(CArchive& ar) override;
  void CopyFrom(const CEventObj& source) override;
  CString GetHeaderText() const override;
  int GetOrderKey() const override { return -3; }
  bool IsFunction() const override { return true; }

  CString GetFunctionName() const override { return m_name; }
  void SetFunctionName(const CString& name) { SetHeaderField(m_name, name); }
  CString GetReturnType() const { return m_returnType; }
  void SetReturnType(const CString& type) { SetHeaderField(m_returnType, type); }
  CString GetRestName() const { return m_restName; }
  void SetRestName(const CString& name) { SetHeaderField(m_restName, name); }
  void AddArgument(const CString& text);
  void ClearArguments();
  int GetArgumentCount() const { return int(m_arguments.size()); }
  CString GetArgument(int i) const;
  bool IsIntrinsic() const { return m_intrinsic; }
  bool IsNative() const { return m_native; }
  void SetIntrinsic(bool on) { SetHeaderField(m_intrinsic, on); }
  void SetNative(bool on) { SetHeaderField(m_native, on); }
  void SetPublic(bool on) { SetHeaderField(m_public, on); }
  void SetInternal(bool on) { SetHeaderField(m_internal, on); }

  // The definition (DefineFunction from the header on); nothing for
  // intrinsic and native functions.
  bool EmitFunctionDefinition(CSwf* writer) override;
  // For players without functions: the body with its parameters passed
  // through the root variables "_0", "_1", ..., the caller's values of the
  // parameters and locals saved on the stack and restored afterwards.
  bool EmitFunctionBody(CSwf* writer) override;

 private:
  bool m_intrinsic = false, m_public = false, m_internal = false, m_native = false;
  CString m_name, m_returnType, m_restName;
  std::vector<CString> m_arguments;
};

class CEventDeclaration : public CEventAtFrame {
  DECLARE_SERIAL(CEventDeclaration)
 public:
  static constexpr BYTE kSchema = 3;
  CEventDeclaration() = default;
  explicit CEventDeclaration(CDorvoObj* owner) : CEventAtFrame(owner) {}

  void Serialize(CArchive& ar) override;
  void CopyFrom(const CEventObj& source) override;
  CString GetHeaderText() const override;
  int GetOrderKey() const override { return -3; }
  bool IsDeclaration() const override { return true; }

  CString GetDeclaredName() const { return m_name; }
  CString GetVariableName() const { return m_name; }
  void SetVariableName(const CString& name) { SetName(name); }
  CString GetType() const { return m_type; }
  CString GetValue() const { return m_value; }
  // The dialog's flags: public, private, static (EDeclarationModifier), or
  // -1 for const.
  bool HasModifier(int m) const;
  void SetModifier(int m, bool on);
  // The declared name (the event's tree name stays its header).
  void SetName(const CString& name) override { SetHeaderField(m_name, name); }
  void SetType(const CString& type) { SetHeaderField(m_type, type); }
  void SetValue(const CString& value) { SetHeaderField(m_value, value); }
  bool IsConst() const { return m_const; }
  void SetConst(bool on) { SetHeaderField(m_const, on); }
  void SetIntrinsic(bool on) { SetHeaderField(m_intrinsic, on); }
  void SetInternal(bool on) { SetHeaderField(m_internal, on); }
  void SetStatic(bool on) { SetHeaderField(m_static, on); }
  // Public and private each exclude the other access modifiers.
  void SetPublic(bool on);
  void SetPrivate(bool on);

  bool EmitDeclaration(CSwf* writer) override;

 private:
  bool m_intrinsic = false, m_public = false, m_private = false, m_protected = false, m_internal = false,
       m_static = false, m_final = false, m_override = false, m_native = false, m_const = false;
  CString m_name, m_type, m_value;
};

class CEventClass : public CEventAtFrame {
  DECLARE_SERIAL(CEventClass)
 public:
  static constexpr BYTE kSchema = 4;
  CEventClass() = default;
  explicit CEventClass(CDorvoObj* owner) : CEventAtFrame(owner) {}

  void Serialize(CArchive& ar) override;
  void CopyFrom(const CEventObj& source) override;
  CString GetHeaderText() const override;
  int GetOrderKey() const override { return -5; }
  bool IsClass() const override { return true; }
  CString GetQualifiedName() const override;
  CDorvoObjList* GetClassMembers() override { return &m_members; }

  CString GetPackage() const { return m_package; }
  CString GetClassName() const { return m_className; }
  CString GetExtends() const override { return m_extends; }
  void SetClassName(const CString& name) { SetHeaderField(m_className, name); }
  // "a.b.C" (or "a/b.C"): the package before the last separator, the class
  // name after it; a bare name sets only the class name.
  void SetQualifiedName(const CString& name);
  void SetExtends(const CString& name) { SetHeaderField(m_extends, name); }
  CString GetImplements() const { return m_implements; }
  void SetImplements(const CString& names) { SetHeaderField(m_implements, names); }
  void SetInterface(bool on) { SetHeaderField(m_interface, on); }
  void SetIntrinsic(bool on) { SetHeaderField(m_intrinsic, on); }
  void SetDynamic(bool on) { SetHeaderField(m_dynamic, on); }
  void SetFinal(bool on) { SetHeaderField(m_final, on); }
  void SetPublic(bool on) { SetHeaderField(m_public, on); }
  void SetInternal(bool on) { SetHeaderField(m_internal, on); }
  bool IsInterface() const { return m_interface; }
  bool IsIntrinsic() const { return m_intrinsic; }
  bool IsDynamic() const { return m_dynamic; }

  // Writes the class's registration into the movie: an empty sprite
  // exported as "__Packages." + qualified name whose DoInitAction defines
  // the class. A class registered before in the same movie writes nothing
  // again. False when nothing was written.
  bool EmitClassRegistration(CSwf* writer) override;

 private:
  bool m_interface = false, m_intrinsic = false, m_dynamic = false, m_final = false, m_public = false,
       m_internal = false;
  CString m_package, m_className, m_extends, m_implements;
  CDorvoObjList m_members;
};

// ---------------------------------------------------------------------------
// Lines without a body

// Comments, includes and the braces keep the text around them as stored.
class CEventLine : public CEventObj {
 public:
  CEventLine() = default;
  explicit CEventLine(CDorvoObj* owner) : CEventObj(owner) {}
  bool HasBody() const override { return false; }
  CString GetBodyOpenText() const override { return m_bodyOpen; }
  void SetBodyOpenText(const CString& text) override { m_bodyOpen = text; }
  CString GetBodyCloseText() const override { return m_bodyClose; }
  void SetBodyCloseText(const CString& text) override { m_bodyClose = text; }
  void CopyFrom(const CEventObj& source) override;

 private:
  CString m_bodyOpen, m_bodyClose;
};

class CEventComment : public CEventLine {
  DECLARE_SERIAL(CEventComment)
 public:
  static constexpr BYTE kSchema = 1;
  CEventComment() = default;
  explicit CEventComment(CDorvoObj* owner) : CEventLine(owner) {}

  void Serialize(CArchive& ar) override;
  void CopyFrom(const CEventObj& source) override;
  CString GetHeaderText() const override;
  bool IsComment() const override { return true; }
  CString GetComment() const { return m_text; }
  CString GetText() const { return m_text; }
  bool IsBlockForm() const { return m_block; }
  void SetComment(const CString& text, bool block);
  void SetBlockForm(bool block) { SetHeaderField(m_block, block); }

 private:
  CString m_text;
  bool m_block = false;
};

class CEventImport : public CEventObj {
  DECLARE_SERIAL(CEventImport)
 public:
  static constexpr BYTE kSchema = 1;
  CEventImport() = default;
  explicit CEventImport(CDorvoObj* owner) : CEventObj(owner) {}

  void Serialize(CArchive& ar) override;
  void CopyFrom(const CEventObj& source) override;
  CString GetHeaderText() const override { return CString(u"import ") + GetQualifiedName(); }
  bool HasBody() const override { return false; }
  bool IsImport() const override { return true; }
  CString GetQualifiedName() const override;
  CString GetPackage() const { return m_package; }
  CString GetClassName() const { return m_className; }
  void SetClassName(const CString& name) { SetHeaderField(m_className, name); }
  void SetQualifiedName(const CString& name);

 private:
  CString m_package, m_className;
};

class CEventInclude : public CEventLine {
  DECLARE_SERIAL(CEventInclude)
 public:
  static constexpr BYTE kSchema = 1;
  CEventInclude() = default;
  explicit CEventInclude(CDorvoObj* owner) : CEventLine(owner) {}

  void Serialize(CArchive& ar) override;
  void CopyFrom(const CEventObj& source) override;
  CString GetHeaderText() const override;
  bool IsInclude() const override { return true; }
  CString GetFileName() const { return m_fileName; }
  void SetFileName(const CString& name) { SetHeaderField(m_fileName, name); }

 private:
  CString m_fileName;
};

class CEventBlockBegin : public CEventLine {
  DECLARE_SERIAL(CEventBlockBegin)
 public:
  static constexpr BYTE kSchema = 1;
  CEventBlockBegin() = default;
  explicit CEventBlockBegin(CDorvoObj* owner) : CEventLine(owner) {}
  void Serialize(CArchive& ar) override;
  CString GetHeaderText() const override { return CString(u"{"); }
  bool IsBlockBegin() const override { return true; }
};

class CEventBlockEnd : public CEventLine {
  DECLARE_SERIAL(CEventBlockEnd)
 public:
  static constexpr BYTE kSchema = 1;
  CEventBlockEnd() = default;
  explicit CEventBlockEnd(CDorvoObj* owner) : CEventLine(owner) {}
  void Serialize(CArchive& ar) override;
  CString GetHeaderText() const override { return CString(u"}"); }
  bool IsBlockEnd() const override { return true; }
};

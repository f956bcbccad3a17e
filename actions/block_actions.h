// The actions that shape the flow of a script: brace blocks and their
// closing brace, break and continue, the case and default labels of a
// switch, do and for loops, else branches, and the catch and finally
// clauses. Do and for own their loop body as children; the others are
// single lines whose block, if any, follows them as sibling statements.
#pragma once

#include "actions/conditional_action.h"

// "{"
class CActionBlock : public CActionObj {
  DECLARE_SERIAL(CActionBlock)
 public:
  static constexpr BYTE kSchema = 1;

  CActionBlock() = default;
  explicit CActionBlock(CDorvoObj* owner) : CActionObj(owner) {}

  void Serialize(CArchive& ar) override;
  CString GetName() const override;
  CString GetScriptText() const override { return CString(u"{"); }
  bool IsBlock() const override { return true; }
};

// "}"
class CActionCloseBlock : public CActionObj {
  DECLARE_SERIAL(CActionCloseBlock)
 public:
  static constexpr BYTE kSchema = 1;

  CActionCloseBlock() = default;
  explicit CActionCloseBlock(CDorvoObj* owner) : CActionObj(owner) {}

  void Serialize(CArchive& ar) override;
  CString GetName() const override;
  CString GetScriptText() const override { return CString(u"}"); }
  bool IsCloseBlock() const override { return true; }
};

class CActionBreak : public CActionObj {
  DECLARE_SERIAL(CActionBreak)
 public:
  static constexpr BYTE kSchema = 1;

  CActionBreak() = default;
  explicit CActionBreak(CDorvoObj* owner) : CActionObj(owner) {}

  void Serialize(CArchive& ar) override;
  CString GetName() const override;
  CString GetScriptText() const override { return CString(u"break;"); }
};

class CActionContinue : public CActionObj {
  DECLARE_SERIAL(CActionContinue)
 public:
  static constexpr BYTE kSchema = 1;

  CActionContinue() = default;
  explicit CActionContinue(CDorvoObj* owner) : CActionObj(owner) {}

  void Serialize(CArchive& ar) override;
  CString GetName() const override;
  CString GetScriptText() const override { return CString(u"continue;"); }
};

// "case value :". The action list shows the break that ends the case with
// it.
class CActionCase : public CActionObj {
  DECLARE_SERIAL(CActionCase)
 public:
  static constexpr BYTE kSchema = 1;

  CActionCase() = default;
  explicit CActionCase(CDorvoObj* owner) : CActionObj(owner) {}

  void Serialize(CArchive& ar) override;
  CString GetName() const override;
  CString GetScriptText() const override;
  CString GetListText() const override;
  CString GetShortListText() const override;
  bool IsCaseOrDefault() const override { return true; }

  const CString& GetValue() const { return m_value; }
  void SetValue(const CString& value) { m_value = value; }

 private:
  CString m_value;
};

// "default :", listed with its break.
class CActionDefault : public CActionObj {
  DECLARE_SERIAL(CActionDefault)
 public:
  static constexpr BYTE kSchema = 1;

  CActionDefault() = default;
  explicit CActionDefault(CDorvoObj* owner) : CActionObj(owner) {}

  void Serialize(CArchive& ar) override;
  CString GetName() const override;
  CString GetScriptText() const override { return CString(u"default :"); }
  CString GetListText() const override;
  bool IsCaseOrDefault() const override { return true; }
};

class CActionWhile;

// "do {": the loop body is its children; the while action that closes the
// loop follows it (the link is set by the script converter, not stored).
class CActionDo : public CConditionalAction {
  DECLARE_SERIAL(CActionDo)
 public:
  static constexpr BYTE kSchema = 1;

  CActionDo() = default;
  explicit CActionDo(CDorvoObj* owner) : CConditionalAction(owner) {}

  void Serialize(CArchive& ar) override;
  CString GetName() const override;
  CString GetScriptText() const override { return CString(u"do {"); }
  CString GetListText() const override;
  bool IsDoLoop() const override { return true; }

  // The linked while while it still stands beside the do (a deleted or
  // moved one is not answered); null otherwise.
  CActionWhile* GetClosingWhile() const;
  void SetClosingWhile(CActionWhile* loop) { m_closingWhile = loop; }

 private:
  CActionWhile* m_closingWhile = nullptr;
};

// "else {" or "else if (condition) {": starts the next branch of the if
// among whose children it stands.
class CActionElse : public CActionObj {
  DECLARE_SERIAL(CActionElse)
 public:
  static constexpr BYTE kSchema = 4;

  CActionElse() = default;
  CActionElse(CDorvoObj* owner, bool isElseIf) : CActionObj(owner), m_isElseIf(isElseIf ? 1 : 0) {}

  void Serialize(CArchive& ar) override;
  CString GetName() const override;
  CString GetScriptText() const override;
  CString GetListText() const override;
  bool IsElse() const override { return true; }

  const CString& GetCondition() const { return m_condition; }
  void SetCondition(const CString& condition) { m_condition = condition; }
  bool IsElseIf() const { return m_isElseIf != 0; }
  void SetElseIf(bool on) { m_isElseIf = on ? 1 : 0; }

 private:
  CString m_condition;
  int m_isElseIf = 0;
};

// for (first; second; third), for (first in third) or for each (first in
// third): the loop body is its children. The in and each forms keep the
// middle text without showing it.
class CActionFor : public CConditionalAction {
  DECLARE_SERIAL(CActionFor)
 public:
  static constexpr BYTE kSchema = 3;

  CActionFor() = default;
  CActionFor(CDorvoObj* owner, bool forIn, bool forEach)
      : CConditionalAction(owner), m_forIn(forIn ? 1 : 0), m_forEach(forEach ? 1 : 0) {}

  void Serialize(CArchive& ar) override;
  CString GetName() const override;
  CString GetScriptText() const override;
  CString GetListText() const override;
  // Placeholders of the other form in the fields become those of this
  // form (the plain form keeps them).
  CString GetShortListText() const override;

  const CString& GetFirst() const { return m_first; }
  void SetFirst(const CString& text) { m_first = text; }
  const CString& GetSecond() const { return m_second; }
  void SetSecond(const CString& text) { m_second = text; }
  const CString& GetThird() const { return m_third; }
  void SetThird(const CString& text) { m_third = text; }
  bool IsForIn() const { return m_forIn != 0; }
  bool IsForEach() const { return m_forEach != 0; }
  // Each form excludes the other.
  void SetForIn(bool on);
  void SetForEach(bool on);

 private:
  CString BuildText(const CString& first, const CString& second, const CString& third) const;

  CString m_first;
  CString m_second;
  CString m_third;
  int m_forIn = 0;
  int m_forEach = 0;
};

// "catch (variable : type) {".
class CActionCatch : public CActionObj {
  DECLARE_SERIAL(CActionCatch)
 public:
  static constexpr BYTE kSchema = 1;

  CActionCatch() = default;
  explicit CActionCatch(CDorvoObj* owner) : CActionObj(owner) {}

  void Serialize(CArchive& ar) override;
  CString GetName() const override;
  CString GetScriptText() const override;
  CString GetListText() const override;
  CString GetShortListText() const override;
  // A catch clause addresses no timeline.
  void SetTarget(const CString&) override {}

  const CString& GetVariable() const { return m_variable; }
  void SetVariable(const CString& text) { m_variable = text; }
  const CString& GetType() const { return m_type; }
  void SetType(const CString& text) { m_type = text; }

 private:
  CString BuildText(const CString& variable, const CString& type) const;

  CString m_variable;
  CString m_type;
};

class CActionFinally : public CActionObj {
  DECLARE_SERIAL(CActionFinally)
 public:
  static constexpr BYTE kSchema = 1;

  CActionFinally() = default;
  explicit CActionFinally(CDorvoObj* owner) : CActionObj(owner) {}

  void Serialize(CArchive& ar) override;
  CString GetName() const override;
  CString GetScriptText() const override { return CString(u"finally {"); }
};

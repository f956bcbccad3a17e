// The blocks of conditions and loops: if, if with a random chance, switch,
// while (and the while that closes a do loop), with, and try. All but try
// own the statements of their block as children.
#pragma once

#include "actions/conditional_action.h"

class CActionIf : public CConditionalAction {
  DECLARE_SERIAL(CActionIf)
 public:
  static constexpr BYTE kSchema = 3;

  CActionIf() = default;
  explicit CActionIf(CDorvoObj* owner) : CConditionalAction(owner) {}

  void Serialize(CArchive& ar) override;
  CString GetName() const override;
  CString GetScriptText() const override { return CString(u"if (") + m_condition + u") {"; }
  CString GetListText() const override;

  const CString& GetCondition() const { return m_condition; }
  void SetCondition(const CString& condition) { m_condition = condition; }

 private:
  CString m_condition;
};

// if (chance(percent)) { ... }
class CActionIfRandom : public CConditionalAction {
  DECLARE_SERIAL(CActionIfRandom)
 public:
  static constexpr BYTE kSchema = 2;

  CActionIfRandom() = default;
  explicit CActionIfRandom(CDorvoObj* owner) : CConditionalAction(owner) {}

  void Serialize(CArchive& ar) override;
  CString GetName() const override;
  CString GetScriptText() const override { return CString(u"if (chance(") + m_chance + u")) {"; }

  const CString& GetChance() const { return m_chance; }
  void SetChance(const CString& chance) { m_chance = chance; }

 private:
  CString m_chance;
};

class CActionSwitch : public CConditionalAction {
  DECLARE_SERIAL(CActionSwitch)
 public:
  static constexpr BYTE kSchema = 1;

  CActionSwitch() = default;
  explicit CActionSwitch(CDorvoObj* owner) : CConditionalAction(owner) {}

  void Serialize(CArchive& ar) override;
  CString GetName() const override;
  CString GetScriptText() const override { return CString(u"switch (") + m_testValue + u") {"; }
  // The whole switch as the list shows a new one: the header, a case, the
  // default and the closing brace.
  CString GetListText() const override;
  // The header alone, with the placeholder for an empty value.
  CString GetShortListText() const override;

  const CString& GetTestValue() const { return m_testValue; }
  void SetTestValue(const CString& value) { m_testValue = value; }

 private:
  CString m_testValue;
};

// while (condition) { ... }, or, as a do-while loop, "do {" ... "} while
// (condition);". The while line that closes a do block (after its close
// brace) is marked so that the script positions treat the two as one
// statement.
class CActionWhile : public CConditionalAction {
  DECLARE_SERIAL(CActionWhile)
 public:
  static constexpr BYTE kSchema = 5;

  CActionWhile() = default;
  explicit CActionWhile(CDorvoObj* owner) : CConditionalAction(owner) {}

  void Serialize(CArchive& ar) override;
  CString GetName() const override;
  CString GetBlockCloseText() const override;
  CString GetScriptText() const override;
  CString GetListText() const override;
  bool IsWhileLoop() const override { return true; }

  const CString& GetCondition() const { return m_condition; }
  void SetCondition(const CString& condition) { m_condition = condition; }
  bool IsDoWhile() const { return m_doWhile != 0; }
  void SetDoWhile(bool on) { m_doWhile = on ? 1 : 0; }
  bool FollowsDoBlock() const { return m_followsDoBlock != 0; }
  void SetFollowsDoBlock(bool on) { m_followsDoBlock = on ? 1 : 0; }

 private:
  CString BuildHeader(const CString& condition) const;

  CString m_condition;
  BYTE m_followsDoBlock = 0;
  int m_doWhile = 0;
};

class CActionWith : public CConditionalAction {
  DECLARE_SERIAL(CActionWith)
 public:
  static constexpr BYTE kSchema = 1;

  CActionWith() = default;
  explicit CActionWith(CDorvoObj* owner) : CConditionalAction(owner) {}

  void Serialize(CArchive& ar) override;
  CString GetName() const override;
  CString GetScriptText() const override { return CString(u"with (") + m_object + u") {"; }
  CString GetListText() const override;

  const CString& GetObject() const { return m_object; }
  void SetObject(const CString& object) { m_object = object; }

 private:
  CString m_object;
};

// "try {": its block, the catch and the finally clauses follow it as
// statements of their own.
class CActionTry : public CActionObj {
  DECLARE_SERIAL(CActionTry)
 public:
  static constexpr BYTE kSchema = 1;

  CActionTry() = default;
  explicit CActionTry(CDorvoObj* owner) : CActionObj(owner) {}

  void Serialize(CArchive& ar) override;
  CString GetName() const override;
  CString GetScriptText() const override { return CString(u"try {"); }
};

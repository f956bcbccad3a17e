// CActionObj: one statement of the structured script of a movie object (an
// assignment, a call, a goto, a loop header, a comment...), a child of an
// event or of a block action. The base of every action class: it holds the
// action's target path and the offsets that tie the action to its statement
// in the owning symbol's script text, renders the action as ActionScript
// text, and stores both in the movie document.
//
// The script text is the master copy: actions are a view rebuilt whenever
// the text is parsed, and a new or changed action reaches the document as
// text that the symbol queues as an edit of its script.
#pragma once

#include "model/action_parent_obj.h"

// The indentation width of script text (the script editor's setting), and
// `level` steps of it as spaces.
int GetActionIndentWidth();
CString MakeActionIndent(int level);

class CActionObj : public CActionParentObj {
  DECLARE_SERIAL(CActionObj)
 public:
  static constexpr BYTE kSchema = 5;

  CActionObj();
  explicit CActionObj(CDorvoObj* owner);
  ~CActionObj() override;

  void Serialize(CArchive& ar) override;
  void ResetContents(bool resetScriptObjects) override;
  bool IsActionObj() const override { return true; }
  CDorvoObj* GetTimelineParent() override;
  // The string-table text of the action's add-action command; the base has
  // none.
  CString GetName() const override { return CString(); }

  // ---- rendering ----
  virtual CString GetBlockCloseText() const;
  // The user edits the action's settings in a dialog after adding it.
  virtual bool HasSettings() const { return true; }
  // The action's ActionScript text (no trailing line feed).
  CString GetScriptText() const override;
  // The text of the action list: the script text, with a back-quoted
  // placeholder for each empty field.
  virtual CString GetListText() const { return GetScriptText(); }
  virtual CString GetShortListText() const { return GetListText(); }
  // The script text indented by `level` steps of the indentation width,
  // without carriage returns; block actions add their block.
  virtual CString GetIndentedScriptText(int level) const;

  // ---- where the action stands ----
  // The nearest enclosing symbol exists and is not a scene.
  virtual bool IsInPlacedSymbol() const;
  // The action or an ancestor is a tell-target block.
  virtual bool IsInsideTellTarget() const;
  virtual bool NeedsTargetPath(bool flag);
  // The timeline parent is the nearest enclosing scene.
  virtual bool TargetsOwnTimeline();

  // ---- kinds ----
  // The target names the timeline that the action acts on (assignments,
  // tell-target blocks).
  virtual bool IsTargetSetter() const { return false; }
  virtual bool IsElse() const { return false; }
  virtual bool IsCloseBlock() const { return false; }
  // The plain brace block.
  virtual bool IsBlock() const { return false; }
  virtual bool IsLastInBlock() const;
  // A tell-target block (its drop and proximity forms included).
  virtual bool IsTellTarget() const { return false; }
  // The do of a do-while loop, and a while loop (the one that closes a do
  // loop included).
  virtual bool IsDoLoop() const { return false; }
  virtual bool IsWhileLoop() const { return false; }
  virtual bool IsCaseOrDefault() const { return false; }
  // A comment action: single-line, or a block comment.
  virtual bool IsSingleLineComment() const { return false; }
  virtual bool IsBlockComment() const { return false; }

  // ---- target ----
  virtual void SetTarget(const CString& path);
  const CString& GetTarget() const { return m_target; }
  bool HasTarget() const { return !m_target.IsEmpty(); }
  // The target; "this" for none unless `noDefault`.
  CString GetTargetText(bool noDefault) const;
  // The target as a relative target path; "." for none unless `noDefault`.
  CString GetTargetPathText(bool noDefault) const;
  // What timeline methods are prefixed with: "this." for no target (empty
  // with `noDefault`), else the target and a full stop.
  CString GetTargetPrefix(bool noDefault) const;

  // ---- offsets into the symbol's script text (-1: not set) ----
  int GetStatementStart() const { return m_statementStart; }
  int GetStatementEnd() const { return m_statementEnd; }
  int GetExtentStart() const { return m_extentStart; }
  int GetExtentEnd() const { return m_extentEnd; }
  int GetExtentStart2() const { return m_extentStart2; }
  int GetExtentEnd2() const { return m_extentEnd2; }
  void SetStatementRange(int start, int end) {
    m_statementStart = start;
    m_statementEnd = end;
  }
  // Both extent pairs are set together.
  void SetExtent(int start, int end) {
    m_extentStart = m_extentStart2 = start;
    m_extentEnd = m_extentEnd2 = end;
  }
  void SetExtentEnd(int end) { m_extentEnd = m_extentEnd2 = end; }
  void SetExtentStart(int start) { m_extentStart = m_extentStart2 = start; }
  void ResetScriptPositions();

 protected:
  // Writes or checks the version byte of a derived class after its base
  // part (every action class stores its base, then its schema, then its
  // fields). Answers the stored version when loading, `schema` when storing.
  static BYTE SerializeSchemaByte(CArchive& ar, BYTE schema);
  // The whole stored form of a class without fields of its own: the base
  // part and its version byte.
  void SerializeWithoutFields(CArchive& ar, BYTE schema);
  // The stored form of a class whose one field is a text, stored from
  // version `firstVersion` on.
  // Both answer the stored version when loading.
  BYTE SerializeWithText(CArchive& ar, BYTE schema, CString& text, BYTE firstVersion);
  // What follows the base part in such a class: the version byte and the
  // text (left as it is when an older version has none).
  BYTE SerializeSchemaAndText(CArchive& ar, BYTE schema, CString& text, BYTE firstVersion);

 private:
  CString m_target;
  int m_statementStart = -1;
  int m_statementEnd = -1;
  int m_extentStart = -1;
  int m_extentEnd = -1;
  int m_extentStart2 = -1;
  int m_extentEnd2 = -1;
};

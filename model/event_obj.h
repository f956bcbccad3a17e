// CEventObj: one top-level block of a symbol's script (a frame script, a
// button or clip event, a function, a declaration, a class, an import, an
// include or a comment), a child of one of the symbol's event lists. The
// action model gives each event kind its data; this header holds what the
// symbol asks of any event: its kind, its order key and key mask, where it
// stands in the symbol's script text, and its code.
#pragma once

#include "model/action_parent_obj.h"

class CSwf;

// Its children are the action objects of its body (a CActionParentObj has no
// run-time class of its own: the class record's base is CDorvoObj's).
class CEventObj : public CActionParentObj {
  DECLARE_DYNAMIC_INLINE(CEventObj, CDorvoObj, "CEventObj")
 public:
  using CActionParentObj::CActionParentObj;

  bool IsEventObj() const override { return true; }

  // ---- kinds ----
  virtual bool IsCommentEvent() const = 0;
  virtual bool IsIncludeEvent() const = 0;
  virtual bool IsImportEvent() const = 0;
  virtual bool IsAtFrameEvent() const = 0;
  virtual bool IsClipEvent() const = 0;
  virtual bool IsFunctionEvent() const = 0;
  virtual bool IsDeclarationEvent() const = 0;
  virtual bool IsClassEvent() const = 0;
  virtual bool IsBlockBegin() const = 0;
  virtual bool IsBlockEnd() const = 0;
  virtual bool IsFurtherKindA() const = 0;
  virtual bool IsFurtherKindB() const = 0;
  // on(...): a button event that is not in the self form.
  virtual bool IsOnEvent() const = 0;
  // onSelfEvent(...).
  virtual bool IsOnSelfEvent() const = 0;
  virtual bool IsSelfForm() const = 0;

  // The key by which the edit list is sorted: negative keys first (in their
  // order), then non-negative ones ascending. An event at a frame answers
  // its frame.
  virtual int GetOrderKey() const = 0;
  // Moves an event at a frame to another frame (ignored for a negative
  // frame and by the other kinds); its text (GetFullText) names the new
  // frame, and the owner rebuilds its script from its events afterwards.
  virtual void SetFrame(int /*frame*/) {}
  // The button or clip conditions that the event handles.
  virtual DWORD GetKeyMask() const = 0;

  // ---- place in the symbol's script text ----
  virtual int GetHeaderBeginOffset() const = 0;
  virtual int GetHeaderEndOffset() const = 0;
  virtual int GetBodyBeginOffset() const = 0;
  virtual int GetBodyEndOffset() const = 0;
  virtual void ResetScriptPositions() = 0;
  // The script text from the body's begin to its end (empty when the event
  // has no place in a script).
  virtual CString GetBodyText() const { return CString(); }
  // The event's complete text: header, body and closing brace.
  virtual CString GetFullText() const = 0;
  virtual CString GetHeaderText() const = 0;

  // ---- code ----
  // Compiles the body for the writer; with no writer only answers whether
  // the body produces code.
  virtual bool CompileEventBody(CSwf* writer) = 0;
  // Labels that an at-frame event's body defines.
  virtual void GetDefinedLabels(std::vector<CString>& out) = 0;
  // The import name (package, dot, class or "*") of an import event; the
  // class name of a class event.
  virtual CString GetQualifiedName() const = 0;
  // Members of a class event (filled by CollectClassEvents).
  virtual CDorvoObjList* GetClassMembers() { return nullptr; }
  // Names of the library items the event's script uses (filled by the check
  // of the script, cleared by the caller).
  virtual void CheckScript(std::vector<CString>& referencedNames) = 0;
  // The event is stale after a frame change; its labels and flags are
  // recomputed on next use.
  virtual void MarkStale() {}
  virtual bool HasActions() const { return HasChildren(); }

  // ---- what the export asks of an event (the action model writes the
  // code; an event that has none writes nothing and answers false) ----
  virtual bool IsLoadEvent() const { return false; }
  virtual bool IsEnterFrameEvent() const { return false; }
  // An enter-frame handler that also runs on the first frame.
  virtual bool IsIncludingFirstFrame() const { return false; }
  // An at-frame event whose actions run after the frame's objects are
  // placed (its own DoAction after them), so that it sees them.
  virtual bool IsRunAfterPlacedObjects() const { return false; }
  // The handler runs in its parent's timeline (the on (...) form).
  virtual bool IsOnEventDefault() const { return IsOnEvent(); }
  // The handler's code as frame actions of the current action block, with
  // `levelsUp` timeline levels targeted upwards first; true when any action
  // bytes were written.
  virtual bool EmitHandlerCode(CSwf* /*writer*/, int /*levelsUp*/) { return false; }
  // One button condition record (U16 size to the next record, U16
  // conditions, actions, ActionEndFlag); `defaultForm` writes the handler as
  // code of the button's parent timeline; `handlerArg` is passed on to the
  // handler. True when a record was written.
  virtual bool EmitConditionRecord(CSwf* /*writer*/, bool /*defaultForm*/, int /*handlerArg*/) { return false; }
  // A function event's definition (DefineFunction) and, for SWF 4 movies
  // that have no functions, its body alone.
  virtual bool EmitFunctionDefinition(CSwf* /*writer*/) { return false; }
  virtual bool EmitFunctionBody(CSwf* /*writer*/) { return false; }
  // A declaration event's code.
  virtual bool EmitDeclaration(CSwf* /*writer*/) { return false; }
  // The function name of a function event.
  virtual CString GetFunctionName() const { return CString(); }
  // The sound entry of a DefineButtonSound for the state change `keyMask`
  // (U16 sound id, then its SOUNDINFO); false when the event plays no
  // sound there (nothing written).
  virtual bool WriteButtonSoundEntry(CSwf* /*writer*/, DWORD /*keyMask*/) { return false; }
};

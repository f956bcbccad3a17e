// CEventObj: one top-level block of a symbol's script (a frame script, a
// button or clip handler, a function, a declaration, a class, an import, an
// include, a comment or a free-standing brace), a child of one of the
// symbol's event lists. The class itself is the mouse handler ("on (...)"
// and "onSelfEvent (...)"); the other kinds derive from it (actions/events).
//
// The symbol's script text is the master copy: an event records where its
// header and body lie in that text, and a change to one of its fields queues
// a text edit on the symbol instead of changing the text itself. Its code
// comes from the script compiler through IEventCompiler (the compiler sits
// above the object model and installs it).
#pragma once

#include <memory>
#include <vector>

#include "model/action_parent_obj.h"
#include "model/util/script_position.h"

class CSwf;
class CSymbolObj;

// The button-condition bits of mouse handlers; the key code of a keyPress
// condition sits in bits 9 to 15.
enum : DWORD {
  kEventRollOver = 0x1,
  kEventRollOut = 0x2,
  kEventPress = 0x4,
  kEventRelease = 0x8,
  kEventDragOut = 0x110,
  kEventDragOver = 0xA0,
  kEventReleaseOutside = 0x40,
  kEventKeyShift = 9,
  kEventKeyMask = 0xFE00,
};

// The names of the button transitions in a mouse handler's header, in the
// order the header lists them.
struct SMouseCondition {
  DWORD mask;
  const char16_t* name;
};
inline constexpr SMouseCondition kMouseConditions[] = {
    {kEventRollOver, u"rollOver"}, {kEventRollOut, u"rollOut"},   {kEventPress, u"press"},
    {kEventRelease, u"release"},   {kEventDragOut, u"dragOut"},   {kEventDragOver, u"dragOver"},
    {kEventReleaseOutside, u"releaseOutside"},
};

// The placement clip events (their bits as a file's clip actions number
// them) that a self-form mouse handler stands for, with its condition.
// Key presses carry their key in the condition's key bits instead.
struct SClipEventCondition {
  DWORD clipEvent;
  DWORD condition;
};
inline constexpr SClipEventCondition kClipEventConditions[] = {
    {0x8, 435},  // mouse move
    {0x10, 436},  // mouse down
    {0x20, 72},  // mouse up
    {0x400, kEventPress},
    {0x800, kEventRelease},
    {0x1000, kEventReleaseOutside},
    {0x2000, kEventRollOver},
    {0x4000, kEventRollOut},
    {0x8000, kEventDragOver},
    {0x10000, kEventDragOut},
};
inline constexpr DWORD kClipEventKeyPressBit = 0x20000;
// The clip events no script event stands for: unload, data, initialize and
// construct. A clip read from a file keeps their handlers as read.
inline constexpr DWORD kClipEventsKeptAsRead = 0x4 | 0x100 | 0x200 | 0x40000;
// The first SWF version whose placements carry all of `flags`.
inline int ClipEventsVersion(DWORD flags) {
  if (flags & (0x200 | 0x40000)) return 7;
  return flags & ~DWORD(0x1FF) ? 6 : 5;
}

// The key of a keyPress condition as the header writes it ("\"<Enter>\"",
// quotes included); empty when the flags hold no key or an unnamed one.
CString GetKeyPressKeyName(DWORD flags);
// The key code of a key name ("Enter", "<Enter>" or "\"<Enter>\"", any case;
// a single character stands for its own code), shifted left by 9 bits; 0
// when the text names no key.
DWORD ParseKeyPressKey(const CString& text);

// Its children are the action objects of its body (a CActionParentObj has no
// run-time class of its own: the class record's base is CDorvoObj's).
class CEventObj : public CActionParentObj {
  DECLARE_SERIAL(CEventObj)
 public:
  static constexpr BYTE kSchema = 9;
  // The four places of an event in its symbol's script.
  enum EPosition { kHeaderBegin, kHeaderEnd, kBodyBegin, kBodyEnd, kPositionCount };

  CEventObj();
  explicit CEventObj(CDorvoObj* owner);
  ~CEventObj() override;

  void Serialize(CArchive& ar) override;
  bool IsEventObj() const override { return true; }

  // ================= kind operations (overridden by the kinds) =================
  virtual void CopyFrom(const CEventObj& source);
  virtual bool HasBody() const { return true; }
  virtual int CompileBody3(CSwf* writer) { return CompilePass(writer, 3, false, false); }
  virtual int CompileBody2(CSwf* writer) { return CompilePass(writer, 2, false, false); }
  // The header line, built from the fields.
  virtual CString GetHeaderText() const;
  virtual CString GetDefaultBodyText() const { return CString(u" {\n}\n"); }
  // The header and the default body; `caret` (when given) gets the offset of
  // the "{" of the body.
  virtual CString GetTemplateText(int* caret) const;
  // The key by which the symbol sorts its edit list: negative keys first,
  // then non-negative ones ascending; an at-frame event answers its frame.
  virtual int GetOrderKey() const { return -1; }
  // Moves an at-frame event and rewrites its header in the script.
  virtual void SetFrame(int /*frame*/, bool /*refresh*/) {}
  // Moves an at-frame event without touching the script: its full text
  // names the new frame, and the owner rebuilds its script from its events
  // afterwards (ignored for a negative frame and by the other kinds).
  virtual void SetFrame(int /*frame*/) {}
  // An enterFrame handler that also runs on the first frame.
  virtual bool IsIncludingFirstFrame() const { return false; }
  virtual void SetIncludingFirstFrame(bool /*on*/) {}
  // An at-frame event whose code runs after the frame's objects are placed.
  virtual bool IsAfterPlacedObjectEvents() const { return false; }
  virtual void SetAfterPlacedObjectEvents(bool /*on*/, bool /*refresh*/) {}
  // An at-frame event that initialises the movie ("initClip"): its code
  // runs once, the first time the movie reaches the frame, before every
  // other script of that frame. On the main timeline it is written as an
  // initialisation action block of its own; inside a movie clip, which has
  // no such blocks, it leads the frame's actions.
  virtual bool IsInitClip() const { return false; }
  virtual void SetInitClip(bool /*on*/, bool /*refresh*/) {}
  // Writes the handler's code (see event_obj.cpp); true when code was
  // written. EmitHandlerCode2 compiles from the header on.
  virtual bool EmitHandlerCode(CSwf* writer, bool inContainer, bool asConditionRecord, bool toSprite, int levelsUp,
                               DWORD* conditionsOut);
  virtual bool EmitHandlerCode2(CSwf* writer, bool inContainer, bool asConditionRecord, bool toSprite, int levelsUp,
                                DWORD* conditionsOut);
  virtual int CompileCode(CSwf* writer) { return CompilePass(writer, 0, false, true); }
  virtual int CompileCodeWithHeader(CSwf* writer) { return CompilePass(writer, 0, true, true); }
  // Records the body's frame labels in the writer.
  virtual int CompileBody1(CSwf* writer) { return CompilePass(writer, 1, false, false); }
  virtual CString GetLeadingComment() const { return m_leadingComment; }
  virtual void SetLeadingComment(const CString& text);
  virtual CString GetBodyOpenText() const;
  virtual void SetBodyOpenText(const CString& text) { m_bodyOpenText = text; }
  virtual CString GetRawBodyText() const { return m_rawBodyText; }
  virtual void SetRawBodyText(const CString& text);
  virtual CString GetBodyCloseText() const;
  virtual void SetBodyCloseText(const CString& text) { m_bodyCloseText = text; }
  virtual bool IsComment() const { return false; }
  virtual bool IsInclude() const { return false; }
  virtual bool IsImport() const { return false; }
  virtual bool IsAtFrame() const { return false; }
  // enterFrame, load and init.
  virtual bool IsSpecial() const { return false; }
  virtual bool IsFunction() const { return false; }
  virtual bool IsDeclaration() const { return false; }
  virtual bool IsClass() const { return false; }
  virtual bool IsBlockBegin() const { return false; }
  virtual bool IsBlockEnd() const { return false; }
  // The text-changed handler in the "on (" and in the "onSelfEvent (" form.
  virtual bool IsChangedParent() const { return false; }
  virtual bool IsChangedSelf() const { return false; }
  virtual bool IsOnEvent() const { return m_mouseEvent && !m_selfForm; }
  virtual bool IsOnSelfEvent() const { return m_mouseEvent && m_selfForm; }
  virtual bool IsSelfForm() const { return m_selfForm; }
  virtual void SetOnEvent(bool on);
  virtual void SetOnSelfEvent(bool on);
  virtual void SetSelfForm(bool self);
  // The code runs in the parent's timeline.
  virtual bool IsOnEventDefault() const { return IsOnEvent(); }
  // The owning symbol accepts this kind of event.
  virtual bool IsAllowedForTarget() const;
  // Says "Cannot have a %1 event in %2" when the owner does not take this
  // event (a comment is never said); true when it was said.
  bool ReportIfRefused();
  virtual void MarkStale() {}
  // Names and four flags that a pass over an at-frame body collected (frame
  // labels; stop, frame navigation and preloading used; sound records).
  struct SKeyOptions {
    std::vector<CString> names;
    // The labels among them that are named anchors.
    std::vector<CString> anchors;
    bool flags[4] = {false, false, false, false};
  };
  virtual SKeyOptions GetKeyOptions() { return SKeyOptions(); }

  // ================= what the symbol and the export ask =================
  virtual bool IsLoadEvent() const { return false; }
  virtual bool IsEnterFrameEvent() const { return false; }
  DWORD GetKeyMask() const { return m_flags; }
  // The event's complete text: leading comment, header, body and closing
  // text; the body as the script holds it when the event has no text of its
  // own.
  virtual CString GetFullText() const;
  // With a writer: the body's code into the writer's current action block;
  // without: whether the body compiles to any code.
  virtual bool CompileEventBody(CSwf* writer);
  // The frame labels an at-frame body defines.
  virtual void GetDefinedLabels(std::vector<CString>& out);
  // The import name of an import event; the qualified name of a class.
  virtual CString GetQualifiedName() const { return CString(); }
  // The member events of a class (filled by the script's parser).
  virtual CDorvoObjList* GetClassMembers() { return nullptr; }
  // Checks the body; the names of library items it uses go to the list.
  virtual void CheckScript(std::vector<CString>& referencedNames);
  bool HasActions() const { return HasChildren(); }
  // The handler's code into the writer's current action block, with
  // `levelsUp` timeline levels targeted upwards first.
  virtual bool EmitHandlerCode(CSwf* writer, int levelsUp);
  // One button-condition record (U16 size, U16 conditions, actions,
  // ActionEndFlag); `defaultForm`: the button runs in the symbol's own
  // timeline and the handler's code targets its parent. True when written.
  virtual bool EmitConditionRecord(CSwf* writer, bool defaultForm, int handlerArg);
  // A function event's definition, and for SWF 4 its body with the
  // arguments passed through root variables.
  virtual bool EmitFunctionDefinition(CSwf* /*writer*/) { return false; }
  virtual bool EmitFunctionBody(CSwf* /*writer*/) { return false; }
  // A declaration event's code.
  virtual bool EmitDeclaration(CSwf* /*writer*/) { return false; }
  // A class event's registration in the movie; false when nothing was
  // written.
  virtual bool EmitClassRegistration(CSwf* /*writer*/) { return false; }
  // The base class a class event names (empty: none).
  virtual CString GetExtends() const { return CString(); }
  virtual CString GetFunctionName() const { return CString(); }
  virtual bool WriteButtonSoundEntry(CSwf* /*writer*/, DWORD /*keyMask*/) { return false; }

  // ================= fields and text =================
  DWORD GetFlags() const { return m_flags; }
  void SetFlags(DWORD flags);
  bool IsMouseEvent() const { return m_mouseEvent; }
  bool IsInClassBody() const { return m_inClassBody; }
  void SetInClassBody(bool on) { m_inClassBody = on; }

  using CDorvoObj::Reset;
  // Back to a new event's state (the own text is dropped, not deleted).
  void Reset();
  void ResetContents(bool resetScriptObjects) override;
  void ResetScriptPositions();
  const CScriptPositionInfo& GetScriptPosition(EPosition which) const { return m_positions[which]; }
  void GetScriptPositions(CScriptPositionInfo out[kPositionCount]) const;
  void SetScriptPositions(const CScriptPositionInfo in[kPositionCount]);
  int GetHeaderBeginOffset() const { return m_positions[kHeaderBegin].sourceOffset; }
  int GetHeaderEndOffset() const { return m_positions[kHeaderEnd].sourceOffset; }
  int GetBodyBeginOffset() const { return m_positions[kBodyBegin].sourceOffset; }
  int GetBodyEndOffset() const { return m_positions[kBodyEnd].sourceOffset; }
  bool HasSourceRange() const;
  bool HasBodyRange() const;
  bool IsIncluded() const;

  // The symbol whose event list holds the event.
  CSymbolObj* GetOwnerSymbol() const;
  // The text the positions refer to: the event's own text when it has one,
  // else the owning symbol's script after its queued edits.
  CString GetSourceScriptText() const;
  bool HasOwnSourceText() const { return m_ownText != nullptr; }
  // Gives the event a text of its own (an event outside any symbol).
  void SetOwnSourceText(const CString& text);
  CString GetExpandedSourceText() const;
  CString GetSourceText() const;
  CString GetHeaderSourceText() const;
  // The script text from the body's begin to its end (empty when the event
  // has no place in a script).
  virtual CString GetBodyText() const;

  // Queue edits of the owning symbol's script (nothing for an event outside
  // a symbol's edit list or from an included file).
  void ReplaceScriptText(const CString& text);
  void ReplaceHeaderText(const CString& text);
  void ReplaceBodyText(const CString& text);
  void RewriteHeader();

  // The action children, each indented by `indent` levels (blocks with
  // their statements) and followed by a line feed.
  CString GetActionsText(int indent) const;
  CString GetBodyScriptText(int indent) const;
  CString GetEventScriptText() const;
  void FlattenTexts();

  // The frame and button shortcuts of the timeline compilers.
  bool EmitFrameActions(CSwf* writer) { return EmitHandlerCode(writer, true, false, false, 0, nullptr); }
  bool EmitFrameActionsAt(CSwf* writer, int frame);
  bool EmitConditionRecordUp(CSwf* writer, int levelsUp, DWORD* conditionsOut) {
    return EmitHandlerCode(writer, true, true, false, levelsUp, conditionsOut);
  }

  // ================= CDorvoObj =================
  // Selecting an event tells the document first, then the owner's script
  // view shows the selection; deselecting refreshes that view.
  void OnSelected() override;
  void OnDeselected() override;
  CString GetName() const override;
  bool CanBeChildOf(const CDorvoObj* parent) const override;
  CDorvoObj* GetTimelineParent() override;
  void DeleteContents() override;
  bool GetScriptProperty(const CString& name, CQJValue& out) override;
  bool SetScriptProperty(const CString& name, const CQJValue& value) override;

 protected:
  // One compile pass over the body (or from the header) through the
  // installed compiler: pass 0 writes code, 1 to 3 tags, 5 collects names.
  // `emitting` resets the error state first and reports it afterwards.
  int CompilePass(CSwf* writer, int pass, bool fromHeader, bool emitting);
  // Reports "Cannot have a %1 event in %2".
  void ReportNotAllowed() const;
  // The mouse handler's header from the flags and the form.
  CString GetMouseHeaderText() const;
  // Fields of the kinds are set through this: stores and rewrites the
  // header when the value changes.
  template <class T>
  void SetHeaderField(T& field, const T& value) {
    if (field == value) return;
    field = value;
    RewriteHeader();
  }

  // The handler frame of the Emit operations; `fromHeader` compiles the
  // header too, `labels` runs the frame-label pass afterwards.
  bool EmitHandler(CSwf* writer, bool inContainer, bool asConditionRecord, bool toSprite, int levelsUp,
                   DWORD* conditionsOut, bool fromHeader, bool labels);

 private:
  void QueueEdit(int start, int end, const CString& text);
  // The source text from one position to another (source offsets).
  CString SourceRange(EPosition from, EPosition to) const;
  void AfterPropertyChange();

  std::vector<CString> m_strings;
  CString m_leadingComment;
  CString m_bodyOpenText;
  CString m_rawBodyText;
  CString m_bodyCloseText;
  CScriptPositionInfo m_positions[kPositionCount];
  std::shared_ptr<CString> m_ownText;
  std::vector<DWORD> m_values;
  DWORD m_value = 0;
  DWORD m_flags = 0;
  bool m_mouseEvent = true;
  bool m_selfForm = false;
  bool m_inClassBody = false;
  bool m_inClassBodyExtra = false;
};

// What the event model asks of the script compiler. The compiler installs
// it; without one no event compiles (every pass answers 0).
class IEventCompiler {
 public:
  virtual ~IEventCompiler() = default;
  // Runs compile pass `pass` (0 code, 1 frame labels, 2 button sounds, 3
  // sound definitions, or without a writer the names of the library media
  // the body uses into `names`, 5 declared names into `names`) over the
  // event's body,
  // or from its header; answers the pass's result (for pass 0: whether code
  // was written).
  virtual int CompileEvent(CEventObj& event, CSwf* writer, int pass, bool fromHeader,
                           std::vector<CString>* names) = 0;
  // Pass 4 over the body: the names and the first three key-option flags.
  virtual int CollectKeyOptions(CEventObj& event, CEventObj::SKeyOptions& out) = 0;
  // Pass 6: checks the body as a function definition's.
  virtual bool CheckEvent(CEventObj& event) = 0;
  // The script error state: cleared, a message recorded (the first of a run
  // wins), the pending error reported, the name under which errors report.
  virtual void ResetErrors() = 0;
  virtual void RecordError(const CString& message) = 0;
  virtual void ReportPendingError() = 0;
  virtual void SetErrorSource(const CString& name) = 0;
  // A class's registration code into the writer (the passes of the class
  // compile over its member events).
  virtual bool CompileClass(CEventObj& classEvent, CSwf& writer, const CString& className,
                            const CString& qualifiedName, const CString& extends) = 0;
};

IEventCompiler* GetEventCompiler();
IEventCompiler* SetEventCompiler(IEventCompiler* compiler);

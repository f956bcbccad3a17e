/*
 * Keeps one script event in two forms: parsed members (flags, form, child actions or raw body
 * text) and a set of offsets into the owner symbol's script text. The source getters cut their
 * text out by those offsets, while the header and body renderers build it from the members.
 * Replacing script text does not touch the text at once: the change is queued on the owner symbol,
 * and only for events of its edit list. Compiling goes through one installed IEventCompiler, and
 * EmitHandler wraps the handler code in the buffer or condition record that the caller chose.
 */
#include "model/event_obj.h"

#include <algorithm>

#include "base/content/object_stream.h"
#include "model/action_factory.h"
#include "model/action_obj.h"
#include "model/doc_root.h"
#include "model/event_list.h"
#include "model/model_services.h"
#include "model/symbol_obj.h"
#include "platform/archive.h"
#include "platform/archive_read.h"
#include "platform/resources.h"
#include "swf/format/swf_writer.h"

IMPLEMENT_SERIAL(CEventObj, CDorvoObj, VERSIONABLE_SCHEMA | CEventObj::kSchema)

// ---------------------------------------------------------------------------
// The compiler's entry

namespace {
IEventCompiler* g_eventCompiler = nullptr;
}  // namespace

IEventCompiler* GetEventCompiler() { return g_eventCompiler; }

// The caller gets the old compiler back and can reinstall it. Null is accepted: CompilePass then
// returns 0 and ReportIfRefused returns false.
IEventCompiler* SetEventCompiler(IEventCompiler* compiler) {
  IEventCompiler* previous = g_eventCompiler;
  g_eventCompiler = compiler;
  return previous;
}

// ---------------------------------------------------------------------------
// Key names

namespace {

struct SKeyName {
  DWORD code;
  const char16_t* name;
};
// Serves both directions: GetKeyPressKeyName searches by code and ParseKeyPressKey by name. Names
// need at least two characters, since a one-letter name would be found before the printable key of
// that letter.
const SKeyName kKeyNames[] = {
    {1, u"Left"},    {2, u"Right"},     {3, u"Home"},   {4, u"End"},  {5, u"Insert"},
    {6, u"Delete"},  {8, u"Backspace"}, {13, u"Enter"}, {14, u"Up"}, {15, u"Down"},
    {16, u"PageUp"}, {17, u"PageDown"}, {18, u"Tab"},   {19, u"Escape"}, {32, u"Space"},
};

// Folds only A to Z, which is enough because the key names are plain ASCII; other characters must
// match exactly.
bool SameNoCase(const CString& a, const char16_t* b) {
  const std::u16string_view v = a.view(), w(b);
  if (v.size() != w.size()) return false;
  for (size_t i = 0; i < v.size(); ++i) {
    char16_t x = v[i], y = w[i];
    if (x >= u'A' && x <= u'Z') x = char16_t(x + 32);
    if (y >= u'A' && y <= u'Z') y = char16_t(y + 32);
    if (x != y) return false;
  }
  return true;
}

// Removes one pair of delimiters, and only when both ends match. A lone quote has length 1 and
// stays, so the quote character can itself be a key.
CString Strip(CString text, char16_t open, char16_t close) {
  const int n = text.GetLength();
  if (n >= 2 && text[0] == open && text[size_t(n - 1)] == close) return text.Mid(1, n - 2);
  return text;
}

}  // namespace

// Takes the whole flags word and extracts the key code from it. Empty when no key is set or when
// the code is neither in the table nor printable ASCII.
CString GetKeyPressKeyName(DWORD flags) {
  const DWORD code = (flags & kEventKeyMask) >> kEventKeyShift;
  if (code == 0) return CString();
  // The table is searched before the printable range, so code 32 gives the name Space; the range
  // test below starts at 33 for that reason.
  for (const SKeyName& k : kKeyNames) {
    if (k.code == code) return CString(u"\"<") + CString(k.name) + CString(u">\"");
  }
  // A printable key is written as itself, so that the header reads back as
  // the same key.
  if (code > 32 && code < 127) {
    CString s(u"\"");
    // A quote or backslash would end or distort the quoted text. Code 34 therefore becomes four
    // characters: quote, backslash, quote, quote; ParseKeyPressKey takes the backslash off again.
    if (code == u'"' || code == u'\\') s += u'\\';
    s += char16_t(code);
    return s + CString(u"\"");
  }
  return CString();
}

// Inverse of GetKeyPressKeyName, but more lenient: single quotes, missing quotes, missing angle
// brackets and any letter case of a key name are accepted. The result is already shifted into the
// key bits of the flags; 0 means that the text names no key.
DWORD ParseKeyPressKey(const CString& text) {
  CString name = text;
  name.Trim();
  name = Strip(Strip(name, u'"', u'"'), u'\'', u'\'');
  // Unescapes after the quotes are gone: a quoted backslash-quote is down to two characters here
  // and becomes the quote alone, which the one-character case below accepts.
  if (name.GetLength() == 2 && name[0] == u'\\') name = name.Mid(1);
  const CString bare = Strip(name, u'<', u'>');
  for (const SKeyName& k : kKeyNames) {
    if (SameNoCase(bare, k.name)) return k.code << kEventKeyShift;
  }
  // Single characters keep their case, so "a" gives code 97 and "A" gives 65, unlike the names in
  // the table.
  if (name.GetLength() == 1 && name[0] > 32 && name[0] < 127) return DWORD(name[0]) << kEventKeyShift;
  return 0;
}

// ---------------------------------------------------------------------------
// Construction and storage

CEventObj::CEventObj() { ResetScriptPositions(); }

CEventObj::CEventObj(CDorvoObj* owner) : CActionParentObj(owner) { ResetScriptPositions(); }

CEventObj::~CEventObj() = default;

// Returns the event to its initial state, flags and texts included. The base version is called by
// name, because the override below would only reset the positions a second time.
void CEventObj::Reset() {
  CDorvoObj::ResetContents(false);
  ResetScriptPositions();
  m_strings.clear();
  m_leadingComment.Empty();
  m_bodyOpenText.Empty();
  m_rawBodyText.Empty();
  m_bodyCloseText.Empty();
  m_ownText.reset();
  m_values.clear();
  m_value = 0;
  m_flags = 0;
  m_mouseEvent = true;
  m_selfForm = false;
  m_inClassBody = false;
  m_inClassBodyExtra = false;
}

// Clears less than Reset: beyond what the base does, only the positions become unset, while flags,
// form and text members stay.
void CEventObj::ResetContents(bool resetScriptObjects) {
  CDorvoObj::ResetContents(resetScriptObjects);
  ResetScriptPositions();
}

// Stores only the flags and the two form bytes; the script text is not part of the current record.
// Loading accepts every older layout, so the reads must keep exactly this order and these version
// limits, or all data after the record shifts.
void CEventObj::Serialize(CArchive& ar) {
  CDorvoObj::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kSchema << LONG(m_flags) << BYTE(m_selfForm ? 1 : 0) << BYTE(m_mouseEvent ? 1 : 0);
    return;
  }
  const BYTE version = ReadSchemaVersion(ar, kSchema);
  m_flags = version >= 1 ? DWORD(ReadArchived<LONG>(ar)) : 0;
  m_selfForm = version >= 2 && ReadArchived<BYTE>(ar) != 0;
  // Records before version 9 have no mouse byte, so the value is derived: an event not in the self
  // form counts as a mouse event.
  m_mouseEvent = version >= 9 ? ReadArchived<BYTE>(ar) != 0 : !m_selfForm;
  m_leadingComment.Empty();
  m_bodyOpenText.Empty();
  m_rawBodyText.Empty();
  m_bodyCloseText.Empty();
  // Versions 6 and 7 hold the texts in another order than 4 and 5. Values read without being
  // stored are fields no longer used; they must still be consumed to reach the next one.
  if (version == 6 || version == 7) {
    ar >> m_leadingComment;
    ReadArchived<CString>(ar);
    ar >> m_bodyOpenText >> m_rawBodyText >> m_bodyCloseText;
    ReadArchived<LONG>(ar);
    ReadArchived<LONG>(ar);
  } else if (version < 6) {
    if (version >= 4) ar >> m_rawBodyText;
    if (version >= 5) {
      ar >> m_leadingComment;
      ReadArchived<LONG>(ar);
      ReadArchived<LONG>(ar);
    }
  }
  // Older files kept the dragOut and dragOver halves 0x80 and 0x100 in each
  // other's places.
  if (version < 7) {
    // Both bits are computed from the old flags before either is cleared. Flags 0x90 give swapped
    // 0x100; clearing 0x180 leaves 0x10, and the result is 0x110.
    const DWORD swapped = ((m_flags & 0x80) ? 0x100 : 0) | ((m_flags & 0x100) ? 0x80 : 0);
    m_flags = (m_flags & ~DWORD(0x180)) | swapped;
  }
  // Actions of kinds that no longer exist become current ones, and a body
  // kept as text is brought to the current syntax.
  if (version < 3) ConvertLegacyActions(this);
  if (version < 8 && !m_rawBodyText.IsEmpty()) m_rawBodyText = UpgradeLegacyScriptText(m_rawBodyText);
  SetExpandedFlagRaw(CanExpand() ? 1 : 0);
}

// The copy keeps the source's positions, which still refer to the source's script text. Own text
// is shared through its pointer, not duplicated.
void CEventObj::CopyFrom(const CEventObj& source) {
  CopyComponentData(source);
  for (int i = 0; i < kPositionCount; ++i) m_positions[i] = source.m_positions[i];
  m_leadingComment = source.m_leadingComment;
  m_bodyOpenText = source.m_bodyOpenText;
  m_rawBodyText = source.m_rawBodyText;
  m_bodyCloseText = source.m_bodyCloseText;
  m_ownText = source.m_ownText;
  m_strings = source.m_strings;
  m_values = source.m_values;
  m_value = source.m_value;
  m_flags = source.m_flags;
  m_mouseEvent = source.m_mouseEvent;
  m_selfForm = source.m_selfForm;
}

// ---------------------------------------------------------------------------
// Positions and text

void CEventObj::ResetScriptPositions() {
  // An offset of -1 means unset. HasSourceRange, HasBodyRange, SourceRange and QueueEdit all treat
  // it as no range.
  for (CScriptPositionInfo& p : m_positions) {
    p.fileOffset = p.sourceOffset = p.expandedOffset = -1;
    p.included = 0;
  }
}

void CEventObj::GetScriptPositions(CScriptPositionInfo out[kPositionCount]) const {
  std::copy(m_positions, m_positions + kPositionCount, out);
}

void CEventObj::SetScriptPositions(const CScriptPositionInfo in[kPositionCount]) {
  std::copy(in, in + kPositionCount, m_positions);
}

// Own text counts as a range without looking at the offsets. Otherwise the body end must be above
// 0 and not before the header, which rules out the unset value -1.
bool CEventObj::HasSourceRange() const {
  if (m_ownText) return true;
  const int end = m_positions[kBodyEnd].expandedOffset;
  return end > 0 && end >= m_positions[kHeaderBegin].expandedOffset;
}

bool CEventObj::HasBodyRange() const {
  if (m_ownText) return true;
  const int end = m_positions[kBodyEnd].expandedOffset;
  return end > 0 && end >= m_positions[kBodyBegin].expandedOffset;
}

// One position that comes from an include is enough. Such an event is not edited through this
// symbol, since its text lies elsewhere.
bool CEventObj::IsIncluded() const {
  return std::any_of(m_positions, m_positions + kPositionCount, [](const auto& p) { return p.included != 0; });
}

// Goes up two levels, from the event to its list to the symbol. Null when the event is in no list
// or the list does not belong to a symbol, so callers must check.
CSymbolObj* CEventObj::GetOwnerSymbol() const {
  CDorvoObj* list = GetParentObj();
  return list ? DYNAMIC_DOWNCAST(CSymbolObj, list->GetParentObj()) : nullptr;
}

// Makes a new shared string instead of changing the old one, so events that share the earlier text
// through CopyFrom are unaffected.
void CEventObj::SetOwnSourceText(const CString& text) { m_ownText = std::make_shared<CString>(text); }

CString CEventObj::GetSourceScriptText() const {
  if (m_ownText) return *m_ownText;
  CSymbolObj* symbol = GetOwnerSymbol();
  if (!symbol) return CString();
  // The symbol's text is brought up to date first unless its script is locked; under a lock the
  // raw text is taken as it stands.
  if (symbol->GetScriptLockCount() == 0) symbol->UpdateScriptText();
  return symbol->GetRawScriptText();
}

// Offsets are limited to the present text, which may be shorter than when they were set. With 100
// characters, a range of 90 to 120 yields the 10 characters from 90 to 100; an unset end yields an
// empty string.
CString CEventObj::SourceRange(EPosition from, EPosition to) const {
  const CString text = GetSourceScriptText();
  const int n = text.GetLength();
  const int a = std::clamp(m_positions[from].sourceOffset, 0, n);
  const int b = std::clamp(m_positions[to].sourceOffset, a, n);
  if (m_positions[from].sourceOffset < 0 || m_positions[to].sourceOffset < 0) return CString();
  return text.Mid(a, b - a);
}

// Includes are not expanded in the model's view of the text: the expanded
// range is the source range unless the compiler reads it.
CString CEventObj::GetExpandedSourceText() const { return SourceRange(kHeaderBegin, kBodyEnd); }
CString CEventObj::GetSourceText() const { return SourceRange(kHeaderBegin, kBodyEnd); }
CString CEventObj::GetHeaderSourceText() const { return SourceRange(kHeaderBegin, kHeaderEnd); }
CString CEventObj::GetBodyText() const { return SourceRange(kBodyBegin, kBodyEnd); }

// Common gate of the Replace methods. Requests are dropped silently for an event without a symbol,
// an included event, an event of the export list, or unset or reversed offsets. The event's own
// members do not change here.
void CEventObj::QueueEdit(int start, int end, const CString& text) {
  CSymbolObj* symbol = GetOwnerSymbol();
  if (!symbol || IsIncluded() || GetParentObj() != &symbol->GetEditEvents()) return;
  if (start < 0 || end < start) return;
  symbol->QueueScriptEdit(start, end, text);
}

void CEventObj::ReplaceScriptText(const CString& text) {
  QueueEdit(GetHeaderBeginOffset(), GetBodyEndOffset(), text);
}

void CEventObj::ReplaceHeaderText(const CString& text) {
  QueueEdit(GetHeaderBeginOffset(), GetHeaderEndOffset(), text);
}

void CEventObj::ReplaceBodyText(const CString& text) { QueueEdit(GetBodyBeginOffset(), GetBodyEndOffset(), text); }

// An event that has never been placed in a script has no header to replace; its header is rendered
// from the members when needed.
void CEventObj::RewriteHeader() {
  if (HasSourceRange()) ReplaceHeaderText(GetHeaderText());
}

void CEventObj::SetFlags(DWORD flags) { SetHeaderField(m_flags, flags); }

// Keeps the comment either empty or ended by exactly one line break, so that the header can be
// appended directly.
void CEventObj::SetLeadingComment(const CString& text) {
  CString t = text;
  t.Trim();
  if (!t.IsEmpty()) t += u'\n';
  m_leadingComment = t;
}

// A body with content gets standard braces, whatever was stored; the stored opening and closing
// texts serve only an empty body. GetBodyCloseText must use the same test, or the braces would not
// pair.
CString CEventObj::GetBodyOpenText() const {
  return (!m_rawBodyText.IsEmpty() || HasChildren()) ? CString(u" {\n") : m_bodyOpenText;
}

CString CEventObj::GetBodyCloseText() const {
  return (!m_rawBodyText.IsEmpty() || HasChildren()) ? CString(u"}\n") : m_bodyCloseText;
}

// Raw text and child actions are alternative bodies, so new text removes the actions. Setting the
// same text again returns early and leaves them in place.
void CEventObj::SetRawBodyText(const CString& text) {
  if (text == m_rawBodyText) return;
  m_rawBodyText = text;
  DeleteAllChildren();
}

// Joins the actions one per line and skips children of other classes; a negative indent counts as
// 0.
CString CEventObj::GetActionsText(int indent) const {
  // Actions render themselves (the action model); the event joins them.
  CString out;
  const CDorvoObjList& children = GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    const auto* action = dynamic_cast<const CActionObj*>(children.GetNext(pos));
    if (!action) continue;
    // A block action renders its statements and closing brace with it.
    out += action->GetIndentedScriptText(std::max(0, indent));
    out += u'\n';
  }
  return out;
}

// Child actions win when raw text is present too; the raw text is used only for an event without
// children.
CString CEventObj::GetBodyScriptText(int indent) const {
  return (m_rawBodyText.IsEmpty() || HasChildren()) ? GetActionsText(indent) : m_rawBodyText;
}

// Renders wholly from the members. The result contains no carriage returns and ends with a line
// break, even if every part is empty.
CString CEventObj::GetEventScriptText() const {
  CString out = GetLeadingComment() + GetHeaderText() + GetBodyOpenText() + GetBodyScriptText(0) + GetBodyCloseText();
  if (out.IsEmpty() || out[size_t(out.GetLength() - 1)] != u'\n') out += u'\n';
  out.Remove(u'\r');
  return out;
}

CString CEventObj::GetFullText() const {
  // With neither actions nor raw text, the body exists only in the script. Then just the header is
  // rendered anew, and everything from the header's end to the body's end is copied from the
  // source, keeping its formatting.
  if (!m_rawBodyText.IsEmpty() || HasChildren() || !HasSourceRange() || GetHeaderEndOffset() < 0)
    return GetEventScriptText();
  CString out = GetLeadingComment() + GetHeaderText() + SourceRange(kHeaderEnd, kBodyEnd);
  if (out.IsEmpty() || out[size_t(out.GetLength() - 1)] != u'\n') out += u'\n';
  out.Remove(u'\r');
  return out;
}

// All four parts are read before any is stored, since the getters themselves depend on
// m_rawBodyText. Child actions are not removed.
void CEventObj::FlattenTexts() {
  const CString comment = GetLeadingComment(), open = GetBodyOpenText(), close = GetBodyCloseText();
  const CString body = GetBodyScriptText(0);
  m_leadingComment = comment;
  m_bodyOpenText = open;
  m_bodyCloseText = close;
  m_rawBodyText = body;
}

// ---------------------------------------------------------------------------
// Header

CString CEventObj::GetMouseHeaderText() const {
  CString s(IsSelfForm() ? u"onSelfEvent (" : u"on (");
  const char16_t* separator = u"";
  for (const SMouseCondition& c : kMouseConditions) {
    if ((m_flags & c.mask) == 0) continue;
    s += CString(separator) + CString(c.name);
    separator = u",";
  }
  // The low nine bits, up to 511, leave no room for a key, so a larger value means a key press. It
  // comes after the mouse conditions: a key code of 13 alone gives on (keyPress("<Enter>")).
  if (m_flags > 511) s += CString(separator) + CString(u"keyPress(") + GetKeyPressKeyName(m_flags) + CString(u")");
  return s + CString(u")");
}

CString CEventObj::GetHeaderText() const { return GetMouseHeaderText(); }

CString CEventObj::GetTemplateText(int* caret) const {
  const CString header = GetHeaderText(), body = GetDefaultBodyText();
  if (caret) {
    // The caret lands just before the opening brace: a header of 12 characters and a body with the
    // brace at index 1 give 13. Without a brace it stands at the end of the header.
    const int brace = body.Find(u'{');
    *caret = brace > 0 ? header.GetLength() + brace : header.GetLength();
  }
  return header + body;
}

// Prefers the header as written in the script and falls back to the rendered one. Line breaks
// become spaces to give a name on one line.
CString CEventObj::GetName() const {
  CString name = GetHeaderSourceText();
  if (name.IsEmpty()) name = GetHeaderText();
  name.Replace(u'\n', u' ');
  name.Remove(u'\r');
  return name;
}

// ---------------------------------------------------------------------------
// Forms

void CEventObj::SetOnEvent(bool on) {
  if (on == IsOnEvent()) return;
  m_mouseEvent = on;
  if (on) m_selfForm = false;
  RewriteHeader();
}

void CEventObj::SetOnSelfEvent(bool on) {
  if (on == IsOnSelfEvent()) return;
  m_mouseEvent = on;
  if (on) m_selfForm = true;
  RewriteHeader();
}

void CEventObj::SetSelfForm(bool self) {
  if (self == IsSelfForm()) return;
  m_selfForm = self;
  RewriteHeader();
}

// Each kind of event is paired with the owner's acceptance of that kind, and one matching pair
// suffices. An event without an owner symbol is refused.
bool CEventObj::IsAllowedForTarget() const {
  CSymbolObj* s = GetOwnerSymbol();
  if (!s) return false;
  return (IsComment() && s->AcceptsEventCategory6()) || (IsInclude() && s->AcceptsEventCategory7()) ||
         (IsImport() && s->AcceptsEventCategory8()) || (IsAtFrame() && s->AcceptsEventCategory1()) ||
         (IsOnEvent() && s->AcceptsEventCategory2()) || (IsOnSelfEvent() && s->AcceptsEventCategory3()) ||
         (IsSpecial() && s->AcceptsEventCategory9()) || (IsFunction() && s->AcceptsEventCategory10()) ||
         (IsDeclaration() && s->AcceptsEventCategory11()) || (IsClass() && s->AcceptsEventCategory12()) ||
         (IsChangedParent() && s->AcceptsEventCategory13()) || (IsChangedSelf() && s->AcceptsEventCategory14());
}

bool CEventObj::CanBeChildOf(const CDorvoObj* parent) const {
  if (!CDorvoObj::CanBeChildOf(parent)) return false;
  // Compares the exact runtime class, so even a class derived from CEventList is refused. A null
  // parent passes if the base class allows it.
  return !parent || parent->GetRuntimeClass() == RUNTIME_CLASS(CEventList);
}

CDorvoObj* CEventObj::GetTimelineParent() {
  if (IsOnEventDefault()) {
    if (CSymbolObj* s = GetOwnerSymbol()) return s->GetTimelineParent();
  }
  return CDorvoObj::GetTimelineParent();
}

// Also removes the event's text from the script, but only for an event of the edit list whose
// symbol is not itself being deleted. The own text is dropped first, so HasSourceRange below
// judges by the positions alone.
void CEventObj::DeleteContents() {
  if (IsContentsDeleted()) return;
  CDorvoObj::DeleteContents();
  m_ownText.reset();
  CSymbolObj* symbol = GetOwnerSymbol();
  if (!symbol || symbol->IsContentsDeleted() || GetParentObj() != &symbol->GetEditEvents()) return;
  if (!HasSourceRange() || IsIncluded()) return;
  const CString text = symbol->GetRawScriptText();
  const int start = GetHeaderBeginOffset();
  if (start < 0 || start > text.GetLength()) return;
  // Line breaks after the body go too, so no blank lines pile up. With a range of 10 to 40 and
  // breaks at 40 and 41, the deletion covers 10 to 42.
  int end = std::clamp(GetBodyEndOffset(), start, text.GetLength());
  while (end < text.GetLength() && text[size_t(end)] == u'\n') ++end;
  symbol->QueueScriptDeletion(start, end);
}

// ---------------------------------------------------------------------------
// Properties by name

bool CEventObj::GetScriptProperty(const CString& name, CQJValue& out) {
  const std::u16string_view n = name.view();
  if (n == u"frame") out = CQJValue(GetOrderKey());
  else if (n == u"afterPlacedObjectEvents") out = CQJValue(IsAfterPlacedObjectEvents());
  else if (n == u"initClip") out = CQJValue(IsInitClip());
  else if (n == u"everyFrame") out = CQJValue(IsIncludingFirstFrame());
  else if (n == u"mouseSelfEvent") out = CQJValue(IsOnSelfEvent());
  else if (n == u"mouseParentEvent") out = CQJValue(IsOnEvent());
  else if (n == u"mouseEvent") out = CQJValue(IsOnEvent() || IsOnSelfEvent());
  else if (n == u"selfEvent") out = CQJValue(IsSelfForm());
  else if (n == u"header") out = CQJValue(GetHeaderSourceText());
  else if (n == u"body") out = CQJValue(GetBodyText());
  else if (n == u"script") out = CQJValue(GetExpandedSourceText());
  else if (n == u"included") out = CQJValue(IsIncluded());
  else if (n == u"frameEvent") out = CQJValue(IsAtFrame());
  else if (n == u"commentEvent") out = CQJValue(IsComment());
  else if (n == u"includeEvent") out = CQJValue(IsInclude());
  else if (n == u"importEvent") out = CQJValue(IsImport());
  else if (n == u"specialEvent") out = CQJValue(IsSpecial());
  else if (n == u"changedEvent") out = CQJValue(IsChangedParent() || IsChangedSelf());
  else if (n == u"changedParentEvent") out = CQJValue(IsChangedParent());
  else if (n == u"changedSelfEvent") out = CQJValue(IsChangedSelf());
  else if (n == u"functionDefinition") out = CQJValue(IsFunction());
  else if (n == u"varDefinition") out = CQJValue(IsDeclaration());
  else if (n == u"classDefinition") out = CQJValue(IsClass());
  else if (n == u"eventCode") out = CQJValue(GetMouseHeaderText());
  else return CDorvoObj::GetScriptProperty(name, out);
  return true;
}

bool CEventObj::SetScriptProperty(const CString& name, const CQJValue& value) {
  CQJValue current;
  const bool known = GetScriptProperty(name, current) && !CDorvoObj::GetScriptProperty(name, current);
  // An equal value ends here, without a queued edit or a modified document. The comparison is
  // skipped for names that the base class answers as well.
  if (known && current.LooseEquals(value)) return true;
  const std::u16string_view n = name.view();
  if (n == u"frame") SetFrame(value.ToInt(), true);
  else if (n == u"afterPlacedObjectEvents") SetAfterPlacedObjectEvents(value.ToBoolean(), true);
  else if (n == u"initClip") SetInitClip(value.ToBoolean(), true);
  else if (n == u"everyFrame") SetIncludingFirstFrame(value.ToBoolean());
  else if (n == u"selfEvent") SetSelfForm(value.ToBoolean());
  else if (n == u"mouseParentEvent") SetOnEvent(value.ToBoolean());
  else if (n == u"mouseSelfEvent") SetOnSelfEvent(value.ToBoolean());
  else if (n == u"mouseEvent") {
    // Setting the general mouse event keeps the present form: the self form is switched through
    // SetOnSelfEvent, the other through SetOnEvent.
    if (!IsSelfForm()) SetOnEvent(value.ToBoolean());
    else SetOnSelfEvent(value.ToBoolean());
  } else if (n == u"_name" || n == u"name" || n == u"header") ReplaceHeaderText(value.ToString());
  else if (n == u"body") ReplaceBodyText(value.ToString());
  else if (n == u"script") ReplaceScriptText(value.ToString());
  else return CDorvoObj::SetScriptProperty(name, value);
  AfterPropertyChange();
  return true;
}

void CEventObj::AfterPropertyChange() {
  ModelServices().TreesRefreshObject(this);
  if (IDocRoot* doc = GetDocRootInterface()) {
    doc->RefreshStatus();
    doc->SetModifiedFlag(true);
  }
}

// ---------------------------------------------------------------------------
// Compiling

void CEventObj::ReportNotAllowed() const {
  IEventCompiler* c = GetEventCompiler();
  if (!c) return;
  CSymbolObj* s = GetOwnerSymbol();
  c->RecordError(FormatString(8607, GetName(), s ? s->GetFullPath() : CString()));
}

// True only if an error was actually reported. Comments are never refused, and without a compiler
// there is nowhere to report, so the answer is false.
bool CEventObj::ReportIfRefused() {
  if (IsComment() || IsAllowedForTarget()) return false;
  IEventCompiler* c = GetEventCompiler();
  if (!c) return false;
  c->ResetErrors();
  ReportNotAllowed();
  c->ReportPendingError();
  return true;
}

// Returns the compiler's result, or 0 when there is no compiler, the target refuses the event or
// the needed range is missing. When emitting, a refusal is reported at once; otherwise it is only
// recorded.
int CEventObj::CompilePass(CSwf* writer, int pass, bool fromHeader, bool emitting) {
  if (CSymbolObj* s = GetOwnerSymbol()) s->ClearScriptContextName();
  IEventCompiler* c = GetEventCompiler();
  if (!c) return 0;
  if (!IsAllowedForTarget()) {
    if (emitting) c->ResetErrors();
    ReportNotAllowed();
    if (emitting) c->ReportPendingError();
    return 0;
  }
  if (!(fromHeader ? HasSourceRange() : HasBodyRange())) return 0;
  const int result = c->CompileEvent(*this, writer, pass, fromHeader, nullptr);
  // Clears the source named for errors, so that later messages are not attributed to this event.
  c->SetErrorSource(CString());
  return result;
}

// Without a writer this is only a test of whether the body compiles to anything; nothing reaches
// an export.
bool CEventObj::CompileEventBody(CSwf* writer) {
  if (writer) return EmitHandlerCode(writer, 0);
  IEventCompiler* c = GetEventCompiler();
  if (!c || !HasBodyRange() || !IsAllowedForTarget()) return false;
  // The compile test: the compiler writes the body where it sees fit.
  const bool wrote = c->CompileEvent(*this, nullptr, 0, false, nullptr) > 0;
  c->SetErrorSource(CString());
  return wrote;
}

// Appends to the caller's list without clearing it, so labels of several events can be collected
// in turn.
void CEventObj::GetDefinedLabels(std::vector<CString>& out) {
  SKeyOptions options = GetKeyOptions();
  out.insert(out.end(), options.names.begin(), options.names.end());
}

void CEventObj::CheckScript(std::vector<CString>& referencedNames) {
  IEventCompiler* c = GetEventCompiler();
  if (!c || !HasBodyRange()) return;
  c->CheckEvent(*this);
  // The library media the script names: a copy of the event takes them.
  c->CompileEvent(*this, nullptr, 3, false, &referencedNames);
  c->SetErrorSource(CString());
}

bool CEventObj::EmitHandlerCode(CSwf* writer, int levelsUp) {
  // The caller holds the action block and writes the frame's labels itself.
  return EmitHandler(writer, false, false, false, levelsUp, nullptr, false, false);
}

bool CEventObj::EmitHandlerCode(CSwf* writer, bool inContainer, bool asConditionRecord, bool toSprite, int levelsUp,
                                DWORD* conditionsOut) {
  return EmitHandler(writer, inContainer, asConditionRecord, toSprite, levelsUp, conditionsOut, false, true);
}

bool CEventObj::EmitHandlerCode2(CSwf* writer, bool inContainer, bool asConditionRecord, bool toSprite, int levelsUp,
                                 DWORD* conditionsOut) {
  return EmitHandler(writer, inContainer, asConditionRecord, toSprite, levelsUp, conditionsOut, true, true);
}

// Shared path of all handler output. A handler is written in place, into an action buffer, into
// the buffer of a sprite, or as a condition record with its own header. The writer's target flag
// is restored on both ways out, so the handler does not change what later code assumes.
bool CEventObj::EmitHandler(CSwf* writer, bool inContainer, bool asConditionRecord, bool toSprite, int levelsUp,
                            DWORD* conditionsOut, bool fromHeader, bool labels) {
  if (!writer || !HasBodyRange()) return false;
  const bool savedTarget = writer->IsTargetSet();
  CSymbolObj* symbol = GetOwnerSymbol();
  const int spriteId = symbol ? symbol->GetExportId() : 0;
  // Pending actions and bits must be out before the start is taken; otherwise they would fall
  // inside the record and be counted in its size or cut off with it.
  writer->FlushPendingActions();
  writer->FlushBits();
  const LONG start = writer->CurrentBuffer().GetPosition();
  if (inContainer) {
    if (asConditionRecord) {
      // Placeholder for the record size, which is known only after the code is written; the low 16
      // bits of the flags follow as the conditions.
      writer->WriteU16(0);
      writer->WriteU16(m_flags & 0xFFFF);
      if (conditionsOut) *conditionsOut |= m_flags;
    } else if (toSprite) {
      writer->BeginSpriteActionBuffer(spriteId);
    } else {
      writer->BeginActionBuffer();
    }
  }
  writer->ActionTraceScriptEvent((symbol ? symbol->GetFullPath() : CString()) + CString(u"::") + GetNameOrTypeName());
  // Moves the target up the timeline hierarchy: levelsUp 3 gives the path "../../..".
  if (levelsUp > 0) {
    CString path(u"..");
    for (int i = 1; i < levelsUp; ++i) path += CString(u"/..");
    writer->ActionSetTarget(path);
  }
  const bool wrote = (fromHeader ? CompileCodeWithHeader(writer) : CompileCode(writer)) > 0;
  // Code after the handler runs in the timeline it started in.
  if (levelsUp > 0) writer->ActionSetTarget(CString());
  writer->ActionTraceScriptEvent(CString(u"}"));
  if (asConditionRecord) {
    writer->FlushPendingActions();
    // A record without code is cut back to its start, so no empty header stays in the output.
    if (!wrote) {
      if (inContainer) writer->TruncateAt(start);
    } else if (inContainer) {
      writer->WriteActionEnd();
      // The size counts the record from its size field through the end action. It is stored low
      // byte first: 300 is 0x012C and becomes 0x2C, 0x01.
      const LONG size = writer->CurrentBuffer().GetPosition() - start;
      BYTE* data = writer->CurrentBuffer().Data();
      data[start] = BYTE(size);
      data[start + 1] = BYTE(size >> 8);
    }
    writer->SetTargetSetFlag(savedTarget);
    // Condition records leave here and so never reach the frame labels written below.
    return wrote;
  }
  // Closes the buffer opened above, by the same choice of sprite or plain buffer.
  if (inContainer) {
    if (toSprite) writer->FlushSpriteActionBuffers(spriteId);
    else writer->RestoreSavedBuffer();
  }
  writer->SetTargetSetFlag(savedTarget);
  if (labels) CompileBody1(writer);
  return wrote;
}

// The tests run first, so an event of another kind or frame writes nothing and gives false.
bool CEventObj::EmitFrameActionsAt(CSwf* writer, int frame) {
  return IsAtFrame() && GetOrderKey() == frame && EmitFrameActions(writer);
}

// The default form runs its code one timeline up, under the target ".."; otherwise the target
// stays as it is.
bool CEventObj::EmitConditionRecord(CSwf* writer, bool defaultForm, int /*handlerArg*/) {
  return EmitHandlerCode(writer, true, true, false, defaultForm ? 1 : 0, nullptr);
}

void CEventObj::OnSelected() {
  CSymbolObj* owner = GetOwnerSymbol();
  if (!owner) return;
  if (IDocRoot* root = owner->GetDocRootInterface()) root->RefreshPanels();
  owner->RefreshScriptView();
}

// Refreshes only the script view, whereas selecting also refreshes the document's panels.
void CEventObj::OnDeselected() {
  if (CSymbolObj* owner = GetOwnerSymbol()) owner->RefreshScriptView();
}

/*
 * Stores, loads and copies the kinds of event a script can hold, from frame handlers to functions,
 * declarations, classes and single lines, and builds the header text that shows them in the
 * script. Storing writes the base part, then the kind's own version byte, then its fields in a
 * fixed order; loading follows that order and uses the version to decide which fields the stream
 * holds. A derived kind therefore has one version byte per level, and each level handles its own.
 * The setters here that change the header compare first, change the fields and then call
 * RewriteHeader, so an unchanged value leaves the script alone. The frame event also caches the
 * key options the compiler finds, guarded by m_stale.
 */
#include "actions/events/event_kinds.h"

#include <algorithm>

#include "actions/action_fields.h"
#include "base/content/object_stream.h"
#include "model/model_services.h"
#include "model/scene_obj.h"
#include "platform/archive.h"
#include "platform/archive_read.h"
#include "platform/resources.h"

// The second argument is the base that run-time type checks follow. DYNAMIC_DOWNCAST to
// CEventAtFrame therefore also accepts a CEventLoad or a CEventFunction, and the CopyFrom methods
// below rely on that.
IMPLEMENT_SERIAL(CEventAtFrame, CEventObj, VERSIONABLE_SCHEMA | CEventAtFrame::kSchema)
IMPLEMENT_SERIAL(CEventChanged, CEventAtFrame, VERSIONABLE_SCHEMA | CEventChanged::kSchema)
IMPLEMENT_SERIAL(CEventEnterFrame, CEventAtFrame, VERSIONABLE_SCHEMA | CEventEnterFrame::kSchema)
IMPLEMENT_SERIAL(CEventInit, CEventAtFrame, VERSIONABLE_SCHEMA | CEventInit::kSchema)
IMPLEMENT_SERIAL(CEventLoad, CEventAtFrame, VERSIONABLE_SCHEMA | CEventLoad::kSchema)
IMPLEMENT_SERIAL(CEventFunction, CEventAtFrame, VERSIONABLE_SCHEMA | CEventFunction::kSchema)
IMPLEMENT_SERIAL(CEventDeclaration, CEventAtFrame, VERSIONABLE_SCHEMA | CEventDeclaration::kSchema)
IMPLEMENT_SERIAL(CEventClass, CEventAtFrame, VERSIONABLE_SCHEMA | CEventClass::kSchema)
IMPLEMENT_SERIAL(CEventComment, CEventObj, VERSIONABLE_SCHEMA | CEventComment::kSchema)
IMPLEMENT_SERIAL(CEventImport, CEventObj, VERSIONABLE_SCHEMA | CEventImport::kSchema)
IMPLEMENT_SERIAL(CEventInclude, CEventObj, VERSIONABLE_SCHEMA | CEventInclude::kSchema)
IMPLEMENT_SERIAL(CEventBlockBegin, CEventObj, VERSIONABLE_SCHEMA | CEventBlockBegin::kSchema)
IMPLEMENT_SERIAL(CEventBlockEnd, CEventObj, VERSIONABLE_SCHEMA | CEventBlockEnd::kSchema)

namespace {

// A kind without fields: its base, then its version byte.
template <class Base>
void SerializeVersionOnly(Base& event, CArchive& ar, BYTE schema) {
  // The qualified call names the base's version outright. A plain event.Serialize(ar) would
  // dispatch back to the derived class that called this template and recurse without end.
  event.Base::Serialize(ar);
  CLoadFailObjs guard(ar, &event);
  if (ar.IsStoring()) {
    ar << schema;
  } else {
    // The version is not needed for any field, but its byte has to be consumed, or whatever
    // follows in the archive would be read one byte too early.
    ReadSchemaVersion(ar, schema);
  }
}

// For flags stored as a single byte. The flags of the frame and enterFrame events are stored as
// LONG and are read as such in their own Serialize; mixing the two would shift the rest of the
// stream.
bool ReadFlag(CArchive& ar) { return ReadArchived<BYTE>(ar) != 0; }

CString Unnamed(const CString& name) { return name.IsEmpty() ? LoadString(7821) : name; }

// "a.b.C" or "a/b.C" split at the later of the last "/" and the last "."
// into the two fields: kBare for a text without a separator (the caller
// sets the class name alone), else whether either field changed.
enum class EQualifiedName { kBare, kSame, kChanged };
EQualifiedName ApplyQualifiedName(const CString& text, CString& package, CString& name) {
  // ReverseFind gives -1 when it finds nothing, so the larger position is the last separator of
  // either sort, and -1 means there is none. For "a/b.C" the positions are 1 and 3, which gives
  // package "a/b" and name "C".
  const int at = std::max(text.ReverseFind(u'/'), text.ReverseFind(u'.'));
  if (at < 0) return EQualifiedName::kBare;
  const CString newPackage = text.Left(at), newName = text.Mid(at + 1);
  // Compared before assigning, so that a caller can skip rewriting the header when the same text
  // is entered again.
  if (newPackage == package && newName == name) return EQualifiedName::kSame;
  package = newPackage;
  name = newName;
  return EQualifiedName::kChanged;
}

// The join is made with a dot whichever separator was split at: "a/b/C" is kept as "a/b" and "C"
// and comes back as "a/b.C".
CString JoinQualifiedName(const CString& package, const CString& name) {
  return package.IsEmpty() ? name : package + CString(u".") + name;
}

}  // namespace

// ---------------------------------------------------------------------------
// CEventAtFrame

void CEventAtFrame::Serialize(CArchive& ar) {
  CEventObj::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    // The order here is the file format. A new field goes at the end with a higher kSchema, and
    // the loading branch below has to test for that version.
    ar << kSchema << LONG(m_frame) << LONG(m_afterPlaced ? 1 : 0) << LONG(m_initClip ? 1 : 0);
    return;
  }
  // Version 1 added the frame, 2 the placement order and 3 the initClip flag. For versions below 2
  // the placement order depends on the exact class: a plain CEventAtFrame gets true, while a
  // derived kind such as CEventLoad gets false.
  const BYTE version = ReadSchemaVersion(ar, kSchema);
  // A negative stored frame is raised to 0, so a stored -3 loads as the first frame.
  m_frame = version >= 1 ? std::max(0, int(ReadArchived<LONG>(ar))) : 0;
  // Frame scripts of older files ran after the frame's objects were placed.
  m_afterPlaced = version >= 2 ? ReadArchived<LONG>(ar) != 0 : GetRuntimeClass() == RUNTIME_CLASS(CEventAtFrame);
  // The version test has to come first: its short circuit keeps an older stream from being read
  // past the fields it holds.
  m_initClip = version >= 3 && ReadArchived<LONG>(ar) != 0;
  // The loaded event may have another body, so the key options cached earlier no longer count.
  m_stale = true;
}

void CEventAtFrame::CopyFrom(const CEventObj& source) {
  CEventObj::CopyFrom(source);
  // The cast drops const just to suit the macro; the source is not written to. With a source of an
  // unrelated kind the downcast gives null, and the frame, both flags and the cache stay as they
  // were.
  if (const auto* s = DYNAMIC_DOWNCAST(CEventAtFrame, const_cast<CEventObj*>(&source))) {
    m_frame = s->m_frame;
    m_afterPlaced = s->m_afterPlaced;
    m_initClip = s->m_initClip;
    m_stale = true;
  }
}

CString CEventAtFrame::GetHeaderText() const {
  // Frames are counted from 0 in the model and from 1 in the script: m_frame 4 with initClip on
  // gives "onFrame (5, initClip)". When both flags are on, initClip alone is shown, though
  // m_afterPlaced keeps its value.
  CString s = FormatString(CString(u"onFrame (%1!d!"), m_frame + 1);
  // Initialisation code runs before everything else of its frame.
  if (IsInitClip()) s += CString(u", initClip");
  else if (m_afterPlaced) s += CString(u", afterPlacedObjectEvents");
  return s + CString(u")");
}

void CEventAtFrame::RefreshTrees(bool refresh) {
  // An event that has no parent object yet is left out of the tree update, even when a refresh is
  // asked for.
  if (refresh && GetParentObj()) ModelServices().TreesRefreshObject(this);
}

void CEventAtFrame::OnSelected() {
  CEventObj::OnSelected();
  // The kinds derived from the frame event keep no frame of their own.
  if (!IsAtFrame() || m_frame < 0) return;
  // Selecting a frame event moves its scene to that frame. An owner that is not a CSceneObj, or no
  // owner at all, makes the cast null and nothing moves.
  if (auto* timeline = dynamic_cast<CSceneObj*>(GetOwnerSymbol())) timeline->SetCurrentFrame(m_frame, true);
}

// The editing form: a negative or unchanged frame is ignored, otherwise the header in the script
// follows the new number.
void CEventAtFrame::SetFrame(int frame, bool refresh) {
  if (frame < 0 || frame == m_frame) return;
  m_frame = frame;
  RewriteHeader();
  RefreshTrees(refresh);
}

// The quiet form, which sets the number without rewriting the header or refreshing a tree. The
// frame script import uses it while it builds an event that is not yet in a list.
void CEventAtFrame::SetFrame(int frame) {
  if (frame < 0) return;
  m_frame = frame;
  m_stale = true;
}

void CEventAtFrame::SetAfterPlacedObjectEvents(bool on, bool refresh) {
  if (on == m_afterPlaced) return;
  m_afterPlaced = on;
  // The flag is part of the header text, so the script has to follow it.
  RewriteHeader();
  RefreshTrees(refresh);
}

void CEventAtFrame::SetInitClip(bool on, bool refresh) {
  if (on == m_initClip) return;
  m_initClip = on;
  RewriteHeader();
  RefreshTrees(refresh);
}

// Compiles on demand: the result is kept in m_keyOptions and handed out again until m_stale is
// set, which loading, copying and the quiet SetFrame do.
CEventObj::SKeyOptions CEventAtFrame::GetKeyOptions() {
  if (!m_stale) return m_keyOptions;
  m_stale = false;
  m_keyOptions = SKeyOptions();
  IEventCompiler* c = GetEventCompiler();
  // Without a compiler or a body range the freshly reset options are the answer, and they stay
  // cached until the event is marked stale again.
  if (!c || !HasBodyRange()) return m_keyOptions;
  c->CollectKeyOptions(*this, m_keyOptions);
  // Entry 3 is set after CollectKeyOptions and replaces whatever that call left there; it tells
  // whether compiling the event gave a result above 0.
  m_keyOptions.flags[3] = c->CompileEvent(*this, nullptr, 2, false, nullptr) > 0;
  c->SetErrorSource(CString());
  return m_keyOptions;
}

// ---------------------------------------------------------------------------
// Changed, enterFrame, init, load

void CEventChanged::Serialize(CArchive& ar) { SerializeVersionOnly<CEventAtFrame>(*this, ar, kSchema); }

CString CEventChanged::GetHeaderText() const {
  // The qualified call takes the base class's own answer and passes over any override of
  // IsSelfForm.
  return CString(CEventObj::IsSelfForm() ? u"onSelfEvent (changed)" : u"on (changed)");
}

void CEventEnterFrame::Serialize(CArchive& ar) {
  CEventAtFrame::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kSchema << LONG(m_includingFirstFrame ? 1 : 0);
    return;
  }
  const BYTE version = ReadSchemaVersion(ar, kSchema);
  // Streams below version 2 have no such flag. A plain enterFrame event from one loads with it on,
  // and its header then reads "onSelfEvent (enterFrame, includingFirstFrame)".
  m_includingFirstFrame = version >= 2 ? ReadArchived<LONG>(ar) != 0
                                       : GetRuntimeClass() == RUNTIME_CLASS(CEventEnterFrame);
}

void CEventEnterFrame::CopyFrom(const CEventObj& source) {
  CEventAtFrame::CopyFrom(source);
  if (const auto* s = DYNAMIC_DOWNCAST(CEventEnterFrame, const_cast<CEventObj*>(&source)))
    m_includingFirstFrame = s->m_includingFirstFrame;
}

CString CEventEnterFrame::GetHeaderText() const {
  return CString(m_includingFirstFrame ? u"onSelfEvent (enterFrame, includingFirstFrame)"
                                       : u"onSelfEvent (enterFrame)");
}

void CEventInit::Serialize(CArchive& ar) { SerializeVersionOnly<CEventAtFrame>(*this, ar, kSchema); }

void CEventLoad::Serialize(CArchive& ar) { SerializeVersionOnly<CEventAtFrame>(*this, ar, kSchema); }

// ---------------------------------------------------------------------------
// CEventFunction

void CEventFunction::Serialize(CArchive& ar) {
  CEventAtFrame::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kSchema << m_intrinsic << m_public << m_internal << m_native;
    ar << m_name << m_returnType << m_restName;
    ar.WriteCount(m_arguments.size());
    for (const CString& a : m_arguments) ar << a;
    return;
  }
  const BYTE version = ReadSchemaVersion(ar, kSchema);
  // Cleared before the version is looked at, because older streams lack these strings and the
  // object could otherwise keep values from before the load.
  m_restName.Empty();
  m_returnType.Empty();
  // Versions below 3 hold no modifier flags and begin with the name; the return type came with
  // version 2. From version 3 the four flags stand before the name, and version 4 added the rest
  // name. The argument list closes the stream in all of them.
  if (version < 3) {
    m_intrinsic = m_public = m_internal = m_native = false;
    ar >> m_name;
    if (version >= 2) ar >> m_returnType;
  } else {
    m_intrinsic = ReadFlag(ar);
    m_public = ReadFlag(ar);
    m_internal = ReadFlag(ar);
    m_native = ReadFlag(ar);
    ar >> m_name >> m_returnType;
    if (version >= 4) ar >> m_restName;
  }
  // Each stored argument takes at least its string's length byte.
  const DWORD_PTR n = ar.ReadCountFor(1);
  // Emptied first, since the loop appends and would otherwise add to arguments already there.
  m_arguments.clear();
  for (DWORD_PTR i = 0; i < n; ++i) m_arguments.push_back(ReadArchived<CString>(ar));
}

void CEventFunction::CopyFrom(const CEventObj& source) {
  CEventAtFrame::CopyFrom(source);
  if (const auto* s = DYNAMIC_DOWNCAST(CEventFunction, const_cast<CEventObj*>(&source))) {
    m_intrinsic = s->m_intrinsic;
    m_public = s->m_public;
    m_internal = s->m_internal;
    m_native = s->m_native;
    m_name = s->m_name;
    m_returnType = s->m_returnType;
    m_restName = s->m_restName;
    m_arguments = s->m_arguments;
  }
}

CString CEventFunction::GetHeaderText() const {
  CString s;
  if (m_intrinsic) s += CString(u"intrinsic ");
  if (m_native) s += CString(u"native ");
  if (m_public) s += CString(u"public ");
  if (m_internal) s += CString(u"internal ");
  s += CString(u"function ") + Unnamed(m_name) + CString(u" (");
  for (size_t i = 0; i < m_arguments.size(); ++i) {
    if (i) s += CString(u", ");
    s += m_arguments[i];
  }
  if (!m_restName.IsEmpty()) {
    // The separating comma is needed only after an ordinary argument. With arguments a and b, rest
    // name r and return type T, a function f reads "function f (a, b,  ... r) : T"; with the rest
    // name alone it reads "function f ( ... r) : T".
    if (!m_arguments.empty()) s += CString(u", ");
    s += CString(u" ... ") + m_restName;
  }
  s += CString(u")");
  if (!m_returnType.IsEmpty()) s += CString(u" : ") + m_returnType;
  return s;
}

void CEventFunction::AddArgument(const CString& text) {
  m_arguments.push_back(text);
  // The header is rewritten for each argument added, so it matches the list after every call.
  RewriteHeader();
}

void CEventFunction::ClearArguments() {
  if (m_arguments.empty()) return;
  m_arguments.clear();
  RewriteHeader();
}

CString CEventFunction::GetArgument(int i) const {
  // An index outside the list gives an empty text, which a caller cannot tell from an argument
  // that is itself empty.
  return i >= 0 && i < int(m_arguments.size()) ? m_arguments[size_t(i)] : CString();
}

// ---------------------------------------------------------------------------
// CEventDeclaration

void CEventDeclaration::Serialize(CArchive& ar) {
  CEventAtFrame::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kSchema << m_intrinsic << m_public << m_private << m_protected << m_internal << m_static << m_final
       << m_override << m_native << m_const;
    ar << m_name << m_type << m_value;
    return;
  }
  const BYTE version = ReadSchemaVersion(ar, kSchema);
  m_intrinsic = ReadFlag(ar);
  m_public = ReadFlag(ar);
  // Reset together, because streams below version 3 hold just one of these six, the internal flag.
  m_private = m_protected = m_internal = m_static = m_final = m_override = false;
  if (version >= 3) {
    m_private = ReadFlag(ar);
    m_protected = ReadFlag(ar);
    m_internal = ReadFlag(ar);
    m_static = ReadFlag(ar);
    m_final = ReadFlag(ar);
    m_override = ReadFlag(ar);
  } else {
    // In older streams the internal flag comes straight after public, where newer ones have
    // private. Reading it in the other branch's order would put its value into m_private and shift
    // all that follows.
    m_internal = ReadFlag(ar);
  }
  m_native = ReadFlag(ar);
  m_const = ReadFlag(ar);
  ar >> m_name >> m_type >> m_value;
}

void CEventDeclaration::CopyFrom(const CEventObj& source) {
  CEventAtFrame::CopyFrom(source);
  if (const auto* s = DYNAMIC_DOWNCAST(CEventDeclaration, const_cast<CEventObj*>(&source))) {
    m_intrinsic = s->m_intrinsic;
    m_public = s->m_public;
    m_private = s->m_private;
    m_protected = s->m_protected;
    m_internal = s->m_internal;
    m_static = s->m_static;
    m_final = s->m_final;
    m_override = s->m_override;
    m_native = s->m_native;
    m_const = s->m_const;
    m_name = s->m_name;
    m_type = s->m_type;
    m_value = s->m_value;
  }
}

CString CEventDeclaration::GetHeaderText() const {
  const struct {
    bool on;
    const char16_t* word;
  } modifiers[] = {{m_intrinsic, u"intrinsic "}, {m_native, u"native "},   {m_public, u"public "},
                   {m_private, u"private "},     {m_protected, u"protected "}, {m_internal, u"internal "},
                   {m_static, u"static "},       {m_final, u"final "},     {m_override, u"override "}};
  CString s;
  // The table's order is the order of the words in the header. A public static constant n of type
  // Number with value 3 gives "public static const n : Number = 3".
  for (const auto& m : modifiers) {
    if (m.on) s += CString(m.word);
  }
  s += CString(m_const ? u"const " : u"var ");
  // A new declaration shows a placeholder for each part to fill in; once
  // named, a part left empty is left out, so that a declaration without a
  // type or a value that is changed in its dialog stays one that compiles.
  if (m_name.IsEmpty()) {
    s += CString(u"`variable name`");
    // A part that is already filled in shows even while the name is missing: with just the type
    // Number set, the text is "var `variable name` : Number = `value`".
    s += CString(u" : ") + (m_type.IsEmpty() ? CString(u"`type`") : m_type);
    s += CString(u" = ") + (m_value.IsEmpty() ? CString(u"`value`") : m_value);
    return s;
  }
  s += m_name;
  if (!m_type.IsEmpty()) s += CString(u" : ") + m_type;
  if (!m_value.IsEmpty()) s += CString(u" = ") + m_value;
  return s;
}

bool CEventDeclaration::HasModifier(int m) const {
  switch (m) {
    case kPublic: return m_public;
    case kPrivate: return m_private;
    case kStatic: return m_static;
    case kIntrinsic: return m_intrinsic;
    case kInternal: return m_internal;
    // Const has no case of its own; a negative number stands for it. Any other number without a
    // case answers false, and protected, native, final and override have no case here.
    default: return m < 0 && m_const;
  }
}

void CEventDeclaration::SetModifier(int m, bool on) {
  switch (m) {
    case kPublic: SetPublic(on); break;
    case kPrivate: SetPrivate(on); break;
    case kStatic: SetStatic(on); break;
    case kIntrinsic: SetIntrinsic(on); break;
    case kInternal: SetInternal(on); break;
    default:
      if (m < 0) SetConst(on);
  }
}

void CEventDeclaration::SetPublic(bool on) {
  if (on == m_public) return;
  m_public = on;
  // The access words exclude one another, so turning one on clears the other three. The fields are
  // set directly because going through SetPrivate(false) would rewrite the header an extra time.
  // Turning public off picks no replacement and leaves the declaration without that access word.
  if (on) m_private = m_protected = m_internal = false;
  RewriteHeader();
}

void CEventDeclaration::SetPrivate(bool on) {
  if (on == m_private) return;
  m_private = on;
  // The same rule as in SetPublic: a public declaration made private loses m_public in the same
  // step, and the header is rewritten once.
  if (on) m_public = m_protected = m_internal = false;
  RewriteHeader();
}

// ---------------------------------------------------------------------------
// CEventClass

void CEventClass::Serialize(CArchive& ar) {
  CEventAtFrame::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kSchema << m_package << m_className << m_extends << m_implements;
    ar << m_interface << m_intrinsic << m_dynamic << m_final << m_public << m_internal;
    return;
  }
  const BYTE version = ReadSchemaVersion(ar, kSchema);
  // These three strings are in every version. Later versions put their additions around the older
  // fields rather than simply behind them, so the order of the tests below matters.
  ar >> m_package >> m_className >> m_extends;
  m_implements.Empty();
  m_interface = m_intrinsic = m_dynamic = m_final = m_public = m_internal = false;
  if (version >= 3) {
    ar >> m_implements;
    m_interface = ReadFlag(ar);
    m_intrinsic = ReadFlag(ar);
  }
  // The dynamic flag dates from version 2 but is stored behind the version 3 fields. Its test
  // therefore has to stay between the two other blocks: version 2 reads it right after m_extends,
  // version 3 after m_intrinsic.
  if (version >= 2) m_dynamic = ReadFlag(ar);
  if (version >= 4) {
    m_final = ReadFlag(ar);
    m_public = ReadFlag(ar);
    m_internal = ReadFlag(ar);
  }
}

void CEventClass::CopyFrom(const CEventObj& source) {
  CEventAtFrame::CopyFrom(source);
  if (const auto* s = DYNAMIC_DOWNCAST(CEventClass, const_cast<CEventObj*>(&source))) {
    m_interface = s->m_interface;
    m_intrinsic = s->m_intrinsic;
    m_dynamic = s->m_dynamic;
    m_final = s->m_final;
    m_public = s->m_public;
    m_internal = s->m_internal;
    m_package = s->m_package;
    m_className = s->m_className;
    m_extends = s->m_extends;
    m_implements = s->m_implements;
  }
}

CString CEventClass::GetQualifiedName() const { return JoinQualifiedName(m_package, m_className); }

CString CEventClass::GetHeaderText() const {
  CString s;
  if (m_dynamic) s += CString(u"dynamic ");
  if (m_intrinsic) s += CString(u"intrinsic ");
  // At most one access word is written, and public wins if both flags are set. A dynamic public
  // class C in package a.b that extends D reads "dynamic public class a.b.C extends D".
  if (m_public) s += CString(u"public ");
  else if (m_internal) s += CString(u"internal ");
  if (m_final) s += CString(u"final ");
  s += CString(m_interface ? u"interface " : u"class ") + Unnamed(GetQualifiedName());
  if (!m_extends.IsEmpty()) s += CString(u" extends ") + m_extends;
  if (!m_implements.IsEmpty()) s += CString(u" implements ") + m_implements;
  return s;
}

void CEventClass::SetQualifiedName(const CString& name) {
  switch (ApplyQualifiedName(name, m_package, m_className)) {
    // A name without a separator has left both fields untouched so far, so SetClassName gets the
    // text. In the changed case both fields are already set and a single rewrite covers them.
    case EQualifiedName::kBare: SetClassName(name); break;
    case EQualifiedName::kChanged: RewriteHeader(); break;
    case EQualifiedName::kSame: break;
  }
}

// ---------------------------------------------------------------------------
// Lines

void CEventLine::CopyFrom(const CEventObj& source) {
  CEventObj::CopyFrom(source);
  // Copied through the source's getters, so any kind of event can be the source, not just another
  // line.
  m_bodyOpen = source.GetBodyOpenText();
  m_bodyClose = source.GetBodyCloseText();
}

void CEventComment::Serialize(CArchive& ar) {
  CEventObj::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kSchema << m_text << m_block;
    return;
  }
  const BYTE version = ReadSchemaVersion(ar, kSchema);
  m_text.Empty();
  m_block = false;
  // A version 0 stream ends after the version byte; such a comment loads as an empty line comment.
  if (version >= 1) {
    ar >> m_text;
    m_block = ReadFlag(ar);
  }
}

void CEventComment::CopyFrom(const CEventObj& source) {
  CEventLine::CopyFrom(source);
  if (const auto* s = DYNAMIC_DOWNCAST(CEventComment, const_cast<CEventObj*>(&source))) {
    m_text = s->m_text;
    m_block = s->m_block;
  }
}

CString CEventComment::GetHeaderText() const {
  // The text is kept without its comment marks and is put between them unchanged. A text of "
  // note" with its leading space gives "// note".
  return m_block ? CString(u"/*") + m_text + CString(u"*/") : CString(u"//") + m_text;
}

void CEventComment::SetComment(const CString& text, bool block) {
  if (text == m_text && block == m_block) return;
  m_text = text;
  m_block = block;
  RewriteHeader();
}

void CEventImport::Serialize(CArchive& ar) {
  CEventObj::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kSchema << m_package << m_className;
    return;
  }
  // The result is not used because both strings are in every version, but the call still has to
  // take the byte off the stream.
  ReadSchemaVersion(ar, kSchema);
  ar >> m_package >> m_className;
}

void CEventImport::CopyFrom(const CEventObj& source) {
  CEventObj::CopyFrom(source);
  if (const auto* s = DYNAMIC_DOWNCAST(CEventImport, const_cast<CEventObj*>(&source))) {
    m_package = s->m_package;
    m_className = s->m_className;
  }
}

CString CEventImport::GetQualifiedName() const { return JoinQualifiedName(m_package, m_className); }

void CEventImport::SetQualifiedName(const CString& name) {
  switch (ApplyQualifiedName(name, m_package, m_className)) {
    // Works as for a class: "a.b.C" fills both fields and rewrites the header once, while a bare
    // "C" goes to SetClassName and leaves the package alone up to there.
    case EQualifiedName::kBare: SetClassName(name); break;
    case EQualifiedName::kChanged: RewriteHeader(); break;
    case EQualifiedName::kSame: break;
  }
}

void CEventInclude::Serialize(CArchive& ar) {
  CEventObj::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kSchema << m_fileName;
    return;
  }
  const BYTE version = ReadSchemaVersion(ar, kSchema);
  m_fileName.Empty();
  // Version 0 holds no file name, so the name stays empty instead of being read from the data of
  // the next object.
  if (version >= 1) ar >> m_fileName;
}

void CEventInclude::CopyFrom(const CEventObj& source) {
  CEventLine::CopyFrom(source);
  if (const auto* s = DYNAMIC_DOWNCAST(CEventInclude, const_cast<CEventObj*>(&source))) m_fileName = s->m_fileName;
}

CString CEventInclude::GetHeaderText() const {
  // The name stands in quotes, as the directive reads it back.
  CString s(u"include \"");
  // Quotes, backslashes and control characters are written as escapes. The name lib\new.as becomes
  // "lib\\new.as"; with a single backslash the \n in it would be read back as a line break.
  for (char16_t c : m_fileName.view()) {
    switch (c) {
      case u'"': s += CString(u"\\\""); break;
      case u'\'': s += CString(u"\\'"); break;
      case u'\\': s += CString(u"\\\\"); break;
      case u'\a': s += CString(u"\\a"); break;
      case u'\b': s += CString(u"\\b"); break;
      case u'\f': s += CString(u"\\f"); break;
      case u'\n': s += CString(u"\\n"); break;
      case u'\r': s += CString(u"\\r"); break;
      case u'\t': s += CString(u"\\t"); break;
      default: s += c;
    }
  }
  return s + CString(u"\"");
}

// The block marks add no fields of their own, so the base part and a version byte are all that is
// stored.
void CEventBlockBegin::Serialize(CArchive& ar) { SerializeVersionOnly<CEventObj>(*this, ar, kSchema); }

void CEventBlockEnd::Serialize(CArchive& ar) { SerializeVersionOnly<CEventObj>(*this, ar, kSchema); }

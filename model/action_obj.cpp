/*
 * Keeps an action's target path and script offsets in a versioned record, renders its default text
 * and works out the timeline it acts on. Derived classes store themselves through the protected
 * helpers: the base part goes first, then the class's own version byte, then its fields, and
 * loading has to follow the same order. For an action with a target, the timeline lookup starts
 * from its parent's timeline. The free functions at the end forward to one shared factory pointer,
 * which may be null.
 */
#include "model/action_obj.h"

#include <algorithm>

#include "base/content/object_stream.h"
#include "model/action_factory.h"
#include "model/util/target_paths.h"
#include "model/script_bridge.h"
#include "platform/archive.h"

// This is the class schema of the serialization macro. The layout that Serialize reads is chosen
// by its own version byte, kSchema, so a new field needs a new kSchema and a version test there.
IMPLEMENT_SERIAL(CActionObj, CDorvoObj, VERSIONABLE_SCHEMA | 5)

CActionObj::CActionObj() = default;

CActionObj::CActionObj(CDorvoObj* owner) : CActionParentObj(owner) {}

CActionObj::~CActionObj() = default;

// ---------------------------------------------------------------------------
// Stored form

void CActionObj::Serialize(CArchive& ar) {
  // The movie-object part prepares the object for the archive's document
  // when loading.
  CDorvoObj::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kSchema << m_target;
    ar << int32_t(m_statementStart) << int32_t(m_statementEnd) << int32_t(m_extentStart) << int32_t(m_extentEnd)
       << int32_t(m_extentStart2) << int32_t(m_extentEnd2);
    return;
  }
  const BYTE v = ReadSchemaVersion(ar, kSchema);
  // Nothing more is read for such a record. Only the target is cleared; the offsets keep the
  // values they had.
  if (v < 2) {
    m_target.Empty();
    return;
  }
  ar >> m_target;
  if (v == 2 || v == 3) {
    // Older actions kept an expression target apart from the path.
    int32_t isExpression = 0;
    CString expression;
    ar >> isExpression >> expression;
    // The expression replaces the path just read: a set flag with the expression a+b gives the
    // target eval(a+b). A flag with an empty expression leaves the path alone.
    if (isExpression != 0 && !expression.IsEmpty()) m_target = CString(u"eval(") + expression + u")";
  }
  // A version 4 record ends with the target, so the offsets stay as they were, -1 in a new object.
  if (v >= 5) {
    // Read as 32-bit values in exactly the order the storing branch writes them; changing one side
    // alone would mix up the offsets.
    int32_t o[6];
    for (int32_t& x : o) ar >> x;
    m_statementStart = o[0];
    m_statementEnd = o[1];
    m_extentStart = o[2];
    m_extentEnd = o[3];
    m_extentStart2 = o[4];
    m_extentEnd2 = o[5];
  }
}

BYTE CActionObj::SerializeSchemaByte(CArchive& ar, BYTE schema) {
  if (ar.IsStoring()) {
    ar << schema;
    return schema;
  }
  return ReadSchemaVersion(ar, schema);
}

void CActionObj::SerializeWithoutFields(CArchive& ar, BYTE schema) {
  // The qualified name keeps this call from being virtual. A derived Serialize that calls this
  // helper would otherwise be entered again without end.
  CActionObj::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  SerializeSchemaByte(ar, schema);
}

BYTE CActionObj::SerializeWithText(CArchive& ar, BYTE schema, CString& text, BYTE firstVersion) {
  CActionObj::Serialize(ar);
  return SerializeSchemaAndText(ar, schema, text, firstVersion);
}

BYTE CActionObj::SerializeSchemaAndText(CArchive& ar, BYTE schema, CString& text, BYTE firstVersion) {
  CLoadFailObjs guard(ar, this);
  // When storing, this answers the current schema and the text is written whatever firstVersion
  // says. With firstVersion 2, a loaded version 1 record leaves the text unread and unchanged.
  const BYTE v = SerializeSchemaByte(ar, schema);
  if (ar.IsStoring()) {
    ar << text;
  } else if (v >= firstVersion) {
    ar >> text;
  }
  return v;
}

void CActionObj::ResetContents(bool resetScriptObjects) {
  CDorvoObj::ResetContents(resetScriptObjects);
  // The old offsets refer to script text that may no longer match, so they return to -1. The
  // target is not cleared here.
  ResetScriptPositions();
}

void CActionObj::ResetScriptPositions() {
  m_statementStart = m_statementEnd = -1;
  m_extentStart = m_extentEnd = -1;
  m_extentStart2 = m_extentEnd2 = -1;
}

// ---------------------------------------------------------------------------
// Rendering

CString CActionObj::GetBlockCloseText() const { return CString(u"}"); }

CString CActionObj::GetScriptText() const { return CString(u"//\n"); }

int GetActionIndentWidth() {
  const int width = ScriptFrontEnd().GetIndentWidth();
  // A width the settings could not hold falls back to the default.
  return width <= 0 || width > 64 ? 4 : width;
}

// Negative levels count as 0. With a width of 4, level 2 gives eight spaces.
CString MakeActionIndent(int level) { return CString(u' ', GetActionIndentWidth() * std::max(level, 0)); }

CString CActionObj::GetIndentedScriptText(int level) const {
  // The indent goes before the first line only; further lines of the text keep their own spacing.
  CString text = MakeActionIndent(level) + GetScriptText();
  text.Remove(u'\r');
  return text;
}

// ---------------------------------------------------------------------------
// Where the action stands

CDorvoObj* CActionObj::GetTimelineParent() {
  if (m_target.IsEmpty()) return CDorvoObj::GetTimelineParent();
  // The search starts at the parent, whose own lookup is virtual, so a target-setting block around
  // this action is resolved first and this target is then looked up from there. Actions that do
  // not set a target answer the parent's timeline, even though they carry a path. The result may
  // be null.
  CDorvoObj* parent = GetParent();
  CDorvoObj* timeline = parent ? parent->GetTimelineParent() : nullptr;
  if (!timeline || !IsTargetSetter()) return timeline;
  return timeline->FindObjectByTargetPath(GetTargetPathText(true));
}

bool CActionObj::IsInPlacedSymbol() const {
  const CDorvoObj* symbol = GetEnclosingSymbol();
  return symbol && !symbol->IsSceneObj();
}

bool CActionObj::IsInsideTellTarget() const {
  for (const CDorvoObj* o = this; o; o = o->GetParent()) {
    const auto* action = dynamic_cast<const CActionObj*>(o);
    if (action && action->IsTellTarget()) return true;
  }
  return false;
}

bool CActionObj::NeedsTargetPath(bool flag) {
  CDorvoObj* timeline = GetTimelineParent();
  // A scene needs no path, and the document needs one only when the flag is set. Without a
  // timeline the answer is false.
  return timeline && !timeline->IsSceneObj() && (flag || !timeline->IsDocObj());
}

bool CActionObj::TargetsOwnTimeline() {
  CDorvoObj* timeline = GetTimelineParent();
  // The null test comes first so that a missing timeline and a missing scene do not compare as
  // equal.
  return timeline && timeline == GetEnclosingScene();
}

bool CActionObj::IsLastInBlock() const {
  if (IsCloseBlock()) return true;
  const CDorvoObj* parent = GetParent();
  return parent && parent->GetChildren().GetCount() == 1;
}

// ---------------------------------------------------------------------------
// Target

void CActionObj::SetTarget(const CString& path) {
  if (path != m_target) m_target = path;
}

CString CActionObj::GetTargetText(bool noDefault) const {
  if (m_target.IsEmpty() && !noDefault) return CString(u"this");
  return m_target;
}

CString CActionObj::GetTargetPathText(bool noDefault) const {
  if (m_target.IsEmpty()) return noDefault ? CString() : CString(u".");
  return MakeRelativeTargetPath(m_target);
}

CString CActionObj::GetTargetPrefix(bool noDefault) const {
  if (!HasTarget()) return noDefault ? CString() : CString(u"this.");
  const CString text = GetTargetText(noDefault);
  return text.IsEmpty() ? text : text + u".";
}

// ---------------------------------------------------------------------------
// The installed factory

namespace {
IActionFactory* g_actionFactory = nullptr;
}

CActionObj* CreateActionFromCommand(unsigned commandId, CDorvoObj* owner) {
  return g_actionFactory ? g_actionFactory->CreateActionFromCommand(commandId, owner) : nullptr;
}

IActionFactory* SetActionFactory(IActionFactory* factory) {
  // The previous factory is handed back, not deleted, so a caller can put it back later. Passing
  // null uninstalls the current one.
  IActionFactory* old = g_actionFactory;
  g_actionFactory = factory;
  return old;
}

void ConvertLegacyActions(CDorvoObj* object) {
  if (g_actionFactory) g_actionFactory->ConvertLegacyActions(object);
}

CString UpgradeLegacyScriptText(const CString& text) {
  return g_actionFactory ? g_actionFactory->UpgradeLegacyScriptText(text) : text;
}

// The buttons a symbol generates in an SWF compile: SWF captures the mouse
// only through buttons, so a symbol with mouse events either places an
// invisible hit-area button inside its sprite or is written as a button that
// shows itself. Also the condition actions and the sounds of such buttons.
#include <cstring>

#include "model/doc_root.h"
#include "model/event_list.h"
#include "model/export_scopes.h"
#include "model/symbol_obj.h"
#include "swf/format/swf_codes.h"
#include "swf/format/swf_writer.h"
#include "model/button_tag.h"

namespace {

bool IsNormalExport(const CSwf* writer) { return writer && writer->GetMode() == CSwf::kModeExport; }

void PatchU16(CSwf& writer, LONG position, DWORD value) {
  CSwfBuffer& b = writer.CurrentBuffer();
  if (position < 0 || position + 2 > b.GetPosition() || !b.Data()) return;
  b.Data()[position] = BYTE(value);
  b.Data()[position + 1] = BYTE(value >> 8);
}

// The black rectangle that the player tests the mouse against; never seen.
constexpr DWORD kHitShapeColor = 0xFF000000;

// Selects the stream of the symbol's preload mode for a whole-movie compile
// and the previous stream again when it goes.
class CButtonStream : public CStreamScope {
 public:
  CButtonStream(CSwf& writer, int preloadMode) : CStreamScope(writer) {
    if (IsNormalExport(&writer)) writer.SelectStream(preloadMode, -1);
  }
};

// A DefineButton2 record: flags, character, depth 1, identity placement.
void WriteButtonRecord(CSwf& writer, int flags, int characterId) {
  writer.WriteU8(DWORD(flags));
  writer.WriteU16(DWORD(characterId));
  writer.WriteU16(1);
  writer.WriteIdentityMatrix();
  const CColorTransform identity;
  writer.WriteCxformRecord(&identity);
}

}  // namespace

// ---- tests --------------------------------------------------------------------------------------

bool CSymbolObj::NeedsButtonExport() {
  if (!IsButtonObj() && GetEnclosingButton()) return false;
  return HasTopLevelOnOrSelfEvent();
}

bool CSymbolObj::UsesCustomFrameWrite(CSwf* writer) {
  if (!IsNormalExport(writer) || IsButtonObj()) return false;
  if (ActsAsButton(writer) && (IsSpriteObj() || IsPlainSymbolObj() || IsExportTarget(writer))) return false;
  return HasTopLevelOnEvent() || m_place.secondAltId > 0;
}

// ---- condition actions --------------------------------------------------------------------------

void CSymbolObj::LinkActionOffset(CSwf& writer, LONG offsetPos) {
  writer.FlushBits();
  PatchU16(writer, offsetPos, DWORD(writer.CurrentBuffer().GetPosition() - offsetPos));
}

void CSymbolObj::EndActionOffsets(CSwf& writer, LONG offsetPos) { PatchU16(writer, offsetPos, 0); }

void CSymbolObj::WriteButtonEventCode(CSwf* writer, LONG& codePos, bool defaultForm, int handlerArg) {
  if (!writer) return;
  EnsureExportEvents();
  const bool ownTimeline = HasOwnTimeline() || defaultForm;
  AnyTopLevelEvent(GetExportEvents(), [&](CEventObj& e) {
    if (!e.IsOnEvent() && !e.IsOnSelfEvent()) return false;
    writer->FlushBits();
    const LONG start = writer->CurrentBuffer().GetPosition();
    const bool asDefault = !IsSceneObj() && e.IsOnEventDefault() && ownTimeline;
    if (e.EmitConditionRecord(writer, asDefault, handlerArg)) codePos = start;
    return writer->IsAborted();
  });
}

void CSymbolObj::WriteButtonActions(CSwf* writer, LONG offsetPos) {
  if (!writer) return;
  LinkActionOffset(*writer, offsetPos);
  LONG last = offsetPos;
  WriteButtonEventCode(writer, last, IsExportTarget(writer), 0);
  EndActionOffsets(*writer, last);
}

void CSymbolObj::WriteButtonSounds(CSwf* writer, int buttonId) {
  if (!writer) return;
  // The state changes of the four entries: over-up to idle, idle to
  // over-up, over-up to over-down, over-down to over-up.
  static const DWORD kEntryMasks[4] = {0xC2, 0x101, 0x04, 0x08};
  EnsureExportEvents();
  writer->BeginTag(SwfTag::kDefineButtonSound);
  writer->WriteU16(DWORD(buttonId));
  for (DWORD mask : kEntryMasks) {
    const bool written = AnyTopLevelEvent(GetExportEvents(), [&](CEventObj& e) {
      return (e.GetKeyMask() & mask) != 0 && e.WriteButtonSoundEntry(writer, mask);
    });
    if (!written) writer->WriteU16(0);
  }
  writer->EndTag();
}

bool CSymbolObj::ExposesButtonProperties(CSwf* writer) const {
  IDocRoot* doc = GetDocRootInterface();
  return writer && doc && doc->GetExposeSwf6Properties() != 0 && writer->GetSwfVersion() >= 6;
}

bool CSymbolObj::IsDocumentInEditingMode() const {
  IDocRoot* doc = GetDocRootInterface();
  return doc && doc->GetEditingMode() != 0;
}

// ---- the hit-area button --------------------------------------------------------------------------

bool CSymbolObj::WriteHitAreaButton(CSwf* writer, int contentId, bool plainSymbolIsTarget) {
  m_exportIds[0] = 0;
  const bool acts = ActsAsButton(writer);
  if (!acts || !writer) return acts;
  CButtonStream stream(*writer, GetPreloadMode());
  if (IsDocumentInEditingMode()) writer->WriteDefineSpriteStub();
  const int id = writer->NewCharacterId();
  m_exportIds[0] = id;
  const bool hasCode = HasTopLevelEventCode(writer);
  const bool needsShape = UsesBoundsForHitRectangle();
  const bool asTarget = IsExportTarget(writer) || (plainSymbolIsTarget && IsPlainSymbolObj());
  const int scale = asTarget ? 1 : GetExportScale(writer);
  if (needsShape) {
    CRect r;
    if (IsSceneObj()) {
      IDocRoot* doc = GetDocRootInterface();
      const CSize stage = doc ? doc->GetStageSize() : CSize(550, 400);
      r = CRect(0, 0, LONG(stage.cx * 20.0), LONG(stage.cy * 20.0));
    } else {
      r = (GetBoundsRect(writer, false, false, -2) + GetContentOffset()).ToRect();
    }
    contentId = writer->WriteFilledRectangleShape(r.left, r.top, r.right, r.bottom, kHitShapeColor);
  }
  LONG offsetPos = BeginDefineButton2(*writer, id, IsTrackAsMenu());
  writer->WriteU8(8);
  writer->WriteU16(DWORD(contentId));
  writer->WriteU16(1);
  CMatrix3 m;
  if (scale != 0 && scale != 1) m.SetScaleUniform(double(scale));
  writer->WriteMatrix(&m, true);
  const CColorTransform identity;
  writer->WriteCxformRecord(&identity);
  writer->WriteU8(0);
  LinkActionOffset(*writer, offsetPos);
  int arg = 0;
  WriteButtonEventCode(writer, offsetPos, asTarget, arg);
  WriteButtonStateHandlers(writer, offsetPos, arg);
  EndActionOffsets(*writer, offsetPos);
  const int found = EndDefineButton2(*writer, IsNormalExport(writer), [&] {
    if (hasCode) WriteButtonSounds(writer, id);
  });
  if (found > 0) m_exportIds[0] = found;
  return true;
}

void CSymbolObj::PlaceButtonInstance(CSwf* writer, int& depth, int contentId, const CMatrix3& matrix) {
  if (!writer || !ActsAsButton(writer)) return;
  if (GetExportId() == 0) WriteHitAreaButton(writer, contentId, false);
  CString name(u"_button");
  writer->WritePlaceObject(GetExportId(), &matrix, nullptr, 0, nullptr, depth, false, &name, 0, 0);
  ++depth;
}

// ---- the object as a button ------------------------------------------------------------------------

bool CSymbolObj::WriteAsButton(CSwf* writer) {
  if (!writer) return false;
  CButtonStream stream(*writer, GetPreloadMode());
  bool needsShape = UsesBoundsForHitRectangle();
  if (!HasCharacter() && ExportsChildrenInline(writer)) {
    if (m_place.firstAltId <= 0) WriteDefinition(writer, true, 0);
    needsShape = true;
  }
  const int contentId = m_place.firstAltId > 0 ? m_place.firstAltId : m_place.characterId;
  if (!HasTopLevelOnEvent()) {
    m_place.secondAltId = contentId;
    return true;
  }
  const bool hasCode = HasTopLevelEventCode(writer);
  const bool stub = IsDocumentInEditingMode();
  if (stub) writer->WriteDefineSpriteStub();
  int shapeId = 0;
  if (needsShape) {
    const CRect r = (GetBoundsRect(writer, false, false, -2) + GetRegistrationOffset()).ToRect();
    shapeId = writer->WriteFilledRectangleShape(r.left, r.top, r.right, r.bottom, kHitShapeColor);
  }
  const int id = writer->NewCharacterId();
  m_place.secondAltId = id;
  const LONG offsetPos = BeginDefineButton2(*writer, id, IsTrackAsMenu());
  int flags = (IsTarget(0) || IsMakeHotspot()) ? 0 : 7;
  if (!shapeId) flags |= 8;
  if (flags) WriteButtonRecord(*writer, flags, contentId);
  if (shapeId) WriteButtonRecord(*writer, 8, shapeId);
  writer->WriteU8(0);
  WriteButtonActions(writer, offsetPos);
  const int found = EndDefineButton2(*writer, IsNormalExport(writer), [&] {
    if (hasCode) WriteButtonSounds(writer, id);
  });
  if (found > 0) m_place.secondAltId = found;
  if (IsExportTarget(writer)) {
    const int sprite = BeginExportTag(*writer, 1);
    CMatrix3 m;
    const CDoublePoint ref = GetCurrentReferencePointPos(-2) + GetRegistrationOffset();
    if (!ref.IsZero()) m.SetTranslation(-ref);
    CString buttonName(u"_button");
    writer->WritePlaceObject(m_place.secondAltId, &m, nullptr, 0, nullptr, 1, false, &buttonName, 0, 0);
    if (!hasCode) writer->WritePlaceObject(contentId, nullptr, nullptr, 0, nullptr, 2, false, nullptr, 0, 0);
    const int written = EndExportTag(*writer, sprite, 1);
    writer->AddNamedId(written, GetQuotedName());
    m_place.placeCount = m_place.secondAltId;
    m_place.secondAltId = written;
    if (stub) writer->EmitVersionedMarker(written);
  }
  WriteLinkage(*writer);
  return true;
}

// ---- custom frame output -----------------------------------------------------------------------------

void CSymbolObj::WriteCustomFrame(CSwf* writer, const CMatrix3& matrix, const CColorTransform& cx, int blend,
                                  const CFilterListHandle& filters, bool inlineOnly, double ratio) {
  if (UsesCustomFrameWrite(writer)) {
    m_exportState = false;
    if (m_place.secondAltId < 1) WriteAsButton(writer);
    m_place.characterId = m_place.secondAltId;
    WriteFrameUpdate(writer, matrix, cx, blend, filters, ratio);
    return;
  }
  if (inlineOnly) {
    WriteFrameUpdate(writer, matrix, cx, blend, filters, ratio);
    return;
  }
  ExportFrame(writer, matrix, cx, blend, filters, ratio != 0.0, ratio);
}

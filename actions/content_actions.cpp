/*
 * Stores and renders the actions that refer to a library item by name, and the one that duplicates
 * a movie clip. A content action keeps the name and looks the item up in the document on each
 * request, so the result follows the library's present state. Loading runs from the base class
 * outwards, each class reading its own version byte and then the fields that version held. Play
 * and stop are one class with a flag; the playing options enter the script for play only.
 */
#include "actions/content_actions.h"

#include "actions/action_factory.h"
#include "actions/action_fields.h"
#include "actions/statement_actions.h"
#include "base/content/object_stream.h"
#include "model/archive_document.h"
#include "model/content_obj.h"
#include "model/doc_root.h"
#include "model/media_core.h"
#include "model/util/script_text.h"

IMPLEMENT_SERIAL(CActionContent, CActionObj, VERSIONABLE_SCHEMA | 3)
IMPLEMENT_SERIAL(CActionPreloadContent, CActionContent, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CActionPlaySound, CActionContent, VERSIONABLE_SCHEMA | 7)
IMPLEMENT_SERIAL(CActionDuplicateSprite, CActionObj, VERSIONABLE_SCHEMA | 3)

// ---------------------------------------------------------------------------
// Library content

CRuntimeClass* CActionContent::GetContentClass() const { return RUNTIME_CLASS(CContentObj); }

CDorvoObj* CActionContent::GetContentObject() const {
  IDocRoot* doc = GetDocRootInterface();
  if (!doc || m_contentName.IsEmpty()) return nullptr;
  // The class narrows the lookup and the cast below checks the type again, so an item that is no
  // CContentObj gives null.
  CDorvoObj* item = doc->FindLibraryContent(m_contentName, GetContentClass());
  return dynamic_cast<CContentObj*>(item);
}

void CActionContent::Serialize(CArchive& ar) {
  CActionObj::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  const BYTE v = SerializeSchemaByte(ar, kSchema);
  // The library item itself travels with the action only in transfers
  // that carry library content; documents hold the name alone.
  if (ar.IsStoring()) {
    ar << m_contentName << int32_t(0);
    return;
  }
  if (v >= 1) m_contentName = ReadActionText(ar);
  // The number is read and dropped; without this read a derived class would start four bytes
  // early, inside it.
  if (v >= 2) ReadActionInt32(ar);
}

// ---------------------------------------------------------------------------
// preloadContent

void CActionPreloadContent::Serialize(CArchive& ar) {
  CActionContent::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  SerializeSchemaByte(ar, kSchema);
}

CString CActionPreloadContent::GetName() const { return GetActionCommandText(kCommandPreloadContent); }
CString CActionPreloadContent::GetScriptText() const { return CString(u"preloadContent();"); }

// ---------------------------------------------------------------------------
// playSound and stopSound

namespace {

// The stored form is a WORD, so 65535 is the largest count that survives it: 0 gives 1 and 70000
// gives 65535.
int ClampLoopCount(int n) { return n <= 0 ? 1 : n > 65535 ? 65535 : n; }

CString TrueOrFalse(bool on) { return on ? CString(u"true") : CString(u"false"); }

}  // namespace

void CActionPlaySound::SetLoopCount(int n) { m_loopCount = ClampLoopCount(n); }
int CActionPlaySound::GetLoopCount() const { return ClampLoopCount(m_loopCount); }

CString CActionPlaySound::GetName() const {
  return GetActionCommandText(m_stop ? kCommandStopSound : kCommandPlaySound);
}

CString CActionPlaySound::GetScriptText() const {
  const CString name = EscapeScriptString(GetContentName());
  if (m_stop) return CString(u"stopSound(") + name + u");";
  // Each optional argument is written when it or a later one differs from
  // its default.
  const bool effect = m_soundEffect != kNoEffect;
  // The arguments are positional, so the flags build on each other from the last to the first. A
  // loop count of 3 with the rest at default sets loops, volume and restart, which writes the
  // name, false, the volume and 3. A fade-out alone also writes the fade-in flag, while a fade-in
  // alone ends the list there.
  const bool fades = m_fadeInFirstLoop != 0 || m_fadeOutLastLoop != 0 || effect;
  const bool loops = GetLoopCount() > 1 || fades;
  const bool volume = m_volume != 100.0 || loops;
  const bool restart = m_dontRestart != 0 || volume;
  CString text = CString(u"playSound(") + name;
  if (restart) text += u"," + TrueOrFalse(m_dontRestart != 0);
  if (volume) text += u"," + FormatScriptNumber(m_volume);
  if (loops) text += u"," + FormatInt(GetLoopCount());
  if (fades) text += u"," + TrueOrFalse(m_fadeInFirstLoop != 0);
  if (m_fadeOutLastLoop != 0 || effect) text += u"," + TrueOrFalse(m_fadeOutLastLoop != 0);
  if (effect) {
    static const char16_t* const kEnvelopes[] = {u"'Custom'", u"'Fade In'", u"'Fade Out'", u"'Pan Left to Right'",
                                                 u"'Pan Right to Left'", u"'Left Channel Only'",
                                                 u"'Right Channel Only'"};
    // An effect outside 1 to 7 is still written, as 'None', and the check keeps the index inside
    // the table: effect 2 reads entry 1, 'Fade In'.
    const bool known = m_soundEffect >= 1 && m_soundEffect <= 7;
    text += u",";
    text += known ? kEnvelopes[m_soundEffect - 1] : u"'None'";
  }
  return text + u");";
}

CSmartHandle<CMediaCore> CActionPlaySound::GetMediaCore() const {
  CSmartHandle<CMediaCore> core;
  if (CDorvoObj* item = GetContentObject()) core = item->GetMediaCoreOfItem();
  if (core.IsNull()) core = m_mediaCore;
  // The audio test comes after the choice: a library item whose core has no audio gives null,
  // without a second try at the action's own core.
  if (core.IsNull() || !core->HasAudio()) return CSmartHandle<CMediaCore>();
  return core;
}

void CActionPlaySound::Serialize(CArchive& ar) {
  CActionContent::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  const BYTE v = SerializeSchemaByte(ar, kSchema);
  if (ar.IsStoring()) {
    ar << WORD(GetLoopCount()) << int32_t(m_stop) << int32_t(m_dontRestart) << int32_t(m_soundEffect) << m_volume
       << int32_t(m_fadeInFirstLoop) << int32_t(m_fadeOutLastLoop);
    return;
  }
  m_loopCount = 1;
  if (v >= 2) {
    WORD loops = 0;
    ar >> loops;
    m_loopCount = ClampLoopCount(loops);
  }
  // The version test stands before the read here and in the lines below, so an older stream is not
  // read past the fields it holds.
  m_stop = v >= 3 && ReadActionInt32(ar) != 0 ? 1 : 0;
  // Before version 4 a sound did not restart while it played.
  m_dontRestart = v >= 4 ? (ReadActionInt32(ar) != 0 ? 1 : 0) : 1;
  m_soundEffect = v >= 5 ? ReadActionInt32(ar) : kNoEffect;
  m_volume = 100.0;
  if (v >= 6) ar >> m_volume;
  m_fadeInFirstLoop = m_fadeOutLastLoop = 0;
  if (v >= 7) {
    m_fadeInFirstLoop = ReadActionInt32(ar) & 0xFF;
    m_fadeOutLastLoop = ReadActionInt32(ar) & 0xFF;
  }
}

namespace {

PlaySoundSettingsEditor& SettingsEditor() {
  // Built on first use and empty until a dialog is installed, which EditSettings tests for.
  static PlaySoundSettingsEditor editor;
  return editor;
}

}  // namespace

void SetPlaySoundSettingsEditor(PlaySoundSettingsEditor editor) { SettingsEditor() = std::move(editor); }

bool CActionPlaySound::EditSettings(void* parent) {
  if (m_stop || !SettingsEditor()) return false;
  // These copies cover the six playing options and nothing else; an option added to the dialog
  // needs a copy and a restore line here.
  const int dontRestart = m_dontRestart, loops = m_loopCount, fadeIn = m_fadeInFirstLoop,
            fadeOut = m_fadeOutLastLoop, effect = m_soundEffect;
  const double volume = m_volume;
  if (SettingsEditor()(*this, GetMediaCore(), parent)) return true;
  m_dontRestart = dontRestart;
  SetLoopCount(loops);
  m_fadeInFirstLoop = fadeIn;
  m_fadeOutLastLoop = fadeOut;
  m_soundEffect = effect;
  m_volume = volume;
  return false;
}

// ---------------------------------------------------------------------------
// duplicateMovieClip

CString CActionDuplicateSprite::GetName() const { return GetActionCommandText(kCommandDuplicateSprite); }

CString CActionDuplicateSprite::GetScriptText() const {
  return GetTargetPrefix(true) + u"duplicateMovieClip(" + LiteralOrExpressionText(m_newName, m_newNameIsExpression) +
         u", " + m_depth + u");";
}

void CActionDuplicateSprite::Serialize(CArchive& ar) {
  CActionObj::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  const BYTE v = SerializeSchemaByte(ar, kSchema);
  if (ar.IsStoring()) {
    ar << m_newName << int32_t(m_newNameIsExpression) << m_depth;
    return;
  }
  if (v >= 3) {
    m_newName = ReadActionText(ar);
    m_newNameIsExpression = ReadActionInt32(ar) != 0 ? 1 : 0;
    m_depth = ReadActionText(ar);
    return;
  }
  if (v == 0) return;
  // Versions 1 and 2 stored both forms of the name. The four fields are read in their stored
  // order, then the flag picks one: literal "a", flag 1 and expression "b+1" give "b+1".
  const CString literal = ReadActionText(ar);
  m_newNameIsExpression = ReadActionInt32(ar) != 0 ? 1 : 0;
  const CString expression = ReadActionText(ar);
  m_depth = ReadActionText(ar);
  m_newName = m_newNameIsExpression ? expression : literal;
}

/*
 * Holds the characters of a file by id, and settles two matters that arise while reading: ids used
 * twice and bitmap fills read before their bitmap. The map deletes its characters and its JPEG
 * tables, but holds waiting fills as plain pointers it does not own. m_renumbered lists ids handed
 * out from 0xFFFF downwards; when the file itself uses such an id, ReplaceCharacter and
 * AddPendingFillBitmap first move the occupant away. Adding with resolvePending, or renumbering,
 * tries the waiting fills again.
 */
#include "swf/character_map.h"

#include <algorithm>

#include "base/values/matrix3.h"
#include "swf/button_tags.h"
#include "swf/control_tags.h"
#include "swf/format/swf_writer.h"
#include "swf/swf_file.h"
#include "swf/swf_sprite.h"

IMPLEMENT_DYNCREATE(CCharacterMap, CChild)

CCharacterMap::CCharacterMap() = default;

// The record base classes sit below the character map; a character finds
// its map here.
CCharacterMap* CCharacter::GetCharacterMap() const {
  return static_cast<CCharacterMap*>(FindAncestorOfClass(RUNTIME_CLASS(CCharacterMap)));
}

CCharacterMap::~CCharacterMap() { RemoveAll(); }

void CCharacterMap::RemoveAll() {
  for (auto& [id, c] : m_characters) delete c;
  m_characters.clear();
  delete m_pJPEGTables;
  m_pJPEGTables = nullptr;
  m_pending.clear();
  m_renumbered.clear();
  m_exports.clear();
}

// The tag is a DefineButton's: a DefineButton2 has a transform per record,
// which a button-wide one must not replace.
bool CCharacterMap::ApplyButtonCxform(const CDefineButtonCxform& tag) {
  auto* button = DYNAMIC_DOWNCAST(CDefineButton, Lookup(tag.buttonId));
  if (!button || button->GetCode() != SwfTag::kDefineButton) return false;
  std::vector<CCXform>& list = button->cxforms.MakeUnique();
  CCXform terms;
  terms.CopyFrom(&tag.cxform);
  if (list.empty()) list.push_back(terms);
  else list.front() = terms;
  return true;
}

CCharacter* CCharacterMap::Lookup(WORD id) const {
  auto it = m_characters.find(id);
  return it == m_characters.end() ? nullptr : it->second;
}

WORD CCharacterMap::AddCharacter(CCharacter* character, bool keepId, bool resolvePending) {
  if (!character) return 0;
  WORD id = character->GetCharacterId();
  // On success the map becomes owner and parent. With keepId a taken id returns before that, so
  // the caller tells the cases apart by looking the id up.
  if (keepId) {
    if (m_characters.count(id)) return id;
  } else {
    id = 0;
    // The lowest free id wins: with 1, 2 and 4 taken it is 3. The counter is wider than a WORD,
    // which would wrap at 0xFFFF and never leave the loop.
    for (DWORD candidate = 1; candidate <= 0xFFFF; ++candidate) {
      if (!m_characters.count(WORD(candidate))) {
        id = WORD(candidate);
        break;
      }
    }
    if (id == 0) return 0;
  }
  m_characters[id] = character;
  character->SetCharacterId(id);
  character->SetParent(this);
  if (resolvePending) ResolveFillBitmaps();
  return id;
}

WORD CCharacterMap::RenumberCharacter(WORD id, CCharacter* except) {
  auto it = m_characters.find(id);
  if (it == m_characters.end()) return id;
  // The first id handed out is 65535 if free, the next search starts one below the last. An
  // unknown id, or no free one, gives the old id back.
  DWORD start = m_renumbered.empty() ? 0xFFFF : DWORD(m_renumbered.back()) - 1;
  WORD fresh = 0;
  for (DWORD candidate = start; candidate >= 1; --candidate) {
    // An id that a fill waits for is skipped too, or the fill would link to this character.
    if (!m_characters.count(WORD(candidate)) && !m_pending.count(WORD(candidate))) {
      fresh = WORD(candidate);
      break;
    }
  }
  if (fresh == 0) return id;
  CCharacter* character = it->second;
  m_characters.erase(it);
  m_characters[fresh] = character;
  character->SetCharacterId(fresh);
  // The names given so far belong to the character, not to its old id.
  for (SExport& e : m_exports)
    if (e.id == id) e.id = fresh;
  m_renumbered.push_back(fresh);
  // `except` and the root sprite are told directly, the characters in the map by the call below;
  // the test keeps the root from being handled twice.
  if (except) except->ReplaceBitmapReference(id, fresh);
  if (CSwfFile* file = DYNAMIC_DOWNCAST(CSwfFile, GetParent())) {
    CDefineSprite* root = file->GetRootSprite();
    if (root && root != except) root->ReplaceBitmapReference(id, fresh);
  }
  ReplaceBitmapReferences(id, fresh);
  ResolveFillBitmaps();
  return fresh;
}

void CCharacterMap::ReplaceCharacter(WORD id, CCharacter* character) {
  // An id from m_renumbered belongs to a character that was moved there, so that one moves on
  // instead of being deleted. Any other occupant is deleted below.
  auto r = std::find(m_renumbered.begin(), m_renumbered.end(), id);
  if (r != m_renumbered.end()) {
    RenumberCharacter(id, nullptr);
    r = std::find(m_renumbered.begin(), m_renumbered.end(), id);
    if (r != m_renumbered.end()) m_renumbered.erase(r);
  }
  if (!character) return;
  auto old = m_characters.find(id);
  // Storing the same object again must not delete it.
  if (old != m_characters.end() && old->second != character) delete old->second;
  character->SetParent(this);
  character->SetCharacterId(id);
  m_characters[id] = character;
}

void CCharacterMap::AddExport(WORD id, const CString& name, int frame) {
  CCharacter* character = Lookup(id);
  if (!character || name.IsEmpty()) return;
  for (const SExport& e : m_exports)
    if (e.id == id && e.name == name) return;
  m_exports.push_back({id, name, std::max(1, frame)});
}

CCharacter* CCharacterMap::Detach(WORD id) {
  auto it = m_characters.find(id);
  if (it == m_characters.end()) return nullptr;
  CCharacter* c = it->second;
  m_characters.erase(it);
  // Without its entry the destructor no longer deletes the character; the caller has to.
  c->SetParent(nullptr);
  return c;
}

void CCharacterMap::AddPendingFillBitmap(WORD id, CSwfPendingFill* fill) {
  if (std::find(m_renumbered.begin(), m_renumbered.end(), id) != m_renumbered.end()) {
    RenumberCharacter(id, nullptr);
    m_renumbered.erase(std::find(m_renumbered.begin(), m_renumbered.end(), id));
  }
  // Several fills may wait for one id, hence the multimap.
  m_pending.emplace(id, fill);
}

void CCharacterMap::RemovePendingFillBitmap(CSwfPendingFill* fill) {
  // ResolveFillBitmaps calls through these pointers, so a fill has to be taken out before it is
  // destroyed.
  for (auto it = m_pending.begin(); it != m_pending.end();) {
    if (it->second == fill) it = m_pending.erase(it);
    else ++it;
  }
}

void CCharacterMap::ResolveFillBitmaps() {
  for (auto it = m_pending.begin(); it != m_pending.end();) {
    CSize size;
    if (!it->second->LinkBitmapFromMap(*this, it->first, size)) {
      ++it;
      continue;
    }
    CMatrix3 t;
    // This matrix takes bitmap pixels to twips, 20 each, with the bitmap's centre at the origin:
    // for 100 by 50 pixels the shift is -1000, -500. Its inverse goes in front of the fill's own
    // matrix.
    t.SetValues(20, 0, 0, 0, 20, 0, -(20 * size.cx) / 2, -(20 * size.cy) / 2, 1);
    it->second->SetFillMatrix(t.GetInverse().Multiply(it->second->GetFillMatrix()));
    it = m_pending.erase(it);
  }
}

bool CCharacterMap::ReplaceBitmapReferences(WORD oldId, WORD newId) {
  bool any = false;
  // The |= calls every character, where a || would stop at the first hit.
  for (auto& [id, c] : m_characters) any |= c->ReplaceBitmapReference(oldId, newId);
  return any;
}

bool CCharacterMap::SetJPEGTables(const CJPEGTables* tag) {
  if (!tag) return false;
  delete m_pJPEGTables;
  // The map keeps a clone, so the caller's tag stays the caller's; a later tag replaces an earlier
  // one.
  m_pJPEGTables = static_cast<CJPEGTables*>(tag->Clone(this));
  return true;
}

void CCharacterMap::WriteAllCharacters(CSwf& writer) const {
  // The tables go first because JPEG images that rely on them follow; the characters come in
  // ascending id order.
  if (m_pJPEGTables) m_pJPEGTables->WriteToSwf(writer);
  for (const auto& [id, c] : m_characters) c->WriteToSwf(writer);
}

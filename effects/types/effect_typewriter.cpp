#include "effects/types/effect_typewriter.h"

#include <algorithm>
#include <cmath>

#include "base/content/object_stream.h"
#include "model/symbol_obj.h"
#include "platform/archive.h"
#include "platform/archive_read.h"

IMPLEMENT_SERIAL(CEffectTypewriter, CTextEffectObj, VERSIONABLE_SCHEMA | 2)

namespace {
// Longer than a movie exports: a damaged interval cannot make more.
constexpr double kMaxFrames = 15000;
}  // namespace

void CEffectTypewriter::InitTypewriter() {
  m_characterInterval = 1;
  m_flashInterval = 4;
  m_cursorCharacter = 95;
  m_lineStartFlashes = 1;
  m_lineEndFlashes = 2;
  m_showCursorWhileTyping = 1;
}

CEffectTypewriter::CEffectTypewriter() { InitTypewriter(); }

CEffectTypewriter::CEffectTypewriter(CDorvoObj* owner) : CTextEffectObj(owner) { InitTypewriter(); }

void CEffectTypewriter::GetScriptVariables(EffectVariables& out) {
  AddVariable(out, u"_characterinterval", m_characterInterval);
  AddVariable(out, u"_flashinterval", m_flashInterval);
  AddVariable(out, u"_cursorcharacter", m_cursorCharacter);
  AddVariable(out, u"_linestartflashes", m_lineStartFlashes);
  AddVariable(out, u"_lineendflashes", m_lineEndFlashes);
  AddVariable(out, u"_showcursorwhiletyping", m_showCursorWhileTyping);
}

std::vector<CSimpleSymbolObj*> CEffectTypewriter::GetLettersInOrder() const {
  std::vector<CSimpleSymbolObj*> out;
  CSymbolObj* target = GetTarget();
  if (!target) return out;
  // The first letter of the text is the last child.
  const CDorvoObjList& children = target->GetChildren();
  for (POSITION pos = children.GetTailPosition(); pos;) {
    auto* child = DYNAMIC_DOWNCAST(CSimpleSymbolObj, children.GetPrev(pos));
    if (child && child != target && child->IsLetter()) out.push_back(child);
  }
  return out;
}

double CEffectTypewriter::IntervalAfter(const CSimpleSymbolObj* letter) const {
  if (letter->IsCarriageReturn()) return 2.0 * m_lineEndFlashes * m_flashInterval;
  if (letter->IsLineFeed()) return FirstStart();
  return m_characterInterval;
}

int CEffectTypewriter::GetDuration() const {
  double L = 0, R = 0, F = 0;
  CSymbolObj* target = GetTarget();
  if (target && target->IsSplitIntoLetters()) {
    // Counted from the text itself: its letters are made only while it is
    // exported, and the timeline needs the length before.
    const CString text = target->GetContentText();
    L = text.GetLength();
    for (int i = 0; i < text.GetLength(); ++i) {
      R += text[i] == u'\r' ? 1 : 0;
      F += text[i] == u'\n' ? 1 : 0;
    }
  } else if (target) {
    L = 1;
  }
  const double x = m_flashInterval, d = m_characterInterval;
  const double s = m_lineStartFlashes, e = m_lineEndFlashes;
  double frames = (x + 2 * s * x) * (F + 1) + 2 * e * x * (R + 1) + (L - F - R) * d;
  if (!std::isfinite(frames)) frames = 1;
  const int n = int(std::clamp(std::ceil(frames - 1e-9), 1.0, kMaxFrames));
  const_cast<CEffectTypewriter*>(this)->m_duration = n;
  return n;
}

std::vector<double> CEffectTypewriter::GetLetterStarts() const {
  std::vector<double> out;
  double T = FirstStart();
  for (const CSimpleSymbolObj* l : GetLettersInOrder()) {
    out.push_back(T);
    T += IntervalAfter(l);
  }
  return out;
}

bool CEffectTypewriter::IsCursorVisibleAt(int step) const {
  const std::vector<CSimpleSymbolObj*> letters = GetLettersInOrder();
  double T = FirstStart(), previous = 0;
  const CSimpleSymbolObj* lastPassed = nullptr;
  size_t passed = 0;
  for (const CSimpleSymbolObj* l : letters) {
    if (step < T) break;
    previous = T;
    lastPassed = l;
    ++passed;
    T += IntervalAfter(l);
  }
  const bool flashing = passed == 0 || passed == letters.size() ||
                        (lastPassed && (lastPassed->IsCarriageReturn() || lastPassed->IsLineFeed()));
  if (!flashing || std::fabs(m_flashInterval) <= 1e-10) return m_showCursorWhileTyping != 0;
  const double q = (step - previous) / m_flashInterval;
  const long long n = std::isfinite(q) && std::fabs(q) < 1e15 ? (long long)q : 0;
  const bool atLineEnd = lastPassed && lastPassed->IsCarriageReturn() && passed < letters.size();
  return atLineEnd ? (n % 2 != 0) : (n % 2 == 0);
}

bool CEffectTypewriter::ApplyAtFrame(CSwf* writer, int step, const CMatrix3& matrix, const CColorTransform& cx,
                                     int blend, const CSmartHandle<CFilterList>& filters) {
  CSymbolObj* target = GetTarget();
  if (!target || !writer) return true;
  const std::vector<CSimpleSymbolObj*> letters = GetLettersInOrder();
  if (letters.empty() || !IsTextEffect()) {
    if (step >= FirstStart()) target->ExportFrame(writer, matrix, cx, blend, filters, false, 0);
    return true;
  }
  double T = FirstStart();
  for (CSimpleSymbolObj* letter : letters) {
    if (step < T) break;
    T += IntervalAfter(letter);
    if (!letter->HasGlyph() || !letter->HasVisibleContent() || letter->GetPlaceInfo().characterId == -1) continue;
    target->EmitLetterPlacement(*letter, writer, letter->GetPlacementMatrix(), letter->GetColorTransform(), matrix,
                                cx, filters, 0);
  }
  return true;
}

void CEffectTypewriter::Serialize(CArchive& ar) {
  CTextEffectObj::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kSchema << m_characterInterval << m_flashInterval << int32_t(m_lineStartFlashes)
       << int32_t(m_lineEndFlashes) << int32_t(m_cursorCharacter) << int32_t(m_showCursorWhileTyping);
    return;
  }
  const BYTE v = ReadSchemaVersion(ar, kSchema);
  auto i = [&]() { return int(ReadArchived<int32_t>(ar)); };
  if (v >= 1) {
    m_characterInterval = v == 1 ? double(i()) : ReadArchived<double>(ar);
    m_flashInterval = v == 1 ? double(i()) : ReadArchived<double>(ar);
    m_lineStartFlashes = i();
    m_lineEndFlashes = i();
    m_cursorCharacter = i();
  }
  m_showCursorWhileTyping = v >= 2 ? i() : 1;
}

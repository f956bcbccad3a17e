/*
 * Reveals the letters of a text one by one and draws a cursor beside the point typing has reached.
 * Several methods walk the letters with the same running time, starting at FirstStart and adding
 * IntervalAfter for each letter, so a change to the timing must keep them and the formula in
 * GetDuration in step. The cursor is a separate letter that the writer holds for one output; it is
 * made in PrepareKeyStates, or again in PlaceCursor if it is gone, and HasCursorFor must confirm
 * it before it is used. ApplyAtFrame emits the letters already due and then the cursor.
 */
#include "effects/types/effect_typewriter.h"

#include <algorithm>
#include <cmath>

#include "base/content/object_stream.h"
#include "model/char_obj.h"
#include "model/symbol_obj.h"
#include "swf/format/swf_writer.h"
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
  // 95 is the character code of the underscore; MakeCursor turns the number into a one-character
  // string.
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

// The time until the next letter appears. With the default settings a carriage return takes 2 * 2
// * 4 = 16 frames, a line feed 4 + 2 * 1 * 4 = 12, and any other letter 1, so a break made of both
// takes 28.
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
    // A target that is not split counts as a single letter, as ApplyAtFrame shows it all at once.
    L = 1;
  }
  const double x = m_flashInterval, d = m_characterInterval;
  const double s = m_lineStartFlashes, e = m_lineEndFlashes;
  // Every line feed adds another line-start pause and every carriage return another line-end
  // pause; the + 1 terms are the first line's start and the last line's end. With the defaults,
  // "ab", a return, a feed and "cd" give 12 * 2 + 16 * 2 + 4 * 1 = 60 frames.
  double frames = (x + 2 * s * x) * (F + 1) + 2 * e * x * (R + 1) + (L - F - R) * d;
  // Infinity or NaN from damaged settings must not reach the conversion to int.
  if (!std::isfinite(frames)) frames = 1;
  // The small subtraction keeps a rounding error just above a whole number from adding a frame.
  const int n = int(std::clamp(std::ceil(frames - 1e-9), 1.0, kMaxFrames));
  // Although the method is const, it refreshes the base's duration field, so code that reads the
  // field directly gets the length computed last.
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

// Walks to the last letter already shown and counts flash intervals from the frame it appeared, or
// from frame 0 before the first letter. Between ordinary letters the cursor does not flash and
// follows m_showCursorWhileTyping.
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
  // An interval of practically zero cannot be divided by, so the cursor is then steady.
  if (!flashing || std::fabs(m_flashInterval) <= 1e-10) return m_showCursorWhileTyping != 0;
  const double q = (step - previous) / m_flashInterval;
  // A quotient too large for the integer type falls back to 0, as converting it would be
  // undefined.
  const long long n = std::isfinite(q) && std::fabs(q) < 1e15 ? (long long)q : 0;
  const bool atLineEnd = lastPassed && lastPassed->IsCarriageReturn() && passed < letters.size();
  // Even intervals show the cursor, except after a carriage return with more letters to come,
  // where odd ones do. With the defaults it shows in frames 0 to 3, hides in 4 to 7 and shows in 8
  // to 11, and the first letter comes at 12. A return at frame 14 hides it until 17 and shows it
  // from 18.
  return atLineEnd ? (n % 2 != 0) : (n % 2 == 0);
}

bool CEffectTypewriter::CanCursorShow() const {
  return m_showCursorWhileTyping != 0 ||
         (std::fabs(m_flashInterval) > 1e-10 && (m_lineStartFlashes > 0 || m_lineEndFlashes > 0));
}

// Reports the one extra depth that GetCursorDepth later picks above the letters.
int CEffectTypewriter::GetTrailingDepthNeed(CSwf*) {
  CSymbolObj* target = GetTarget();
  return target && IsTextEffect() && target->IsSplitIntoLetters() && CanCursorShow() ? 1 : 0;
}

// The cursor is not owned here. m_cursor may point to a deleted letter unless this returns true,
// so test it before each use.
bool CEffectTypewriter::HasCursorFor(CSwf* writer) const {
  return writer && m_cursorWriter == writer && m_cursorHolder && writer->HoldsTemporary(m_cursorHolder);
}

void CEffectTypewriter::MakeCursor(CSwf* writer) {
  // Cleared first, so that every early return below leaves no cursor from an earlier output.
  m_cursor = nullptr;
  m_cursorHolder = nullptr;
  m_cursorWriter = nullptr;
  CSymbolObj* target = GetTarget();
  if (!writer || !target || !IsTextEffect() || !CanCursorShow()) return;
  // The code must fit one UTF-16 unit: 0 would end the string, and half of a surrogate pair is no
  // character by itself.
  const int code = m_cursorCharacter;
  // A character the text cannot hold shows no cursor.
  if (code <= 0 || code > 0xFFFF || (code >= 0xD800 && code <= 0xDFFF)) return;
  const char16_t unit[2] = {char16_t(code), 0};
  CSimpleSymbolObj* cursor = target->MakeStyledLetter(writer, CString(unit));
  // The letter's parent is the model text and that one's parent is what the writer keeps. The
  // fields are set only after the writer confirms that it holds it.
  CDorvoObj* model = cursor ? cursor->GetParentObj() : nullptr;
  CDorvoObj* holder = model ? model->GetParentObj() : nullptr;
  // Made and kept for this output only.
  if (!holder || !writer->HoldsTemporary(holder)) return;
  m_cursor = cursor;
  m_cursorHolder = holder;
  m_cursorWriter = writer;
}

void CEffectTypewriter::PrepareKeyStates(CSwf* writer, bool previousVisible) {
  MakeCursor(writer);
  CTextEffectObj::PrepareKeyStates(writer, previousVisible);
}

void CEffectTypewriter::RemoveTargetFromDisplay(CSwf* writer) {
  CTextEffectObj::RemoveTargetFromDisplay(writer);
  if (HasCursorFor(writer)) m_cursor->EndExport(writer);
}

CEffectTypewriter::CursorPlace CEffectTypewriter::GetCursorAnchor(int step) const {
  CursorPlace out;
  const std::vector<CSimpleSymbolObj*> letters = GetLettersInOrder();
  double T = FirstStart();
  // Becomes the index of the first letter not yet shown, or stays at the letter count when all
  // are.
  size_t stop = letters.size();
  for (size_t i = 0; i < letters.size(); ++i) {
    if (step < T) {
      stop = i;
      break;
    }
    T += IntervalAfter(letters[i]);
  }
  auto isBreak = [](const CSimpleSymbolObj* l) { return l->IsCarriageReturn() || l->IsLineFeed(); };
  // Where the next letter appears ...
  if (stop < letters.size() && !isBreak(letters[stop])) {
    out.anchor = letters[stop];
    return out;
  }
  // ... or just after the last letter typed on the line.
  for (size_t i = stop; i-- > 0;) {
    if (isBreak(letters[i])) continue;
    out.anchor = letters[i];
    out.trailing = true;
    break;
  }
  return out;
}

CDoublePoint CEffectTypewriter::PlaceCursorBy(const CSimpleSymbolObj& anchor, bool trailing,
                                              const CSimpleSymbolObj& cursor, double anchorScale,
                                              double cursorScale) {
  // The pen position of the anchor: where its glyph's centre is drawn, less
  // the centre's offset from the glyph's origin.
  const auto* a = dynamic_cast<const CCharObj*>(&anchor);
  const auto* c = dynamic_cast<const CCharObj*>(&cursor);
  // With a centre drawn at x = 500, a glyph centre of 256 and a scale of 0.25, the pen stands at
  // 500 - 64 = 436. A trailing cursor then adds the advance: 600 * 0.25 = 150 moves it to 586.
  CDoublePoint pen = anchor.GetPlacementMatrix().GetTranslation() - anchor.GetGlyphBoundsCentre() * anchorScale;
  if (a) pen += a->GetCentreOffset();
  if (trailing && a && a->GetGlyph()) {
    const CLetterGlyph& g = *a->GetGlyph();
    if (g.vertical) {
      // Vertical text moves down the line; a glyph without a positive vertical advance uses its
      // ascent plus descent.
      pen.y += (g.advanceY > 0 ? g.advanceY : g.ascent + g.descent) * anchorScale;
    } else {
      pen.x += g.advanceX * anchorScale;
    }
  }
  // The cursor's glyph drawn from that pen position.
  CDoublePoint at = pen + cursor.GetGlyphBoundsCentre() * cursorScale;
  if (c) at -= c->GetCentreOffset();
  return at;
}

bool CEffectTypewriter::ApplyAtFrame(CSwf* writer, int step, const CMatrix3& matrix, const CColorTransform& cx,
                                     int blend, const CSmartHandle<CFilterList>& filters) {
  CSymbolObj* target = GetTarget();
  if (!target || !writer) return true;
  const std::vector<CSimpleSymbolObj*> letters = GetLettersInOrder();
  // Without letters to step through, the whole target appears at FirstStart.
  if (letters.empty() || !IsTextEffect()) {
    if (step >= FirstStart()) target->ExportFrame(writer, matrix, cx, blend, filters, false, 0);
    return true;
  }
  double T = FirstStart();
  for (CSimpleSymbolObj* letter : letters) {
    if (step < T) break;
    // Advanced before the test below, so that breaks and letters with nothing to draw still take
    // their time.
    T += IntervalAfter(letter);
    if (!letter->HasGlyph() || !letter->HasVisibleContent() || letter->GetPlaceInfo().characterId == -1) continue;
    target->EmitLetterPlacement(*letter, writer, letter->GetPlacementMatrix(), letter->GetColorTransform(), matrix,
                                cx, filters, 0);
  }
  PlaceCursor(writer, step, matrix, cx, filters);
  return true;
}

int CEffectTypewriter::GetCursorDepth(CSwf* writer) const {
  CSymbolObj* target = GetTarget();
  const CPlaceInfo& info = target->GetPlaceInfo();
  if (info.firstDepth <= 0) return 0;
  // After the text's own depths and one for each letter that shows.
  int depth = info.firstDepth + target->GetOwnDepthCount(writer);
  int visible = 0;
  const CDorvoObjList& children = target->GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    auto* child = DYNAMIC_DOWNCAST(CSimpleSymbolObj, children.GetNext(pos));
    if (!child || child == target || !child->IsLetter()) continue;
    if (child->HasVisibleContent()) ++visible;
    const CPlaceInfo& c = child->GetPlaceInfo();
    if (c.firstDepth > 0) depth = std::max(depth, c.firstDepth + child->GetOwnDepthCount(writer));
  }
  // Letters not yet placed hold no depth, so the count of visible ones reserves room for them.
  // With a first depth of 10, one own depth and five visible letters the cursor gets at least 16;
  // a letter already at 20 with one depth pushes it to 21.
  return std::max(depth, info.firstDepth + target->GetOwnDepthCount(writer) + visible);
}

void CEffectTypewriter::PlaceCursor(CSwf* writer, int step, const CMatrix3& matrix, const CColorTransform& cx,
                                    const CSmartHandle<CFilterList>& filters) {
  CSymbolObj* target = GetTarget();
  if (!target || !CanCursorShow()) return;
  // Tries once more when PrepareKeyStates left no usable cursor for this writer, and gives up
  // quietly if that fails.
  if (!HasCursorFor(writer)) MakeCursor(writer);
  if (!HasCursorFor(writer)) return;
  const CursorPlace place = GetCursorAnchor(step);
  // The cursor goes with the effect's last frame (nothing moves it after)
  // and with the text's last frame on its timeline (nothing removes it
  // after: it is no child of the text).
  const bool ending = step >= GetDuration() - 1 || GetStartFrame() + step >= target->GetPresenceEnd() - 1;
  const bool show = place.anchor && !ending && IsCursorVisibleAt(step);
  CPlaceInfo& info = m_cursor->GetPlaceInfo();
  // Chosen only while the cursor has no depth, so that later frames keep the one it was given.
  if (show && info.firstDepth == 0) info.firstDepth = GetCursorDepth(writer);
  if (!show || info.firstDepth <= 0) {
    m_cursor->EndExport(writer);
    return;
  }
  auto* model = DYNAMIC_DOWNCAST(CSimpleSymbolObj, m_cursor->GetParentObj());
  // Converts glyph units to position units: a font size of 32 gives 32 * 20 / 1024 = 0.625. Anchor
  // and cursor each need their own scale, as their font sizes can differ.
  const double anchorScale = target->GetLetterFontSize(place.anchor->GetFontStyleIndex()) * 20.0 / 1024.0;
  const double cursorScale = model ? model->GetLetterFontSize(m_cursor->GetFontStyleIndex()) * 20.0 / 1024.0 : 0;
  CMatrix3 at = m_cursor->GetPlacementMatrix();
  // Only the translation is replaced; the rest of the cursor's own matrix stays.
  at.SetTranslation(PlaceCursorBy(*place.anchor, place.trailing, *m_cursor, anchorScale, cursorScale));
  target->EmitLetterPlacement(*m_cursor, writer, at, m_cursor->GetColorTransform(), matrix, cx, filters, 0);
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
    // Version 1 stored both intervals as whole numbers, version 2 as doubles. Reading the wrong
    // kind would shift every field after them.
    m_characterInterval = v == 1 ? double(i()) : ReadArchived<double>(ar);
    m_flashInterval = v == 1 ? double(i()) : ReadArchived<double>(ar);
    m_lineStartFlashes = i();
    m_lineEndFlashes = i();
    m_cursorCharacter = i();
  }
  // Versions before 2 hold no such flag and get a cursor that shows while typing.
  m_showCursorWhileTyping = v >= 2 ? i() : 1;
}

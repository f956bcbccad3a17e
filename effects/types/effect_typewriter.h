// CEffectTypewriter ("Typewriter"): a text appears letter by letter as if
// typed, pausing at the start and end of each line for the cursor to
// flash. Its duration follows from the text: the letters, the line breaks
// and the timing settings.
#pragma once

#include <vector>

#include "effects/types/text_effect.h"

class CEffectTypewriter : public CTextEffectObj {
  DECLARE_SERIAL(CEffectTypewriter)
 public:
  static constexpr BYTE kSchema = 2;
  CEffectTypewriter();
  explicit CEffectTypewriter(CDorvoObj* owner);
  void Serialize(CArchive& ar) override;

  int GetTypeNameId() const override { return 8128; }
  int GetDisplayNameId() const override { return 7306; }
  bool KeepsTargetVisible() const override { return true; }
  // Computed from the text; at least 1.
  int GetDuration() const override;
  bool ApplyAtFrame(CSwf* writer, int step, const CMatrix3& matrix, const CColorTransform& cx, int blend,
                    const CSmartHandle<CFilterList>& filters) override;
  void GetScriptVariables(EffectVariables& out) override;

  // The letters of the target in text order.
  std::vector<CSimpleSymbolObj*> GetLettersInOrder() const;
  // The frame from which each letter shows.
  std::vector<double> GetLetterStarts() const;
  // Whether the cursor shows at `step` (the cursor's own placement is not
  // written yet).
  bool IsCursorVisibleAt(int step) const;

  double m_characterInterval = 1;
  double m_flashInterval = 4;
  int m_cursorCharacter = 95;
  int m_lineStartFlashes = 1;
  int m_lineEndFlashes = 2;
  int m_showCursorWhileTyping = 1;

 private:
  void InitTypewriter();
  double FirstStart() const { return m_flashInterval + 2.0 * m_lineStartFlashes * m_flashInterval; }
  double IntervalAfter(const CSimpleSymbolObj* letter) const;
};

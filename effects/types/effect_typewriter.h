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
  // Builds the cursor for this output, then the per-letter preparation.
  void PrepareKeyStates(CSwf* writer, bool previousVisible) override;
  // The target, then the cursor leave the display.
  void RemoveTargetFromDisplay(CSwf* writer) override;
  // One depth after the letters for the cursor, when it can show.
  int GetTrailingDepthNeed(CSwf* writer) override;

  // The cursor can show: while typing, or flashing at a line's start or
  // end.
  bool CanCursorShow() const;
  // Where the cursor stands at `step`, in the text's coordinates, and the
  // letter it follows; false when it has no letter to stand by.
  struct CursorPlace {
    CSimpleSymbolObj* anchor = nullptr;
    bool trailing = false;
  };
  CursorPlace GetCursorAnchor(int step) const;
  // The translation of the cursor letter standing by its anchor.
  static CDoublePoint PlaceCursorBy(const CSimpleSymbolObj& anchor, bool trailing, const CSimpleSymbolObj& cursor,
                                    double anchorScale, double cursorScale);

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
  // The cursor of the output being written: a letter of a model text that
  // the writer keeps, so it is used only during the compile it was made
  // in. Never stored.
  void MakeCursor(CSwf* writer);
  // Places the cursor at `step`, or takes it off the display.
  void PlaceCursor(CSwf* writer, int step, const CMatrix3& matrix, const CColorTransform& cx,
                   const CSmartHandle<CFilterList>& filters);
  // The depth after the target's letters.
  int GetCursorDepth(CSwf* writer) const;
  bool HasCursorFor(CSwf* writer) const;
  CSimpleSymbolObj* m_cursor = nullptr;
  // What the writer keeps the cursor in; the cursor is valid only while
  // the writer still holds it.
  const CObject* m_cursorHolder = nullptr;
  const CSwf* m_cursorWriter = nullptr;
};

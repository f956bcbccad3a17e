// Per-letter text effects: the effect animates each letter of a text object
// (its CCharObj children) on the letter's own time axis instead of moving the
// object as a whole.
//
// CTextEffectObj marks an effect as per-letter. CTextEffectWithCascadeObj
// holds the letter table (which letters take part, in which order, and when
// each one starts), the cascade settings that decide those starts, the
// per-frame loop that places every letter, and the default per-letter
// computation from start, middle and end values that the types supply
// through GetLetterKeyValues.
//
// Units: positions in twips relative to the text, angles in degrees (an
// unturned letter has axis angles 0 and 90), scales as factors, alpha on a
// 0..256 scale, the colour amount as a fraction, colours as 0x00BBGGRR.
#pragma once

#include <vector>

#include "effects/effect_base.h"

class CSimpleSymbolObj;

// One letter that takes part in a per-letter effect.
struct LetterRecord {
  // The letter, or the target itself when the effect works on the whole
  // object; not owned.
  CSimpleSymbolObj* letter = nullptr;
  // Frame offset from the effect's first frame at which the letter starts.
  double start = 0;
  // Place in the cascade order (0 first; fractional when ordered by
  // position).
  double order = 0;
};

// The start, middle and end values of one letter at one frame. The base
// values come in; the type fills the keys and says which channels pass
// through their middle value; the blend turns them into the letter's state.
struct LetterKeys {
  CDoublePoint position, angles, scale;
  double alpha = 256;
  double colorAmount = 0;
  unsigned color = 0;
  int index = 0;

  // [0] start, [1] middle, [2] end.
  CDoublePoint positionKey[3], angleKey[3], scaleKey[3];
  bool positionMiddle[2] = {false, false};
  bool angleMiddle[2] = {false, false};
  bool scaleMiddle[2] = {false, false};
  double alphaKey[3] = {256, 256, 256};
  bool alphaMiddle = false;
  double amountKey[3] = {0, 0, 0};
  bool amountMiddle = false;
  unsigned colorKey[3] = {0, 0, 0};
  bool colorMiddle = false;

  double time = 0;
  double span = 0;
  bool fold = false;
};

class CTextEffectObj : public CEffectBase {
  DECLARE_SERIAL(CTextEffectObj)
 public:
  static constexpr BYTE kSchema = 1;

  CTextEffectObj() = default;
  explicit CTextEffectObj(CDorvoObj* owner) : CEffectBase(owner) {}

  // The effect part, then the version byte of the per-letter base.
  void Serialize(CArchive& ar) override;
  // The target is split into letters (a text that is not a script target).
  bool IsTextEffect() const override;
  // An effect that can act on its target (its letters, or the object as a
  // whole) shows a normal timeline bar; else a greyed one (0xBBBBBB, text
  // 0x808080). Answers whether the normal colours apply.
  bool ShowsActiveTimelineBar() const { return IsTextEffect() || IsWholeObject(); }
  // At the first frame: an effect on the whole object starts it from its
  // base placement; a per-letter effect takes the target off the display
  // (its letters stand in for it) and resets its cached transforms.
  void PrepareKeyStates(CSwf* writer, bool previousVisible) override;

  virtual bool IsWholeObject() const { return false; }
  // The "Fwd+Bwd" setting acts only on types that support it.
  virtual bool SupportsForwardBackward() const { return false; }
};

class CTextEffectWithCascadeObj : public CTextEffectObj {
  DECLARE_SERIAL(CTextEffectWithCascadeObj)
 public:
  static constexpr BYTE kSchema = 3;
  // The version of the cascade block inside a type's record.
  static constexpr BYTE kCascadeBlockVersion = 3;

  enum Direction { kForward = 0, kReverse = 1, kOuterToMiddle = 2, kMiddleToOuter = 3 };
  enum Include { kVisibleOnly = 0, kAllChars = 1, kByX = 2, kByY = 3 };
  enum Hold { kAddOrRemove = 0, kFreeze = 1, kContinuous = 2, kRepeating = 3 };
  enum TimingMode { kDelayGiven = 0, kOverlapGiven = 1, kDurationGiven = 2 };

  CTextEffectWithCascadeObj() = default;
  explicit CTextEffectWithCascadeObj(CDorvoObj* owner) : CTextEffectObj(owner) {}

  bool IsTextEffect() const override;
  bool IsWholeObject() const override { return m_wholeObject != 0; }
  bool SupportsForwardBackward() const override { return true; }
  bool AllowsForwardBackwardCascade() const override { return true; }
  // Also visible after the end when the letters are not removed: the whole
  // object, no cascade, or a letter end other than "Remove".
  bool KeepsTargetVisible() const override;
  void PrepareKeyStates(CSwf* writer, bool previousVisible) override;
  // Places every letter of the table at this step (or the whole object).
  bool ApplyAtFrame(CSwf* writer, int step, const CMatrix3& matrix, const CColorTransform& cx, int blend,
                    const CSmartHandle<CFilterList>& filters) override;

  // ---- the letter model ----
  // The offset of a letter's centre from its origin, in its own
  // coordinates; (0, 0) for anything but a letter with a glyph.
  virtual CDoublePoint GetLetterCentreOffset(const CSimpleSymbolObj* letter) const;
  // The letter's centre in the text's coordinates.
  virtual CDoublePoint GetLetterPosition(const CSimpleSymbolObj* letter) const;
  // Builds the table of letters that take part and their starts; answers
  // the number of records.
  virtual int BuildLetterTable(CSimpleSymbolObj* target);
  // The raw time (step minus the letter's start), the letter time after the
  // at-start and at-end rules, and the letter's span, for record `index`.
  virtual CSimpleSymbolObj* GetLetterTiming(double& raw, double& time, double& span, int step, int duration,
                                            int index) const;
  virtual CSimpleSymbolObj* GetLetter(int index) const;
  virtual bool IsRemovedAfterEnd(double raw, double span, int step, int duration) const;
  virtual bool IsHiddenBeforeStart(double raw, double span, int step, int duration) const;
  // The letters with the smallest and largest x among the first `count`
  // records; answers the distance between them.
  virtual double GetLetterExtent(CSimpleSymbolObj*& first, CSimpleSymbolObj*& last, double& smallest,
                                 double& largest, int count) const;
  // The cascade's three quantities for `places` timing places over
  // `duration` frames: they satisfy L = delay + overlap and
  // duration = (places - 1) x delay + L.
  struct CascadeTiming {
    double delay = 0, overlap = 0, letter = 0;
  };
  CascadeTiming GetCascadeTiming(int places, double duration) const;
  virtual double GetCascadeOverlap(int places, double duration) const;
  virtual double GetLetterDuration(int places, double duration) const;
  virtual double GetCascadeDelay(int places, double duration) const;
  virtual double GetLetterStart(double order, int places, double duration) const;
  virtual double GetLetterSpan(double duration, double letterDuration) const;
  virtual bool IsLetterLastFrame(double time, double span, int step, int duration) const;
  virtual bool IsPastLetterEnd(double time, double span, int step, int duration) const;
  virtual bool IsBeforeLetterStart(double time, double span, int step, int duration) const;
  // Called once per frame before the letters.
  virtual void PrepareLetters(CSwf* writer, CSimpleSymbolObj* target, int step, int count, const CMatrix3& matrix,
                              const CColorTransform& cx);
  // The type's start, middle and end values of one letter; here none, so
  // the letter keeps its own state.
  virtual void GetLetterKeyValues(LetterKeys& keys);
  // Blends the keys at the letter time.
  virtual void InterpolateLetterKeys(LetterKeys& keys);
  // Fills the keys from the base values, asks the type for its values and
  // blends them; the results come back through the same arguments.
  virtual void ComputeLetterState(CDoublePoint& position, CDoublePoint& angles, CDoublePoint& scale, double& alpha,
                                  double& colorAmount, unsigned& color, CSimpleSymbolObj* letter, double raw,
                                  double time, double span, bool fold, int step, int index);
  // The default per-letter computation: the matrix through its translation,
  // angles and scale; the colour transform from alpha and the tint.
  virtual void ComputeLetterTransform(CMatrix3& matrix, CColorTransform& cx, CSwf* writer, CSimpleSymbolObj* letter,
                                      double raw, double time, double span, bool fold, int step, int index);

  // The letter time played forward at double speed, then backward.
  static double FoldLetterTime(double time, double span, bool fold);
  // The fraction of a letter's animation at letter time t: (t + 1) / span,
  // 1 when the span is 0 or less.
  static double LetterFraction(double time, double span);

  // ---- the cascade settings ----
  // Written inside a type's own record: the block version, the flags, the
  // letter choice, the direction, the at-start and at-end rules, the timing
  // mode and percentage.
  void StoreCascadeBlock(CArchive& ar) const;
  // `version` 0 reads the block's version byte; callers of older layouts
  // pass the version they stored, without a byte. Version 0 read from the
  // archive leaves the defaults.
  void LoadCascadeBlock(CArchive& ar, int version = 0);

  bool IsCascading() const { return m_cascading != 0; }
  void SetCascading(bool on) { m_cascading = on ? 1 : 0; }
  void SetWholeObject(bool on) { m_wholeObject = on ? 1 : 0; }
  bool IsForwardBackward() const { return m_loop != 0; }
  void SetForwardBackward(bool on) { m_loop = on ? 1 : 0; }
  int GetDirection() const { return m_direction; }
  void SetDirection(int d) { m_direction = d; }
  bool IsInterleaved() const { return m_interleaved != 0; }
  void SetInterleaved(bool on) { m_interleaved = on ? 1 : 0; }
  int GetAtStart() const { return m_atStart; }
  void SetAtStart(int v) { m_atStart = v; }
  int GetAtEnd() const { return m_atEnd; }
  void SetAtEnd(int v) { m_atEnd = v; }
  int GetInclude() const { return m_include; }
  void SetInclude(int v) { m_include = v; }
  int GetTimingMode() const { return m_timingMode; }
  void SetTimingMode(int v) { m_timingMode = v; }
  double GetTimingPercent() const { return m_timingPercent; }
  void SetTimingPercent(double v) { m_timingPercent = v; }

  // "_iswholeobject", "_iscascading", "_isloop", "_cdirection",
  // "_cisinterleaved", "_catstart", "_catend", "_cinclude", the timing
  // mode and percentage, and published for formulas the three quantities
  // in frames, "_cdelay", "_coverlap" and "_cduration", computed for the
  // letters of the target without touching the table of the export.
  void GetScriptVariables(EffectVariables& out) override;
  // A formula of the quantity the timing mode gives sets the percentage.
  void PullPublishedVariables(IEffectScriptScope& scope) override;
  // The number of letters the table of the target would hold (1 for an
  // effect on the whole object or without a target).
  int CountTableLetters(CSimpleSymbolObj* target) const;

  // The table of the last application.
  const std::vector<LetterRecord>& GetLetterTable() const { return m_letters; }
  double GetLetterDurationInUse() const { return m_letterDuration; }
  double GetLetterSpanInUse() const { return m_letterSpan; }

 protected:
  int m_wholeObject = 0;
  int m_cascading = 1;
  int m_direction = kForward;
  int m_interleaved = 0;
  int m_atStart = kFreeze;
  int m_atEnd = kFreeze;
  int m_include = kVisibleOnly;
  int m_timingMode = kOverlapGiven;
  double m_timingPercent = 10;
  int m_loop = 0;

  // The quantities published to formulas (frames); never stored.
  double m_published[3] = {0, 0, 0};
  // Rebuilt at every application; never stored.
  std::vector<LetterRecord> m_letters;
  double m_letterDuration = 0;
  double m_letterSpan = 0;
};

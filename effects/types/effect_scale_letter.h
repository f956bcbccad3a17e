// CEffectScaleLetter ("Transform"): the per-letter effect that takes every
// letter of a text from a start state to an end state, optionally through a
// middle state, in eight geometric channels (offset, spacing, scale and axis
// angle, each in x and y) and three appearance channels (alpha, the tint's
// share of the letter's colour, and the tint colour). The cascade base
// staggers the letters and blends each one over its own time.
//
// Units of the settings: offsets in pixels, spacing, scale, alpha and the
// tint share in percent, angles in degrees, the tint as 0x00BBGGRR.
#pragma once

#include "effects/types/text_effect.h"

class CEffectScaleLetter : public CTextEffectWithCascadeObj {
  DECLARE_SERIAL(CEffectScaleLetter)
 public:
  static constexpr BYTE kSchema = 11;

  // The ten channels of doubles, in their stored order.
  enum Channel {
    kXOffset,
    kYOffset,
    kXSpacing,
    kYSpacing,
    kXScale,
    kYScale,
    kXAngle,
    kYAngle,
    kAlpha,
    kColorAmount,
    kChannelCount
  };
  // Start, middle and end.
  enum Key { kStart, kMiddle, kEnd };

  CEffectScaleLetter();
  explicit CEffectScaleLetter(CDorvoObj* owner);

  void Serialize(CArchive& ar) override;
  int GetTypeNameId() const override { return 8122; }
  int GetDisplayNameId() const override { return 7300; }
  // Still shown after the end: letters that keep animating, or an end
  // state with some alpha and a scale that is not nothing.
  bool KeepsTargetVisible() const override;
  void GetLetterKeyValues(LetterKeys& keys) override;
  // The cascade's, then the 43 keys: "_xoffsetstart" ... "_coloraddstart",
  // the same for "end" and "middle", then "_hasxoffsetmiddle" ...
  // "_hascolormiddle".
  void GetScriptVariables(EffectVariables& out) override;

  double GetValue(Key key, Channel channel) const { return m_values[key][channel]; }
  void SetValue(Key key, Channel channel, double v) { m_values[key][channel] = v; }
  unsigned GetTint(Key key) const { return m_tint[key]; }
  void SetTint(Key key, unsigned color) { m_tint[key] = color & 0xFFFFFF; }
  // The middle flag of a channel; the tint's flag is that of kColorAmount.
  bool UsesMiddle(Channel channel) const { return m_hasMiddle[channel] != 0; }
  void SetUsesMiddle(Channel channel, bool on) { m_hasMiddle[channel] = on ? 1 : 0; }

  static double NeutralValue(Channel channel);

  // The page's X=Y links of the spacing, scale and angle rows: checked
  // while the two rows agree (start, middle box, middle, end and their
  // formulas) unless the user turned the link off while the effect is
  // edited (not stored); while checked the Y row is the X row.
  //
  // Before them, the column boxes "Start", "Middle" and "End". A column is
  // on while any of its cells makes a change (a start or end value other
  // than its neutral one, a colour other than black, a formula; any middle
  // box checked) or the user turned it on while the effect is edited (not
  // stored). Turned off, its cells make none: the start or end values go
  // back to neutral (formulas stay, and keep the column on), every middle
  // box is cleared.
  std::vector<PageChoice> GetPageChoices() const override;
  bool SetPageChoice(const CString& name, int value) override;
  void CopyUnstoredPageChoices(const CEffectBase& from) override;
  bool IsColumnOn(Key column) const;
  // A row whose value is one throughout the effect: the page shows only
  // its middle cell, and the start and end take the middle.
  virtual bool IsSingleValuedRow(Channel) const { return false; }
  // A column's cells take input only while it is on; the middle boxes show
  // while the middle column is on, each middle cell while its box is also
  // checked; a colour follows its tint.
  void SetPageRowStates(EffectSettingsPage& page) const override;
  // A row without a middle of its own keeps the mean of its ends there; a
  // single-valued row's ends (and their formulas) become its middle.
  void ApplyPageRules() override;

 protected:
  // The rows a link joins: each pair of variables, the X row's first
  // (the keys' start, middle box, middle and end; types built on this one
  // add the rows of their own page).
  virtual std::vector<std::pair<CString, CString>> LinkedRows(Channel x, Channel y) const;

 public:

 protected:
  // The settings block (keys, middles, cascade) without the schema byte;
  // types built on this one write it inside their own record. Loading takes
  // the version that the block's record gave; 11 and above read the current
  // layout.
  void StoreTransformBlock(CArchive& ar) const;
  void LoadTransformBlock(CArchive& ar, int version);
  // The middle value in use: the middle setting, or the mean of the ends.
  double MiddleValue(Channel channel) const;
  unsigned MiddleTint() const;
  void SetKeyNeutral(Key key);

  double m_values[3][kChannelCount] = {};
  unsigned m_tint[3] = {0, 0, 0};
  int m_hasMiddle[kChannelCount] = {};

 private:
  void InitScaleLetter();
  bool m_unlinked[3] = {};
  bool m_columnKept[3] = {};
  void LoadOldRecord(CArchive& ar, int version);
};

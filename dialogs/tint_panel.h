// CColorXformPage: the docked Tint panel. It edits the colour transform and
// the blend mode of the selected placed objects: an alpha choice
// ("Unchanged", "Transparent", "Custom", "Advanced"), a colour choice
// ("Unchanged", "Black", "White", "Custom" with a tint colour, "Advanced"
// with the six colour terms) and the blend list (SWF 8 and above). Each
// edit is one undo step; a run of clicks on one spin button is one step.
// While the movie's frame is previewed the panel shows and edits the
// values at the current frame: at a key the values show in the key-frame
// colour, between keys they cannot be changed.
#pragma once

#include "dialogs/tint_values.h"
#include "properties/key_signs.h"
#include "properties/movie_panel.h"

class CColorMenuButton;
class wxChoice;
class wxSpinButton;
class wxStaticText;
class wxTextCtrl;

class CColorXformPage : public CMoviePanel {
  DECLARE_DYNAMIC_INLINE(CColorXformPage, CMoviePanel, "CColorXformPage")

 public:
  static constexpr UINT kTemplateId = 5081;
  // The View menu's command that shows the panel.
  static constexpr UINT kShowCommand = 34079;
  static constexpr int kIdAlphaMode = 1073, kIdColourMode = 1334, kIdBlend = 1212, kIdTint = 1333;
  // The value edits and their spins, in tint_panel::Spin order.
  static constexpr int kEditIds[tint_panel::kSpinCount] = {1078, 2429, 1896, 1219, 1071, 2428, 1895, 1218};
  static constexpr int kSpinIds[tint_panel::kSpinCount] = {3139, 3140, 3141, 3142, 3143, 3144, 3145, 3146};

  void OnCreatePanel() override;
  void RefreshPanel() override;
  bool CanArrange() override { return false; }
  const TintValues& GetValues() const { return m_values; }
  const CKeySigns& GetKeySigns() const { return m_keySigns; }
  // A click on spin `spin` by `delta`.
  void OnSpin(int spin, int delta);

 private:
  std::vector<CSymbolObj*> Objects();
  void LoadControls();
  // Reads the edits; false (after saying so) when one holds no integer.
  bool ReadEdits();
  void ApplyChanges(bool recordUndo);

  TintValues m_values;
  int m_lastSpin = -1;
  wxChoice* m_alphaMode = nullptr;
  wxChoice* m_colourMode = nullptr;
  wxChoice* m_blend = nullptr;
  wxStaticText* m_blendLabel = nullptr;
  CColorMenuButton* m_tint = nullptr;
  wxTextCtrl* m_edits[tint_panel::kSpinCount] = {};
  wxSpinButton* m_spins[tint_panel::kSpinCount] = {};
  // Per row (alpha, red, green, blue): the label, "%" and "+".
  wxStaticText* m_rowLabels[4][3] = {};
  // Shown while the frame is previewed: the selection is at a key, or
  // between keys.
  CKeySigns m_keySigns;
};

// The "Editing" page of the preferences: how clicks and drags select, what a
// double-click on a movie clip does, whether closing a clip resets it, how
// drawing tools behave after use, web-safe colours, the change log, the size
// limit of the undo buffer and the authoring options of components. Each
// option is a profile value that its user reads; the page writes them on OK
// or Apply.
#pragma once

#include "shell/framework/property_page.h"

// The undo buffer limit in bytes ("Options"/"MaxUndoRedoBufferSize", held
// in megabytes; 0 means no limit).
int GetMaxUndoRedoBufferSize();
// Stores the limit; writes nothing when it is already the limit. Sizes are
// kept within 0 to kMaxUndoBufferMegabytes so that the byte count fits.
void SetMaxUndoRedoBufferSize(int megabytes);
inline constexpr int kMaxUndoBufferMegabytes = 2047;

class CSpritePrefsPage : public CXPropertyPage {
  DECLARE_DYNCREATE(CSpritePrefsPage)

 public:
  static constexpr UINT kTemplateId = 5218;
  // Radio pairs: the first of each pair is value 0.
  static constexpr int kIdClickInside = 1641, kIdClickBounds = 1640;
  static constexpr int kIdDragOverlap = 1643, kIdDragWithin = 1642;
  static constexpr int kIdEditInPlace = 2907, kIdOpenClip = 2908;
  static constexpr int kIdToolsStay = 1514, kIdToolsRevert = 1515;
  static constexpr int kIdResetOnClose = 2468;
  static constexpr int kIdWebSafe = 3211;
  static constexpr int kIdChangeLog = 1131;
  static constexpr int kIdUndoSize = 2174;
  static constexpr int kIdAuthoring = 1639;
  // Automatic saves every so many minutes: kept and edited only (the
  // program saves on no timer), so the three controls stay hidden.
  static constexpr int kIdAutoSave = 1176, kIdAutoSaveMinutes = 1177, kIdAutoSaveSpin = 1178;
  static constexpr int kMinAutoSaveMinutes = 1, kMaxAutoSaveMinutes = 999;

  CSpritePrefsPage();
  UINT GetTemplateId() const override { return kTemplateId; }
  void CreateControls() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnApply() override;
  void SaveOptions();

  int m_nSelectByBounds = 0;
  int m_nCompletelyWithin = 0;
  int m_nOpenOnDoubleClick = 0;
  bool m_bResetOnClose = true;
  int m_nToolsMode = 0;
  bool m_bWebSafe = false;
  bool m_bChangeLog = false;
  int m_nUndoMegabytes = 0;
  bool m_bAuthoring = false;
  bool m_bAutoSave = false;
  int m_nAutoSaveMinutes = 0;

 private:
  void OnControl(int id);
  void OnAutoSaveSpin(int step);
};

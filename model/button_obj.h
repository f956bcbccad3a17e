// CButtonObj: an interactive button, a symbol whose children are its states
// (up, over, down, hit). Over, down and hit may be automatic: the button
// then keeps no child for them and they repeat the up state on export.
#pragma once

#include "model/symbol_obj.h"

class CCharacterMap;
class CDefineButton;
struct SSwfImportOptions;

class CButtonObj : public CSymbolObj {
  DECLARE_SERIAL(CButtonObj)
 public:
  static constexpr BYTE kSchema = 9;

  CButtonObj();
  explicit CButtonObj(CDorvoObj* owner);
  ~CButtonObj() override;

  void Serialize(CArchive& ar) override;

  // ================= overrides =================
  void ResetContents(bool resetScriptObjects) override;
  bool IsButtonObj() const override { return true; }
  bool AcceptsEventCategory4() const override;
  bool AcceptsEventCategory5() const override;
  bool GetScriptProperty(const CString& name, CQJValue& out) override;
  bool SetScriptProperty(const CString& name, const CQJValue& value) override;
  CString GetTypeDisplayName() const override;
  CString GetTypeKeyword() const override { return CString(u"button"); }
  int GetIconId() const override { return 535; }
  int GetImageIndex() const override { return 9; }
  void ComputeBounds(CDoubleRect& out, CSwf* writer, bool variant, int frame) override;
  bool HasVisibleContent() const override { return true; }
  bool IsNotTarget() const override { return false; }
  bool GetTargetDefault(CSwf* writer, bool needName) override;
  CSymbolObj* ConvertToButton(bool, bool) override { return this; }
  int GetContextMenuId() const override { return 9026; }
  CString GetButtonStateName(int kind) const override;
  bool UsesBoundsForHitRectangle() override;
  bool NeedsBoundsHitArea() override { return true; }
  bool WriteDefinition(CSwf* writer, bool force, int frame) override;

  // ================= states =================
  CSymbolObj* FindStateChild(int kind) const;
  CSymbolObj* GetUpState() const { return FindStateChild(kUpState); }
  CSymbolObj* GetOverState() const { return FindStateChild(kOverState); }
  CSymbolObj* GetDownState() const { return FindStateChild(kDownState); }
  CSymbolObj* GetHitState() const { return FindStateChild(kHitState); }
  bool IsAutoOverState() const { return m_autoOver != 0; }
  bool IsAutoDownState() const { return m_autoDown != 0; }
  bool IsAutoHitState() const { return m_autoHit != 0; }
  bool IsUseBoundingBox() const { return m_useBoundingBox != 0; }
  bool IsShowAllStates() const { return m_showAllStates != 0; }
  void SetUseBoundingBox(bool on) { m_useBoundingBox = on ? 1 : 0; }
  void SetShowAllStates(bool on) { m_showAllStates = on ? 1 : 0; }
  // Each answers the flag; turning a flag off makes the state child, on
  // removes it.
  bool SetAutoOverState(bool on);
  bool SetAutoDownState(bool on);
  bool SetAutoHitState(bool on);
  CSymbolObj* CreateOverState() { return CreateStateFromUp(kOverState); }
  CSymbolObj* CreateDownState() { return CreateStateFromUp(kDownState); }
  CSymbolObj* CreateHitState();
  CSymbolObj* CreateHitRectangle(const CDoubleRect& rect);
  void CreateDefaultStates();
  void UpdateUpStateName();
  // Builds every state from an imported DefineButton or DefineButton2 (the
  // button has no states yet); false without a tag or a map.
  bool ImportFromSwf(const CDefineButton* tag, CCharacterMap* map, const SSwfImportOptions& options);

 protected:
  void OnOldShowAllStates() override { m_showAllStates = 1; }

 private:
  void ResetButton();
  bool WriteStageDefinition(CSwf* writer, int frame);
  bool SetAutoState(int kind, int& flag, bool on);
  CSymbolObj* CreateStateFromUp(int kind);
  CString StateChildName(int kind) const;

  int m_autoOver = 1;
  int m_autoDown = 1;
  int m_autoHit = 1;
  int m_useBoundingBox = 0;
  int m_showAllStates = 0;
};

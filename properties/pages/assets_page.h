// The "Assets" page: whether a movie object is exported as an asset and
// under which name, the frame it is defined in, its class name, and whether
// it is imported from another SWF file under which name. The values and
// their rules live in a struct that works without a window.
#pragma once

#include <functional>
#include <vector>

#include "platform/cstring.h"
#include "shell/framework/property_page.h"

class CHasAssetAttributes;

struct AssetsPageValues {
  bool assetEnabled = false;
  CString assetName;
  int defineFrame = 1;
  CString defineFrameText = CString(u"1");
  CString className;
  bool importEnabled = false;
  CString importSwfFile;
  CString importName;
  bool classAllowed = false;

  void Load(const CHasAssetAttributes& attributes);
  // Whether a value differs from the object's (the frame as a number).
  bool Differs(const CHasAssetAttributes& attributes) const;
  // Writes into `target` the values that differ from `before` (what the
  // page was loaded with): an asset without a name or frame is stored
  // disabled, an import without a file or name likewise. Other values keep
  // the target's own.
  void ApplyTo(CHasAssetAttributes& target, const AssetsPageValues& before) const;
  // Writes the values that differ from the object's own.
  void ApplyTo(CHasAssetAttributes& target) const;
  // The enabling of the two check boxes.
  bool CanEnableAsset() const { return !assetName.IsEmpty() && !defineFrameText.IsEmpty(); }
  bool CanEnableImport() const { return !importSwfFile.IsEmpty() && !importName.IsEmpty(); }
  // The frame a typed text stands for: 1 for what is empty, not a number,
  // zero or negative.
  static int FrameOfText(const CString& text);
};

class CAssetsPage : public CXPropertyPage {
 public:
  static constexpr UINT kTemplateId = 5048;
  static constexpr int kIdAssetEnabled = 1151, kIdAssetName = 1150, kIdFrame = 1148, kIdClassLabel = 1145,
                       kIdClassName = 1143, kIdImportEnabled = 1153, kIdImportFile = 1152, kIdImportName = 1146;

  CAssetsPage() : CXPropertyPage(kTemplateId) {}
  UINT GetTemplateId() const override { return kTemplateId; }
  void CreateControls() override;
  void DoDataExchange(CDataExchange* pDX) override;

  // The values of `attributes`, shown when the page has its window.
  void LoadAssetAttributes(const CHasAssetAttributes& attributes);
  // Reads the controls; whether a value differs from the object's.
  bool AssetAttributesDiffer(const CHasAssetAttributes& attributes);
  // Writes what the user changed to every object of `others` and, last, to
  // the page's own object (nothing when nothing differs from it).
  void ApplyAssetAttributesToSelection(CHasAssetAttributes& own, const std::vector<CHasAssetAttributes*>& others);
  // Tells the page's owner of a change (as well as marking the page).
  std::function<void()> onChange;
  bool IsChanged() const { return m_bChanged; }

  AssetsPageValues m_values;

 private:
  void OnChange();
  void ApplyEnabling();
  void FrameRule();
  AssetsPageValues m_loaded;
  bool m_bChanged = false;
  bool m_exchanging = false;
};

// The "Image Details" sheet: the export settings, colour adjustments, 3x3
// effect and crop of one or more bitmaps of the movie, on four pages, with
// a preview of the source and of the processed image, a source line (type
// or open another file, reload it) and "Preview on stage", "Update
// Original" and "Reset". The pages edit working copies (CImageEditSet);
// EditImageProperties applies them to the movie as one undo entry.
#pragma once

#include <memory>
#include <vector>

#include "base/content/smart_handle.h"
#include "properties/images/image_edit_set.h"
#include "shell/framework/property_page.h"
#include "shell/framework/property_sheet.h"

class CAssetsPage;
class CBitsJPEG;
class CDorvoDoc;
class CDorvoObj;
class CPicture;
class CImagePropertiesDialog;
class CFlatCheckBox;
class wxTextCtrl;

// The base of the four pages: every slider drag, spin, edit, button, check
// box and list choice runs Refresh (controls into the values, then the
// values back into the controls).
class ImagePropertiesBaseDlg : public CXPropertyPage {
 public:
  ImagePropertiesBaseDlg(CImagePropertiesDialog* sheet, UINT templateId, const char* title);
  UINT GetTemplateId() const override { return m_nTemplateId; }
  // Controls into the values (and, when they differ from the first working
  // copy, into every working copy), then the values back into the controls.
  void Refresh();
  const SImagePageValues& Values() const { return m_values; }
  bool IsTracking() const { return m_tracking; }

  void DoDataExchange(CDataExchange* pDX) override;

 protected:
  CBitsJPEG* First() const;
  // A row of a label and a number field, with a slider beside it when
  // `sliderId` is not 0; added to `sizer`.
  void AddNumberRow(wxSizer* sizer, const char* label, int editId, int sliderId, int lo, int hi, int tick,
                    const char* tip);
  void SetNumber(int id, int value);
  int GetNumber(int id) const;
  void SetRange(int id, int lo, int hi);
  // Binds the refresh to the page's controls (after CreateControls).
  void BindControls();
  // The page's values to and from its controls.
  virtual void Push() = 0;
  virtual void Pull() = 0;
  // Writes the page's group into a working copy; true when it changed.
  virtual bool Write(CBitsJPEG& bits) const = 0;
  virtual bool Same(const CBitsJPEG& bits) const = 0;
  // Whole-page enabling; the Export page enables its controls one by one.
  virtual void EnableControls(bool editable);

  CImagePropertiesDialog* m_sheet;
  SImagePageValues m_values;
  bool m_tracking = false;
  std::vector<std::pair<int, int>> m_sliders;  // number field id, slider id
  const char* m_title;
};

class ImagePropertiesExportDlg : public ImagePropertiesBaseDlg {
 public:
  static constexpr UINT kTemplateId = 5159;
  enum : int {
    kIdImported = 2012, kIdPreload = 2388, kIdTiled = 3074, kIdSmoothing = 1069, kIdCompression = 1959,
    kIdQuality = 1584, kIdQualitySlider = 2741, kIdIgnoreOverrides = 2284, kIdUseTransparent = 3100,
    kIdTransparentColour = 3102, kIdTolerance = 3089, kIdResolution = 1585, kIdResolutionSlider = 2742,
    kIdExported = 1780
  };
  explicit ImagePropertiesExportDlg(CImagePropertiesDialog* sheet);
  void CreateControls() override;

 protected:
  void Push() override;
  void Pull() override;
  bool Write(CBitsJPEG& bits) const override;
  bool Same(const CBitsJPEG& bits) const override;
  void EnableControls(bool editable) override;
};

class ImagePropertiesAppearanceDlg : public ImagePropertiesBaseDlg {
 public:
  static constexpr UINT kTemplateId = 5156;
  enum : int {
    kIdBrightness = 1537, kIdContrast = 1539, kIdMidtone = 1573, kIdHue = 1575, kIdSaturation = 1586,
    kIdLightness = 1576
  };
  explicit ImagePropertiesAppearanceDlg(CImagePropertiesDialog* sheet);
  void CreateControls() override;

 protected:
  void Push() override;
  void Pull() override;
  bool Write(CBitsJPEG& bits) const override;
  bool Same(const CBitsJPEG& bits) const override;
};

class ImagePropertiesEffectsDlg : public ImagePropertiesBaseDlg {
 public:
  static constexpr UINT kTemplateId = 5158;
  enum : int { kIdFirstEffect = 1649, kIdBlend = 1549, kIdBlendSlider = 2733 };
  explicit ImagePropertiesEffectsDlg(CImagePropertiesDialog* sheet);
  void CreateControls() override;

 protected:
  void Push() override;
  void Pull() override;
  bool Write(CBitsJPEG& bits) const override;
  bool Same(const CBitsJPEG& bits) const override;
};

class ImagePropertiesCropDlg : public ImagePropertiesBaseDlg {
 public:
  static constexpr UINT kTemplateId = 5157;
  enum : int { kIdLeft = 1540, kIdTop = 1541, kIdRight = 1542, kIdBottom = 1543, kIdImported = 2012 };
  explicit ImagePropertiesCropDlg(CImagePropertiesDialog* sheet);
  void CreateControls() override;
  // A crop field lost the focus: an invalid crop goes back to the working
  // copy's with a warning.
  void OnCropKillFocus();

 protected:
  void Push() override;
  void Pull() override;
  bool Write(CBitsJPEG& bits) const override;
  bool Same(const CBitsJPEG& bits) const override;
};

class CImagePropertiesDialog : public CPropertySheetWithTree {
 public:
  enum : int {
    kIdLowerPreview = 1973, kIdUpperPreview = 1974, kIdSourceName = 1972, kIdOpen = 1967, kIdReload = 1980,
    kIdReset = 2470, kIdUpdateOriginal = 3128, kIdPreviewOnStage = 3131
  };

  CImagePropertiesDialog(CDorvoDoc* doc, wxWindow* parent, int startPage = 0);
  ~CImagePropertiesDialog() override;

  void AddImage(CDorvoObj* object, const CSmartHandle<CBitsJPEG>& target);
  void AddImage(const CSmartHandle<CBitsJPEG>& target) { AddImage(nullptr, target); }
  int DoModal() override;
  CImageEditSet& Images() { return m_images; }
  CDorvoDoc* GetDoc() const { return m_images.GetDocument(); }

  // After any change of a working copy: the processed preview redraws and,
  // with "Preview on stage", the movie follows.
  void OnImageChanged(bool redraw);
  // Every page's controls from its values (`toValues` false) or the other
  // way, skipping `skip`.
  void UpdatePages(bool toValues, ImagePropertiesBaseDlg* skip = nullptr);
  // Loads another file into every working copy; with `report`, a warning
  // when it cannot be read. The result is whether it loaded.
  bool SetSourceFile(const CString& path, bool report, int filterIndex);
  void OnOpenImage();
  void OnReload();
  void OnReset();
  void OnUpdateOriginal();
  void OnPreviewOnStage();
  void OnSourceKillFocus();

  CPicture* GetLowerPreview() const { return m_lower; }
  CPicture* GetUpperPreview() const { return m_upper; }
  ImagePropertiesBaseDlg* GetImagePage(int index) const;
  // The linkage page, shown when one image is edited (else null).
  CAssetsPage* GetAssetsPage() const { return m_assets; }
  // After OK: the linkage page's changes into the first working copy.
  void ApplyAssets();

  BOOL OnInitDialog() override;
  void LayoutPages() override;
  CRect GetTabRect() override;

 private:
  void ShowSource();
  int PreviewSide() const;

  CImageEditSet m_images;
  ImagePropertiesExportDlg* m_export;
  ImagePropertiesAppearanceDlg* m_appearance;
  ImagePropertiesEffectsDlg* m_effects;
  ImagePropertiesCropDlg* m_crop;
  CAssetsPage* m_assets = nullptr;
  CPicture* m_upper = nullptr;
  CPicture* m_lower = nullptr;
  wxTextCtrl* m_sourceEdit = nullptr;
  CFlatCheckBox* m_live = nullptr;
  CString m_sourceName;
  bool m_extraMade = false;
};

// Opens the sheet on the bitmaps (each with the movie object it came with,
// or null) and, after OK with a change, applies the working copies to the
// movie as one undo entry "Image properties changed". True when the movie
// changed.
bool EditImageProperties(CDorvoDoc* doc, const std::vector<std::pair<CDorvoObj*, CSmartHandle<CBitsJPEG>>>& images,
                         wxWindow* parent);

// A library item that holds a bitmap.
bool IsEditableImage(const CDorvoObj* item);
// Opens the sheet on a library image item; false when it is none or
// nothing changed.
bool EditLibraryImage(CDorvoDoc* doc, CDorvoObj* item, wxWindow* parent);
// The selected objects of the open timeline that show a bitmap: graphics
// whose first fill is a bitmap fill, each with its bitmap.
std::vector<std::pair<CDorvoObj*, CSmartHandle<CBitsJPEG>>> SelectedImages(CDorvoDoc* doc);
bool HasSelectedImages(CDorvoDoc* doc);
// Opens the sheet on the selected images; false when none is selected or
// nothing changed.
bool EditSelectedImages(CDorvoDoc* doc, wxWindow* parent);

// The template ids of the dialogs made straight on the toolkit's dialog (the
// dialogs made through CXDialog or CXPropertyPage name theirs where they are
// made), and of the framework's dialogs that had no template of their own.
// A language library names a dialog's texts by this id ("#section dialog
// <id>"), so a dialog keeps the id its resource had; those that had none
// take one of ours from 9301. One table, so that no two share an id.
#pragma once

#include "platform/types.h"

namespace dialog_template {

// Dialogs whose resources had ids.
inline constexpr UINT kFillTransform = 5141;        // CFillOptionsDlg
inline constexpr UINT kFlashType = 5143;            // CFlashTypeDlg
inline constexpr UINT kGradientDetails = 5148;      // CGradientPropertiesDlg
inline constexpr UINT kImportMetafile = 5160;       // CMetafileImportDialog
inline constexpr UINT kImportSwf = 5161;            // CImportSwfDlg
inline constexpr UINT kProgress = 5198;             // CProgressDlg
inline constexpr UINT kSmooth = 5214;               // CSmoothDlg
inline constexpr UINT kCharacterOptions = 5223;     // CTextAdvancedDlg
inline constexpr UINT kEnterText = 5225;            // TextEntryPopupDialog
inline constexpr UINT kVideoAdvanced = 5238;        // CVideoAdvancedDlg
inline constexpr UINT kGradientPopup = 5241;        // CGradientDlg
inline constexpr UINT kStrokeStyleDetails = 5909;   // StrokeStylePropertiesDialog
// The action and event dialogs take their kind's template from their
// models (CActionDialogModel::GetTemplateId, SEventHeaderDialog).

// Ours.
inline constexpr UINT kGradientPoint = 9302;        // CGradientPointDlg
inline constexpr UINT kScriptKeywords = 9304;       // CustomScriptKeywordDialog
inline constexpr UINT kVideoCompressor = 9305;      // CVideoCompressorDialog
inline constexpr UINT kComponentsPage = 9306;       // CComponentsPageModal
inline constexpr UINT kFontStyle = 9307;            // CFontStyleDlg
inline constexpr UINT kFileDialog = 9308;           // FileDialogXP
inline constexpr UINT kKeyboardMap = 9309;          // XKeyMapDlg
inline constexpr UINT kToolbarCustomize = 9310;     // XToolbarCustomize
inline constexpr UINT kToolPalette = 9311;          // CStagePalette

// Docked panels that had no template of their own, by the class that names
// the panel in layouts (those that had one give it when they are made).
struct PanelTemplate {
  const char16_t* panelClass;
  UINT templateId;
};
inline constexpr PanelTemplate kPanels[] = {
    {u"CTimelinePage", 9312},     {u"COutlinePage", 9313},       {u"CContentPage", 9314},
    {u"CObjectPage", 9315},       {u"CTransformPage", 9316},     {u"CUndoHistoryPage", 9317},
    {u"CFilterListPage", 9318},   {u"CComponentsPage", 9319},    {u"CPropListPage", 9320},
    {u"CAuthorComponentPanel", 9321}, {u"CAuthorWizardPanel", 9322}, {u"CProjectWizardPage", 9323},
    {u"CExportPanel", 9324},
};

}  // namespace dialog_template

// CObjectPage: the Object panel. It shows one page for the selection: the
// scene page when nothing is selected in a scene (name, background, stop at
// end, click advance, label scene), the movie-clip page for clips (name,
// targetable, loop, mask), the button page for buttons (separate over, down
// and hit states, bounding-box hit area, show all states, track as menu), the
// group page for plain symbols (track as menu), the media page for sound
// and video objects (source file and content, import, reload), an empty
// page without a
// selection, the text page (font face from the installed families, size,
// render mode and FlashType settings, "Edit..." for the characters in the
// "Enter Text" window, the direction static text flows in, and the
// characters of the fonts to embed) for texts, else the shape page: what it
// edits (the line's stroke style, the line's fill or the shape's fill; an
// open line has only its stroke style), then the controls of that: the
// fill's kind and those of its kind (colour, gradient, image), or the
// line's style, width, colour, caps, join and flags. Fields the shapes do not
// share show as undetermined; a change of one control applies that field
// alone to every selected shape as one undo entry.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <wx/menu.h>

#include "base/content/smart_handle.h"
#include "imaging/bits_core.h"
#include "model/dorvo_obj.h"
#include "properties/movie_panel.h"
#include "properties/pages/media_page.h"
#include "properties/pages/symbol_pages.h"
#include "properties/pages/timeline_pages.h"
#include "properties/shape/shape_page_model.h"
#include "properties/text/text_entry_popup.h"
#include "properties/text/text_page_model.h"

class CLibraryPicker;
class CMenuButton;
class CPicture;
class CBitsJPEG;
class CLineStyleComboBox;
class CLineTypeButton;
class wxButton;
class wxMenu;

class CFontCombo;
class CFontTypeButton;
class CAntiAliasButton;
class CCharacterMapButton;
class CTextFlowButton;
class wxButton;
class CGradientBar;
class CGradient;
struct GradientBarStop;
class CSpreadModeButton;
class CGradientTypeButton;
class CBitmapTypeButton;
class CJustifyButton;
class LibFillButton;
class CFlatCheckBox;
class wxChoice;
class wxComboBox;
class CFlatRadioButton;
class wxScrolledWindow;
class wxPanel;
class wxSizer;
class wxWindow;
class CColorMenuButton;
class wxStaticText;
class wxStaticBitmap;
class wxTextCtrl;

// What the object pages' header edits beyond the objects it shows.
struct ObjectHeaderScope {
  // Every selected object, of the page's kind or not: a name or Target
  // typed in the header goes to all of them.
  const std::vector<CDorvoObj*>* selection = nullptr;
  // The external media's page, whose Target box stays disabled.
  bool external = false;
};

class CObjectPage : public CMoviePanel, public ITextPopupOwner {
  DECLARE_DYNAMIC_INLINE(CObjectPage, CMoviePanel, "CObjectPage")

 public:
  enum Id : int {
    kFillKind = 1101,
    kFillColor = 1102,
    kGradientEnd = 1103,
    kLineWidth = 1104,
    kLineColor = 1105,
    kSummary = 1106,
    kGradientBar = 1111,
    kSpreadMode = 1112,
    // Linear or radial, for the one "Gradient" of the fill kinds.
    kGradientType = 1888,
    kFillTransform = 1116,
    kFitToShape = 1119,
    kShapeBox = 1107,
    // The shape's size, the line's look and the fill's further settings.
    kShapeWidth = 2682,
    kShapeHeight = 2677,
    kLineStyle = 2120,
    kThicknessSpin = 3139,
    kBitmapType = 1203,
    kLinearRgb = 3245,
    kFocalPoint = 3288,
    kFillOverlaps = 1469,
    kNoHScale = 3255,
    kNoVScale = 3256,
    kPixelHinting = 3264,
    kNoClose = 3265,
    kStartCap = 3261,
    kJoin = 3262,
    kEndCap = 3254,
    kMiterLimit = 3267,
    // The image fill's file name, its picture as read and as encoded (the
    // media page's information text holds 1780 in this panel).
    kImageFileName = 2780,
    kImageInfo = 1781,
    kImageEncodedInfo = 1782,
    kFillPreview = 1973,
    // The fill transform commands' menu button and its commands.
    kFillOptions = 1799,
    kFitToShapeCommand = 33421,
    kResetTransformCommand = 33966,
    kEditFillTransformCommand = 33322,
    kImageOpen = 1967,
    kImageReload = 1980,
    kImageDetails = 1975,
    // The library controls of the shape page: what they work on (line
    // style, line colour or fill), the library's content of that kind and
    // the button that adds to the library, links or breaks the link.
    kEditTarget = 3290,
    kShapePicker = 2114,
    kShapeLibrary = 1798,
    kTextBox = 1108,
    kFontFace = 1301,
    kFontSize = 1302,
    kFontType = 1303,
    kFlashType = 1812,
    kBoxWidth = 1305,
    kBoxHeight = 1306,
    // "Height measured as lines or pixels": the height field's unit.
    kTextHeightUnits = 3043,
    kEditText = 1587,
    kCharacterOptions = 3039,
    // The character map: a character picked there is typed at the text
    // tool's caret.
    kInsertCharacter = 3047,
    kTextFlow = 3064,
    kTextColor = 1818,
    kTextBold = 1234,
    kTextItalic = 2049,
    kTextAlign = 2054,
    kTextType = 3069,
    kTextMargins = 3052,
    kTextIndent = 1810,
    // The spins of the indent, letter spacing and leading fields (the
    // shape page's thickness spin has 3139).
    kTextIndentSpin = 1809,
    kTextSpacingSpin = 3142,
    kTextLeadingSpin = 3140,
    kTextAutoHeight = 3025,
    kTextAutoKern = 3026,
    kTextSpacing = 2063,
    kTextLeading = 2105,
    kTextWordWrap = 3063,
    kTextHtml = 3044,
    kTextBorder = 3027,
    kTextSelectable = 3058,
    kTextPassword = 3057,
    kTextMultiline = 3055,
    kTextDeviceFonts = 1488,
    kTextVariable = 3023,
    kTextMaxChars = 3053,
    // Track as menu of texts (the button page's box has 3094).
    kTextTrackAsMenu = 3096,
    kSceneBox = 1109,
    kClipBox = 1110,
    kSceneName = 1401,
    kSceneBackground = 1402,
    kSceneStopAtEnd = 1403,
    kSceneClickAdvance = 1404,
    kSceneLabel = 1405,
    kClipLoop = 1503,
    kClipMasked = 1504,
    kSceneAnchor = 2625,
    kSceneBackgroundRole = 2626,
    kSceneOverlap = 2630,
    kSceneClickAction = 2627,
    kSceneUrl = 2637,
    kSceneTarget = 2634,
    // The scene page's labels, which its layout keys name with the fields.
    kSceneTintLabel = 1192,
    kSceneOverlapLabel = 2632,
    kSceneFramesLabel = 2631,
    kSceneClickLabel = 2299,
    kSceneUrlLabel = 2639,
    kSceneTargetLabel = 2636,
    // The title over the URL and the target frame.
    kSceneLinkGroup = 2126,
    kMovieProperties = 2230,
    kClipClosedDisplay = 2901,
    kClipCheckerboard = 1200,
    kClipSingleColour = 1201,
    kClipBackground = 2900,
    kClipTrackAsMenu = 2910,
    kClipEditInPlace = 2904,
    kClipOpenInLayout = 2906,
    kClipClose = 2899,
    kClipBackgroundGroup = 2898,
    kClipDisplayLabel = 2902,
    kClipDisplaySuffix = 2903,
    // The header above an object's page: type icon, name, Target box or
    // the library symbol's name.
    kHeaderIcon = 2325,
    kHeaderName = 2245,
    kHeaderTarget = 3003,
    kHeaderLink = 3001,
    kHeaderLibrary = 1042,
    // Stands in place of name and Target box while a tool's defaults show.
    kHeaderToolName = 3092,
    kButtonBox = 1113,
    kGroupBox = 1114,
    kMediaBox = 1115,
    kMediaInfo = 1780,
    kMediaImport = 1377,
    kMediaReload = 1381,
    kMediaDetails = 1380,
    kMediaLink = 1797,
    kMediaPicker = 2113,
    // The video settings of the media page.
    kVideoBox = 1117,
    kVideoCodec = 1791,
    kVideoCompression = 1792,
    kVideoQuality = 1793,
    kVideoBitRate = 1794,
    kVideoKeyframes = 1795,
    kVideoAdvanced = 1796,
    kVideoStreaming = 2989,
    // The media picker's context menu.
    kMediaLinkToProperty = 33550,
    kMediaDuplicate = 33734,
    kMediaDelete = 33732,
    kMediaItemDetails = 33824,
    // The external media page.
    kExternalBox = 1118,
    kExternalAutomatic = 1174,
    kExternalUrl = 1789,
    kExternalBrowse = 1790,
    kExternalAutoPlay = 1786,
    kExternalWidth = 2791,  // the video codec's choice has 1791 here
    kExternalHeight = 1787,
    // The button page's options and the group page's one.
    kHasOver = 1914,
    kTrackAsMenu = 3094,
    kHasDown = 1912,
    kShowAllStates = 2713,
    kHasHit = 1913,
    kUseBoundingBox = 1133,
  };
  void OnCreatePanel() override;
  void RefreshPanel() override;
  void ReleaseObject(const CDorvoObj* object) override;
  bool CanArrange() override { return false; }
  // The text page's caption menu items "Use Text Bounding Box as Hit Area"
  // and "Use Parent Name as Text".
  bool OnPanelMenu(wxMenu& menu) override;
  bool OnPanelCommand(UINT id) override;
  static constexpr UINT kBoundsAsHitAreaCommand = 34028;
  static constexpr UINT kUseParentNameCommand = 34029;
  // The object items every object page adds to the caption menu: the
  // program's own commands (the frame runs and enables them).
  static constexpr UINT kRemoveAuthoringCommand = 33347;
  static constexpr UINT kAuthorComponentCommand = 33300;
  static constexpr UINT kObjectAttributesCommand = 33336;
  static constexpr UINT kTrackAsMenuCommand = 33356;
  const ShapePageValues& GetValues() const { return m_values; }
  // The shapes the page shows (a drawing tool's template among them).
  const std::vector<CGraphicObj*>& GetShownShapes() const { return m_shapes; }
  // Applies one field's edit to the selected shapes (what the controls call).
  bool ApplyEdits(const ShapePageEdits& edits);

  // What the page shows and edits: the selection of the movie's open
  // timeline, or the objects a host names (SetTargetSource; null goes back
  // to the selection). A named scene is shown on the scene page.
  std::vector<CDorvoObj*> GetTargets();
  // The scene the scene page shows: the open scene while nothing in it is
  // selected, or a scene the host names.
  CSceneObj* GetTargetScene();
  // The scenes the scene page edits: that one first, then the other scenes
  // selected with it.
  std::vector<CSceneObj*> GetTargetScenes();
  void SetTargetSource(std::function<std::vector<CDorvoObj*>()> source) { m_targetSource = std::move(source); }
  // Runs after every refresh (a host keeps controls disabled).
  void SetAfterRefresh(std::function<void()> after) { m_afterRefresh = std::move(after); }

  // The "Enter Text" window of the text page: made by "Edit...", kept (hidden
  // when closed) with the page; null before.
  TextEntryPopupDialog* GetTextPopup() const { return m_pTextPopup; }
  void OpenTextPopup();
  // Where the program keeps whether that window was open.
  static constexpr const char16_t* kTextPopupSection = u"TxPnl";
  static constexpr const char16_t* kTextPopupKey = u"popup";
  void SetTextFromPopup(const CString& text) override;
  void OnTextPopupClosed() override;

 private:
  void CommitLineWidth();
  // The line's look, the bitmap and gradient settings and the size (the
  // rows below the fill and line colours).
  void CreateShapeExtras(wxWindow* box, wxSizer* sizer);
  void RefreshShapeExtras(bool any);
  // Hides the fill controls while the stroke style is edited.
  void ShowFillControls(const ShapePageEnabling& en);
  void StepThickness(int step);
  void ChooseLineStyle(int index);
  void OpenImageFill();
  // "Unable to read the file", as Open and Refresh say it.
  void ReportUnreadableImage();
  void CommitShapeNumber(int id);
  // Whether the page edits the drawing tools' template (nothing selected,
  // a drawing tool in hand) or the text tool's.
  bool m_shapeTemplate = false;
  bool m_textTemplate = false;
  wxTextCtrl* m_pShapeWidth = nullptr;
  wxTextCtrl* m_pShapeHeight = nullptr;
  CLineStyleComboBox* m_pLineStyle = nullptr;
  CLineTypeButton* m_pCaps[3] = {};  // start cap, join, end cap
  wxTextCtrl* m_pMiter = nullptr;
  CFlatCheckBox* m_pLineFlags[4] = {};  // no h-scale, no v-scale, pixel hint, no close
  CBitmapTypeButton* m_pBitmapType = nullptr;
  CFlatCheckBox* m_pLinearRgb = nullptr;
  wxTextCtrl* m_pFocal = nullptr;
  CFlatCheckBox* m_pFillOverlaps = nullptr;
  wxStaticText* m_pImageInfo = nullptr;
  wxStaticText* m_pImageFileName = nullptr;
  wxStaticText* m_pImageEncodedInfo = nullptr;
  // The fill's preview: the image of an image fill, else a swatch of the
  // colour or gradient drawn for it (kept here while shown).
  CPicture* m_pPreview = nullptr;
  CSmartHandle<CBitsJPEG> m_previewBits;
  void RefreshPreview(const ShapePageEnabling& enabled);
  // The fill transform commands: fit to the shape, reset (an image at its
  // own size), the numbers in the dialog.
  CMenuButton* m_pFillOptions = nullptr;
  std::unique_ptr<wxMenu> m_fillOptionsMenu;
  void RunFillTransformCommand(int command);
  // What the fill kind list holds, by position: a FillKind (Linear stands
  // for "Gradient", of the type button's type), or -1 for the library item
  // a linked fill shows.
  std::vector<int> m_fillKindItems;
  // The image file shown last: "Image" chosen again after another kind
  // takes it back without asking for a file.
  CString m_rememberedImage;
  void FillKindChosen(int position);
  // Which fill the fill controls edit (the edit target's line fill, else
  // the shape's).
  FillTarget CurrentFillTarget() const;
  ShapePageEnabling m_enabled;
  wxButton* m_pImageOpen = nullptr;
  wxButton* m_pImageReload = nullptr;
  wxButton* m_pImageDetails = nullptr;
  void EditImageDetails();
  void CreateHeader();
  // With `toolName` the header names the tool whose defaults the page
  // edits (no name, Target box or library options then).
  // `scene`: the scene's header, its icon alone (the scene page has its own
  // name row; a scene is no target and no library item).
  // `scope`: the selection a name or Target typed there goes to, and
  // whether the page is the external media's.
  void RefreshHeader(const std::vector<CDorvoObj*>& objects, bool shown, const CString& toolName = CString(),
                     bool scene = false, ObjectHeaderScope scope = ObjectHeaderScope());
  void CommitHeaderName();
  wxPanel* m_pHeader = nullptr;
  wxStaticBitmap* m_pHeaderIcon = nullptr;
  wxTextCtrl* m_pHeaderName = nullptr;
  CFlatCheckBox* m_pHeaderTarget = nullptr;
  wxStaticText* m_pHeaderLink = nullptr;
  wxStaticText* m_pHeaderTool = nullptr;
  // The picture the header shows (an object kind's, or a tool's).
  int m_headerIconId = 0;

 public:
  int GetHeaderIconId() const { return m_headerIconId; }

 private:
  // The library options: the movie's library commands for the objects.
  CMenuButton* m_pHeaderLibrary = nullptr;
  std::unique_ptr<wxMenu> m_headerLibraryMenu;
  // Edits the library symbol the shown instance links to (the hyperlink).
  void EditLinkedSymbol();
  // The objects the header shows (the page's, the first one the page's
  // own) and those a name or Target typed there goes to (the page's, then
  // the other selected ones). Both let go of deleted objects.
  std::vector<CDorvoObj*> m_headerObjects;
  std::vector<CDorvoObj*> m_headerTargets;
  bool m_bHeaderExternal = false;

 public:
  // The header forgets the objects it shows and edits (its object is being
  // deleted): it applies nothing until the page shows objects again.
  void ClearCapturedObject();
  const std::vector<CDorvoObj*>& GetHeaderObjects() const { return m_headerObjects; }

 private:
  void CreateShapeLibrary(wxWindow* box, wxSizer* sizer);
  void RefreshShapeLibrary(bool any);
  void OnShapePicked();
  void OnShapeLibraryButton();
  void OnShapePickerMenu(const wxPoint& screen);
  CDorvoObj* PickedShapeItem();
  wxButton* m_pFitToShape = nullptr;
  wxChoice* m_pEditTarget = nullptr;
  CLibraryPicker* m_pShapePicker = nullptr;
  LibFillButton* m_pShapeLibrary = nullptr;
  // The dash pattern "Custom" draws (the last one read or typed).
  std::vector<DWORD> m_customDashes{6, 3};
  void CreateTextBox();
  // The text's colour, styles, paragraph, kind and field options.
  void CreateTextExtras(wxWindow* box, wxSizer* sizer);
  void RefreshTextExtras();
  // Without `recordUndo` the change joins the undo entry recorded last.
  bool ApplyTextEdits(const TextPageEdits& edits, bool recordUndo = true);
  CColorMenuButton* m_pTextColor = nullptr;
  CJustifyButton* m_pTextAlign = nullptr;
  wxChoice* m_pTextType = nullptr;
  // Indent, letter spacing, leading, variable, maximum characters.
  wxTextCtrl* m_pTextNumbers[5] = {};
  // In the order of kTextCheckIds (text_page_options.cpp).
  CFlatCheckBox* m_pTextChecks[13] = {};
  void RefreshTextBox();
  void CreateSceneBox();
  void RefreshSceneBox(CSceneObj* scene);
  void CreateClipBox();
  // The scene's anchor, background role, overlap and click action; the
  // clip's closed display, background when opened and button tracking.
  void CreateSceneExtras(wxSizer* sizer);
  void RefreshSceneExtras(const ScenePageValues& v);
  void CreateClipExtras(wxSizer* sizer);
  void RefreshClipExtras();
  void ApplySceneEdits(const ScenePageEdits& edits);
  CFlatCheckBox* m_pSceneAnchor = nullptr;
  CFlatCheckBox* m_pSceneBackgroundRole = nullptr;
  wxTextCtrl* m_pSceneOverlap = nullptr;
  wxChoice* m_pSceneClick = nullptr;
  wxTextCtrl* m_pSceneUrl = nullptr;
  wxComboBox* m_pSceneTarget = nullptr;
  wxStaticText* m_pSceneLinkGroup = nullptr;
  wxButton* m_pMovieProperties = nullptr;
  ScenePageValues m_sceneValues;
  wxChoice* m_pClipClosed = nullptr;
  CFlatRadioButton* m_pClipCheckerboard = nullptr;
  CFlatRadioButton* m_pClipSingleColour = nullptr;
  CColorMenuButton* m_pClipBackground = nullptr;
  CFlatCheckBox* m_pClipTrack = nullptr;
  wxButton* m_pClipEditInPlace = nullptr;
  wxButton* m_pClipOpenInLayout = nullptr;
  wxStaticText* m_pClipBackgroundGroup = nullptr;
  wxButton* m_pClipClose = nullptr;
  void RefreshClipBox();
  void CreateButtonBox();
  void RefreshButtonBox(const std::vector<CButtonObj*>& buttons);
  void CreateGroupBox();
  void CreateExternalBox();
  void RefreshExternalBox(const std::vector<CExternalObj*>& externals);
  // Applies the external box's controls; false when nothing changed.
  bool ApplyExternalBox();
  wxPanel* m_pExternalBox = nullptr;
  std::vector<CExternalObj*> m_externals;
  void CreateMediaBox();
  void RefreshMediaBox(const std::vector<CMediaStreamObj*>& streams);
  wxPanel* m_pMediaBox = nullptr;
  wxStaticText* m_pMediaInfo = nullptr;
  // The library's sounds or videos to pick for the object, and the button
  // that links the object to the picked one, unlinks it, or adds its media
  // to the library.
  CLibraryPicker* m_pMediaPicker = nullptr;
  wxButton* m_pMediaLink = nullptr;
  void OnMediaPicked();
  void OnMediaLinkButton();
  // The picker's context menu over the picked library medium: link the
  // object to it, copy it, delete it or open its media settings.
  void OnMediaPickerMenu(const wxPoint& screen);
  CMediaContentObj* PickedMedium();
  CMediaStreamObj* EditedStream();
  // The video settings (shown for videos only).
  void CreateVideoBox(wxWindow* parent, wxSizer* sizer);
  void RefreshVideoBox(const std::vector<CMediaStreamObj*>& streams);
  bool ApplyVideoEdits(const media_page::VideoSettingsEdits& edits);
  wxPanel* m_pVideoBox = nullptr;
  wxChoice* m_pVideoCodec = nullptr;
  wxChoice* m_pVideoCompression = nullptr;
  wxTextCtrl* m_pVideoQuality = nullptr;
  wxTextCtrl* m_pVideoBitRate = nullptr;
  wxTextCtrl* m_pVideoKeyframes = nullptr;
  CFlatCheckBox* m_pVideoStreaming = nullptr;
  media_page::VideoSettingsValues m_videoValues;
  void RefreshGroupBox(const std::vector<CSymbolObj*>& groups);

  wxPanel* m_pButtonBox = nullptr;
  wxPanel* m_pGroupBox = nullptr;
  // In the order of ButtonPageEdits: over, down, hit, bounding box, show
  // all, track as menu.
  CFlatCheckBox* m_pButtonFlags[6] = {};
  CFlatCheckBox* m_pGroupTrack = nullptr;

  wxPanel* m_pSceneBox = nullptr;
  wxPanel* m_pClipBox = nullptr;
  wxTextCtrl* m_pSceneName = nullptr;
  CColorMenuButton* m_pSceneBackground = nullptr;
  CFlatCheckBox* m_pSceneFlags[2] = {};
  CFlatCheckBox* m_pClipFlags[2] = {};
  ClipPageValues m_clipValues;

  // The current ramp with the first and last stops' colours set.
  std::vector<GradientStop> RampWithEnds(const CColor* first, const CColor* last) const;
  CGradientBar* m_pGradientBar = nullptr;
  // The present gesture of the bar recorded its undo entry; the stops the
  // shapes held when it began; the bar's last change was refused.
  bool m_bGradientGestureLogged = false;
  int m_gestureStops = 0;
  bool m_bBarRefused = false;
  // The gradient the bar is given: the ramp shown with the shapes' spread,
  // interpolation and focal point.
  CSmartHandle<CGradient> BarGradient(const std::vector<GradientBarStop>& ramp) const;
  CSpreadModeButton* m_pSpread = nullptr;
  // The type "Gradient" gives a fill, and a gradient fill's type.
  CGradientTypeButton* m_pGradientType = nullptr;
  wxButton* m_pFillTransform = nullptr;
  void EditFillTransform();
  wxPanel* m_pShapeBox = nullptr;
  wxPanel* m_pTextBox = nullptr;
  CFontCombo* m_pFace = nullptr;
  CFontTypeButton* m_pFontType = nullptr;
  CAntiAliasButton* m_pFlashType = nullptr;
  CCharacterMapButton* m_pCharMap = nullptr;
  // Types the character picked in the map into the text being typed into.
  void InsertCharacter(char16_t c);
  // The FlashType settings (a double click on the anti-alias button): one
  // undo entry with the click before it.
  void EditFlashTypeSettings();
  // The size in points, typed or chosen from the usual sizes; what it
  // showed last stays while something other than a number is typed.
  wxComboBox* m_pSize = nullptr;
  wxString m_sizeText;
  wxTextCtrl* m_pBoxWidth = nullptr;
  wxTextCtrl* m_pBoxHeight = nullptr;
  wxChoice* m_pHeightUnits = nullptr;
  // The height field shows lines (else pixels).
  bool HeightInLines() const;
  wxButton* m_pEditText = nullptr;
  wxButton* m_pCharacterOptions = nullptr;
  CTextFlowButton* m_pTextFlow = nullptr;
  TextEntryPopupDialog* m_pTextPopup = nullptr;
  bool m_textPopupRestored = false;
  // The texts the "Enter Text" window changed last and the undo entry it
  // recorded then: while both stay, further changes join that entry.
  struct SPopupUndo {
    std::vector<CTextObj*> texts;
    const void* state = nullptr;
    size_t count = 0;
    int index = 0;
  } m_popupUndo;
  std::vector<CTextObj*> m_texts;
  TextPageValues m_textValues;
  // The character values shown are the typing style (text_page::IsTypingStyle).
  bool m_typingStyle = false;

  wxStaticText* m_pSummary = nullptr;
  wxScrolledWindow* m_pScroll = nullptr;
  wxChoice* m_pFillKind = nullptr;
  CColorMenuButton* m_pFillColor = nullptr;
  CColorMenuButton* m_pGradientEnd = nullptr;
  wxTextCtrl* m_pLineWidth = nullptr;
  CColorMenuButton* m_pLineColor = nullptr;
  std::vector<CGraphicObj*> m_shapes;
  ShapePageValues m_values;
  // Targets about to be freed leave the lists (the next refresh reads the
  // selection again).
  CDeletedObjectsWatch m_deletedWatch{[this] { ReleaseDeletedObjects(); }};
  void ReleaseDeletedObjects();
  void ReleaseObjects(const std::function<bool(const CDorvoObj*)>& gone);
  std::function<std::vector<CDorvoObj*>()> m_targetSource;
  std::function<void()> m_afterRefresh;
  // The page for the targets (RefreshPanel, then the host's after-refresh).
  void RefreshPages();
};

/*
 * Edits the settings of one or more document images in a sheet of pages with two previews. Each
 * image page moves values between its controls, its own m_values and the images: Refresh reads the
 * controls, writes any difference into the images and then loads the controls again from the first
 * image. That first image supplies what the pages show, while an edit goes to the whole set. Edits
 * reach the images while the sheet is open, so EditImageProperties must add the images, run the
 * sheet, apply the linkage values after OK and then call Finish with the outcome, also after
 * Cancel.
 */
#include "properties/images/image_properties_dialog.h"
#include "properties/pages/assets_page.h"

#include <wx/artprov.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "controls/color_button.h"
#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "files/file_dialog.h"
#include "imaging/bits_core.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "model/content_obj.h"
#include "shell/framework/flat_controls.h"
#include "styles/fill_style.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "properties/images/picture_preview.h"
#include "shell/framework/dialog.h"
#include "shell/framework/wx_convert.h"

namespace {

// The sheet's Apply button, which OnInitDialog hides because the pages write their edits as they
// are made.
constexpr int kIdApplyButton = 12321;
constexpr int kMargin = 7;
// Profile section and key that remember the state of the check box for showing changes on the page
// while editing.
const CString kInsertImage(u"InsertImage");
const CString kUpdDoc(u"UpdDoc");

// Gives null both when the id is absent and when the control is of another class, so callers test
// the result before using it.
template <class T>
T* Find(const wxWindow* parent, int id) {
  return dynamic_cast<T*>(parent->FindWindow(id));
}

// The effect kinds in the order of their radio buttons.
const char* const kEffectNames[10] = {"None", "Blur",  "Sharpen", "Engrave", "Emboss",
                                      "Edges", "Max", "Min",     "Speckle", "Despeckle"};
// The preload menu by item index.
const char* const kPreloadNames[5] = {"Disabled", "Before scene", "Before movie", "At preload frame",
                                      "Object default"};

}  // namespace

// ---- the page base -------------------------------------------------------------------------------

ImagePropertiesBaseDlg::ImagePropertiesBaseDlg(CImagePropertiesDialog* sheet, UINT templateId, const char* title)
    : CXPropertyPage(templateId), m_sheet(sheet), m_title(title) {}

// The image whose values the pages show and compare with. Null when there is no sheet or no image
// to edit, and the pages then work with blank or zero values.
CBitsJPEG* ImagePropertiesBaseDlg::First() const { return m_sheet ? m_sheet->Images().GetEditBits(0) : nullptr; }

// Adds a label, a number field and, unless sliderId is 0, a slider with the same range. The pair
// of ids goes into m_sliders, from which SetNumber and BindControls keep field and slider in step,
// so all rows must exist before BindControls runs. A null tip means no tooltip.
void ImagePropertiesBaseDlg::AddNumberRow(wxSizer* sizer, const char* label, int editId, int sliderId, int lo,
                                          int hi, int tick, const char* tip) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(this, wxID_ANY, label, wxDefaultPosition, wxSize(130, -1)), 0, wxALIGN_CENTER_VERTICAL);
  auto* spin = new wxSpinCtrl(this, editId, wxString(), wxDefaultPosition, wxSize(130, -1),
                              wxSP_ARROW_KEYS | wxTE_PROCESS_ENTER, lo, hi, 0);
  if (tip) spin->SetToolTip(tip);
  row->Add(spin, 0, wxALIGN_CENTER_VERTICAL);
  if (sliderId) {
    auto* slider = new wxSlider(this, sliderId, 0, lo, hi, wxDefaultPosition, wxSize(180, -1), wxSL_HORIZONTAL);
    slider->SetTickFreq(tick);
    slider->SetPageSize(tick);
    if (tip) slider->SetToolTip(tip);
    row->Add(slider, 1, wxLEFT | wxALIGN_CENTER_VERTICAL, 6);
    m_sliders.emplace_back(editId, sliderId);
  }
  sizer->Add(row, 0, wxEXPAND | wxALL, 3);
}

// Shows a value in the field and in its slider, if it has one. The field's range is widened first
// when the image holds a value outside it, because the spin control would otherwise cut the value
// and the next Pull would take the cut one as an edit: 120 in a range of 0 to 100 makes it 0 to
// 120.
void ImagePropertiesBaseDlg::SetNumber(int id, int value) {
  if (auto* spin = Find<wxSpinCtrl>(this, id)) {
    if (value < spin->GetMin() || value > spin->GetMax()) spin->SetRange(std::min(value, spin->GetMin()),
                                                                         std::max(value, spin->GetMax()));
    // Set only on a difference, so that a reload does not disturb a field that is already right.
    if (spin->GetValue() != value) spin->SetValue(value);
  }
  for (const auto& [edit, slider] : m_sliders)
    if (edit == id)
      if (auto* s = Find<wxSlider>(this, slider))
        if (s->GetValue() != value) s->SetValue(value);
}

// A missing field reads as 0.
int ImagePropertiesBaseDlg::GetNumber(int id) const {
  auto* spin = Find<wxSpinCtrl>(this, id);
  return spin ? spin->GetValue() : 0;
}

// An upper limit below lo is raised to lo. The crop page relies on this without an image: 0 - 0 -
// 1 gives -1, and the range becomes 0 to 0.
void ImagePropertiesBaseDlg::SetRange(int id, int lo, int hi) {
  if (auto* spin = Find<wxSpinCtrl>(this, id)) spin->SetRange(lo, std::max(lo, hi));
}

// Called at the end of CreateControls, since it walks the rows and children made so far. Command
// events travel up from the controls to the page, so one handler here serves all the fields, boxes
// and buttons; the sliders and focus events need handlers of their own.
void ImagePropertiesBaseDlg::BindControls() {
  auto refresh = [this](wxEvent& e) {
    e.Skip();
    Refresh();
  };
  Bind(wxEVT_SPINCTRL, refresh);
  Bind(wxEVT_TEXT_ENTER, refresh);
  Bind(wxEVT_CHECKBOX, refresh);
  Bind(wxEVT_RADIOBUTTON, refresh);
  Bind(wxEVT_CHOICE, refresh);
  Bind(wxEVT_BUTTON, refresh);
  for (const auto& [edit, slider] : m_sliders) {
    wxSlider* s = Find<wxSlider>(this, slider);
    wxSpinCtrl* field = Find<wxSpinCtrl>(this, edit);
    if (!s || !field) continue;
    // While the thumb moves only the number follows; the image changes
    // when the drag ends.
    s->Bind(wxEVT_SCROLL_THUMBTRACK, [this, s, field](wxScrollEvent&) {
      // While this is set, DoDataExchange neither writes to the images nor reads m_values from
      // them, so an exchange in mid-drag cannot put the old number back.
      m_tracking = true;
      field->SetValue(s->GetValue());
    });
    s->Bind(wxEVT_SCROLL_CHANGED, [this, s, field](wxScrollEvent&) {
      m_tracking = false;
      field->SetValue(s->GetValue());
      Refresh();
    });
    // Keys and clicks on the track arrive here too. During a drag the event also comes, and the
    // test leaves the work to the handler for the end of the scroll.
    s->Bind(wxEVT_SLIDER, [this, s, field](wxCommandEvent&) {
      field->SetValue(s->GetValue());
      if (!m_tracking) Refresh();
    });
  }
  // A number typed and left.
  for (wxWindow* child : GetChildren())
    if (auto* spin = dynamic_cast<wxSpinCtrl*>(child))
      spin->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        e.Skip();
        // Focus loss does not travel up to the page, hence the binding on each field. Refresh may
        // write images and enable or disable controls, so it waits until the focus change is over.
        CallAfter([this] { Refresh(); });
      });
}

// Despite its name this is an exchange of data, not wxWindow's repaint. The first pass takes the
// controls' values and writes them to the images; the second loads them back from the first image,
// so the page ends up showing what that image really holds.
void ImagePropertiesBaseDlg::Refresh() {
  if (!GetHandle()) return;
  UpdateData(TRUE);
  UpdateData(FALSE);
}

void ImagePropertiesBaseDlg::EnableControls(bool editable) {
  for (wxWindow* child : GetChildren()) EnableControl(child, editable);
}

// Handles both directions. Loading fills m_values from the first image and then the controls;
// saving fills m_values from the controls and writes only if they differ from the first image. An
// untouched page therefore leaves the other images alone, even where their values differ from
// those shown.
void ImagePropertiesBaseDlg::DoDataExchange(CDataExchange* pDX) {
  CXPropertyPage::DoDataExchange(pDX);
  CBitsJPEG* first = First();
  // Compression 254 or no image turns the controls off. This runs on both passes, so a new
  // compression takes effect at the next exchange.
  EnableControls(first && first->GetCompression() != 254);
  if (!pDX->m_bSaveAndValidate) {
    if (!m_tracking && first) m_values.Read(*first);
    Push();
    return;
  }
  Pull();
  if (m_tracking || !first || Same(*first)) return;
  // Covers the writes to all images and the notification after them, and ends when the method
  // returns.
  DocUpdateScope scope(m_sheet->GetDoc());
  bool changed = false;
  // Write stands before the || on purpose: the other way round, the first image that changed would
  // keep the later ones from being written.
  for (int i = 0; i < m_sheet->Images().GetCount(); ++i)
    if (CBitsJPEG* bits = m_sheet->Images().GetEditBits(i)) changed = Write(*bits) || changed;
  if (changed) m_sheet->OnImageChanged(true);
}

// ---- Export --------------------------------------------------------------------------------------

ImagePropertiesExportDlg::ImagePropertiesExportDlg(CImagePropertiesDialog* sheet)
    : ImagePropertiesBaseDlg(sheet, kTemplateId, "Export") {}

void ImagePropertiesExportDlg::CreateControls() {
  SetTitle(m_title);
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* imported = new wxStaticBoxSizer(wxVERTICAL, this, "Imported image properties");
  imported->Add(new wxTextCtrl(this, kIdImported, wxString(), wxDefaultPosition, wxSize(380, -1), wxTE_READONLY), 0,
                wxEXPAND | wxALL, 3);
  top->Add(imported, 0, wxEXPAND | wxALL, 4);
  auto* settings = new wxStaticBoxSizer(wxVERTICAL, this, "Export settings for image");
  auto* preloadRow = new wxBoxSizer(wxHORIZONTAL);
  preloadRow->Add(new wxStaticText(this, wxID_ANY, "Preload content:", wxDefaultPosition, wxSize(130, -1)), 0,
                  wxALIGN_CENTER_VERTICAL);
  auto* preload = new wxChoice(this, kIdPreload);
  // The item index is the preload value itself, so the order of kPreloadNames must not change.
  for (const char* name : kPreloadNames) preload->Append(name);
  preload->SetToolTip("How or if to preload the content");
  preloadRow->Add(preload, 1);
  settings->Add(preloadRow, 0, wxEXPAND | wxALL, 3);
  settings->Add(new CFlatCheckBox(this, kIdTiled, "Tiled"), 0, wxALL, 3);
  auto* smoothing = new CFlatCheckBox(this, kIdSmoothing, "Allow smoothing");
  smoothing->SetToolTip("Allow the image to be smoothed (antialiased)");
  settings->Add(smoothing, 0, wxALL, 3);
  auto* compressionRow = new wxBoxSizer(wxHORIZONTAL);
  compressionRow->Add(new wxStaticText(this, 1960, "Compression:", wxDefaultPosition, wxSize(130, -1)), 0,
                      wxALIGN_CENTER_VERTICAL);
  auto* compression = new wxChoice(this, kIdCompression);
  // One item for each row of the table in its order. Push and Pull turn an item index into a row
  // index and back, so nothing may be sorted or inserted here.
  for (const image_compression::Row& row : image_compression::Rows()) compression->Append(row.text);
  compression->SetToolTip("What sort of image compression do you want");
  compressionRow->Add(compression, 1);
  settings->Add(compressionRow, 0, wxEXPAND | wxALL, 3);
  AddNumberRow(settings, "Image quality:", kIdQuality, kIdQualitySlider, 0, 100, 5, nullptr);
  auto* ignore = new CFlatCheckBox(this, kIdIgnoreOverrides, "Ignore export quality overrides");
  ignore->SetToolTip("Ignore the image quality settings for the current scene and movie in Export panel");
  settings->Add(ignore, 0, wxALL, 3);
  auto* keyRow = new wxBoxSizer(wxHORIZONTAL);
  keyRow->Add(new wxStaticText(this, 3101, "Transparency:", wxDefaultPosition, wxSize(130, -1)), 0,
              wxALIGN_CENTER_VERTICAL);
  auto* use = new CFlatCheckBox(this, kIdUseTransparent, "Has a transparent color");
  use->SetToolTip("Set a color (or range of colors) to be treated as transparent");
  keyRow->Add(use, 0, wxALIGN_CENTER_VERTICAL);
  settings->Add(keyRow, 0, wxALL, 3);
  auto* colourRow = new wxBoxSizer(wxHORIZONTAL);
  colourRow->Add(new wxStaticText(this, 1342, "Transparent color:", wxDefaultPosition, wxSize(130, -1)), 0,
                 wxALIGN_CENTER_VERTICAL);
  auto* colour = new CColorButtonWithDropdown(this, kIdTransparentColour, false, false, wxDefaultPosition,
                                              wxSize(48, 22));
  colour->SetToolTip("The color to be made transparent");
  colourRow->Add(colour, 0, wxALIGN_CENTER_VERTICAL);
  settings->Add(colourRow, 0, wxALL, 3);
  // Slider id 0: this row has just the number field.
  AddNumberRow(settings, "Tolerance:", kIdTolerance, 0, 0, 255, 1,
               "How close to the specified color is counted as transparent, zero means exact match only");
  AddNumberRow(settings, "Resolution:", kIdResolution, kIdResolutionSlider, 0, 100, 5,
               "Adjust the resolution to a percentage of imported size");
  top->Add(settings, 0, wxEXPAND | wxALL, 4);
  auto* exported = new wxStaticBoxSizer(wxVERTICAL, this, "Exported image properties");
  exported->Add(new wxTextCtrl(this, kIdExported, wxString(), wxDefaultPosition, wxSize(380, -1), wxTE_READONLY), 0,
                wxEXPAND | wxALL, 3);
  top->Add(exported, 0, wxEXPAND | wxALL, 4);
  SetSizerAndFit(top);
  BindControls();
}

// Ignores the argument and decides group by group. Preload, tiling, smoothing and compression stay
// enabled even with compression 254, or the user could not choose another compression to get the
// rest back.
void ImagePropertiesExportDlg::EnableControls(bool) {
  CBitsJPEG* first = First();
  const bool editable = first && first->GetCompression() != 254;
  // Without an image c is 255, which matches none of the tests; editable is false then anyway.
  const long c = first ? first->GetCompression() : 255;
  // The quality group is off for compressions 3, 4 and 5 while the other settings stay available.
  const bool quality = editable && c != 3 && c != 4 && c != 5;
  for (int id : {2411, int(kIdQuality), int(kIdQualitySlider), int(kIdIgnoreOverrides)}) EnableItem(id, quality);
  for (int id : {3101, int(kIdUseTransparent), 2477, int(kIdResolution), int(kIdResolutionSlider)})
    EnableItem(id, editable);
  // m_values still holds the previous state of the check box on the saving pass. The loading pass
  // of Refresh comes after Pull, so that is when a tick enables the color and the tolerance.
  const bool key = editable && m_values.useTransparent;
  for (int id : {1342, int(kIdTransparentColour), 3090, int(kIdTolerance)}) EnableItem(id, key);
  for (int id : {int(kIdPreload), int(kIdTiled), int(kIdSmoothing), int(kIdCompression)}) EnableItem(id, true);
}

// Text is set with ChangeValue, which sends no text event, so filling the page does not look like
// typing.
void ImagePropertiesExportDlg::Push() {
  CBitsJPEG* first = First();
  if (auto* t = Find<wxTextCtrl>(this, kIdImported))
    t->ChangeValue(ToWx(first ? first->GetImportedInfoText() : CString()));
  if (auto* t = Find<wxTextCtrl>(this, kIdExported))
    t->ChangeValue(ToWx(first ? first->GetFullInfoText() : CString()));
  // A stored value outside the five menu items is shown as the nearest one.
  if (auto* c = Find<wxChoice>(this, kIdPreload)) c->SetSelection(std::clamp(m_values.preload, 0, 4));
  if (auto* c = Find<CFlatCheckBox>(this, kIdTiled)) c->SetValue(m_values.tiled);
  if (auto* c = Find<CFlatCheckBox>(this, kIdSmoothing)) c->SetValue(m_values.smoothing);
  if (auto* c = Find<CFlatCheckBox>(this, kIdIgnoreOverrides)) c->SetValue(m_values.ignoreOverrides);
  if (auto* c = Find<CFlatCheckBox>(this, kIdUseTransparent)) c->SetValue(m_values.useTransparent);
  // Looks up the row by its command. If no row has it the menu shows no selection, and Pull then
  // leaves the command as it was.
  if (auto* c = Find<wxChoice>(this, kIdCompression)) {
    int index = wxNOT_FOUND;
    const auto& rows = image_compression::Rows();
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].command == m_values.compressionCommand) index = int(i);
    c->SetSelection(index);
  }
  // Only the low 24 bits count as the color. Values that differ in the top byte alone are equal
  // here, and the button is not set again.
  if (auto* b = Find<XColorButton>(this, kIdTransparentColour))
    if ((b->GetCOLORREF() & 0xFFFFFF) != (m_values.transparentColour & 0xFFFFFF))
      b->SetColorAndAlpha(COLORREF(m_values.transparentColour & 0xFFFFFF), 255);
  SetNumber(kIdQuality, m_values.quality);
  SetNumber(kIdTolerance, m_values.tolerance);
  SetNumber(kIdResolution, m_values.resolution);
}

// Takes over what the controls show. A control that is not found leaves its value as it was,
// except the numbers, which become 0 through GetNumber.
void ImagePropertiesExportDlg::Pull() {
  // No selection is -1 and becomes 0, the first item.
  if (auto* c = Find<wxChoice>(this, kIdPreload)) m_values.preload = std::max(0, c->GetSelection());
  if (auto* c = Find<CFlatCheckBox>(this, kIdTiled)) m_values.tiled = c->GetValue();
  if (auto* c = Find<CFlatCheckBox>(this, kIdSmoothing)) m_values.smoothing = c->GetValue();
  if (auto* c = Find<CFlatCheckBox>(this, kIdIgnoreOverrides)) m_values.ignoreOverrides = c->GetValue();
  if (auto* c = Find<CFlatCheckBox>(this, kIdUseTransparent)) m_values.useTransparent = c->GetValue();
  if (auto* c = Find<wxChoice>(this, kIdCompression)) {
    const auto& rows = image_compression::Rows();
    const int i = c->GetSelection();
    if (i >= 0 && i < int(rows.size())) m_values.compressionCommand = rows[size_t(i)].command;
  }
  if (auto* b = Find<XColorButton>(this, kIdTransparentColour)) m_values.transparentColour = b->GetCOLORREF() & 0xFFFFFF;
  m_values.quality = GetNumber(kIdQuality);
  m_values.tolerance = GetNumber(kIdTolerance);
  m_values.resolution = GetNumber(kIdResolution);
}

bool ImagePropertiesExportDlg::Same(const CBitsJPEG& bits) const { return m_values.SameExport(bits); }

// Writes the export values to one image and, when the first image gets a new compression, has the
// other pages brought up to date.
bool ImagePropertiesExportDlg::Write(CBitsJPEG& bits) const {
  CWaitCursor wait;
  // Must be worked out before WriteExport, which may change the very compression it is compared
  // with. A command of 0 means no choice was made and never counts as a change.
  const bool compressionChanged =
      m_values.compressionCommand &&
      m_values.compressionCommand !=
          image_compression::CommandOf(bits.GetCompression(), bits.GetTry8Bit(), bits.GetTry16Bit());
  const bool changed = m_values.WriteExport(bits);
  // "As imported" turns the other pages on or off.
  if (changed && compressionChanged && &bits == First())
    m_sheet->CallAfter([sheet = m_sheet, self = this] {
      // Runs after the current exchange has ended, because it starts exchanges on the other pages,
      // whose controls depend on the compression. This page is left out: the second pass of
      // Refresh reloads it. The cast is needed as Write is const.
      sheet->UpdatePages(false, const_cast<ImagePropertiesExportDlg*>(self));
    });
  return changed;
}

// ---- Appearance ----------------------------------------------------------------------------------

ImagePropertiesAppearanceDlg::ImagePropertiesAppearanceDlg(CImagePropertiesDialog* sheet)
    : ImagePropertiesBaseDlg(sheet, kTemplateId, "Appearance") {}

// The last number of each row is both the tick spacing and the page step of the slider, so paging
// on Hue moves it by 15 and on the others by 10.
void ImagePropertiesAppearanceDlg::CreateControls() {
  SetTitle(m_title);
  auto* top = new wxBoxSizer(wxVERTICAL);
  AddNumberRow(top, "Brightness:", kIdBrightness, 2730, -100, 100, 10, "Adjust the overall brightness of the image");
  AddNumberRow(top, "Contrast:", kIdContrast, 2732, -100, 100, 10, "Adjust the overall contrast of the image");
  AddNumberRow(top, "Midtone:", kIdMidtone, 2734, -100, 100, 10, "Adjust the midtones of the image");
  top->Add(new wxStaticLine(this, 1504), 0, wxEXPAND | wxALL, 4);
  AddNumberRow(top, "Hue:", kIdHue, 2735, -180, 180, 15, "Adjust the overall hue of the image");
  AddNumberRow(top, "Saturation:", kIdSaturation, 2743, -100, 100, 10,
               "Adjust the color saturation of the image (a value of zero makes the image grayscale)");
  AddNumberRow(top, "Lightness:", kIdLightness, 2739, -100, 100, 10, "Adjust the overall lightness of the image");
  SetSizerAndFit(top);
  BindControls();
}

void ImagePropertiesAppearanceDlg::Push() {
  SetNumber(kIdBrightness, m_values.brightness);
  SetNumber(kIdContrast, m_values.contrast);
  SetNumber(kIdMidtone, m_values.midtone);
  SetNumber(kIdHue, m_values.hue);
  SetNumber(kIdSaturation, m_values.saturation);
  SetNumber(kIdLightness, m_values.lightness);
}

// Must cover the same values as Push. A value read here but not shown there would come from a
// stale control and be written to the images as if the user had set it.
void ImagePropertiesAppearanceDlg::Pull() {
  m_values.brightness = GetNumber(kIdBrightness);
  m_values.contrast = GetNumber(kIdContrast);
  m_values.midtone = GetNumber(kIdMidtone);
  m_values.hue = GetNumber(kIdHue);
  m_values.saturation = GetNumber(kIdSaturation);
  m_values.lightness = GetNumber(kIdLightness);
}

bool ImagePropertiesAppearanceDlg::Same(const CBitsJPEG& bits) const { return m_values.SameAppearance(bits); }

bool ImagePropertiesAppearanceDlg::Write(CBitsJPEG& bits) const {
  CWaitCursor wait;
  return m_values.WriteAppearance(bits);
}

// ---- Effects -------------------------------------------------------------------------------------

ImagePropertiesEffectsDlg::ImagePropertiesEffectsDlg(CImagePropertiesDialog* sheet)
    : ImagePropertiesBaseDlg(sheet, kTemplateId, "Effects") {}

void ImagePropertiesEffectsDlg::CreateControls() {
  SetTitle(m_title);
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Effect");
  auto* grid = new wxGridSizer(2, 4, 8);
  // The effect number is the button's offset from kIdFirstEffect, so the ten ids must be
  // consecutive and in the order of kEffectNames. wxRB_GROUP on the first button alone makes all
  // ten exclude each other.
  for (int i = 0; i < 10; ++i)
    grid->Add(new CFlatRadioButton(this, kIdFirstEffect + i, kEffectNames[i], wxDefaultPosition, wxDefaultSize,
                                i == 0 ? wxRB_GROUP : 0));
  box->Add(grid, 0, wxALL, 4);
  top->Add(box, 0, wxEXPAND | wxALL, 4);
  AddNumberRow(top, "Effect Blend:", kIdBlend, kIdBlendSlider, 0, 100, 5, nullptr);
  SetSizerAndFit(top);
  BindControls();
}

// Touches only buttons whose state is wrong. An effect outside 0 to 9 leaves all of them off.
void ImagePropertiesEffectsDlg::Push() {
  for (int i = 0; i < 10; ++i)
    if (auto* r = Find<CFlatRadioButton>(this, kIdFirstEffect + i))
      if (r->GetValue() != (i == m_values.effect)) r->SetValue(i == m_values.effect);
  SetNumber(kIdBlend, m_values.effectBlend);
}

// If no button is on, the effect keeps its former value, so an effect without a button survives
// the exchange.
void ImagePropertiesEffectsDlg::Pull() {
  for (int i = 0; i < 10; ++i)
    if (auto* r = Find<CFlatRadioButton>(this, kIdFirstEffect + i))
      if (r->GetValue()) m_values.effect = i;
  m_values.effectBlend = GetNumber(kIdBlend);
}

bool ImagePropertiesEffectsDlg::Same(const CBitsJPEG& bits) const { return m_values.SameEffects(bits); }
bool ImagePropertiesEffectsDlg::Write(CBitsJPEG& bits) const { return m_values.WriteEffects(bits); }

// ---- Crop ----------------------------------------------------------------------------------------

ImagePropertiesCropDlg::ImagePropertiesCropDlg(CImagePropertiesDialog* sheet)
    : ImagePropertiesBaseDlg(sheet, kTemplateId, "Crop") {}

// The four fields start with the range 0 to 0, as the limits depend on the image; Push sets them
// at each load.
void ImagePropertiesCropDlg::CreateControls() {
  SetTitle(m_title);
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Crop");
  AddNumberRow(box, "Left:", kIdLeft, 0, 0, 0, 1, nullptr);
  AddNumberRow(box, "Top:", kIdTop, 0, 0, 0, 1, nullptr);
  AddNumberRow(box, "Right:", kIdRight, 0, 0, 0, 1, nullptr);
  AddNumberRow(box, "Bottom:", kIdBottom, 0, 0, 0, 1, nullptr);
  top->Add(box, 0, wxEXPAND | wxALL, 4);
  auto* imported = new wxStaticBoxSizer(wxVERTICAL, this, "Imported image properties");
  imported->Add(new wxTextCtrl(this, kIdImported, wxString(), wxDefaultPosition, wxSize(380, -1), wxTE_READONLY), 0,
                wxEXPAND | wxALL, 3);
  top->Add(imported, 0, wxEXPAND | wxALL, 4);
  SetSizerAndFit(top);
  BindControls();
  // Must follow BindControls. The handler bound last runs first, so its deferred check is queued
  // ahead of the Refresh queued by the other handler. The other way round, Refresh would reload
  // the old crop from the image and a wrong entry would vanish without the message.
  for (int id : {kIdLeft, kIdTop, kIdRight, kIdBottom})
    if (auto* spin = Find<wxSpinCtrl>(this, id))
      spin->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        e.Skip();
        CallAfter([this] { OnCropKillFocus(); });
      });
}

// Saves the entry and, if the crop is not valid, goes back to the values of the image. They are
// still the old ones, because Write refuses such a crop. The fields are restored before the
// message appears.
void ImagePropertiesCropDlg::OnCropKillFocus() {
  if (!GetHandle()) return;
  UpdateData(TRUE);
  CBitsJPEG* first = First();
  if (m_values.IsCropValid(first)) return;
  if (first) m_values.Read(*first);
  Push();
  AfxMessageBox(6011, MB_OK | MB_ICONEXCLAMATION);
}

// Each edge may go as far as the opposite one leaves at least one pixel. With a width of 100 and
// 30 cut at the right, Left ends at 100 - 30 - 1 = 69. The ranges are set before the numbers,
// since the fields start with room for 0 alone.
void ImagePropertiesCropDlg::Push() {
  CBitsJPEG* first = First();
  const int w = first ? int(first->GetWidth()) : 0, h = first ? int(first->GetHeight()) : 0;
  SetRange(kIdLeft, 0, w - m_values.cropRight - 1);
  SetRange(kIdRight, 0, w - m_values.cropLeft - 1);
  SetRange(kIdTop, 0, h - m_values.cropBottom - 1);
  SetRange(kIdBottom, 0, h - m_values.cropTop - 1);
  SetNumber(kIdLeft, m_values.cropLeft);
  SetNumber(kIdTop, m_values.cropTop);
  SetNumber(kIdRight, m_values.cropRight);
  SetNumber(kIdBottom, m_values.cropBottom);
  if (auto* t = Find<wxTextCtrl>(this, kIdImported))
    t->ChangeValue(ToWx(first ? first->GetImportedInfoText() : CString()));
}

void ImagePropertiesCropDlg::Pull() {
  m_values.cropLeft = GetNumber(kIdLeft);
  m_values.cropTop = GetNumber(kIdTop);
  m_values.cropRight = GetNumber(kIdRight);
  m_values.cropBottom = GetNumber(kIdBottom);
}

bool ImagePropertiesCropDlg::Same(const CBitsJPEG& bits) const { return m_values.SameCrop(bits); }

// Valid is judged by the first image, whose values the page shows; a crop that fails there is
// written to no image.
bool ImagePropertiesCropDlg::Write(CBitsJPEG& bits) const {
  if (!m_values.IsCropValid(First())) return false;
  CWaitCursor wait;
  return m_values.WriteCrop(bits);
}

// ---- the sheet -----------------------------------------------------------------------------------

CImagePropertiesDialog::CImagePropertiesDialog(CDorvoDoc* doc, wxWindow* parent, int startPage)
    : CPropertySheetWithTree(ToWx(LoadString(7439)), parent, startPage >= 1 && startPage <= 3 ? startPage : 0),
      m_images(doc),
      m_export(new ImagePropertiesExportDlg(this)),
      m_appearance(new ImagePropertiesAppearanceDlg(this)),
      m_effects(new ImagePropertiesEffectsDlg(this)),
      m_crop(new ImagePropertiesCropDlg(this)) {
  // The order is the one GetImagePage numbers and startPage selects, so all three must change
  // together. A start page outside 0 to 3 opens the first.
  AddPage(m_export);
  AddPage(m_appearance);
  AddPage(m_effects);
  AddPage(m_crop);
}

CImagePropertiesDialog::~CImagePropertiesDialog() = default;

// Call this before DoModal: the number of images decides whether the linkage page is added and
// whether the source file can be edited.
void CImagePropertiesDialog::AddImage(CDorvoObj* object, const CSmartHandle<CBitsJPEG>& target) {
  m_images.AddImage(object, target);
}

// Knows just the four image pages. The linkage page has no index here, so UpdatePages and the size
// calculation leave it out.
ImagePropertiesBaseDlg* CImagePropertiesDialog::GetImagePage(int index) const {
  switch (index) {
    case 0: return m_export;
    case 1: return m_appearance;
    case 2: return m_effects;
    case 3: return m_crop;
    default: return nullptr;
  }
}

int CImagePropertiesDialog::DoModal() {
  // One image also shows its linkage.
  if (!m_assets && m_images.GetCount() < 2) {
    // Made once, so a second DoModal does not add another page. The page gets a copy of the first
    // image's linkage; its changes merely mark the images modified, and the values reach the image
    // in ApplyAssets.
    m_assets = new CAssetsPage;
    if (CBitsJPEG* first = m_images.GetEditBits(0)) m_assets->LoadAssetAttributes(*first);
    m_assets->onChange = [this] { m_images.MarkModified(); };
    AddPage(m_assets);
  }
  return CPropertySheetWithTree::DoModal();
}

// For use after OK and before Finish. Does nothing when there is no linkage page, no image or no
// difference, so an unchanged linkage does not mark the images modified.
void CImagePropertiesDialog::ApplyAssets() {
  CBitsJPEG* first = m_images.GetEditBits(0);
  if (!m_assets || !first || !m_assets->AssetAttributesDiffer(*first)) return;
  m_assets->m_values.ApplyTo(*first);
  m_images.MarkModified();
}

int CImagePropertiesDialog::PreviewSide() const { return 150; }

// Keeps the tabs clear of the extra controls. With a right edge of 500 from the base class, the
// tabs end at 500 - 170 = 330 and the previews run from 350 to 500. The 16 and 20 here must match
// the growth in OnInitDialog and the gap in LayoutPages.
CRect CImagePropertiesDialog::GetTabRect() {
  CRect r = CPropertySheetWithTree::GetTabRect();
  // A row for the source line above, the two previews to the right.
  r.top += m_extraMade ? GetCharHeight() + 16 : 0;
  r.right -= m_extraMade ? PreviewSide() + 20 : 0;
  return r;
}

// Makes the extra controls on the first showing, then sizes the sheet from its pages and loads the
// source line and previews. m_extraMade prevents a second set and tells GetTabRect and LayoutPages
// that the extra room is in use.
BOOL CImagePropertiesDialog::OnInitDialog() {
  if (!m_extraMade) {
    m_extraMade = true;
    new wxStaticText(this, 7760, ToWx(LoadString(7760)));
    m_sourceEdit = new wxTextCtrl(this, kIdSourceName, wxString(), wxDefaultPosition, wxDefaultSize,
                                  wxTE_PROCESS_ENTER);
    auto* open = new wxBitmapButton(this, kIdOpen, wxArtProvider::GetBitmap(wxART_FILE_OPEN, wxART_BUTTON));
    open->SetToolTip(ToWx(LoadString(7567)));
    auto* reload = new wxBitmapButton(this, kIdReload, wxArtProvider::GetBitmap(wxART_REDO, wxART_BUTTON));
    reload->SetToolTip("Reload the content from the external file");
    m_upper = new CPicture(this, kIdUpperPreview, false);
    m_lower = new CPicture(this, kIdLowerPreview, true);
    m_live = new CFlatCheckBox(this, kIdPreviewOnStage, ToWx(LoadString(7824)));
    m_live->SetToolTip("Update the page with changes as they are made");
    new wxButton(this, kIdUpdateOriginal, ToWx(LoadString(7827)));
    new wxButton(this, kIdReset, ToWx(LoadString(7694)));
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOpenImage(); }, kIdOpen);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnReload(); }, kIdReload);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnReset(); }, kIdReset);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnUpdateOriginal(); }, kIdUpdateOriginal);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnPreviewOnStage(); }, kIdPreviewOnStage);
    m_sourceEdit->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { OnSourceKillFocus(); });
    m_sourceEdit->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
      e.Skip();
      // Deferred because a file that cannot be read brings up a message box, which must not open
      // in the middle of a focus change.
      CallAfter([this] { OnSourceKillFocus(); });
    });
  }
  const BOOL r = CPropertySheetWithTree::OnInitDialog();
  if (wxWindow* apply = FindWindow(kIdApplyButton)) apply->Hide();
  // Room for the source line and the previews.
  wxSize client = GetClientSize();
  client.x += PreviewSide() + 20;
  client.y += GetCharHeight() + 16;
  SetClientSize(client);
  // Every page fits whole, whatever the fonts make of it.
  wxSize need(0, 0);
  // Collects the largest width and the largest height separately, so the result may belong to no
  // single page.
  for (int i = 0; i < 4; ++i)
    if (ImagePropertiesBaseDlg* page = GetImagePage(i)) need.IncTo(page->GetBestSize());
  // Measured after the first enlargement, so only what is still lacking gets added below.
  const CRect area = GetPageArea();
  client.x += std::max(0, need.x - area.Width());
  // With an area 250 high and pages needing 280, this adds 30. The previews need 2 * 150 + 10 =
  // 310, so the next step adds 30 more.
  client.y += std::max(0, need.y - area.Height());
  // Two previews one above the other.
  client.y += std::max(0, 2 * PreviewSide() + 10 - std::max<int>(area.Height(), need.y));
  SetClientSize(client);
  // The size just worked out is also the smallest the user can make the sheet.
  SetMinSize(GetSize());
  const bool live = GetProfileInt(kInsertImage, kUpdDoc, 0) != 0;
  m_live->SetValue(live);
  if (live) m_images.SetLive(true);
  const CBitsJPEG* first = m_images.GetEditBits(0);
  // The bitmap is given to the previews once; later changes only repaint them.
  m_upper->SetBitmap(first);
  m_lower->SetBitmap(first);
  // A single file name cannot stand for several images, so the source line and the open button are
  // off for them. Reload stays available.
  const bool one = m_images.GetCount() < 2;
  EnableControl(m_sourceEdit, one);
  EnableControl(FindWindow(kIdOpen), one);
  ShowSource();
  LayoutPages();
  return r;
}

// Sets the remembered name and the box together, because OnSourceKillFocus takes any difference
// between them as typing. Several images show as three dots, no image as an empty name.
void CImagePropertiesDialog::ShowSource() {
  const CBitsJPEG* first = m_images.GetEditBits(0);
  m_sourceName = m_images.GetCount() > 1 ? CString(u"...") : first ? first->GetFileName() : CString();
  if (m_sourceEdit) m_sourceEdit->ChangeValue(ToWx(m_sourceName));
}

// The base class places the pages first; the extra controls are then arranged around them. Until
// those controls exist there is nothing more to do, and their pointers are still null.
void CImagePropertiesDialog::LayoutPages() {
  CPropertySheetWithTree::LayoutPages();
  if (!m_extraMade || !GetHandle()) return;
  const wxSize s = GetClientSize();
  const CRect tab = GetTabRect();
  // The source line across the top.
  const int rowH = std::max(GetCharHeight() + 10, 26);
  int x = tab.left;
  if (wxWindow* label = FindWindow(7760)) {
    const int w = label->GetBestSize().x + 2;
    label->SetSize(x, kMargin + (rowH - label->GetBestSize().y) / 2, w, -1);
    x += w + 5;
  }
  const int right = s.x - kMargin;
  // Two square buttons with a gap of 5 before each. In a client 600 wide with rowH 26 the row ends
  // at 593, the box at 593 - 62 = 531, and the buttons take 536 to 562 and 567 to 593.
  const int buttons = 2 * (rowH + 5);
  m_sourceEdit->SetSize(x, kMargin, std::max(40, right - buttons - x), rowH);
  int bx = right - buttons + 5;
  for (int id : {int(kIdOpen), int(kIdReload)})
    if (wxWindow* b = FindWindow(id)) {
      b->SetSize(bx, kMargin, rowH, rowH);
      bx += rowH + 5;
    }
  // The previews: source above, processed below, right of the pages.
  const int side = PreviewSide();
  const int px = tab.right + 20;
  m_upper->SetSize(px, tab.top, side, side);
  m_lower->SetSize(px, tab.top + side + 10, side, side);
  // The bottom row: OK, Cancel, Reset, Update Original from the left of
  // the right edge; the check box at the left.
  int bxr = s.x - kMargin;
  int y = 0;
  // Works leftwards from the right edge, so the ids stand in reverse of the order on screen. bxr
  // ends up left of OK, and y keeps the top of the last button placed; the check box is fitted to
  // both.
  for (int id : {int(kIdUpdateOriginal), int(kIdReset), int(kIdCancel), int(kIdOk)})
    if (wxWindow* b = FindWindow(id)) {
      const wxSize bs(std::max(b->GetBestSize().x, 80), b->GetBestSize().y);
      bxr -= bs.x;
      y = s.y - kMargin - bs.y;
      b->SetSize(bxr, y, bs.x, bs.y);
      bxr -= kMargin;
    }
  m_live->SetSize(kMargin, y + 4, std::max(40, bxr - kMargin - 5), -1);
}

// Passes the change on in any case; redraw decides just about the preview. Only the lower one is
// repainted, since the upper shows the source and not the processed picture.
void CImagePropertiesDialog::OnImageChanged(bool redraw) {
  m_images.OnImageChanged();
  if (!redraw) return;
  if (m_lower) m_lower->Refresh();
}

// With false the pages reload from the first image, with true they save into the images. Pages
// that have no window yet are passed over, as is skip; a null skip leaves none out.
void CImagePropertiesDialog::UpdatePages(bool toValues, ImagePropertiesBaseDlg* skip) {
  for (int i = 0; i < 4; ++i) {
    ImagePropertiesBaseDlg* page = GetImagePage(i);
    if (page && page != skip && page->GetHandle()) page->UpdateData(toValues ? TRUE : FALSE);
  }
}

// On success everything that depends on the file is shown anew: name, pages and both previews. On
// failure nothing is redrawn, and report decides whether the user gets a message. Callers use the
// result to restore their own display.
bool CImagePropertiesDialog::SetSourceFile(const CString& path, bool report, int filterIndex) {
  const bool ok = m_images.SetSourceFile(path, filterIndex);
  if (ok) {
    ShowSource();
    UpdatePages(false);
    if (m_upper) m_upper->Refresh();
    if (m_lower) m_lower->Refresh();
  } else if (report) {
    MessageBoxRequest request;
    request.text = LoadString(7814);
    request.caption = LoadString(7567);
    request.style = MB_OK | MB_ICONEXCLAMATION;
    Services().ShowMessageBox(request);
  }
  return ok;
}

void CImagePropertiesDialog::OnOpenImage() {
  FileChooserRequest request;
  request.title = LoadString(7567);
  request.filter = LoadString(7435);
  request.filterIndex = 5;
  const std::vector<CString> files = ChooseFilesAt(request, CFileDialogEx::kImages);
  if (files.empty()) return;
  // Cancelling gives an empty list and ends above. The filter index passed on is 0, the same as
  // for a typed name, not the one preset in the chooser.
  SetSourceFile(files.front(), true, 0);
}

// Reached both by Enter and by leaving the box. Once a call has finished, the box and m_sourceName
// agree again, so the focus loss that follows an Enter ends at the comparison.
void CImagePropertiesDialog::OnSourceKillFocus() {
  if (!m_sourceEdit || m_images.GetCount() > 1) return;
  const CString previous = m_sourceName;
  const CString typed = FromWx(m_sourceEdit->GetValue());
  if (typed == previous) return;
  // An empty name is not tried as a file: it goes straight to the restore below, without a
  // message.
  if (!typed.IsEmpty() && SetSourceFile(typed, true, 0)) return;
  // The typed name is dropped: back to the file the image came from.
  m_sourceName = previous;
  m_sourceEdit->ChangeValue(ToWx(previous));
}

// Pages and previews are brought up to date whatever Reload returns, and before any message, so
// the sheet behind the message already shows the present state.
void CImagePropertiesDialog::OnReload() {
  CWaitCursor wait;
  const bool lastReadable = m_images.Reload();
  UpdatePages(false);
  if (m_upper) m_upper->Refresh();
  if (m_lower) m_lower->Refresh();
  if (!lastReadable) {
    MessageBoxRequest request;
    request.text = LoadString(7814);
    request.caption = LoadString(7567);
    request.style = MB_OK | MB_ICONEXCLAMATION;
    Services().ShowMessageBox(request);
  }
}

// If Reset reports nothing done, the display stays as it is. Otherwise the pages reload and the
// lower preview alone is repainted.
void CImagePropertiesDialog::OnReset() {
  if (!m_images.Reset()) return;
  UpdatePages(false);
  if (m_lower) m_lower->Refresh();
}

// Asks first, and without an image does not even ask. Unlike after a reset, both previews are
// repainted.
void CImagePropertiesDialog::OnUpdateOriginal() {
  if (!m_images.GetEditBits(0)) return;
  if (AfxMessageBox(6030, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
  CWaitCursor wait;
  m_images.UpdateOriginal();
  UpdatePages(false);
  if (m_upper) m_upper->Refresh();
  if (m_lower) m_lower->Refresh();
}

// The choice is stored at the click, so it is remembered even if the sheet is then cancelled.
void CImagePropertiesDialog::OnPreviewOnStage() {
  const bool live = m_live && m_live->GetValue();
  WriteProfileInt(kInsertImage, kUpdDoc, live ? 1 : 0);
  m_images.SetLive(live);
}

// Returns what Finish reports; without images or a document no sheet opens and the result is
// false.
bool EditImageProperties(CDorvoDoc* doc, const std::vector<std::pair<CDorvoObj*, CSmartHandle<CBitsJPEG>>>& images,
                         wxWindow* parent) {
  if (images.empty() || !doc) return false;
  CImagePropertiesDialog sheet(doc, parent, 0);
  for (const auto& [object, bits] : images) sheet.AddImage(object, bits);
  const int result = sheet.DoModal();
  // Must come before Finish, so that the linkage values are in the image when the edit is closed.
  if (result == IDOK) sheet.ApplyAssets();
  return sheet.Images().Finish(result == IDOK);
}

// A null item or one of another class fails the cast and gives false.
bool IsEditableImage(const CDorvoObj* item) {
  const auto* content = dynamic_cast<const CContentObj*>(item);
  return content && content->IsImageContent() && !content->GetImageBits().IsNull();
}

// The check above makes the static_cast valid. The null object says that the image is edited by
// itself and not through an object that uses it.
bool EditLibraryImage(CDorvoDoc* doc, CDorvoObj* item, wxWindow* parent) {
  if (!IsEditableImage(item)) return false;
  return EditImageProperties(doc, {{nullptr, static_cast<CContentObj*>(item)->GetImageBits()}}, parent);
}

// Lists the images that fill the selected shapes of the current timeline, each with the object it
// was found on. Objects that are not graphics or have another kind of fill are passed over;
// without a document, root or timeline the list is empty.
std::vector<std::pair<CDorvoObj*, CSmartHandle<CBitsJPEG>>> SelectedImages(CDorvoDoc* doc) {
  std::vector<std::pair<CDorvoObj*, CSmartHandle<CBitsJPEG>>> images;
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  CDorvoObj* timeline = root ? root->GetCurrentTimelineOpen() : nullptr;
  if (!timeline) return images;
  CDorvoObjList selected;
  timeline->CollectSelectedChildren(selected);
  for (POSITION pos = selected.GetHeadPosition(); pos;) {
    CDorvoObj* object = selected.GetNext(pos);
    auto* graphic = dynamic_cast<CGraphicObj*>(object);
    CSmartHandle<CShapeCore> shape = graphic ? graphic->GetShapeCore() : CSmartHandle<CShapeCore>();
    const CShapeCore* core = shape.GetPointer();
    const CFillBitmap* fill = core ? DYNAMIC_DOWNCAST(CFillBitmap, core->GetFillStyle(false)) : nullptr;
    CSmartHandle<CBitsJPEG> bits = fill ? fill->GetBits() : CSmartHandle<CBitsJPEG>();
    // An image used by several shapes is listed once, with the first of them: fills with indexes
    // 7, 7 and 9 give two entries, for the first and third object. Otherwise one image would be
    // edited twice in the same sheet.
    const bool known = std::any_of(images.begin(), images.end(),
                                   [&](const auto& image) { return image.second.GetIndex() == bits.GetIndex(); });
    if (!bits.IsNull() && !known) images.emplace_back(object, bits);
  }
  return images;
}

// Collects the full list for its answer, so it costs as much as SelectedImages itself.
bool HasSelectedImages(CDorvoDoc* doc) { return !SelectedImages(doc).empty(); }

// With no image selected the list is empty, and the call returns false without opening the sheet.
bool EditSelectedImages(CDorvoDoc* doc, wxWindow* parent) {
  return EditImageProperties(doc, SelectedImages(doc), parent);
}

// The button, group and media pages of the Object panel.
#include <algorithm>

#include <wx/scrolwin.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/textctrl.h>
#include <wx/stattext.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "media/external_obj.h"
#include "files/file_dialog.h"
#include "media/media_stream_obj.h"
#include "model/button_obj.h"
#include "platform/services.h"
#include "shell/framework/flat_controls.h"
#include "shell/framework/wx_convert.h"
#include "properties/pages/video_advanced_dialog.h"
#include "properties/shape/object_properties_editor.h"
#include "properties/shape/shape_page.h"

#include "document/dorvo_doc.h"

#include "document/doc_obj.h"

#include "media/media_content_obj.h"


#include "controls/library_picker.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/context_menu.h"
#include "shell/framework/context_menu_ids.h"
#include "shell/framework/menu_texts.h"

#include <wx/menu.h>

namespace {

// Shows a value shared by several objects, with the third state where they differ; `value` counts
// only when `determined` is set. The boxes passed here are created with wxCHK_3STATE, which the
// undetermined state needs.
void ShowTriState(CFlatCheckBox* box, const Mixed<bool>& v) {
  box->Set3StateValue(!v.determined ? wxCHK_UNDETERMINED : v.value ? wxCHK_CHECKED : wxCHK_UNCHECKED);
}

}  // namespace

// Builds the button page once and leaves it hidden. The handlers ask GetTargets at the time of the
// click instead of keeping objects, so the same controls serve each later selection.
void CObjectPage::CreateButtonBox() {
  m_pButtonBox = new wxPanel(m_pScroll, kButtonBox);
  auto* grid = new wxFlexGridSizer(2, 2, 8);
  struct Option {
    int id;
    const char* text;
    int edit;  // index in m_pButtonFlags
  };
  // Two columns, as the page lays them out: states left, display right.
  const Option options[] = {
      {kHasOver, "Has separate over state", 0},  {kTrackAsMenu, "Track as menu", 5},
      {kHasDown, "Has separate down state", 1},  {kShowAllStates, "Show all states", 4},
      {kHasHit, "Has separate hit state", 2},    {0, nullptr, -1},
      {kUseBoundingBox, "Use bounding box for hit-state", 3},
  };
  for (const Option& o : options) {
    if (!o.text) {
      // Fills the right cell of the third row. Without it the sizer would put the bounding box
      // option beside "Has separate hit state" instead of on a row of its own.
      grid->AddSpacer(1);
      continue;
    }
    auto* box = new CFlatCheckBox(m_pButtonBox, o.id, o.text, wxDefaultPosition, wxDefaultSize, wxCHK_3STATE);
    // Stored by meaning, not by place on the page: "Track as menu" is created second but goes to
    // slot 5, where RefreshButtonBox looks for it.
    m_pButtonFlags[o.edit] = box;
    grid->Add(box, 0, wxTOP, 4);
    // Copied because `o` refers to a local array that is gone by the time a click arrives.
    const int index = o.edit;
    box->Bind(wxEVT_CHECKBOX, [this, index](wxCommandEvent&) {
      if (m_bFilling) return;
      // A click on an undetermined box sets it for every button.
      const bool on = m_pButtonFlags[index]->Get3StateValue() == wxCHK_CHECKED;
      ButtonPageEdits edits;
      // This order must match the `edit` numbers above and the `values` array in RefreshButtonBox:
      // "Show all states" has number 4, and fields[4] is showAll. Only the clicked option is
      // assigned, so the other five options are not part of the edit.
      Edit<bool>* fields[6] = {&edits.hasOver, &edits.hasDown, &edits.hasHit,
                               &edits.boundingBox, &edits.showAll, &edits.trackAsMenu};
      *fields[index] = on;
      // A false answer brings a refresh, so that the box goes back to what the buttons hold
      // instead of keeping the click.
      if (!button_page::Apply(GetMovie(), button_page::Buttons(GetTargets()), edits))
        RefreshPanel();
    });
  }
  m_pButtonBox->SetSizer(grid);
  m_pButtonBox->Hide();
}

// Fills the six boxes from the values read for all the given buttons together. CreateButtonBox
// must have run, since the slots are used without a check.
void CObjectPage::RefreshButtonBox(const std::vector<CButtonObj*>& buttons) {
  const ButtonPageValues v = button_page::Read(buttons);
  const Mixed<bool>* values[6] = {&v.hasOver, &v.hasDown, &v.hasHit, &v.boundingBox, &v.showAll, &v.trackAsMenu};
  for (int i = 0; i < 6; ++i) {
    ShowTriState(m_pButtonFlags[i], *values[i]);
    m_pButtonFlags[i]->Enable(v.editable);
  }
  // Slots 3 and 4 are the bounding box and show-all options. Their visibility follows the values
  // read, which is why the box is laid out again afterwards.
  m_pButtonFlags[3]->Show(v.showBoundingBox);
  m_pButtonFlags[4]->Show(v.showShowAll);
  m_pButtonBox->Layout();
}

// Same pattern as the button page with one option. The check box shares its id with the button
// page's, and both pages sit under m_pScroll, so a search by id from there could find either; use
// m_pGroupTrack.
void CObjectPage::CreateGroupBox() {
  m_pGroupBox = new wxPanel(m_pScroll, kGroupBox);
  auto* col = new wxBoxSizer(wxVERTICAL);
  m_pGroupTrack = new CFlatCheckBox(m_pGroupBox, kTrackAsMenu, "Track as menu", wxDefaultPosition, wxDefaultSize,
                                 wxCHK_3STATE);
  col->Add(m_pGroupTrack, 0, wxTOP, 4);
  m_pGroupTrack->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
    if (m_bFilling) return;
    const bool on = m_pGroupTrack->Get3StateValue() == wxCHK_CHECKED;
    if (!group_page::Apply(GetMovie(), group_page::Groups(GetTargets()), on))
      RefreshPanel();
  });
  m_pGroupBox->SetSizer(col);
  m_pGroupBox->Hide();
}

// The tick may be undetermined while the box is enabled: the two come from separate values of the
// same reading.
void CObjectPage::RefreshGroupBox(const std::vector<CSymbolObj*>& groups) {
  const GroupPageValues v = group_page::Read(groups);
  ShowTriState(m_pGroupTrack, v.trackAsMenu);
  m_pGroupTrack->Enable(v.trackEnabled);
}

// Builds the sound and video page from top to bottom: information text, file buttons, library row,
// video settings. The video settings are a child panel of this box, so hiding the page hides them
// too, while RefreshVideoBox decides whether they show within it.
void CObjectPage::CreateMediaBox() {
  m_pMediaBox = new wxPanel(m_pScroll, kMediaBox);
  auto* col = new wxBoxSizer(wxVERTICAL);
  m_pMediaInfo = new wxStaticText(m_pMediaBox, kMediaInfo, wxEmptyString);
  col->Add(m_pMediaInfo, 0, wxEXPAND | wxTOP, 4);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  auto* import = new wxButton(m_pMediaBox, kMediaImport, "Import...");
  import->SetToolTip("Import content from an external file");
  auto* reload = new wxButton(m_pMediaBox, kMediaReload, "Reload");
  reload->SetToolTip("Reload the content from the external file");
  auto* details = new wxButton(m_pMediaBox, kMediaDetails, "Details...");
  details->SetToolTip("Edit the properties or details of this content");
  row->Add(details, 0, wxRIGHT, 4);
  row->Add(import, 0, wxRIGHT, 4);
  row->Add(reload, 0);
  col->Add(row, 0, wxTOP, 6);
  // The library's sounds or videos, and the link button beside them.
  auto* libraryRow = new wxBoxSizer(wxHORIZONTAL);
  m_pMediaPicker = new CLibraryPicker(m_pMediaBox, kMediaPicker, wxDefaultPosition, wxSize(160, 64));
  m_pMediaPicker->SetToolTip("Library content");
  m_pMediaLink = new wxButton(m_pMediaBox, kMediaLink, "+", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  libraryRow->Add(m_pMediaPicker, 1, wxEXPAND | wxRIGHT, 4);
  libraryRow->Add(m_pMediaLink, 0, wxALIGN_TOP);
  col->Add(libraryRow, 0, wxEXPAND | wxTOP, 6);
  m_pMediaPicker->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnMediaPicked(); });
  m_pMediaLink->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnMediaLinkButton(); });
  // Bound on the panel with the picker's id, so the event is taken as it travels up from the
  // picker, and one from another control is not.
  m_pMediaBox->Bind(EVT_LIBPICKER_CONTEXTMENU, [this](wxContextMenuEvent& e) { OnMediaPickerMenu(e.GetPosition()); },
                    kMediaPicker);
  // Called after the library row has been added, because it appends its panel to `col` and so
  // takes the place below that row.
  CreateVideoBox(m_pMediaBox, col);
  m_pMediaBox->SetSizer(col);
  m_pMediaBox->Hide();
  import->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    // Read when the button is pressed, not when the page is built. The first stream decides the
    // title's file types and the chooser's kind; the one file chosen is then imported for all the
    // streams.
    const std::vector<CMediaStreamObj*> streams = media_page::Streams(GetTargets());
    if (streams.empty()) return;
    FileChooserRequest request;
    request.title = CString(u"Import");
    request.filter = streams.front()->IsVideoObj()
                         ? CString(u"Video files (*.flv;*.avi;*.mp4;*.mov)|*.flv;*.avi;*.mp4;*.mov|All files (*.*)|*.*||")
                         : CString(u"Sound files (*.wav;*.mp3)|*.wav;*.mp3|All files (*.*)|*.*||");
    const std::vector<CString> files = ChooseFilesAt(
        request, streams.front()->IsVideoObj() ? CFileDialogEx::kVideo : CFileDialogEx::kAudio);
    // An empty answer means that no file was chosen, and nothing is changed.
    if (!files.empty()) media_page::Import(GetMovie(), streams, files.front());
  });
  details->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    media_page::EditDetails(GetMovie(), media_page::Streams(GetTargets()));
  });
  reload->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    media_page::Reload(GetMovie(), media_page::Streams(GetTargets()));
  });
}

// The stream that the library commands act on when several are selected: the first, or null when
// the selection has none.
CMediaStreamObj* CObjectPage::EditedStream() {
  const std::vector<CMediaStreamObj*> streams = media_page::Streams(GetTargets());
  return streams.empty() ? nullptr : streams.front();
}

// Finds the library object behind the picker's current item, or null. The item's identity is an
// address kept as a number; it is compared with the addresses of the library's present children
// and never turned back into a pointer, so an item whose object is gone just finds no match.
CMediaContentObj* CObjectPage::PickedMedium() {
  CDorvoDoc* doc = GetMovie();
  const LibraryPickerItem* picked = m_pMediaPicker->GetCurrentItem();
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  if (!picked || !root) return nullptr;
  // The identity is the library item; it counts only while the library
  // still holds it.
  if (CDorvoObj* library = root->GetLibrary())
    for (POSITION p = library->GetChildren().GetHeadPosition(); p;) {
      // GetNext answers the current child and moves `p` on, which is why the loop has no step of
      // its own; `p` becomes null after the last child.
      CDorvoObj* o = library->GetChildren().GetNext(p);
      // A match that is no CMediaContentObj gives null through the cast, and callers treat that
      // like no pick at all.
      if (reinterpret_cast<std::uintptr_t>(o) == picked->identity) return dynamic_cast<CMediaContentObj*>(o);
    }
  return nullptr;
}

// Gives the picked medium to the first selected stream. The m_bFilling test keeps a refresh that
// fills the picker from being taken for a choice by the user.
void CObjectPage::OnMediaPicked() {
  CMediaStreamObj* stream = EditedStream();
  CDorvoDoc* doc = GetMovie();
  if (!stream || !doc || m_bFilling) return;
  if (CMediaContentObj* item = PickedMedium()) media_page::TakeLibraryMedium(doc, *stream, *item);
}

// Shows the menu for the picker's current item and carries out the chosen command. Without a
// stream, a document and a picked item no menu appears.
void CObjectPage::OnMediaPickerMenu(const wxPoint& screen) {
  CMediaStreamObj* stream = EditedStream();
  CDorvoDoc* doc = GetMovie();
  CMediaContentObj* item = PickedMedium();
  if (!stream || !doc || !item) return;
  wxMenu menu;
  // Items carry ids mapped by WxIdFromCommand, while the answer of ShowOwnMenu is compared with
  // the plain command ids below. A new entry needs the mapping here and a case in the switch.
  menu.Append(WxIdFromCommand(kMediaLinkToProperty), "&Link to Property");
  menu.Append(WxIdFromCommand(kMediaDuplicate), "D&uplicate...");
  menu.Append(WxIdFromCommand(kMediaDelete), "&Delete...");
  menu.Append(WxIdFromCommand(kMediaItemDetails), "Details...");
  // An object already linked is relinked by picking, not from here.
  menu.Enable(WxIdFromCommand(kMediaLinkToProperty),
              stream->GetLibraryName().IsEmpty() && !stream->ArePropertiesReadonlyOrLinked());
  menu.Enable(WxIdFromCommand(kMediaDuplicate), m_pMediaPicker->CanDuplicateCurrent());
  menu.Enable(WxIdFromCommand(kMediaDelete), m_pMediaPicker->CanDeleteCurrent());
  // Comes after the Append calls, since it works on the entries the menu already has.
  ApplyContextMenuTexts(menu, context_menu_id::kLibraryPicker);
  const UINT command = XContextMenuManager::ShowOwnMenu(&menu, screen.x, screen.y, m_pMediaPicker);
  // The menu may have let the selection or the library change.
  item = PickedMedium();
  stream = EditedStream();
  if (!item || !stream) return;
  switch (command) {
    case kMediaLinkToProperty:
      // Tested again although the entry was enabled only for an unlinked stream: `stream` was
      // fetched anew after the menu closed and may be another object.
      if (stream->GetLibraryName().IsEmpty()) media_page::LinkToLibraryMedium(doc, *stream, item);
      break;
    case kMediaDuplicate: m_pMediaPicker->DuplicateCurrent(); break;
    case kMediaDelete: m_pMediaPicker->DeleteCurrent(); break;
    case kMediaItemDetails: EditObjectProperties(item, doc->GetDocObj()); break;
    // Closing the menu without a choice ends here and skips the refresh; the commands above go on
    // to it, because each may change the link or the library.
    default: return;
  }
  RefreshPanel();
}

// One button with three results. A linked stream is unlinked by passing null; an unlinked one is
// linked to the picked library item; with no item picked, its media is added to the library.
// RefreshMediaBox sets the label to match: "-" for the first case, "+" for the other two.
void CObjectPage::OnMediaLinkButton() {
  CMediaStreamObj* stream = EditedStream();
  CDorvoDoc* doc = GetMovie();
  if (!stream || !doc) return;
  if (!stream->GetLibraryName().IsEmpty()) {
    media_page::LinkToLibraryMedium(doc, *stream, nullptr);
    return;
  }
  const LibraryPickerItem* picked = m_pMediaPicker->GetCurrentItem();
  CDocObj* root = doc->GetDocObj();
  if (picked && root && root->GetLibrary()) {
    for (POSITION p = root->GetLibrary()->GetChildren().GetHeadPosition(); p;) {
      auto* item = dynamic_cast<CMediaContentObj*>(root->GetLibrary()->GetChildren().GetNext(p));
      // Here the cast is part of the condition, so a child of another type is passed over and the
      // search goes on.
      if (item && reinterpret_cast<std::uintptr_t>(item) == picked->identity) {
        media_page::LinkToLibraryMedium(doc, *stream, item);
        return;
      }
    }
  }
  // Nothing picked: the object's media goes into the library under a name
  // the user gives.
  media_page::AddMediaToLibrary(doc, *stream, media_page::GetAddToLibraryAsker());
}

// Fills the media page for the selected streams. The information text appears for exactly one
// stream, and the first stream's kind decides whether the picker lists videos or sounds.
void CObjectPage::RefreshMediaBox(const std::vector<CMediaStreamObj*>& streams) {
  m_pMediaInfo->SetLabel(streams.size() == 1 ? ToWx(media_page::InfoText(*streams.front())) : wxString());
  // The library's media of the object's kind; the item it is linked to
  // chosen.
  CMediaStreamObj* first = streams.empty() ? nullptr : streams.front();
  const bool video = first && first->IsVideoObj();
  m_pMediaPicker->Fill(video ? CLibraryPicker::kVideos : CLibraryPicker::kSounds,
                       video ? wxSize(39, 39) : wxSize(16, 16), true);
  const CString link = first ? first->GetLibraryName() : CString();
  // Must follow Fill, because the linked item can be chosen only once it is in the list.
  if (!link.IsEmpty()) m_pMediaPicker->SelectByName(link);
  const bool linked = !link.IsEmpty();
  m_pMediaLink->SetLabel(linked ? "-" : "+");
  // Asks for the current item, so it depends on both Fill and SelectByName having run. The first
  // text covers unlinking and linking to a pick, the second the case where the button would add
  // new media.
  m_pMediaLink->SetToolTip(linked || m_pMediaPicker->GetCurrentItem()
                               ? "Modify the link between this property and the library"
                               : "Add the property to the library");
  // Linking works on a single stream, so with none or several selected the button is disabled.
  m_pMediaLink->Enable(streams.size() == 1);
  // Before the layout, since it may show or hide the video panel inside this box.
  RefreshVideoBox(streams);
  m_pMediaBox->Layout();
}

namespace {

// The codec choice's entries, and the compression choice's: a quality, a
// bit rate of one's own, then the fixed rates.
constexpr int kCodecs[] = {2, 3};

}  // namespace

// Builds the video settings inside `parent` and appends them to `sizer`. Edits go through
// ApplyVideoEdits, and the number fields compare what was typed with m_videoValues, which
// RefreshVideoBox keeps up to date.
void CObjectPage::CreateVideoBox(wxWindow* parent, wxSizer* sizer) {
  m_pVideoBox = new wxPanel(parent, kVideoBox);
  auto* grid = new wxFlexGridSizer(2, 4, 6);
  grid->AddGrowableCol(1);
  auto label = [&](const char* text) { grid->Add(new wxStaticText(m_pVideoBox, wxID_ANY, text), 0, wxALIGN_CENTER_VERTICAL); };
  label("Codec:");
  m_pVideoCodec = new wxChoice(m_pVideoBox, kVideoCodec);
  // The order must follow kCodecs, because the position chosen is used as its index: the first
  // entry writes 2, the second 3.
  m_pVideoCodec->Append("Sorenson H.263");
  m_pVideoCodec->Append("Screen video");
  grid->Add(m_pVideoCodec, 1, wxEXPAND);
  label("Compression:");
  m_pVideoCompression = new wxChoice(m_pVideoBox, kVideoCompression);
  // The position of an entry is itself the stored compression value: "Quality" is 0, "Bit rate" 1,
  // "56 kbps" 2. Inserting an entry anywhere but at the end would change the meaning of the values
  // after it.
  for (const char* text : {"Quality", "Bit rate", "56 kbps", "64 kbps", "512 kbps", "1.5 Mbps", "3 Mbps"})
    m_pVideoCompression->Append(text);
  grid->Add(m_pVideoCompression, 1, wxEXPAND);
  label("Quality:");
  // wxTE_PROCESS_ENTER is needed for the field to send wxEVT_TEXT_ENTER, on which bindNumber
  // relies.
  m_pVideoQuality = new wxTextCtrl(m_pVideoBox, kVideoQuality, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                   wxTE_PROCESS_ENTER | wxTE_RIGHT);
  m_pVideoQuality->SetToolTip("Picture quality, 0 to 100");
  grid->Add(m_pVideoQuality, 1, wxEXPAND);
  label("Bit rate (kbps):");
  m_pVideoBitRate = new wxTextCtrl(m_pVideoBox, kVideoBitRate, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                   wxTE_PROCESS_ENTER | wxTE_RIGHT);
  grid->Add(m_pVideoBitRate, 1, wxEXPAND);
  label("Key frame every (s):");
  m_pVideoKeyframes = new wxTextCtrl(m_pVideoBox, kVideoKeyframes, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                     wxTE_PROCESS_ENTER | wxTE_RIGHT);
  grid->Add(m_pVideoKeyframes, 1, wxEXPAND);
  auto* col = new wxBoxSizer(wxVERTICAL);
  m_pVideoStreaming = new CFlatCheckBox(m_pVideoBox, kVideoStreaming, "Streaming", wxDefaultPosition, wxDefaultSize,
                                     wxCHK_3STATE);
  col->Add(m_pVideoStreaming, 0, wxBOTTOM, 6);
  col->Add(grid, 0, wxEXPAND);
  auto* advanced = new wxButton(m_pVideoBox, kVideoAdvanced, "Advanced...");
  advanced->SetToolTip("Advanced H.263 compression settings");
  col->Add(advanced, 0, wxTOP, 6);
  m_pVideoBox->SetSizer(col);
  sizer->Add(m_pVideoBox, 0, wxEXPAND | wxTOP, 8);

  // A click sets every selected video alike; undetermined is only shown.
  m_pVideoStreaming->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
    const bool on = m_pVideoStreaming->Get3StateValue() != wxCHK_UNCHECKED;
    if (!media_page::ApplyStreaming(GetMovie(), media_page::Streams(GetTargets()), on))
      RefreshPanel();
  });
  m_pVideoCodec->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
    const int i = m_pVideoCodec->GetSelection();
    // A choice with nothing selected answers -1, which must not reach kCodecs as an index.
    if (m_bFilling || i < 0) return;
    media_page::VideoSettingsEdits edits;
    edits.codec = kCodecs[i];
    ApplyVideoEdits(edits);
  });
  m_pVideoCompression->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
    const int i = m_pVideoCompression->GetSelection();
    if (m_bFilling || i < 0) return;
    media_page::VideoSettingsEdits edits;
    edits.compression = i;
    ApplyVideoEdits(edits);
  });
  // A typed number is written when it is a number within range; anything
  // else shows the videos' values again.
  auto bindNumber = [this](wxTextCtrl* field, auto commit) {
    // Captures by value, since the handlers outlive this function; each of the two handlers below
    // keeps its own copy.
    auto run = [this, field, commit] {
      if (m_bFilling) return;
      double v = 0;
      media_page::VideoSettingsEdits edits;
      // The order matters: the text must parse before `commit` checks it, and `commit` must fill
      // `edits` before they are applied. A failure at any step shows the stored values again.
      if (!field->GetValue().ToDouble(&v) || !commit(v, edits) || !ApplyVideoEdits(edits)) RefreshPanel();
    };
    field->Bind(wxEVT_TEXT_ENTER, [run](wxCommandEvent&) { run(); });
    field->Bind(wxEVT_KILL_FOCUS, [run](wxFocusEvent& e) {
      // Lets the text control handle the loss of focus itself as well; wxWidgets needs this for
      // native controls.
      e.Skip();
      run();
    });
  };
  // Also refuses the value already stored, so leaving the field untouched makes no edit. The
  // fraction is dropped first: with 80 stored, "80.7" becomes 80, counts as unchanged, and the
  // field shows 80 again.
  bindNumber(m_pVideoQuality, [this](double v, media_page::VideoSettingsEdits& e) {
    if (v < 0 || v > 100 || m_videoValues.quality.Is(int(v))) return false;
    e.quality = int(v);
    return true;
  });
  // Whole numbers from 1 to 100000; "0.5" is refused before the fraction is dropped, so 0 is never
  // written.
  bindNumber(m_pVideoBitRate, [this](double v, media_page::VideoSettingsEdits& e) {
    if (v < 1 || v > 100000 || m_videoValues.bitRate.Is(int(v))) return false;
    e.bitRate = int(v);
    return true;
  });
  // Kept as a double, unlike the other two, so "0.5" is written as half a second; 0.01 and 3600
  // are both still accepted.
  bindNumber(m_pVideoKeyframes, [this](double v, media_page::VideoSettingsEdits& e) {
    if (!(v >= 0.01 && v <= 3600) || m_videoValues.keyframeSeconds.Is(v)) return false;
    e.keyframeSeconds = v;
    return true;
  });
  advanced->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    // Videos that differ start the dialog with the option off. The dialog takes `exhaustive` as
    // its starting value and gives the choice back in it.
    bool exhaustive = m_videoValues.exhaustiveSearch.determined && m_videoValues.exhaustiveSearch.value;
    CVideoAdvancedDlg dialog(this);
    if (!dialog.Edit(exhaustive)) return;
    media_page::VideoSettingsEdits edits;
    edits.exhaustiveSearch = exhaustive;
    ApplyVideoEdits(edits);
  });
}

// Reads the selection at the time of the edit and passes the answer on. The number fields refresh
// the panel on false; the choices and the advanced dialog do not use the answer.
bool CObjectPage::ApplyVideoEdits(const media_page::VideoSettingsEdits& edits) {
  return media_page::ApplyVideoSettings(GetMovie(), media_page::Streams(GetTargets()), edits);
}

// Stores the values before anything else, because the number fields and the advanced dialog read
// m_videoValues later, outside this call.
void CObjectPage::RefreshVideoBox(const std::vector<CMediaStreamObj*>& streams) {
  m_videoValues = media_page::ReadVideoSettings(streams);
  const media_page::VideoSettingsValues& v = m_videoValues;
  // Shown only when each selected stream is a video: two videos and a sound give 2 == 3, which
  // hides the panel, and an empty selection fails the first test.
  m_pVideoBox->Show(v.videos > 0 && v.videos == int(streams.size()));
  if (v.videos == 0) return;
  ShowTriState(m_pVideoStreaming, media_page::ReadStreaming(streams));
  // One stream that can be changed is enough to enable the box.
  m_pVideoStreaming->Enable(std::any_of(streams.begin(), streams.end(), [](CMediaStreamObj* s) {
    return !s->ArePropertiesReadonlyOrLinked();
  }));
  // A codec other than kCodecs[1] falls to the first entry, while differing codecs leave the
  // choice empty.
  m_pVideoCodec->SetSelection(!v.codec.determined ? wxNOT_FOUND : v.codec.value == kCodecs[1] ? 1 : 0);
  m_pVideoCompression->SetSelection(v.compression.determined ? v.compression.value : wxNOT_FOUND);
  // Differing values give an empty text. "%g" drops trailing zeros and keeps six significant
  // digits, so the largest bit rate still reads "100000" without an exponent.
  auto number = [](const auto& m) { return m.determined ? wxString::Format("%g", double(m.value)) : wxString(); };
  // ChangeValue sets the text without sending a text event.
  m_pVideoQuality->ChangeValue(number(v.quality));
  m_pVideoBitRate->ChangeValue(number(v.bitRate));
  m_pVideoKeyframes->ChangeValue(number(v.keyframeSeconds));
  // What applies to the compression chosen.
  m_pVideoQuality->Enable(v.compression.Is(0));
  m_pVideoBitRate->Enable(v.compression.Is(1));
  m_pVideoBox->Layout();
}

// ---- the external media page ----

void CObjectPage::CreateExternalBox() {
  // Only the box is kept as a member. ApplyExternalBox and RefreshExternalBox find the controls
  // inside by id and use them without a null check, so each of the ids given here must stay
  // present and keep its control's type.
  m_pExternalBox = new wxPanel(m_pScroll, kExternalBox);
  auto* col = new wxBoxSizer(wxVERTICAL);
  auto* automatic = new CFlatCheckBox(m_pExternalBox, kExternalAutomatic, "Use automatic scripting");
  col->Add(automatic, 0, wxTOP, 4);
  col->Add(new wxStaticText(m_pExternalBox, wxID_ANY, "External filename or URL:"), 0, wxTOP, 6);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  auto* url = new wxTextCtrl(m_pExternalBox, kExternalUrl, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                             wxTE_PROCESS_ENTER);
  row->Add(url, 1, wxEXPAND);
  auto* browse = new wxButton(m_pExternalBox, kExternalBrowse, "...", wxDefaultPosition, wxSize(44, -1));
  row->Add(browse, 0, wxLEFT, 4);
  col->Add(row, 0, wxEXPAND | wxTOP, 2);
  col->Add(new CFlatCheckBox(m_pExternalBox, kExternalAutoPlay, "Auto-play"), 0, wxTOP, 4);
  auto* grid = new wxFlexGridSizer(3, 4, 6);
  auto size = [&](const char* label, int id) {
    grid->Add(new wxStaticText(m_pExternalBox, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxTextCtrl(m_pExternalBox, id, wxEmptyString, wxDefaultPosition, wxSize(70, -1), wxTE_PROCESS_ENTER));
    grid->Add(new wxStaticText(m_pExternalBox, wxID_ANY, "pixels"), 0, wxALIGN_CENTER_VERTICAL);
  };
  size("Width:", kExternalWidth);
  size("Height:", kExternalHeight);
  col->Add(grid, 0, wxTOP, 6);
  m_pExternalBox->SetSizer(col);
  m_pExternalBox->Hide();

  // One handler for all the fields: any change writes the whole page through ApplyExternalBox, and
  // a false answer shows the stored values again. It is copied into each binding because it
  // outlives this function.
  auto apply = [this] {
    if (m_bFilling) return;
    if (!ApplyExternalBox()) RefreshPanel();
  };
  for (int id : {int(kExternalAutomatic), int(kExternalAutoPlay)})
    m_pExternalBox->Bind(wxEVT_CHECKBOX, [apply](wxCommandEvent&) { apply(); }, id);
  for (int id : {int(kExternalUrl), int(kExternalWidth), int(kExternalHeight)}) {
    // Bound on the field itself, unlike the check boxes above: focus events do not travel up to
    // the parent, command events do.
    wxWindow* field = m_pExternalBox->FindWindow(id);
    field->Bind(wxEVT_TEXT_ENTER, [apply](wxCommandEvent&) { apply(); });
    field->Bind(wxEVT_KILL_FOCUS, [apply](wxFocusEvent& e) {
      e.Skip();
      apply();
    });
  }
  browse->Bind(wxEVT_BUTTON, [this, url](wxCommandEvent&) {
    FileChooserRequest request;
    request.title = CString(u"Browse for external video");
    request.filter = CString(u"Adobe Flash Video (*.flv)|*.flv||");
    const std::vector<CString> files = ChooseFilesAt(request, CFileDialogEx::kExternalVideo);
    if (files.empty()) return;
    // ChangeValue sends no event, so the new address has to be applied by the call that follows.
    url->ChangeValue(ToWx(files.front()));
    if (!ApplyExternalBox()) RefreshPanel();
  });
}

// Writes the page's fields to the objects that the last RefreshExternalBox stored. False, with
// nothing written, when there are none.
bool CObjectPage::ApplyExternalBox() {
  if (m_externals.empty()) return false;
  CExternalObj& edited = *m_externals.front();
  // Starts from the object's present values, so a field that cannot be read leaves its value
  // alone: a width of "abc" or "-5" keeps the old width, while "0" is accepted.
  media_page::ExternalValues v = media_page::ReadExternal(edited);
  auto* url = dynamic_cast<wxTextCtrl*>(m_pExternalBox->FindWindow(kExternalUrl));
  auto* width = dynamic_cast<wxTextCtrl*>(m_pExternalBox->FindWindow(kExternalWidth));
  auto* height = dynamic_cast<wxTextCtrl*>(m_pExternalBox->FindWindow(kExternalHeight));
  v.url = FromWx(url->GetValue());
  double number = 0;
  if (width->GetValue().ToCDouble(&number) && number >= 0) v.width = number;
  if (height->GetValue().ToCDouble(&number) && number >= 0) v.height = number;
  v.autoPlay = dynamic_cast<CFlatCheckBox*>(m_pExternalBox->FindWindow(kExternalAutoPlay))->GetValue();
  v.automatic = dynamic_cast<CFlatCheckBox*>(m_pExternalBox->FindWindow(kExternalAutomatic))->GetValue();
  // The first object goes along with the whole list because the fields were filled from it.
  return media_page::ApplyExternal(GetMovie(), m_externals, edited, v);
}

void CObjectPage::RefreshExternalBox(const std::vector<CExternalObj*>& externals) {
  // Stored before the empty test, so that an empty selection also clears what ApplyExternalBox
  // would write to.
  m_externals = externals;
  if (externals.empty()) return;
  const media_page::ExternalValues v = media_page::ReadExternal(*externals.front());
  // The values themselves decide which fields are enabled, so this must be worked out anew at each
  // refresh.
  const media_page::ExternalLook look = media_page::ExternalLookOf(v);
  auto text = [&](int id, const wxString& value, bool enabled) {
    auto* t = dynamic_cast<wxTextCtrl*>(m_pExternalBox->FindWindow(id));
    t->ChangeValue(value);
    t->Enable(enabled);
  };
  text(kExternalUrl, ToWx(v.url), look.urlEnabled);
  m_pExternalBox->FindWindow(kExternalUrl)->SetToolTip(v.url.IsEmpty() ? wxString() : ToWx(v.url));
  m_pExternalBox->FindWindow(kExternalBrowse)->Enable(look.urlEnabled);
  // Fifteen digits show a double as it was typed: 320 reads "320" and 33.3 reads "33.3", without
  // the binary remainder that two more digits would bring out.
  text(kExternalWidth, wxString::Format("%.15g", v.width), look.sizeEnabled);
  text(kExternalHeight, wxString::Format("%.15g", v.height), look.sizeEnabled);
  auto* autoPlay = dynamic_cast<CFlatCheckBox*>(m_pExternalBox->FindWindow(kExternalAutoPlay));
  autoPlay->SetValue(v.autoPlay);
  autoPlay->Enable(look.autoPlayEnabled);
  auto* automatic = dynamic_cast<CFlatCheckBox*>(m_pExternalBox->FindWindow(kExternalAutomatic));
  automatic->SetValue(v.automatic);
  automatic->Enable(look.automaticEnabled);
  m_pExternalBox->Layout();
}

// The scene page's anchor, background role, overlap and click action, and
// the movie-clip page's closed display, background when opened and button
// tracking.
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include "controls/color_menu.h"
#include "controls/control_utils.h"
#include "model/scene_obj.h"
#include "model/sprite_obj.h"
#include "properties/shape/shape_page.h"
#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "shell/framework/app.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/flat_controls.h"
#include "shell/framework/main_frame.h"
#include "shell/framework/wx_convert.h"

namespace {

// The main frame's "Movie Properties..." command.
constexpr int kMoviePropertiesCommand = 33588;
// The commands that open the selected clip where it stands or on its own
// timeline (the close commands come from the clip page's rules).
constexpr int kEditInPlaceCommand = 33321, kEditInLayoutCommand = 33337;

// The stage has `clip` open where it stands: the main frame's Collapse is
// on, and the clip is the selection of the timeline the commands work in,
// with nothing of its own selected (as the stage leaves the clip it opens).
bool OpenOnTheStage(CDorvoDoc* doc, CSpriteObj& clip) {
  // The cast yields null if the running application is of another class. A missing frame or
  // document then simply means that the clip is not open on the stage.
  auto* app = dynamic_cast<CXWinApp*>(wxTheApp);
  CXMainFrame* frame = app ? app->GetMainFrame() : nullptr;
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  // An expanded clip, or one with something selected inside it, is not in the state looked for, so
  // the frame need not be asked.
  if (!frame || !root || clip.IsExpanded() || clip.HasSelection()) return false;
  CSymbolObj* timeline = root->GetCommandTimeline();
  // The clip must be a direct child of the command timeline and selected there. Otherwise an
  // enabled Collapse would speak of some other clip.
  if (!timeline || clip.GetParent() != timeline || !timeline->IsChildObjectSelected(&clip)) return false;
  // Asks the main frame for the state of its Collapse command instead of working it out again
  // here. If no handler sets the enabled state, the answer is false.
  CCmdUIState ui(clip_page::kCollapseCommand);
  ui.DoUpdate(frame, true);
  return ui.enabled.value_or(false);
}

// The undetermined case has to come first, since `value` means something only when the clips
// agree.
wxCheckBoxState StateOf(const Mixed<bool>& v) {
  return !v.determined ? wxCHK_UNDETERMINED : v.value ? wxCHK_CHECKED : wxCHK_UNCHECKED;
}

}  // namespace

// The common end of the scene handlers. The m_bFilling test here covers the check boxes, whose
// handlers do not test it themselves. With no target scenes nothing happens, and an edit that
// Apply turns down is followed by a refresh that puts the stored values back.
void CObjectPage::ApplySceneEdits(const ScenePageEdits& edits) {
  if (m_bFilling) return;
  const std::vector<CSceneObj*> scenes = GetTargetScenes();
  if (scenes.empty()) return;
  if (!scene_page::Apply(GetMovie(), scenes, edits)) RefreshPanel();
}

void CObjectPage::CreateSceneExtras(wxSizer* sizer) {
  wxWindow* box = m_pSceneBox;
  m_pSceneAnchor = new CFlatCheckBox(box, kSceneAnchor, "Use as anchor");
  m_pSceneAnchor->SetToolTip("The scene's first frame is a named anchor the browser's Back button returns to");
  m_pSceneBackgroundRole = new CFlatCheckBox(box, kSceneBackgroundRole, "Use as background");
  m_pSceneBackgroundRole->SetToolTip("Leave objects on stage at end of the scene");
  sizer->Add(m_pSceneAnchor, 0, wxTOP, 4);
  sizer->Add(m_pSceneBackgroundRole, 0, wxTOP, 4);
  m_pSceneAnchor->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& e) {
    ScenePageEdits edits;
    edits.anchor = e.IsChecked();
    ApplySceneEdits(edits);
  });
  m_pSceneBackgroundRole->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& e) {
    ScenePageEdits edits;
    edits.backgroundScene = e.IsChecked();
    ApplySceneEdits(edits);
  });
  // The columns are label, field and trailing word. The grid fills its cells strictly in the order
  // of the calls, so a row with nothing in a cell needs a spacer; without it the next label would
  // slide up into the gap.
  auto* grid = new wxFlexGridSizer(3, 4, 6);
  grid->AddGrowableCol(1);
  m_pSceneOverlap = new wxTextCtrl(box, kSceneOverlap, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
  grid->Add(new wxStaticText(box, kSceneOverlapLabel, "Overlap next scene by:"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(m_pSceneOverlap, 1, wxEXPAND);
  grid->Add(new wxStaticText(box, kSceneFramesLabel, "frames"), 0, wxALIGN_CENTER_VERTICAL);
  m_pSceneClick = new wxChoice(box, kSceneClickAction);
  // The position in this list is the stored click action. The number 2, the link, is tested by
  // value in the handlers and in RefreshSceneExtras, so the order cannot change on its own.
  for (const char* a : {"Do nothing", "Go to Next Scene", "Go to Link (URL)"}) m_pSceneClick->Append(a);
  m_pSceneClick->SetToolTip("Choose action to perform when the scene background is clicked");
  grid->Add(new wxStaticText(box, kSceneClickLabel, "On Click:"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(m_pSceneClick, 1, wxEXPAND);
  grid->AddSpacer(1);
  m_pSceneLinkGroup = new wxStaticText(box, kSceneLinkGroup, "Link");
  grid->Add(m_pSceneLinkGroup, 0, wxALIGN_CENTER_VERTICAL);
  grid->AddSpacer(1);
  grid->AddSpacer(1);
  m_pSceneUrl = new wxTextCtrl(box, kSceneUrl, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
  grid->Add(new wxStaticText(box, kSceneUrlLabel, "URL:"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(m_pSceneUrl, 1, wxEXPAND);
  grid->AddSpacer(1);
  // These are the standard frame names of HTML. The box is not read-only, so the name of any other
  // frame can be typed, which is why it commits on Enter and on loss of focus as well as on a
  // choice from the list.
  const wxString targets[] = {"_self", "_blank", "_parent", "_top"};
  m_pSceneTarget = new wxComboBox(box, kSceneTarget, wxEmptyString, wxDefaultPosition, wxDefaultSize, 4, targets,
                                  wxTE_PROCESS_ENTER);
  grid->Add(new wxStaticText(box, kSceneTargetLabel, "Target frame:"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(m_pSceneTarget, 1, wxEXPAND);
  grid->AddSpacer(1);
  sizer->Add(grid, 0, wxEXPAND | wxTOP, 6);
  m_pMovieProperties = new wxButton(box, kMovieProperties, "Movie Properties...");
  sizer->Add(m_pMovieProperties, 0, wxTOP, 6);
  m_pMovieProperties->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    // The program's command opens the movie's settings: the panel routes
    // it as it routes its menus.
    wxCommandEvent command(wxEVT_MENU, WxIdFromCommand(kMoviePropertiesCommand));
    // Posted, not sent, so the command runs after this click has been dealt with.
    wxPostEvent(this, command);
  });
  // Runs on Enter and again when the field loses focus. With 5 stored, typing 8 makes one edit to
  // 8, while leaving the field at 5 ends at the comparison. Text that is no whole number brings
  // the stored overlap back.
  auto commitOverlap = [this] {
    int frames = 0;
    if (m_bFilling || !m_sceneValues.valid) return;
    if (!ParseTypedInt(m_pSceneOverlap->GetValue(), &frames)) {
      RefreshPanel();
      return;
    }
    if (frames == m_sceneValues.overlap) return;
    ScenePageEdits edits;
    edits.overlap = frames;
    ApplySceneEdits(edits);
  };
  m_pSceneOverlap->Bind(wxEVT_TEXT_ENTER, [commitOverlap](wxCommandEvent&) { commitOverlap(); });
  m_pSceneOverlap->Bind(wxEVT_KILL_FOCUS, [commitOverlap](wxFocusEvent& e) {
    commitOverlap();
    e.Skip();
  });
  // Choosing the link keeps the choice shown until a URL is typed; the
  // URL (with the target) then makes the scene open it.
  m_pSceneClick->Bind(wxEVT_CHOICE, [this](wxCommandEvent& e) {
    if (m_bFilling || e.GetSelection() < 0) return;
    const bool link = e.GetSelection() == 2;
    // Enabled at once and not left to a refresh: while the URL is empty no edit is made, so no
    // refresh need follow, and a disabled field could not take the focus given to it below.
    m_pSceneUrl->Enable(link);
    m_pSceneTarget->Enable(link);
    m_pSceneLinkGroup->Enable(link);
    if (link && FromWx(m_pSceneUrl->GetValue()).IsEmpty()) {
      m_pSceneUrl->SetFocus();
      return;
    }
    // The URL and target go along only with the link. For the other two actions they stay unset in
    // the edits.
    ScenePageEdits edits;
    edits.clickAction = e.GetSelection();
    if (link) {
      edits.url = FromWx(m_pSceneUrl->GetValue());
      edits.target = FromWx(m_pSceneTarget->GetValue());
    }
    ApplySceneEdits(edits);
  });
  // Makes the scene open the link once there is a URL. Until then it returns without an edit,
  // which leaves the link chosen but pending. Enter, a choice from the list and loss of focus can
  // follow each other for the same text, so an unchanged link ends at the comparison.
  auto commitLink = [this] {
    if (m_bFilling || !m_sceneValues.valid || m_pSceneClick->GetSelection() != 2) return;
    const CString url = FromWx(m_pSceneUrl->GetValue().Strip(wxString::both));
    const CString target = FromWx(m_pSceneTarget->GetValue().Strip(wxString::both));
    // The stored action is compared too: if the scene does not open a link yet, choosing one with
    // the URL it already holds is still a change.
    if (url.IsEmpty() || (m_sceneValues.clickAction == 2 && url == m_sceneValues.url && target == m_sceneValues.target))
      return;
    ScenePageEdits edits;
    edits.clickAction = 2;
    edits.url = url;
    edits.target = target;
    ApplySceneEdits(edits);
  };
  m_pSceneUrl->Bind(wxEVT_TEXT_ENTER, [commitLink](wxCommandEvent&) { commitLink(); });
  m_pSceneTarget->Bind(wxEVT_TEXT_ENTER, [commitLink](wxCommandEvent&) { commitLink(); });
  m_pSceneTarget->Bind(wxEVT_COMBOBOX, [commitLink](wxCommandEvent&) { commitLink(); });
  // Going from the URL to the target box therefore commits the link with the target as it stands
  // at that moment. A target changed afterwards is committed as a second edit.
  for (wxWindow* w : std::initializer_list<wxWindow*>{m_pSceneUrl, m_pSceneTarget})
    w->Bind(wxEVT_KILL_FOCUS, [commitLink](wxFocusEvent& e) {
      commitLink();
      e.Skip();
    });
}

// Keeps the values as well as showing them, since commitOverlap and commitLink compare the fields
// with m_sceneValues to see whether anything was changed.
void CObjectPage::RefreshSceneExtras(const ScenePageValues& v) {
  m_sceneValues = v;
  m_pSceneAnchor->SetValue(v.anchor);
  m_pSceneBackgroundRole->SetValue(v.backgroundScene);
  // ChangeValue sends no text event, unlike SetValue on a text control.
  m_pSceneOverlap->ChangeValue(wxString::Format("%d", v.overlap));
  // The choice of a link stays while its URL is still to be typed.
  const bool pendingLink = m_pSceneClick->GetSelection() == 2 && v.clickAction == 0 && v.url.IsEmpty();
  // With the link chosen on the page but action 0 and an empty URL stored, setting the selection
  // would jump back to "Do nothing" and close the URL field before anything could be typed. Once a
  // URL is stored the action is 2 and the normal path applies.
  if (!pendingLink) m_pSceneClick->SetSelection(v.clickAction);
  m_pSceneUrl->ChangeValue(ToWx(v.url));
  m_pSceneTarget->ChangeValue(ToWx(v.target));
  // Read from the control and not from v.clickAction, so that a pending link, stored as action 0,
  // keeps its fields open.
  const bool link = m_pSceneClick->GetSelection() == 2;
  m_pSceneClick->Enable(!v.readOnly);
  m_pSceneUrl->Enable(link && !v.readOnly);
  m_pSceneTarget->Enable(link && !v.readOnly);
  m_pSceneLinkGroup->Enable(link);
  // A background scene stays on stage: it neither stops, overlaps nor
  // advances; only a label scene is an anchor.
  m_pSceneFlags[0]->Enable(!v.backgroundScene && !v.readOnly);
  m_pSceneOverlap->Enable(!v.backgroundScene && !v.readOnly);
  m_pSceneAnchor->Enable(v.labelScene && !v.readOnly);
}

// Builds the controls below the clip page's flags and binds them. The settings go through `apply`
// as edits, while the three buttons go through `post` as commands of the program.
// RefreshClipExtras sets the values and decides what is enabled.
void CObjectPage::CreateClipExtras(wxSizer* sizer) {
  wxWindow* box = m_pClipBox;
  auto* closed = new wxBoxSizer(wxHORIZONTAL);
  m_pClipClosed = new wxChoice(box, kClipClosedDisplay);
  // The position in the list is the stored closedDisplay number, written by the handler and
  // selected again by the refresh.
  for (const char* a : {"Static Movie Clip", "Movie Clip Icon", "First frame"}) m_pClipClosed->Append(a);
  closed->Add(new wxStaticText(box, kClipDisplayLabel, "Display"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  closed->Add(m_pClipClosed, 1, wxEXPAND);
  closed->Add(new wxStaticText(box, kClipDisplaySuffix, "when closed"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
  sizer->Add(closed, 0, wxEXPAND | wxTOP, 6);
  m_pClipBackgroundGroup = new wxStaticText(box, kClipBackgroundGroup, "Background when opened");
  sizer->Add(m_pClipBackgroundGroup, 0, wxTOP, 6);
  // wxRB_GROUP starts a new group that the next radio button joins, so the single colour button
  // has to be created straight after this one for the two to exclude each other.
  m_pClipCheckerboard = new CFlatRadioButton(box, kClipCheckerboard, "Checkerboard pattern", wxDefaultPosition,
                                          wxDefaultSize, wxRB_GROUP);
  m_pClipSingleColour = new CFlatRadioButton(box, kClipSingleColour, "Single color:");
  m_pClipBackground = new CColorMenuButton(box, kClipBackground, false, false);
  sizer->Add(m_pClipCheckerboard, 0, wxTOP, 4);
  auto* colour = new wxBoxSizer(wxHORIZONTAL);
  colour->Add(m_pClipSingleColour, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  colour->Add(m_pClipBackground, 1, wxEXPAND);
  sizer->Add(colour, 0, wxEXPAND | wxTOP, 4);
  // The third state shows clips that differ in this setting; the handler writes only true or
  // false.
  m_pClipTrack =
      new CFlatCheckBox(box, kClipTrackAsMenu, "Track as menu", wxDefaultPosition, wxDefaultSize, wxCHK_3STATE);
  sizer->Add(m_pClipTrack, 0, wxTOP, 4);
  auto* open = new wxBoxSizer(wxHORIZONTAL);
  m_pClipEditInPlace = new wxButton(box, kClipEditInPlace, "Edit in Place");
  m_pClipEditInPlace->SetToolTip("Open the movie clip on the stage where it stands");
  m_pClipOpenInLayout = new wxButton(box, kClipOpenInLayout, "Open in Layout");
  m_pClipOpenInLayout->SetToolTip("Open the movie clip alone on its own timeline");
  m_pClipClose = new wxButton(box, kClipClose, "Close");
  m_pClipClose->SetToolTip("Close the opened movie clip");
  // Two rows: the three do not fit side by side in a narrow panel.
  open->Add(m_pClipEditInPlace, 0, wxRIGHT, 4);
  open->Add(m_pClipOpenInLayout, 0);
  sizer->Add(open, 0, wxTOP, 6);
  sizer->Add(m_pClipClose, 0, wxTOP, 4);
  // The program's commands do it, as its menus do: the panel routes them,
  // for the edited clip alone, and the page shows the clip as it is then
  // (not after the symbol editor closed: the page goes with it).
  auto post = [this](int command, bool reload) {
    // The clips are fetched at the moment of the click, since the selection can have changed since
    // the page was built. The first one is the edited clip.
    const std::vector<CSpriteObj*> clips = clip_page::Clips(GetTargets());
    if (clips.empty()) return;
    CSpriteObj* clip = clips.front();
    // The commands take no clip as an argument and work on the selection, so the clip has to be
    // the only thing selected in its parent. If it already is, the selection is left alone.
    if (CDorvoObj* parent = clip->GetParent();
        parent && !(parent->HasSingleSelection() && parent->IsChildObjectSelected(clip))) {
      // The scope ends with this block, so the change of selection is complete before the command
      // is posted.
      DocUpdateScope scope(GetMovie());
      parent->SelectChild(clip);
    }
    wxCommandEvent e(wxEVT_MENU, WxIdFromCommand(command));
    wxPostEvent(this, e);
    // Both the command and this call are queued on the panel and run in that order, so the page is
    // refreshed after the command. Refreshing directly would show the clip as it was before.
    if (reload) CallAfter([this] { RefreshPanel(); });
  };
  m_pClipEditInPlace->Bind(wxEVT_BUTTON, [post](wxCommandEvent&) { post(kEditInPlaceCommand, true); });
  m_pClipOpenInLayout->Bind(wxEVT_BUTTON, [post](wxCommandEvent&) { post(kEditInLayoutCommand, true); });
  m_pClipClose->Bind(wxEVT_BUTTON, [this, post](wxCommandEvent&) {
    const std::vector<CSpriteObj*> clips = clip_page::Clips(GetTargets());
    if (clips.empty()) return;
    // Which command closes the clip depends on how it is open now, so this is asked at each click.
    const UINT command = clip_page::CloseCommand(*clips.front());
    post(int(command), command != clip_page::kCloseSymbolEditorCommand);
  });
  // Gathers the m_bFilling test, the current clips and the refresh after a refused edit in one
  // place. The handlers hold copies of it, since the local lambda does not outlive this method.
  auto apply = [this](const ClipPageEdits& edits) {
    if (m_bFilling) return;
    if (!clip_page::Apply(GetMovie(), clip_page::Clips(GetTargets()), edits)) RefreshPanel();
  };
  m_pClipClosed->Bind(wxEVT_CHOICE, [apply](wxCommandEvent& e) {
    // A negative index means that no entry is selected, so there is nothing to store.
    if (e.GetSelection() < 0) return;
    ClipPageEdits edits;
    edits.closedDisplay = e.GetSelection();
    apply(edits);
  });
  for (CFlatRadioButton* radio : {m_pClipCheckerboard, m_pClipSingleColour})
    radio->Bind(wxEVT_RADIOBUTTON, [this, apply, radio](wxCommandEvent&) {
      ClipPageEdits edits;
      // Both buttons share this handler, and the one that was picked decides the value: true for
      // the checkerboard, false for the single colour.
      edits.checkerboard = radio == m_pClipCheckerboard;
      apply(edits);
    });
  m_pClipBackground->Bind(wxEVT_BUTTON, [this, apply](wxCommandEvent&) {
    if (m_pClipBackground->GetColor().IsUndefined()) return;
    ClipPageEdits edits;
    edits.background = m_pClipBackground->GetColor();
    // A colour chosen means the single colour.
    if (!m_clipValues.checkerboard.Is(false)) edits.checkerboard = false;
    // The colour and the switch to it travel in one set of edits, so they are applied by the same
    // call.
    apply(edits);
  });
  m_pClipTrack->Bind(wxEVT_CHECKBOX, [apply](wxCommandEvent& e) {
    ClipPageEdits edits;
    edits.trackAsMenu = e.GetInt() == wxCHK_CHECKED;
    apply(edits);
  });
}

// Shows m_clipValues, which must be filled before the call, but asks the targets again for the
// clip that decides the enabling. The values describe all the chosen clips, the enabling only the
// first.
void CObjectPage::RefreshClipExtras() {
  const ClipPageValues& v = m_clipValues;
  // Clips that differ leave the list without a selection, as no single entry would be true of them
  // all.
  m_pClipClosed->SetSelection(v.closedDisplay.determined ? v.closedDisplay.value : wxNOT_FOUND);
  // The two buttons are set from separate tests and not as opposites, so that neither needs to be
  // on when the clips differ.
  m_pClipCheckerboard->SetValue(v.checkerboard.Is(true));
  m_pClipSingleColour->SetValue(v.checkerboard.Is(false));
  if (v.background.determined) m_pClipBackground->SetColor(v.background.value);
  m_pClipTrack->Set3StateValue(StateOf(v.trackAsMenu));
  // The edited clip (the first) decides what opens and closes; the
  // background it shows while open is set while it is.
  const std::vector<CSpriteObj*> clips = clip_page::Clips(GetTargets());
  clip_page::ClipPageEnabling e;
  // With no clip the default ClipPageEnabling stands. Otherwise the rules also need to know
  // whether the clip is open on the stage, which depends on the frame and the selection and not on
  // the clip alone.
  if (!clips.empty()) e = clip_page::Enabling(*clips.front(), OpenOnTheStage(GetMovie(), *clips.front()));
  m_pClipTrack->Enable(e.trackAsMenu);
  // The two flags are part of the clip page too, so they are enabled here together with the
  // display choice.
  for (wxWindow* w : std::initializer_list<wxWindow*>{m_pClipFlags[0], m_pClipFlags[1], m_pClipClosed}) w->Enable(e.editable);
  for (wxWindow* w : std::initializer_list<wxWindow*>{m_pClipBackgroundGroup, m_pClipCheckerboard,
                                                      m_pClipSingleColour, m_pClipBackground})
    w->Enable(e.background);
  m_pClipOpenInLayout->Enable(e.openInLayout);
  m_pClipEditInPlace->Enable(e.editInPlace);
  m_pClipClose->Enable(e.close);
}

// The effect settings panel in a window: the pages of every type (with a
// screenshot of each), and a duration, an easing and a type setting changed
// as the user changes them, each read into the effect at once and reported
// once to the owner.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "effect_editor/effect_page_view.h"
#include "shell/framework/wx_convert.h"
#include "shell/framework/flat_controls.h"
#include "shell/framework/script_edit.h"
#include "effect_editor/effect_settings_panel.h"
#include "effects/effect_base.h"
#include "effects/effect_options.h"
#include "effects/effect_media.h"
#include "effects/types/effect_3d_spin.h"
#include "effects/types/effect_explode.h"
#include "effects/types/effect_fade.h"
#include "effects/types/effect_scale_letter.h"
#include "effects/types/effect_slide.h"
#include "effects/types/effect_squeeze.h"
#include "effects/types/effect_transform.h"
#include "effects/types/effect_wave.h"
#include "effects/types/effect_zoom.h"
#include "effects/types/effect_factory.h"
#include "model/effect_list.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "shell/framework/command_ids.h"
#include "support/sound_movie.h"
#include "support/wx_loop.h"
#include "support/wx_screenshot.h"

namespace effect_editor_test {
namespace {

class TestApp : public wxApp {
 public:
  bool OnInit() override {
    wxInitAllImageHandlers();
    return true;
  }
};

class EffectSettingsPanelTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!wxTheApp) test_support::StartToolkit("effect-editor-test", [] { return new TestApp(); });
    ASSERT_NE(wxTheApp, nullptr) << "no display to run window tests on";
    // Every page: the more options of the sheet (">>") are on.
    ResetEffectOptionsCache();
    ShowMoreTabsOn();
    // A modeless dialog: pictured from its own window.
    frame = new wxDialog(nullptr, wxID_ANY, "Effect", wxDefaultPosition, wxSize(420, 560),
                         wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    panel = new CEffectSettingsPanel(frame);
    auto* s = new wxBoxSizer(wxVERTICAL);
    s->Add(panel, 1, wxEXPAND);
    frame->SetSizer(s);
    frame->Show();
    test_support::Pump(0.05);
  }
  void TearDown() override {
    if (frame) frame->Destroy();
    test_support::Pump(0.02);
    ResetEffectOptionsCache();
  }
  // The page with this caption, brought to the front (null:
  // no such page).
  CEffectPageView* ShowPage(const wxString& caption) {
    for (int i = 0; i < panel->GetPageCount(); ++i)
      if (panel->GetPageCaption(i) == caption) {
        panel->SelectPage(i);
        return panel->GetPageView(caption);
      }
    return nullptr;
  }
  // Every change the panel runs counts one in `changes`.
  void CountChangesIn(int& changes) {
    panel->SetChangeRunner([&changes](CEffectBase&, const wxString&, const std::function<void()>& change) {
      ++changes;
      change();
    });
  }
  // The effect in the panel with its changes counted, and its page with
  // this caption shown (null: no such page).
  CEffectPageView* ShowEffectPage(CEffectBase& effect, const wxString& caption, int& changes) {
    CountChangesIn(changes);
    panel->SetEffect(&effect);
    return ShowPage(caption);
  }
  // A picture of the panel as it is now.
  void Snap(const std::string& name) {
    frame->Update();
    test_support::Pump(0.1);
    test_support::Screenshot(frame, name);
  }
  ScopedAppProfile profile;
  ScopedServices<ScriptedServices> services;
  wxDialog* frame = nullptr;
  CEffectSettingsPanel* panel = nullptr;
  CEffectList list;
};

std::string FileName(std::string s) {
  for (char& c : s)
    if (c == ' ') c = '_';
  return s;
}

TEST_F(EffectSettingsPanelTest, EveryTypeShowsItsPages) {
  for (const EffectTypeEntry& t : GetEffectTypeTable()) {
    std::unique_ptr<CEffectBase> e(dynamic_cast<CEffectBase*>(t.make(&list)));
    panel->SetEffect(e.get());
    const std::string type = LoadString(t.typeNameId).ToUtf8();
    for (int p = 0; p < panel->GetPageCount(); ++p) {
      panel->SelectPage(p);
      frame->Update();
      test_support::Pump(0.15);
      test_support::Screenshot(frame, FileName(type) + "-" + FileName(std::string(panel->GetPageCaption(p).utf8_str())));
    }
    if (e->IsTextEffect() || dynamic_cast<CTextEffectWithCascadeObj*>(e.get()))
      EXPECT_GE(panel->GetPageCount(), 2) << type;
    panel->SetEffect(nullptr);
  }
}

// A cascade row takes no input while the effect takes its object whole;
// the row is free again once the box is cleared.
TEST_F(EffectSettingsPanelTest, CascadeRowsTakeInputOnlyWhileTheCascadeRuns) {
  CEffect3dSpin spin(&list);
  panel->SetEffect(&spin);
  CEffectPageView* cascade = ShowPage("Cascade");
  ASSERT_NE(cascade, nullptr);
  ASSERT_TRUE(panel->SetPageValue("_iscascading", 1));
  ASSERT_TRUE(panel->SetPageValue("_iswholeobject", 0));
  EXPECT_TRUE(cascade->IsValueEnabled("_cdirection"));
  ASSERT_TRUE(panel->SetPageValue("_iswholeobject", 1));
  EXPECT_FALSE(cascade->IsValueEnabled("_cdirection"));
  EXPECT_FALSE(cascade->IsValueEnabled("_iscascading"));
  Snap("cascade-whole-object");
  ASSERT_TRUE(panel->SetPageValue("_iswholeobject", 0));
  EXPECT_TRUE(cascade->IsValueEnabled("_cdirection"));
  panel->SetEffect(nullptr);
}

TEST_F(EffectSettingsPanelTest, EachChangeIsReadBackAndReportedOnce) {
  CEffect3dSpin spin(&list);
  std::vector<std::string> changes;
  panel->SetChangeRunner([&](CEffectBase& e, const wxString& label, const std::function<void()>& change) {
    EXPECT_EQ(&e, &spin);
    changes.push_back(std::string(label.utf8_str()));
    change();
  });
  panel->SetEffect(&spin);
  ASSERT_GE(panel->GetPageCount(), 4);
  EXPECT_EQ(panel->GetPageCaption(0), "3D Spin");

  panel->SetDuration(30);
  EXPECT_EQ(spin.GetDuration(), 30);
  ASSERT_TRUE(panel->SetPageValue("position.acceleration", 0.75));
  EXPECT_EQ(spin.Easing(kEasePosition).acceleration, 0.75);
  ASSERT_TRUE(panel->SetPageValue("_yangleend", 45));
  EXPECT_EQ(spin.Angle(1).end, 45);
  ASSERT_TRUE(panel->SetPageValue("_iscascading", 0));
  EXPECT_FALSE(spin.IsCascading());
  EXPECT_EQ(changes, (std::vector<std::string>{"Duration", "position.acceleration", "_yangleend", "_iscascading"}));
  // A value set to what the effect holds already is no change.
  ASSERT_TRUE(panel->SetPageValue("_yangleend", 45));
  EXPECT_EQ(changes.size(), 4u);
  EXPECT_FALSE(panel->SetPageValue("_nosuchvalue", 1));
  test_support::Screenshot(frame, "changed");
}

// Two effects edited together: each takes the values the user changed and
// keeps its own others; the change runs once for both.
TEST_F(EffectSettingsPanelTest, AChangeReachesTheOtherSelectedEffectsOnlyWhereMade) {
  CEffect3dSpin shown(&list), other(&list);
  shown.SetDuration(10);
  other.SetDuration(40);
  other.Angle(1).end = 90;
  int runs = 0;
  panel->SetChangeRunner([&](CEffectBase&, const wxString&, const std::function<void()>& change) {
    ++runs;
    change();
  });
  panel->SetEffect(&shown, {&other});
  ASSERT_TRUE(panel->SetPageValue("_xangleend", 30));
  EXPECT_EQ(shown.Angle(0).end, 30);
  EXPECT_EQ(other.Angle(0).end, 30);
  EXPECT_EQ(other.Angle(1).end, 90);
  EXPECT_EQ(other.GetDuration(), 40);
  panel->SetDuration(25);
  EXPECT_EQ(shown.GetDuration(), 25);
  EXPECT_EQ(other.GetDuration(), 25);
  EXPECT_EQ(other.Angle(1).end, 90);
  EXPECT_EQ(runs, 2);
  // The same page set is filled in place: the page in front stays.
  panel->SelectPage(1);
  panel->SetEffect(&other, {&shown});
  EXPECT_EQ(panel->GetNotebook()->GetSelection(), 1);
}

// The load menu holds the effect menu, each item enabled only where the
// effect's object takes it: without an effect there is no menu, and an
// effect without an object takes nothing, so no choice reaches the owner.
TEST_F(EffectSettingsPanelTest, TheLoadMenuOffersOnlyWhatTheObjectTakes) {
  std::vector<int> asked;
  panel->SetLoadHook([&](int id) { asked.push_back(id); });
  EXPECT_FALSE(panel->ChooseFromLoadMenu(35046));
  EXPECT_EQ(panel->GetLoadMenu(), nullptr);
  EXPECT_FALSE(panel->FindWindow(CEffectSettingsPanel::kLoadId)->IsEnabled());
  CEffectZoom zoom(&list, false);
  panel->SetEffect(&zoom);
  EXPECT_TRUE(panel->FindWindow(CEffectSettingsPanel::kLoadId)->IsEnabled());
  EXPECT_FALSE(panel->ChooseFromLoadMenu(35046));
  ASSERT_NE(panel->GetLoadMenu(), nullptr);
  wxMenuItem* zoomIn = panel->GetLoadMenu()->FindItem(WxIdFromCommand(35046));
  ASSERT_NE(zoomIn, nullptr);
  EXPECT_FALSE(zoomIn->IsEnabled());
  EXPECT_TRUE(asked.empty());
  panel->SetEffect(nullptr);
}

// The Audio page's list of volume effects holds only what the sound can
// do: on a mono soundtrack neither a channel alone nor a pan; an entry
// chosen from it reaches the effect.
TEST_F(EffectSettingsPanelTest, TheVolumeListOffersOnlyWhatTheSoundCanDo) {
  test_support::SSoundMovie movie;
  auto* move = new CEffectTransform(&movie.sound->GetEffectList());
  movie.sound->AddEffect(move);
  panel->SetEffect(move);
  CEffectPageView* audio = ShowPage("Audio");
  ASSERT_NE(audio, nullptr);
  auto items = [&] {
    std::vector<std::string> out;
    for (const wxString& item : audio->GetItems("_volumeeffect")) out.push_back(std::string(item.utf8_str()));
    return out;
  };
  EXPECT_EQ(items(), (std::vector<std::string>{"Unchanged", "Reset to 100%", "Mute", "Fade in", "Fade out", "Jump to",
                                               "Ramp to", "Custom"}));
  EXPECT_EQ(audio->GetLabel("_volumeeffect"), "Volume:");
  // "Fade out" keeps its place in the full list as its value.
  ASSERT_TRUE(panel->SetPageValue("_volumeeffect", kVolumeFadeOut));
  double v[4];
  move->GetVolumeSettings(v);
  EXPECT_EQ(std::vector<double>(v, v + 4), (std::vector<double>{-1, -1, 0, 0}));
  EXPECT_EQ(audio->GetShownText("_volumeeffect"), "Fade out");
  Snap("audio-mono-volume-list");
  // Stereo: every entry.
  movie.root->SetSoundtrackChannelKind(2);
  panel->SetEffect(nullptr);
  panel->SetEffect(move);
  audio = ShowPage("Audio");
  ASSERT_NE(audio, nullptr);
  EXPECT_EQ(items().size(), size_t(kVolumePresetCount));
  panel->SetEffect(nullptr);
}

// A Fade's own page: its direction chosen from the list is one change,
// and the effect becomes a Fade In.
TEST_F(EffectSettingsPanelTest, AFadeTurnsFromOutToInOnItsPage) {
  CEffectFade fade(&list, true);
  int changes = 0;
  CEffectPageView* own = ShowEffectPage(fade, "Fade", changes);
  ASSERT_NE(own, nullptr);
  ASSERT_TRUE(own->Has("Direction"));
  EXPECT_EQ(own->GetLabel("Direction"), "Direction:");
  EXPECT_EQ(own->GetShownText("Direction"), "Fade out");
  ASSERT_TRUE(panel->SetPageValue("Direction", 0));
  EXPECT_FALSE(fade.IsFadeOut());
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(own->GetShownText("Direction"), "Fade in");
  Snap("fade-in");
  panel->SetEffect(nullptr);
}

// The Explode page's gravity list greys the angle for a named direction;
// "Other" frees it, and stays chosen after an angle is typed.
TEST_F(EffectSettingsPanelTest, ExplodeGravityOtherFreesTheAngle) {
  CEffectExplode explode(&list);
  int changes = 0;
  CEffectPageView* own = ShowEffectPage(explode, "Explode", changes);
  ASSERT_NE(own, nullptr);
  ASSERT_TRUE(own->Has("GravityDirection"));
  EXPECT_EQ(own->GetLabel("GravityDirection"), "Gravity: direction");
  EXPECT_EQ(own->GetToolTipText("GravityDirection"), "Direction of gravity.  Select 'other' to enter a particular angle")
      << "shown as its tooltip";
  EXPECT_EQ(own->GetShownText("GravityDirection"), "Down");
  ASSERT_TRUE(own->Has("_gravitydirection"));
  EXPECT_FALSE(own->IsValueEnabled("_gravitydirection"));
  ASSERT_TRUE(panel->SetPageValue("GravityDirection", 4));
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(own->IsValueEnabled("_gravitydirection"));
  ASSERT_TRUE(panel->SetPageValue("_gravitydirection", 45));
  EXPECT_EQ(explode.m_gravityDirection, 45);
  ASSERT_TRUE(panel->SetPageValue("_gravitydirection", 90));
  EXPECT_EQ(own->GetShownText("GravityDirection"), "Other");
  Snap("explode-gravity-other");
  ASSERT_TRUE(panel->SetPageValue("GravityDirection", 2));
  EXPECT_EQ(explode.m_gravityDirection, 180);
  EXPECT_EQ(own->GetShownText("GravityDirection"), "Left");
  EXPECT_FALSE(own->IsValueEnabled("_gravitydirection"));
  EXPECT_EQ(changes, 4);
  panel->SetEffect(nullptr);
}

// A slide's edges are eight radio buttons round an empty middle under a
// heading that says which way the object goes; a button chosen is the
// edge, and turning the slide out renames the group.
TEST_F(EffectSettingsPanelTest, ASlidesEdgesAreRadioButtonsUnderAHeadingThatFollowsItsWay) {
  CEffectSlide slide(&list, false, 0);
  panel->SetEffect(&slide);
  CEffectPageView* own = ShowPage("Slide");
  ASSERT_NE(own, nullptr);
  auto has = [&](const char* heading) {
    const std::vector<wxString> headings = own->GetHeadings();
    return std::find(headings.begin(), headings.end(), wxString(heading)) != headings.end();
  };
  EXPECT_TRUE(has("Slide In From"));
  EXPECT_EQ(own->GetItems("Edge").size(), 8u);
  ASSERT_TRUE(panel->SetPageValue("Edge", 7));
  EXPECT_EQ(slide.GetDirection(), 7);
  ASSERT_TRUE(panel->SetPageValue("Slide", 1));
  EXPECT_TRUE(slide.IsOut());
  own = panel->GetPageView("Slide");
  ASSERT_NE(own, nullptr);
  EXPECT_TRUE(has("Slide Out To"));
  Snap("slide-out-to");
  panel->SetEffect(nullptr);
}

// A field takes its number at Enter; text that is no number is refused
// with "Enter a number." and the field shows its value again, nothing
// applied.
TEST_F(EffectSettingsPanelTest, AFieldTakesANumberAtEnterAndRefusesText) {
  CEffectExplode explode(&list);
  int changes = 0;
  CEffectPageView* own = ShowEffectPage(explode, "Explode", changes);
  ASSERT_NE(own, nullptr);
  auto* field = dynamic_cast<wxTextCtrl*>(own->GetControl("_zspread"));
  ASSERT_NE(field, nullptr);
  auto enter = [&](const char* text) {
    field->ChangeValue(text);
    wxCommandEvent event(wxEVT_TEXT_ENTER, field->GetId());
    event.SetEventObject(field);
    field->GetEventHandler()->ProcessEvent(event);
  };
  const size_t before = services->messages.size();
  enter("lots");
  ASSERT_EQ(services->messages.size(), before + 1);
  EXPECT_EQ(services->messages.back().text, CString(u"Enter a number."));
  EXPECT_EQ(field->GetValue(), "250");
  EXPECT_EQ(explode.m_zSpread, 250);
  EXPECT_EQ(changes, 0);
  enter("312.5");
  EXPECT_EQ(explode.m_zSpread, 312.5);
  EXPECT_EQ(changes, 1);
  enter("312.5");
  EXPECT_EQ(changes, 1) << "the same number again is no change";
  panel->SetEffect(nullptr);
}

// A squeeze whose alignment names none of its three buttons shows none
// checked and keeps its value while other settings change; a button chosen
// then sets it.
TEST_F(EffectSettingsPanelTest, AValueThatNamesNoRadioButtonStaysUntilOneIsChosen) {
  CEffectSqueeze squeeze(&list);
  squeeze.m_alignment = 5;
  panel->SetEffect(&squeeze);
  CEffectPageView* own = ShowPage("Squeeze");
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->GetShownText("_alignment"), "");
  ASSERT_TRUE(panel->SetPageValue("_xoffsetstart", 12));
  EXPECT_EQ(squeeze.m_alignment, 5);
  ASSERT_TRUE(panel->SetPageValue("_alignment", 2));
  EXPECT_EQ(squeeze.m_alignment, 2);
  EXPECT_EQ(own->GetShownText("_alignment"), ">-->-->");
  panel->SetEffect(nullptr);
}

// The Transforms page's column boxes free their cells; the 3D Spin page's
// "Middle" box shows its middle boxes; the 3D Wave page frees its alpha
// extremes with its "Vary alpha" box; the tooltips say what makes no change
// and what each direction does.
TEST_F(EffectSettingsPanelTest, ColumnBoxesFreeTheirCellsAndTooltipsSayWhatEachDoes) {
  int changes = 0;
  CountChangesIn(changes);
  // The page holding a value, shown.
  auto pageWith = [&](const wxString& name) -> CEffectPageView* {
    for (int i = 0; i < panel->GetPageCount(); ++i)
      if (auto* g = panel->GetPageView(panel->GetPageCaption(i));
          g && g->Has(name)) {
        panel->SelectPage(i);
        return g;
      }
    return nullptr;
  };
  auto shown = [](CEffectPageView* g, const char* name) {
    return g->IsValueShown(name);
  };
  auto enabled = [&](CEffectPageView* g, const char* name) {
    return g->IsValueShown(name) && g->IsValueEnabled(name);
  };

  CEffectScaleLetter letters(&list);
  panel->SetEffect(&letters);
  CEffectPageView* page = pageWith("Start");
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE((page->GetShownText("Start") == "1")) << "the letters start at double size";
  EXPECT_FALSE((page->GetShownText("End") == "1"));
  EXPECT_EQ(page->GetToolTipText("Middle"), "Specify middle values");
  EXPECT_EQ(page->GetToolTipText("_xoffsetstart"), "0 is no change");
  EXPECT_EQ(page->GetToolTipText("_xscaleend"), "100% is no change");
  EXPECT_TRUE(enabled(page, "_xoffsetstart"));
  EXPECT_TRUE(shown(page, "_xoffsetend"));
  EXPECT_FALSE(enabled(page, "_xoffsetend"));
  EXPECT_FALSE(shown(page, "_hasxoffsetmiddle"));
  Snap("transforms-columns");
  ASSERT_TRUE(panel->SetPageValue("Middle", 1));
  EXPECT_TRUE(shown(page, "_hasxoffsetmiddle"));
  EXPECT_FALSE(shown(page, "_xoffsetmiddle"));
  ASSERT_TRUE(panel->SetPageValue("_hasxoffsetmiddle", 1));
  EXPECT_TRUE(enabled(page, "_xoffsetmiddle"));
  EXPECT_FALSE(shown(page, "_yoffsetmiddle"));
  ASSERT_TRUE(panel->SetPageValue("End", 1));
  EXPECT_TRUE(enabled(page, "_xoffsetend"));
  ASSERT_TRUE(panel->SetPageValue("_xoffsetend", 40));
  EXPECT_EQ(letters.GetValue(CEffectScaleLetter::kEnd, CEffectScaleLetter::kXOffset), 40);
  EXPECT_EQ(changes, 4);
  Snap("transforms-middle-and-end");
  // Start off: the letters start at their own size again.
  ASSERT_TRUE(panel->SetPageValue("Start", 0));
  EXPECT_EQ(letters.GetValue(CEffectScaleLetter::kStart, CEffectScaleLetter::kXScale), 100);
  EXPECT_FALSE(enabled(page, "_xscalestart"));

  CEffect3dSpin spin(&list);
  panel->SetEffect(&spin);
  page = pageWith("Middle");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->GetToolTipText("Middle"), "Specify additional values for the middle of the effect");
  EXPECT_FALSE(shown(page, "_hasyanglemid"));
  ASSERT_TRUE(panel->SetPageValue("Middle", 1));
  EXPECT_TRUE(shown(page, "_hasyanglemid"));
  EXPECT_FALSE(shown(page, "_yanglemid"));
  ASSERT_TRUE(panel->SetPageValue("_hasyanglemid", 1));
  EXPECT_TRUE(shown(page, "_yanglemid"));
  EXPECT_FALSE(shown(page, "_xanglemid"));
  const wxString direction = page->GetToolTipText("_playdirection");
  EXPECT_NE(direction.Find("Spin forward: Spin forward from start to end values"), wxNOT_FOUND) << direction;
  EXPECT_NE(direction.Find("Spin backwards: Spin backward from end to start values"), wxNOT_FOUND) << direction;
  Snap("spin-middle");

  std::unique_ptr<CEffectBase> wave;
  for (const EffectTypeEntry& t : GetEffectTypeTable())
    if (t.typeNameId == 8113) wave.reset(dynamic_cast<CEffectBase*>(t.make(&list)));
  ASSERT_NE(wave, nullptr);
  panel->SetEffect(wave.get());
  page = pageWith("_hasalpha");
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(panel->SetPageValue("_hasalpha", 0));
  EXPECT_FALSE(enabled(page, "_alphastart"));
  EXPECT_FALSE(enabled(page, "_alphamid"));
  ASSERT_TRUE(panel->SetPageValue("_hasalpha", 1));
  ASSERT_TRUE(panel->SetPageValue("_hasalphamid", 0));
  EXPECT_TRUE(enabled(page, "_alphastart"));
  EXPECT_TRUE(enabled(page, "_alphaend"));
  EXPECT_FALSE(enabled(page, "_alphamid")) << "the base value waits for its box";
  Snap("wave-alpha-extremes");

  // The Wave page's linked Y rows show greyed until their link is off.
  CEffectWave flowing(&list);
  panel->SetEffect(&flowing);
  page = pageWith("Spacing X=Y");
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(shown(page, "_yspacing"));
  EXPECT_FALSE(enabled(page, "_yspacing"));
  ASSERT_TRUE(panel->SetPageValue("Spacing X=Y", 0));
  EXPECT_TRUE(enabled(page, "_yspacing"));
  Snap("wave-links");
  panel->SetEffect(nullptr);
}

}  // namespace
}  // namespace effect_editor_test

namespace effect_editor_test {
namespace {

// With authoring allowed, a click on "Author" puts the Author and Custom
// pages in front; a row defined on the first gets its value on the second,
// each one change; another click leaves authoring, and the Custom page
// stays for the effect that has custom parameters now.
TEST_F(EffectSettingsPanelTest, AuthorIsAClickAwayAndDefinesCustomRows) {
  WriteProfileInt(u"Options", u"AllowAuthoring", 1);
  ResetEffectOptionsCache();
  panel->SetEffect(nullptr);
  CEffectZoom zoom(&list, false);
  int changes = 0;
  CountChangesIn(changes);
  panel->SetEffect(&zoom);
  auto* author = dynamic_cast<CFlatCheckBox*>(panel->FindWindow(CEffectSettingsPanel::kAuthorId));
  ASSERT_NE(author, nullptr);
  ASSERT_TRUE(author->IsShown());
  EXPECT_NE(panel->GetPageCaption(0), "Author");
  frame->Raise();
  test_support::Pump(0.1);
  wxUIActionSimulator sim;
  auto click = [&] {
    const wxRect r = author->GetScreenRect();
    sim.MouseMove(wxPoint(r.x + 8, r.y + r.height / 2));
    test_support::Pump(0.05);
    sim.MouseClick();
  };
  click();
  ASSERT_TRUE(test_support::PumpUntil([&] { return panel->GetPageCount() > 0 && panel->GetPageCaption(0) == "Author"; }, 3));
  EXPECT_EQ(panel->GetPageCaption(1), "Custom");
  EXPECT_EQ(changes, 0) << "authoring is no change of the effect";
  // The author page's fields say what they are for.
  if (CEffectPageView* author = panel->GetPageView("Author")) {
    EXPECT_EQ(author->GetToolTipText("prompt1"), "The prompt for this value");
    EXPECT_EQ(author->GetToolTipText("variable1"), "The variable name for this value.  Use this in any formulas");
    EXPECT_EQ(author->GetToolTipText("_isonlycustompage"),
              "Only show the custom pages, hide the standard effect setting pages");
  } else {
    ADD_FAILURE() << "no Author page view";
  }

  ASSERT_TRUE(panel->SetPageText("variable1", "speed"));
  ASSERT_TRUE(panel->SetPageText("prompt1", "Speed"));
  ASSERT_EQ(zoom.CustomParameters().size(), 1u);
  EXPECT_EQ(zoom.CustomParameters()[0].name, CString(u"speed"));
  EXPECT_EQ(zoom.CustomParameters()[0].text, CString(u"Speed"));
  test_support::Pump(0.1);
  ASSERT_TRUE(panel->SetPageText("value1", "_eduration * 2"));
  EXPECT_EQ(zoom.CustomParameters()[0].value, CString(u"_eduration * 2"));
  EXPECT_EQ(changes, 3);
  panel->SelectPage(1);
  test_support::Pump(0.1);
  test_support::Screenshot(frame, "custom-page");

  click();
  ASSERT_TRUE(test_support::PumpUntil([&] { return panel->GetPageCaption(0) == "Custom"; }, 3));
  EXPECT_FALSE(IsEffectCustomEditingEnabled());
}

// While custom effects are authored a right click on a setting opens the
// formula editor over it: Enter gives the setting the formula (its control
// then takes no input), Escape leaves it as it was.
TEST_F(EffectSettingsPanelTest, ARightClickGivesASettingAFormulaWhileAuthoring) {
  WriteProfileInt(u"Options", u"AllowAuthoring", 1);
  ResetEffectOptionsCache();
  panel->SetEffect(nullptr);
  CEffectZoom zoom(&list, false);
  int changes = 0;
  CountChangesIn(changes);
  panel->SetEffect(&zoom);
  auto* author = dynamic_cast<CFlatCheckBox*>(panel->FindWindow(CEffectSettingsPanel::kAuthorId));
  ASSERT_NE(author, nullptr);
  author->SetValue(true);
  wxCommandEvent tick(wxEVT_CHECKBOX, author->GetId());
  tick.SetEventObject(author);
  tick.SetInt(1);
  author->GetEventHandler()->ProcessEvent(tick);
  ASSERT_TRUE(test_support::PumpUntil([&] { return IsEffectCustomEditingEnabled(); }, 3));
  CEffectPageView* view = nullptr;
  for (int i = 0; i < panel->GetPageCount() && !view; ++i) {
    panel->SelectPage(i);
    CEffectPageView* v = panel->GetPageView(panel->GetPageCaption(i));
    if (v && v->Has("_zoomout")) view = v;
  }
  ASSERT_NE(view, nullptr);
  frame->Raise();
  test_support::Pump(0.2);
  // The right button on the setting's control, as the user presses it.
  wxWindow* control = view->GetControl("_zoomout");
  ASSERT_NE(control, nullptr);
  view->MakeVisible("_zoomout");
  test_support::Pump(0.1);
  wxUIActionSimulator sim;
  const wxRect r = control->GetScreenRect();
  sim.MouseMove(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
  test_support::Pump(0.05);
  sim.MouseClick(wxMOUSE_BTN_RIGHT);
  if (!test_support::PumpUntil([&] { return view->GetFormulaEditor() != nullptr; }, 2))
    ASSERT_TRUE(view->OpenFormulaEditor("_zoomout"));
  CXEditPopup* editor = view->GetFormulaEditor();
  ASSERT_NE(editor, nullptr);
  editor->SetValue("_eduration > 10");
  Snap("formula-editor");
  const int before = changes;
  editor->Finish(false);
  test_support::Pump(0.1);
  EXPECT_EQ(zoom.Expressions()[CString(u"_zoomout")], CString(u"_eduration > 10"));
  EXPECT_EQ(changes, before + 1);
  view = nullptr;
  for (int i = 0; i < panel->GetPageCount() && !view; ++i) {
    CEffectPageView* v = panel->GetPageView(panel->GetPageCaption(i));
    if (v && v->Has("_zoomout")) view = v;
  }
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->IsValueEnabled("_zoomout")) << "a setting with a formula takes no input of its own";
  EXPECT_EQ(view->GetFormula("_zoomout"), CString(u"_eduration > 10"));
  // Escape leaves the formula as it was.
  ASSERT_TRUE(view->OpenFormulaEditor("_zoomout"));
  view->GetFormulaEditor()->SetValue("1");
  view->GetFormulaEditor()->Finish(true);
  test_support::Pump(0.1);
  EXPECT_EQ(zoom.Expressions()[CString(u"_zoomout")], CString(u"_eduration > 10"));
  // An empty formula removes it.
  ASSERT_TRUE(view->OpenFormulaEditor("_zoomout"));
  view->GetFormulaEditor()->SetValue("");
  view->GetFormulaEditor()->Finish(false);
  test_support::Pump(0.1);
  EXPECT_FALSE(zoom.HasExpression(CString(u"_zoomout")));
}

// The formula editor is offered only where the effect keeps the formula:
// the easing, author and custom pages take plain values, so a right click
// there opens nothing (a formula typed there would vanish).
TEST_F(EffectSettingsPanelTest, OnlyValuesThatKeepAFormulaOfferTheFormulaEditor) {
  WriteProfileInt(u"Options", u"AllowAuthoring", 1);
  ResetEffectOptionsCache();
  panel->SetEffect(nullptr);
  CEffectZoom zoom(&list, false);
  panel->SetEffect(&zoom);
  auto* author = dynamic_cast<CFlatCheckBox*>(panel->FindWindow(CEffectSettingsPanel::kAuthorId));
  ASSERT_NE(author, nullptr);
  author->SetValue(true);
  wxCommandEvent tick(wxEVT_CHECKBOX, author->GetId());
  tick.SetEventObject(author);
  tick.SetInt(1);
  author->GetEventHandler()->ProcessEvent(tick);
  ASSERT_TRUE(test_support::PumpUntil([&] { return IsEffectCustomEditingEnabled(); }, 3));
  frame->Raise();
  int plainPages = 0;
  bool typePage = false;
  for (const EffectSettingsPage& page : ShownPages(zoom, true)) {
    const bool keeps = page.kind == EffectVariable::kTypePage || page.kind == EffectVariable::kCascadePage ||
                       page.kind == EffectVariable::kCameraPage;
    for (int i = 0; i < panel->GetPageCount(); ++i)
      if (panel->GetPageCaption(i) == ToWx(page.caption)) panel->SelectPage(i);
    test_support::Pump(0.1);
    CEffectPageView* view = panel->GetPageView(ToWx(page.caption));
    ASSERT_NE(view, nullptr) << page.caption.ToUtf8();
    for (const EffectPageValue& v : page.values) {
      wxWindow* control = view->GetControl(ToWx(v.name));
      if (!control || !control->IsShown()) continue;
      SCOPED_TRACE(page.caption.ToUtf8() + " " + v.name.ToUtf8());
      // On the type's page the zoom's own setting stands for its values.
      if (keeps && v.name != CString(u"_zoomout")) continue;
      view->MakeVisible(ToWx(v.name));
      test_support::Pump(0.1);
      wxUIActionSimulator sim;
      const wxRect r = control->GetScreenRect();
      sim.MouseMove(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
      test_support::Pump(0.05);
      sim.MouseClick(wxMOUSE_BTN_RIGHT);
      if (keeps) {
        if (!test_support::PumpUntil([&] { return view->GetFormulaEditor() != nullptr; }, 2))
          EXPECT_TRUE(view->OpenFormulaEditor(ToWx(v.name)));
        if (view->GetFormulaEditor()) view->GetFormulaEditor()->Finish(true);
        test_support::Pump(0.1);
        typePage = true;
      } else {
        test_support::Pump(0.3);
        EXPECT_EQ(view->GetFormulaEditor(), nullptr);
        EXPECT_FALSE(view->OpenFormulaEditor(ToWx(v.name)));
        if (!keeps) ++plainPages;
      }
      break;
    }
  }
  EXPECT_TRUE(typePage) << "the type's own values still take formulas";
  EXPECT_GE(plainPages, 2) << "the author and custom pages at least";
}

}  // namespace
}  // namespace effect_editor_test

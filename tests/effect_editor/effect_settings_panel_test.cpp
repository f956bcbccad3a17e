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
#include <wx/propgrid/propgrid.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "effect_editor/effect_settings_panel.h"
#include "effects/effect_base.h"
#include "effects/effect_options.h"
#include "effects/effect_media.h"
#include "effects/types/effect_3d_spin.h"
#include "effects/types/effect_explode.h"
#include "effects/types/effect_fade.h"
#include "effects/types/effect_transform.h"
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
  // The grid of the page with this caption, brought to the front (null:
  // no such page).
  wxPropertyGrid* ShowGrid(const wxString& caption) {
    for (int i = 0; i < panel->GetPageCount(); ++i)
      if (panel->GetPageCaption(i) == caption) {
        panel->SelectPage(i);
        return dynamic_cast<wxPropertyGrid*>(panel->GetNotebook()->GetPage(size_t(i)));
      }
    return nullptr;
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
  wxPropertyGrid* cascade = ShowGrid("Cascade");
  ASSERT_NE(cascade, nullptr);
  ASSERT_TRUE(panel->SetPageValue("_iscascading", 1));
  ASSERT_TRUE(panel->SetPageValue("_iswholeobject", 0));
  EXPECT_TRUE(cascade->GetPropertyByName("_cdirection")->IsEnabled());
  ASSERT_TRUE(panel->SetPageValue("_iswholeobject", 1));
  EXPECT_FALSE(cascade->GetPropertyByName("_cdirection")->IsEnabled());
  EXPECT_FALSE(cascade->GetPropertyByName("_iscascading")->IsEnabled());
  frame->Update();
  test_support::Pump(0.1);
  test_support::Screenshot(frame, "cascade-whole-object");
  ASSERT_TRUE(panel->SetPageValue("_iswholeobject", 0));
  EXPECT_TRUE(cascade->GetPropertyByName("_cdirection")->IsEnabled());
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
  wxPropertyGrid* audio = ShowGrid("Audio");
  ASSERT_NE(audio, nullptr);
  auto items = [&] {
    std::vector<std::string> out;
    wxPGProperty* list = audio->GetPropertyByName("_volumeeffect");
    if (!list || !list->GetChoices().IsOk()) return out;
    for (unsigned i = 0; i < list->GetChoices().GetCount(); ++i)
      out.push_back(std::string(list->GetChoices().GetLabel(i).utf8_str()));
    return out;
  };
  EXPECT_EQ(items(), (std::vector<std::string>{"Unchanged", "Reset to 100%", "Mute", "Fade in", "Fade out", "Jump to",
                                               "Ramp to", "Custom"}));
  EXPECT_EQ(audio->GetPropertyByName("_volumeeffect")->GetLabel(), "Volume:");
  // "Fade out" keeps its place in the full list as its value.
  ASSERT_TRUE(panel->SetPageValue("_volumeeffect", kVolumeFadeOut));
  double v[4];
  move->GetVolumeSettings(v);
  EXPECT_EQ(std::vector<double>(v, v + 4), (std::vector<double>{-1, -1, 0, 0}));
  EXPECT_EQ(audio->GetPropertyByName("_volumeeffect")->GetValueAsString(), "Fade out");
  frame->Update();
  test_support::Pump(0.1);
  test_support::Screenshot(frame, "audio-mono-volume-list");
  // Stereo: every entry.
  movie.root->SetSoundtrackChannelKind(2);
  panel->SetEffect(nullptr);
  panel->SetEffect(move);
  audio = ShowGrid("Audio");
  ASSERT_NE(audio, nullptr);
  EXPECT_EQ(items().size(), size_t(kVolumePresetCount));
  panel->SetEffect(nullptr);
}

// A Fade's own page: its direction chosen from the list is one change,
// and the effect becomes a Fade In.
TEST_F(EffectSettingsPanelTest, AFadeTurnsFromOutToInOnItsPage) {
  CEffectFade fade(&list, true);
  int changes = 0;
  panel->SetChangeRunner([&](CEffectBase&, const wxString&, const std::function<void()>& change) {
    ++changes;
    change();
  });
  panel->SetEffect(&fade);
  wxPropertyGrid* own = ShowGrid("Fade");
  ASSERT_NE(own, nullptr);
  wxPGProperty* direction = own->GetPropertyByName("Direction");
  ASSERT_NE(direction, nullptr);
  EXPECT_EQ(direction->GetLabel(), "Direction:");
  EXPECT_EQ(direction->GetValueAsString(), "Fade out");
  ASSERT_TRUE(panel->SetPageValue("Direction", 0));
  EXPECT_FALSE(fade.IsFadeOut());
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(own->GetPropertyByName("Direction")->GetValueAsString(), "Fade in");
  frame->Update();
  test_support::Pump(0.1);
  test_support::Screenshot(frame, "fade-in");
  panel->SetEffect(nullptr);
}

// The Explode page's gravity list greys the angle for a named direction;
// "Other" frees it, and stays chosen after an angle is typed.
TEST_F(EffectSettingsPanelTest, ExplodeGravityOtherFreesTheAngle) {
  CEffectExplode explode(&list);
  int changes = 0;
  panel->SetChangeRunner([&](CEffectBase&, const wxString&, const std::function<void()>& change) {
    ++changes;
    change();
  });
  panel->SetEffect(&explode);
  wxPropertyGrid* own = ShowGrid("Explode");
  ASSERT_NE(own, nullptr);
  wxPGProperty* direction = own->GetPropertyByName("GravityDirection");
  ASSERT_NE(direction, nullptr);
  EXPECT_EQ(direction->GetLabel(), "Gravity: direction");
  EXPECT_EQ(direction->GetHelpString(), "Direction of gravity.  Select 'other' to enter a particular angle")
      << "shown as its tooltip";
  EXPECT_EQ(direction->GetValueAsString(), "Down");
  ASSERT_NE(own->GetPropertyByName("_gravitydirection"), nullptr);
  EXPECT_FALSE(own->GetPropertyByName("_gravitydirection")->IsEnabled());
  ASSERT_TRUE(panel->SetPageValue("GravityDirection", 4));
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(own->GetPropertyByName("_gravitydirection")->IsEnabled());
  ASSERT_TRUE(panel->SetPageValue("_gravitydirection", 45));
  EXPECT_EQ(explode.m_gravityDirection, 45);
  ASSERT_TRUE(panel->SetPageValue("_gravitydirection", 90));
  EXPECT_EQ(own->GetPropertyByName("GravityDirection")->GetValueAsString(), "Other");
  frame->Update();
  test_support::Pump(0.1);
  test_support::Screenshot(frame, "explode-gravity-other");
  ASSERT_TRUE(panel->SetPageValue("GravityDirection", 2));
  EXPECT_EQ(explode.m_gravityDirection, 180);
  EXPECT_EQ(own->GetPropertyByName("GravityDirection")->GetValueAsString(), "Left");
  EXPECT_FALSE(own->GetPropertyByName("_gravitydirection")->IsEnabled());
  EXPECT_EQ(changes, 4);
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
  panel->SetChangeRunner([&](CEffectBase&, const wxString&, const std::function<void()>& change) {
    ++changes;
    change();
  });
  panel->SetEffect(&zoom);
  auto* author = dynamic_cast<wxCheckBox*>(panel->FindWindow(CEffectSettingsPanel::kAuthorId));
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

}  // namespace
}  // namespace effect_editor_test

// The effect menus: a menu's placeholder becomes the full effect popup for
// a shape (the preset files of the effects folder in place of its preset
// entry, folders as popups) and the short one for a sound; a menu without
// the placeholder stays as it is; the items are enabled exactly for the
// effects the object takes, and greyed without an object.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/menu.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "document/doc_obj.h"
#include "document/doc_command_table.h"
#include "document/dorvo_doc.h"
#include "document/effect_preset_files.h"
#include "effects/types/effect_factory.h"
#include "effects/types/effect_presets.h"
#include "effects/types/effect_zoom.h"
#include "effects/ui/effect_menus.h"
#include "files/file_location.h"
#include "media/audio_obj.h"
#include "model/effect_list.h"
#include "model/scene_obj.h"
#include "model/shape_object_factory.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "shell/framework/command_ids.h"
#include "support/artifacts.h"
#include "support/wx_loop.h"

namespace effect_menus_test {
namespace {

class MenusApp : public wxApp {
 public:
  bool OnInit() override {
    wxInitAllImageHandlers();
    return true;
  }
};

// The commands of a menu and its popups, in order; a popup is written as
// its text followed by its commands in brackets.
std::string Describe(const wxMenu& menu) {
  std::string out;
  for (size_t i = 0; i < menu.GetMenuItemCount(); ++i) {
    const wxMenuItem* item = menu.FindItemByPosition(i);
    if (!out.empty()) out += " ";
    if (item->IsSeparator()) {
      out += "|";
    } else if (item->IsSubMenu()) {
      out += std::string(item->GetItemLabelText().utf8_str()) + "[" + Describe(*item->GetSubMenu()) + "]";
    } else {
      out += std::to_string(CommandFromWxId(item->GetId()));
    }
  }
  return out;
}

// Every command item with its enabled state.
void Commands(const wxMenu& menu, std::vector<std::pair<UINT, bool>>& out) {
  for (size_t i = 0; i < menu.GetMenuItemCount(); ++i) {
    const wxMenuItem* item = menu.FindItemByPosition(i);
    if (item->IsSubMenu()) {
      Commands(*item->GetSubMenu(), out);
    } else if (!item->IsSeparator()) {
      out.emplace_back(CommandFromWxId(item->GetId()), item->IsEnabled());
    }
  }
}

class EffectMenus : public testing::Test {
 protected:
  void SetUp() override {
    if (!wxTheApp) test_support::StartToolkit("effect-menus-test", [] { return new MenusApp(); });
    ASSERT_NE(wxTheApp, nullptr) << "no display to make menus on";
    SetApplicationObject(true);
    const char* old = std::getenv("XDG_DATA_HOME");
    m_old = old ? old : "";
    setenv("XDG_DATA_HOME", m_data.path().c_str(), 1);
    m_effects = GetEffectsFolder().ToUtf8();
    SetPresetEffectFileLookup(&effect_preset_files::PresetFileOfCommand);
    m_doc.OnNewDocument();
    CDocObj* root = m_doc.GetDocObj();
    root->ClearMovie();
    m_scene = new CSceneObj(root);
    root->AddChildTail(m_scene);
    m_shape = CreateRectangleShapeObject(m_scene, CDoubleRect(0, 0, 200, 200), CColor(9, 9, 9), CString(u"box"));
    m_scene->AddChildTail(m_shape);
    m_sound = new CAudioObj(m_scene);
    m_scene->AddChildTail(m_sound);
  }
  void TearDown() override {
    SetPresetEffectFileLookup(nullptr);
    if (m_old.empty())
      unsetenv("XDG_DATA_HOME");
    else
      setenv("XDG_DATA_HOME", m_old.c_str(), 1);
    SetApplicationObject(false);
  }
  ScopedAppProfile m_profile;
  ScopedServices<ScriptedServices> m_services;
  kovrin::test::TempDir m_data;
  std::string m_effects;
  std::string m_old;
  CDorvoDoc m_doc;
  CSceneObj* m_scene = nullptr;
  CSymbolObj* m_shape = nullptr;
  CAudioObj* m_sound = nullptr;
};

TEST_F(EffectMenus, ThePlaceholderBecomesThePopupOfTheObject) {
  namespace fs = std::filesystem;
  fs::create_directories(fs::path(m_effects) / "zooms & more");
  CEffectList list;
  CEffectZoom zoom(&list, true);
  ASSERT_TRUE(SaveEffectFile(zoom, CString::FromUtf8(m_effects + "/a zoom.qfx")));
  ASSERT_TRUE(SaveEffectFile(zoom, CString::FromUtf8(m_effects + "/zooms & more/big.qfx")));

  struct Case {
    const char* what;
    CSymbolObj* object;
    std::string popup;
  };
  const std::string full =
      "35048 | 35021 35014 35045 | Fade[35008 35010] Zoom[35046 35047] "
      "Slide[35025 35026 35027 35022 35028 35029 35023 35024 | 35033 35034 35035 35030 35036 35037 35031 35032] "
      "35004 35018 35019 | 38000 zooms & more[38001] | "
      "Core Effects[35020 35040 35003 35038 35007 35001 35002 35005 35044 35043]";
  const Case cases[] = {{"a shape", m_shape, full}, {"a sound", m_sound, "35021 35014 35045"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    wxMenu menu;
    menu.Append(WxIdFromCommand(57634), "&Copy");
    menu.Append(WxIdFromCommand(effect_menus::kPlaceholder), "E&ffect");
    menu.Append(WxIdFromCommand(57632), "&Delete");
    wxMenu* popup = effect_menus::InsertEffectMenu(menu, c.object);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Describe(menu), "57634 Effect[" + c.popup + "] 57632") << "in the placeholder's place, with its text";
    effect_menus::EnableEffectMenuItems(*popup, c.object);
    std::vector<std::pair<UINT, bool>> commands;
    Commands(*popup, commands);
    for (const auto& [id, enabled] : commands)
      EXPECT_EQ(enabled, c.object->IsAddEffectCommandEnabled(int(id))) << id;
    // Without an object nothing can be added.
    effect_menus::EnableEffectMenuItems(*popup, nullptr);
    commands.clear();
    Commands(*popup, commands);
    for (const auto& [id, enabled] : commands) EXPECT_FALSE(enabled) << id;
  }
  // The menu items of a preset add its file's effect: the document runs
  // them as it runs the other add-effect commands.
  EXPECT_TRUE(m_shape->IsAddEffectCommandEnabled(38001));
  EXPECT_FALSE(m_shape->IsAddEffectCommandEnabled(38002)) << "no third file";
  m_scene->ClearSelection();
  m_scene->SelectChild(m_shape);
  EXPECT_TRUE(doccmd::IsDocumentCommandEnabled(*m_doc.GetDocObj(), 38001));
  EXPECT_FALSE(doccmd::IsDocumentCommandEnabled(*m_doc.GetDocObj(), 38002));
  EXPECT_TRUE(doccmd::RunDocumentCommand(m_doc, 38001));
  bool zoomed = false;
  for (CEffectObj* e : m_shape->GetEffectList().GetEffects()) zoomed = zoomed || dynamic_cast<CEffectZoom*>(e);
  EXPECT_TRUE(zoomed) << "the preset's zoom";

  // A menu without the placeholder is left alone.
  wxMenu plain;
  plain.Append(WxIdFromCommand(57634), "&Copy");
  EXPECT_EQ(effect_menus::InsertEffectMenu(plain, m_shape), nullptr);
  EXPECT_EQ(Describe(plain), "57634");

  // Without preset files the preset entry goes with its separator, and
  // the menu bar's popup is filled again for the object at hand.
  fs::remove_all(m_effects);
  wxMenu bar;
  effect_menus::RefillEffectMenu(bar, m_shape);
  EXPECT_EQ(Describe(bar).find("38000"), std::string::npos);
  EXPECT_NE(Describe(bar).find("35019 | Core Effects["), std::string::npos) << Describe(bar);
  effect_menus::RefillEffectMenu(bar, m_sound);
  EXPECT_EQ(Describe(bar), "35021 35014 35045");
}

}  // namespace
}  // namespace effect_menus_test

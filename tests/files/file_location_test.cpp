// Content folder locations: modes and folders in the profile, the fall-back
// for a folder that went away, default files and the kinds' own values.
#include <gtest/gtest.h>

#include <filesystem>

#include "files/file_location.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "support/artifacts.h"

namespace {

using kovrin::test::TempDir;

// Gives each test its own user data folder and install folder, both temporary, so what a location
// creates or looks up stays out of the real ones. The locations keep their state in the profile,
// which is why the tests often build a fresh object to read back what another one stored.
class Locations : public testing::Test {
 protected:
  void SetUp() override {
    SetApplicationObject(true);
    // An unset variable and an empty one are both remembered as an empty string, and TearDown
    // unsets the variable for either.
    m_old = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
    setenv("XDG_DATA_HOME", m_data.path().c_str(), 1);
    SetInstalledDataFolderForTests(CString::FromUtf8(m_install.path()));
  }
  // Runs before the fixture's members are destroyed, so the overrides are gone by the time m_data
  // and m_install are.
  void TearDown() override {
    SetInstalledDataFolderForTests(CString());
    if (m_old.empty())
      unsetenv("XDG_DATA_HOME");
    else
      setenv("XDG_DATA_HOME", m_old.c_str(), 1);
    SetApplicationObject(false);
  }
  CString Opt(const char16_t* key) { return GetProfileString(CString(u"Options"), CString(key)); }
  ScopedAppProfile m_profile;
  TempDir m_data, m_install;
  std::string m_old;
};

TEST_F(Locations, ModeAndFolderChooseTheActiveFolder) {
  TempDir chosen;
  CEffectsLocation effects;
  // Asking for the default folder is what creates it, so this call has to come before the
  // is_directory check.
  const CString def = effects.GetDefaultFolder();
  EXPECT_TRUE(std::filesystem::is_directory(def.ToUtf8())) << "made on demand";
  EXPECT_EQ(def.Right(8), CString(u"/effects"));
  EXPECT_EQ(effects.GetActiveFolder(), def);
  // The trailing separator is deliberate: the profile must keep it, while a location built later
  // returns the folder without it.
  effects.SetFolder(CString::FromUtf8(chosen.path() + "/"));
  effects.SetMode(1);
  EXPECT_EQ(Opt(u"EffectsFolder").ToUtf8(), chosen.path() + "/") << "stored as given";
  EXPECT_EQ(GetProfileInt(CString(u"Options"), CString(u"EffectsMode"), 0), 1);
  EXPECT_EQ(CEffectsLocation().GetActiveFolder().ToUtf8(), chosen.path()) << "read back without the separator";

  // Mode 0 keeps the stored folder but uses the default one.
  CEffectsLocation off;
  off.SetMode(0);
  EXPECT_EQ(CEffectsLocation().GetFolder().ToUtf8(), chosen.path());
  EXPECT_EQ(CEffectsLocation().GetActiveFolder(), def);

  // A chosen folder that went away: the default folder, profile untouched.
  WriteProfileInt(CString(u"Options"), CString(u"EffectsMode"), 1);
  WriteProfileString(CString(u"Options"), CString(u"EffectsFolder"), CString(u"/no/such/folder"));
  EXPECT_EQ(CEffectsLocation().GetActiveFolder(), def);
  EXPECT_EQ(GetProfileInt(CString(u"Options"), CString(u"EffectsMode"), 0), 1);
  EXPECT_EQ(Opt(u"EffectsFolder"), CString(u"/no/such/folder"));
}

TEST_F(Locations, KindsHaveTheirFoldersExtensionsAndDefaults) {
  // One row per kind: the location, its folder's name below the install folder, and its extension
  // with the dot. Case matters in the folder names, for example "Layouts" but "effects".
  struct Kind {
    std::unique_ptr<CFileLocation> loc;
    const char* folder;
    const char* ext;
  };
  Kind kinds[] = {{std::make_unique<CProjectTemplateLocation>(), "ProjectTemplates", ".qpj"},
                  {std::make_unique<CHTMLTemplateLocation>(), "HTMLTemplates", ".qhtml"},
                  {std::make_unique<CLayoutLocation>(), "Layouts", ".lyt"},
                  {std::make_unique<CEffectsLocation>(), "effects", ".qfx"},
                  {std::make_unique<CFiltersLocation>(), "filters", ".qft"},
                  {std::make_unique<CComponentsLocation>(), "components", ".qmv"}};
  for (Kind& k : kinds) {
    std::filesystem::create_directories(m_install.File(k.folder));
    EXPECT_EQ(k.loc->GetBuiltInFolder().ToUtf8(), m_install.path() + "/" + k.folder);
    EXPECT_EQ(k.loc->GetExtension().ToUtf8(), k.ext);
  }
  // The HTML templates' default is "default.qhtml" of the built-in folder
  // until the user chooses another.
  EXPECT_TRUE(CHTMLTemplateLocation().GetDefaultFilePath().IsEmpty()) << "no such file yet";
  // The loop above already made the HTMLTemplates folder, so the file's absence alone explains the
  // empty path before this line.
  kovrin::test::WriteFileText(m_install.File("HTMLTemplates/default.qhtml"), "x");
  EXPECT_EQ(CHTMLTemplateLocation().GetDefaultFilePath().ToUtf8(), m_install.File("HTMLTemplates/default.qhtml"));
  kovrin::test::WriteFileText(m_install.File("HTMLTemplates/wide.qhtml"), "x");
  // The object that sets the default is a temporary. The next line asks a new one, so the choice
  // must have outlived the object that made it.
  CHTMLTemplateLocation().SetDefaultFile(CString::FromUtf8(m_install.File("HTMLTemplates/wide.qhtml")));
  EXPECT_EQ(CHTMLTemplateLocation().GetDefaultFilePath().ToUtf8(), m_install.File("HTMLTemplates/wide.qhtml"));
  EXPECT_EQ(GetHtmlTemplatesFolder(), CHTMLTemplateLocation().GetDefaultFolder()) << "mode 0: the user's folder";

  // The layouts' default file comes only from the profile.
  std::filesystem::create_directories(m_install.File("Layouts"));
  // A default.lyt is put in place to show that, unlike default.qhtml, it is not picked up by its
  // name.
  kovrin::test::WriteFileText(m_install.File("Layouts/default.lyt"), "x");
  EXPECT_TRUE(CLayoutLocation().GetDefaultFilePath().IsEmpty());
  kovrin::test::WriteFileText(m_install.File("Layouts/mine.lyt"), "x");
  WriteProfileString(CString(u"Options"), CString(u"LayoutsDefFile"), CString::FromUtf8(m_install.File("Layouts/mine.lyt")));
  EXPECT_EQ(CLayoutLocation().GetDefaultFilePath().ToUtf8(), m_install.File("Layouts/mine.lyt"));

  EXPECT_EQ(CLayoutLocation().GetLayoutMode(), 1) << "LytMode defaults to 1";
  CLayoutLocation layouts;
  layouts.SetLayoutMode(0);
  // The fall-back of 9 is neither mode, so a value that was not stored cannot pass for the
  // expected 0.
  EXPECT_EQ(GetProfileInt(CString(u"Options"), CString(u"LayoutsLytMode"), 9), 0);
  EXPECT_EQ(layouts.GetLayoutMode(), 0);
}

// The chosen name needs both mode 1 and a non-empty name. With either one lacking, the fixed name
// is used, here "Autoshapes".
TEST_F(Locations, ComponentSubfoldersUseTheirChosenNamesOnlyWhenSet) {
  std::filesystem::create_directories(m_install.File("components"));
  CComponentsLocation c;
  EXPECT_EQ(c.GetStandardComponentFolderName(), CString(u"Autoshapes"));
  EXPECT_EQ(c.GetPlaybackControlsFolderName(), CString(u"Video Playback Control Sets"));
  EXPECT_EQ(c.GetPlayerComponentFolderName(), CString(u"Video Players"));
  WriteProfileInt(CString(u"Options"), CString(u"ComponentsStandardComponentMode"), 1);
  EXPECT_EQ(CComponentsLocation().GetStandardComponentFolderName(), CString(u"Autoshapes"))
      << "mode 1 with an empty name";
  WriteProfileString(CString(u"Options"), CString(u"ComponentsStandardComponentSubFolder"), CString(u"Shapes"));
  // Built after both profile writes, so it starts with mode 1 and the name "Shapes".
  CComponentsLocation d;
  EXPECT_EQ(d.GetStandardComponentFolderName(), CString(u"Shapes"));
  // The component paths end with a separator, unlike the folder that GetBuiltInFolder returns.
  EXPECT_EQ(d.GetBuiltInStandardComponentsPath().ToUtf8(), m_install.path() + "/components/Shapes/");
  EXPECT_EQ(d.GetStandardComponentsPath().Right(8), CString(u"/Shapes/"));
  // The stored name is not cleared first, so the return to "Autoshapes" comes from the mode alone.
  d.SetStandardComponentMode(0);
  EXPECT_EQ(d.GetStandardComponentFolderName(), CString(u"Autoshapes"));
  EXPECT_EQ(GetProfileInt(CString(u"Options"), CString(u"ComponentsStandardComponentMode"), 9), 0);
}

}  // namespace

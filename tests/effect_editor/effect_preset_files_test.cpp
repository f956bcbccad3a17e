// The effect panel's preset commands: "Save..." proposes the cleaned name
// in the effects folder and writes what the save dialog chose; every type
// saved that way loads again as the same record; Cancel writes nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "document/effect_preset_files.h"
#include "effects/effect_base.h"
#include "effects/types/effect_3d_spin.h"
#include "effects/types/effect_factory.h"
#include "effects/types/effect_presets.h"
#include "effects/types/effect_zoom.h"
#include "files/file_location.h"
#include "model/effect_list.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "support/artifacts.h"
#include "support/memory_archive.h"
#include "support/same_bytes.h"

namespace {

using kovrin::test::TempDir;

class PresetCommands : public testing::Test {
 protected:
  void SetUp() override {
    SetApplicationObject(true);
    const char* old = std::getenv("XDG_DATA_HOME");
    m_old = old ? old : "";
    setenv("XDG_DATA_HOME", m_data.path().c_str(), 1);
    // The default effects folder, in the user's data folder.
    m_effects = GetEffectsFolder().ToUtf8();
  }
  void TearDown() override {
    if (m_old.empty())
      unsetenv("XDG_DATA_HOME");
    else
      setenv("XDG_DATA_HOME", m_old.c_str(), 1);
    SetApplicationObject(false);
  }
  static std::vector<BYTE> Stored(CEffectObj& e) {
    return kovrin::test::StoreWith([&](CArchive& ar) { e.Serialize(ar); });
  }
  ScopedAppProfile m_profile;
  ScopedServices<ScriptedServices> m_services;
  TempDir m_data;
  std::string m_effects;
  std::string m_old;
  CEffectList m_list;
};

TEST_F(PresetCommands, SaveProposesTheCleanedNameInTheEffectsFolder) {
  std::unique_ptr<CEffectObj> made(MakeEffectForCommand(35046, &m_list));
  auto* zoom = dynamic_cast<CEffectBase*>(made.get());
  ASSERT_NE(zoom, nullptr);
  const std::string chosen = m_effects + "/picked.qfx";
  m_services->fileAnswers.push_back({CString::FromUtf8(chosen)});
  ASSERT_TRUE(effect_preset_files::SaveEffectPreset(*zoom, CString(u"CON")));
  ASSERT_EQ(m_services->fileRequests.size(), 1u);
  const FileChooserRequest& r = m_services->fileRequests.front();
  EXPECT_TRUE(r.save);
  EXPECT_EQ(r.fileName, CString(u"_CON.qfx"));
  // The type's own folder of the effects folder, made for the dialog.
  const std::string typeFolder = m_effects + "/" + zoom->GetTypeName().ToUtf8() + "/";
  EXPECT_EQ(r.folder.ToUtf8(), typeFolder);
  EXPECT_EQ(effect_preset_files::PresetFolder(*zoom, false).ToUtf8(), typeFolder);
  EXPECT_TRUE(std::filesystem::is_directory(typeFolder));
  EXPECT_EQ(r.filter, LoadString(7777));
  EXPECT_EQ(r.title, zoom->GetSummaryText());
  EXPECT_TRUE(std::filesystem::exists(chosen));
  EXPECT_EQ(zoom->CEffectObj::GetName(), CString(u"picked"));
  EXPECT_EQ(effect_preset_files::ProposedPath(CString(u"/x/"), CString(u" a:b ")), CString(u"/x/a_b.qfx"));

  // The open dialog starts where the save ended.
  m_services->fileAnswers.push_back({CString::FromUtf8(chosen)});
  EXPECT_EQ(effect_preset_files::ChoosePresetFile(CString(u"Load")).ToUtf8(), chosen);
  ASSERT_EQ(m_services->fileRequests.size(), 2u);
  EXPECT_FALSE(m_services->fileRequests.back().save);
  EXPECT_EQ(m_services->fileRequests.back().folder.ToUtf8().rfind(m_effects, 0), 0u);
}

TEST_F(PresetCommands, CancelOrNoNameWritesNothing) {
  std::unique_ptr<CEffectObj> made(MakeEffectForCommand(35008, &m_list));
  auto* fade = dynamic_cast<CEffectBase*>(made.get());
  fade->SetName(CString(u"before"));
  EXPECT_FALSE(effect_preset_files::SaveEffectPreset(*fade, CString()));
  EXPECT_TRUE(m_services->fileRequests.empty()) << "no dialog without a name";
  m_services->fileAnswers.push_back({});
  EXPECT_FALSE(effect_preset_files::SaveEffectPreset(*fade, CString(u"x")));
  EXPECT_EQ(fade->CEffectObj::GetName(), CString(u"before"));
  // No preset file (the type's folder the dialog opened in may be there).
  for (const auto& entry : std::filesystem::recursive_directory_iterator(m_effects))
    EXPECT_FALSE(entry.is_regular_file()) << entry.path();
  m_services->fileAnswers.push_back({});
  EXPECT_TRUE(effect_preset_files::ChoosePresetFile(CString(u"Load")).IsEmpty());
}

// Every type: saved through the dialog, loaded again as the same record.
TEST_F(PresetCommands, EveryTypeSavesAndLoadsAgain) {
  for (const EffectTypeEntry& t : GetEffectTypeTable()) {
    const std::string type = LoadString(t.typeNameId).ToUtf8();
    std::unique_ptr<CEffectObj> made(t.make(&m_list));
    auto* e = dynamic_cast<CEffectBase*>(made.get());
    ASSERT_NE(e, nullptr) << type;
    if (e->HasDuration()) e->SetDuration(17);
    const std::string path = m_effects + "/" + type + ".qfx";
    m_services->fileAnswers.push_back({CString::FromUtf8(path)});
    ASSERT_TRUE(effect_preset_files::SaveEffectPreset(*e, CString::FromUtf8(type))) << type;
    std::unique_ptr<CEffectObj> back(LoadEffectFile(&m_list, CString::FromUtf8(path)));
    std::unique_ptr<CEffectObj> again(LoadEffectFile(&m_list, CString::FromUtf8(path)));
    ASSERT_NE(back, nullptr) << type;
    ASSERT_NE(again, nullptr) << type;
    EXPECT_STREQ(back->GetRuntimeClass()->m_lpszClassName, made->GetRuntimeClass()->m_lpszClassName) << type;
    // Every object has an identity number of its own: the bytes where two
    // loads of one file differ are left out of the comparison.
    std::vector<BYTE> x = Stored(*back), y = Stored(*again), want = Stored(*made);
    ASSERT_EQ(x.size(), y.size()) << type;
    for (size_t i = 0; i < x.size() && i < want.size(); ++i)
      if (x[i] != y[i]) x[i] = y[i] = want[i];
    EXPECT_TRUE(kovrin::test::SameBytes(x, want)) << type;
  }
}

}  // namespace

namespace {

// The preset commands 38000 on stand for the files of the effects folder
// and its subfolders in name order: each makes its file's effect and is
// enabled exactly when it does; a damaged file makes nothing.
TEST_F(PresetCommands, PresetCommandsMakeTheEffectsOfTheFolderFiles) {
  namespace fs = std::filesystem;
  fs::create_directories(fs::path(m_effects) / "letters");
  CEffectZoom zoom(&m_list, true);
  ASSERT_TRUE(SaveEffectFile(zoom, CString::FromUtf8(m_effects + "/b zoom.qfx")));
  std::unique_ptr<CEffectObj> spin(MakeEffectForCommand(35001, &m_list));
  ASSERT_TRUE(SaveEffectFile(*dynamic_cast<CEffectBase*>(spin.get()), CString::FromUtf8(m_effects + "/letters/spin.qfx")));
  {
    std::FILE* f = std::fopen((m_effects + "/c damaged.qfx").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("not an effect", f);
    std::fclose(f);
  }
  std::FILE* other = std::fopen((m_effects + "/a notes.txt").c_str(), "wb");
  ASSERT_NE(other, nullptr);
  std::fclose(other);
  // A link to a folder is not entered (it could lead anywhere).
  std::error_code ec;
  fs::create_directory_symlink("/", fs::path(m_effects) / "root", ec);

  const std::vector<CString> files = effect_preset_files::ListPresetFiles();
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(fs::path(files[0].ToUtf8()).filename(), "b zoom.qfx");
  EXPECT_EQ(fs::path(files[1].ToUtf8()).filename(), "c damaged.qfx");
  EXPECT_EQ(fs::path(files[2].ToUtf8()).filename(), "spin.qfx");

  SetPresetEffectFileLookup(&effect_preset_files::PresetFileOfCommand);
  for (int id = kFirstPresetEffectCommand; id < kFirstPresetEffectCommand + 5; ++id) {
    std::unique_ptr<CEffectObj> made(MakeEffectForCommand(id, &m_list));
    EXPECT_EQ(CanMakeEffectForCommand(id), made != nullptr) << id;
    if (id == kFirstPresetEffectCommand) {
      auto* z = dynamic_cast<CEffectZoom*>(made.get());
      ASSERT_NE(z, nullptr);
      EXPECT_TRUE(z->IsZoomOut());
      EXPECT_EQ(z->CEffectObj::GetName(), CString(u"b zoom"));
    }
    if (id == kFirstPresetEffectCommand + 2) {
      EXPECT_NE(dynamic_cast<CEffect3dSpin*>(made.get()), nullptr);
    }
    if (id == kFirstPresetEffectCommand + 1 || id > kFirstPresetEffectCommand + 2) {
      EXPECT_EQ(made, nullptr) << id;
    }
  }
  SetPresetEffectFileLookup(nullptr);
  EXPECT_FALSE(CanMakeEffectForCommand(kFirstPresetEffectCommand)) << "no lookup, no preset effects";
}

}  // namespace

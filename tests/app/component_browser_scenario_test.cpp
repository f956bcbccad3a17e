// A component built by code in the real application: its file (a movie with
// a definition, parameters, an Update hook that builds bars and a caption
// from the parameters, and a handle that places a marker) lies in the
// user's components folder; it is placed from the Components panel by a
// double-click, a parameter changed in the Parameters panel rebuilds it as
// one undo entry, its handle is dragged on the stage, and the movie is
// saved, loaded again and exported: the SWF shows what the hook built.
#include <gtest/gtest.h>

#include <wx/propgrid/propgrid.h>
#include <wx/statbmp.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <string>

#include "app_env.h"
#include "components/component_definition.h"
#include "components/component_hook_runner.h"
#include "components/component_parameters.h"
#include "components/ui/components_page.h"
#include "components/ui/parameters_panel.h"
#include "controls/prop_item.h"
#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "document/movie_export.h"
#include "document/state_list.h"
#include "files/file_location.h"
#include "imaging/image_files.h"
#include "model/dorvo_script_object.h"
#include "model/scene_obj.h"
#include "model/symbol_obj.h"
#include "shell/dorvo_frame.h"
#include "shell/framework/dock_panel.h"
#include "stage/stage_window.h"
#include "support/artifacts.h"
#include "support/sent_input.h"
#include "support/made_images.h"
#include "text/text_obj.h"

namespace app_test {
namespace {

using kovrin::test::TempDir;

// Removes the old content it built, then one bar per count, a marker that
// follows the handle and the caption.
const char16_t kBarsHook[] =
    u"var i;\n"
    u"for (i = children.length - 1; i >= 0; i--) if (children[i].isShape) children[i].deleteThis();\n"
    u"for (i = 0; i < parameters.count; i++)\n"
    u"  addNewRectangle({left: i * 30, top: 0, right: i * 30 + 20, bottom: 20});\n"
    u"var tip = handles.tip;\n"
    u"addNewOval({left: tip.xFromOutside + 7, top: 40 + tip.yFromOutside - 3, right: tip.xFromOutside + 13, "
    u"bottom: 46 + tip.yFromOutside});\n"
    u"caption.text = parameters.caption + ' x' + parameters.count;\n";

int BuiltShapeCount(CDorvoObj* o) {
  int n = 0;
  for (POSITION pos = o->GetChildren().GetHeadPosition(); pos;) n += o->GetChildren().GetNext(pos)->IsGraphicObj();
  return n;
}

double MarkerLeftOf(CSymbolObj* component) {
  CDorvoObj* last = component->GetChildren().GetHead();  // new shapes go in front
  CQJValue v;
  GetObjectScriptProperty(*last, CString(u"left"), v);
  return v.ToNumber();
}

// Writes the component file: a movie whose scene holds the component.
bool WriteComponentFile(const std::string& path) {
  CDorvoDoc doc;
  CDocObj* root = doc.GetDocObj();
  root->ResetToSingleScene();
  auto* scene = DYNAMIC_DOWNCAST(CSceneObj, root->GetChildren().GetHead());
  if (!scene) return false;
  auto* component = new CSymbolObj(scene);
  scene->AddChildTail(component);
  component->SetName(CString(u"bars"));
  auto* caption = new CTextObj(component);
  component->AddChildTail(caption);
  caption->SetName(CString(u"caption"));
  SetObjectScriptProperty(*caption, CString(u"_y"), CQJValue(100.0));
  CComponentDefinition def;
  def.parameters.push_back({CString(u"count"), CString(u"Count"), {}, 1, 4, CString(u"1;20"), {}, {}, true, false});
  def.parameters.push_back({CString(u"caption"), CString(u"Caption"), {}, 3, 1, {}, {}, {}, true, false});
  def.handles.push_back({CString(u"tip"), CString(u"Marker"), -112, -1, CDoublePoint(0, 0)});
  def.hooks[HOOK_UPDATE] = CString(kBarsHook);
  def.hooks[HOOK_APPLY_AFTER] = CString(kBarsHook);
  // The definition goes through its file form, as an author's would.
  CComponentDefinition read;
  if (!read.LoadFromXMLText(def.ToXMLText(EDefinitionPanel::kComponent), EDefinitionPanel::kComponent)) return false;
  read.WriteTo(*component);
  ApplyParameterDefinitions(*component, read.parameters);
  component->GetParametersObject(true)->SetProperty(CString(u"caption"), CQJValue(CString(u"Bars")), false);
  // Twice: the handle is measured from the bounds the first run settles.
  if (!component->RunUpdateEvent() || !component->RunUpdateEvent()) return false;
  return doc.OnSaveDocument(CString::FromUtf8(path), nullptr);
}

class ComponentBrowserScenario : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(App(), nullptr) << "no display to run the application on";
    m_frame = FrameWithNoMovies();
    InstallComponentHookRunner();
    // The user's components folder holds the component and its thumbnail.
    CComponentsLocation location;
    m_oldMode = location.GetMode();
    m_oldFolder = location.GetFolder();
    location.SetMode(1);
    location.SetFolder(CString::FromUtf8(m_dir.path()));
    m_file = m_dir.File("Bars.qmv");
    ASSERT_TRUE(WriteComponentFile(m_file)) << GetLastComponentHookError().ToUtf8();
    const kovrin::test::ImageBytes thumb = kovrin::test::MakePng(kovrin::test::RampImage(64, 32, false),
                                                                 kovrin::test::EPngKind::kRgb, false);
    ASSERT_FALSE(thumb.empty());
    kovrin::test::WriteFileText(m_dir.File("Bars.png"), std::string_view(reinterpret_cast<const char*>(thumb.data()), thumb.size()));
    ASSERT_TRUE(OpenNewMovie());
    m_doc = ActiveMovie();
    for (XDockingDialogBar* bar : XDockingDialogBar::AllBars()) {
      if (auto* p = dynamic_cast<CComponentsPage*>(bar)) m_browser = p;
      if (auto* p = dynamic_cast<CPropListPage*>(bar)) m_parameters = p;
    }
    ASSERT_NE(m_browser, nullptr);
    ASSERT_NE(m_parameters, nullptr);
  }
  void TearDown() override {
    CComponentsLocation location;
    location.SetMode(m_oldMode);
    location.SetFolder(m_oldFolder);
    if (m_doc) m_doc->SetModifiedFlag(FALSE);
  }
  void MoveTo(const wxPoint& p) {
    m_sim.MouseMove(p);
    Pump(0.1);
  }
  size_t Undos() const { return m_doc->GetStateList()->GetCount(); }

  TempDir m_dir;
  std::string m_file;
  int m_oldMode = 0;
  CString m_oldFolder;
  CDorvoFrame* m_frame = nullptr;
  CDorvoDoc* m_doc = nullptr;
  CComponentsPage* m_browser = nullptr;
  CPropListPage* m_parameters = nullptr;
  test_support::SentInput m_sim;
};

TEST_F(ComponentBrowserScenario, PlaceChangeDragSaveReloadExport) {
  CDocObj* root = m_doc->GetDocObj();
  auto* scene = DYNAMIC_DOWNCAST(CSceneObj, root->GetCommandTimeline());
  ASSERT_NE(scene, nullptr);

  // The browser lists the component; selecting it shows its thumbnail.
  m_frame->ShowPanelBar(m_browser);
  ASSERT_TRUE(PumpUntil([&] { return m_browser->IsShownOnScreen(); }, 5));
  m_browser->Reload();
  wxTreeCtrl* tree = m_browser->GetTree();
  const wxTreeItemId item = m_browser->FindItem(CString::FromUtf8(m_file));
  ASSERT_TRUE(item.IsOk());
  EXPECT_EQ(tree->GetItemText(item), "Bars");
  tree->EnsureVisible(item);
  Pump(0.2);
  wxRect box;
  ASSERT_TRUE(tree->GetBoundingRect(item, box, true));
  const wxPoint onItem = tree->ClientToScreen(wxPoint(box.x + box.width / 2, box.y + box.height / 2));
  MoveTo(onItem);
  m_sim.MouseClick();
  ASSERT_TRUE(PumpUntil([&] { return m_browser->PreviewShowsThumbnail(); }, 5));
  Screenshot(m_frame, "01-browser");

  // A double-click places it at the centre of the stage, as one undo entry,
  // under its own name.
  const size_t beforePlace = Undos();
  m_sim.MouseDblClick();
  ASSERT_TRUE(PumpUntil([&] { return scene->FindDescendantByName(CString(u"bars"), false, nullptr, true); }, 5));
  auto* bars = DYNAMIC_DOWNCAST(CSymbolObj, scene->FindDescendantByName(CString(u"bars"), false, nullptr, true));
  ASSERT_NE(bars, nullptr);
  EXPECT_EQ(Undos(), beforePlace + 1);
  EXPECT_EQ(BuiltShapeCount(bars), 2);  // one bar and the marker
  EXPECT_EQ(bars->GetHookText(HOOK_UPDATE), CString(kBarsHook));
  EXPECT_EQ(bars->GetHandleCount(), 1);
  EXPECT_TRUE(scene->IsChildObjectSelected(bars));
  double width = 0, height = 0;
  root->GetStageSize(width, height);
  // Its reference point stands on the centre (positions in pixels).
  const CDoublePoint placed = bars->GetCurrentReferencePointOnStage(false);
  EXPECT_NEAR(placed.x, width / 2, 1);
  EXPECT_NEAR(placed.y, height / 2, 1);
  Screenshot(m_frame, "02-placed");

  // The Parameters panel shows its parameters; typing a count rebuilds it.
  m_frame->ShowPanelBar(m_parameters);
  ASSERT_TRUE(PumpUntil([&] { return m_parameters->IsShownOnScreen() && m_parameters->GetShownObject() == bars; }, 5));
  CPropGrid* list = m_parameters->GetList();
  ASSERT_EQ(list->GetCount(), 2u);
  EXPECT_EQ(list->GetItem(0).GetName(), CString(u"count"));
  wxPropertyGrid* grid = list->GetGrid();
  wxPGProperty* countRow = list->GetRow(0);
  ASSERT_NE(countRow, nullptr);
  grid->SelectProperty(countRow, true);
  Pump(0.3);
  const size_t beforeChange = Undos();
  // The editor holds the current value selected: typing replaces it.
  if (wxWindow* editor = grid->GetEditorControl()) {
    editor->SetFocus();
    Pump(0.1);
    m_sim.Char('a', wxMOD_CONTROL);
  }
  m_sim.Text("5");
  m_sim.Char(WXK_RETURN);
  ASSERT_TRUE(PumpUntil([&] { return BuiltShapeCount(bars) == 6; }, 5))
      << GetLastComponentHookError().ToUtf8() << " value " << GetParameterValue(*bars, CString(u"count")).ToInt()
      << " item " << list->GetItem(0).GetInt() << " row " << countRow->GetValueAsString().ToStdString()
      << " editor " << (grid->GetEditorControl() != nullptr);
  EXPECT_EQ(Undos(), beforeChange + 1);
  EXPECT_EQ(GetParameterValue(*bars, CString(u"count")).ToInt(), 5);
  auto* caption = DYNAMIC_DOWNCAST(CTextObj, bars->FindDescendantByName(CString(u"caption"), false, nullptr, true));
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->GetDisplayText().ToUtf8(), "Bars x5");
  m_parameters->Update();
  Pump(0.5);
  Screenshot(m_frame, "03-parameter-changed");

  // Its handle dragged 30 pixels to the right on the stage moves the marker
  // by as much, one undo entry.
  CStageWindow* stage = m_frame->GetStage();
  ASSERT_NE(stage, nullptr);
  {
    DocUpdateScope scope(m_doc);
    ASSERT_TRUE(bars->RunUpdateEvent());
  }
  Pump(0.3);
  const double markerBefore = MarkerLeftOf(bars);
  const CDoublePoint handle = bars->GetHandlePoint(0, true) / 20.0;
  const double zoom = stage->Controller().View().GetZoom();
  const wxPoint from = stage->ClientToScreen(wxPoint(int(std::lround(handle.x)), int(std::lround(handle.y))));
  const size_t beforeDrag = Undos();
  MoveTo(from);
  m_sim.MouseDown();
  Pump(0.1);
  const int dx = int(std::lround(30 * zoom));
  for (int step = 1; step <= 6; ++step) MoveTo(from + wxPoint(dx * step / 6, 0));
  m_sim.MouseUp();
  ASSERT_TRUE(PumpUntil([&] { return Undos() == beforeDrag + 1; }, 5));
  EXPECT_NEAR(MarkerLeftOf(bars) - markerBefore, 30, 2.0) << GetLastComponentHookError().ToUtf8();
  EXPECT_EQ(BuiltShapeCount(bars), 6);
  Screenshot(m_frame, "04-handle-dragged");

  // Saved and loaded again, it keeps its content and authoring.
  const std::string saved = m_dir.File("movie.qmv");
  CString error;
  ASSERT_TRUE(m_doc->OnSaveDocument(CString::FromUtf8(saved), &error)) << error.ToUtf8();
  kovrin::test::WriteArtifact(".qmv", kovrin::test::ReadFileBytes(saved));
  CDorvoDoc reloaded;
  ASSERT_TRUE(reloaded.OnOpenDocument(CString::FromUtf8(saved), &error)) << error.ToUtf8();
  CDocObj* reloadedRoot = reloaded.GetDocObj();
  ASSERT_FALSE(reloadedRoot->GetChildren().IsEmpty());
  CDorvoObj* again = reloadedRoot->GetChildren().GetHead()->FindDescendantByName(CString(u"bars"), false, nullptr, true);
  auto* loaded = DYNAMIC_DOWNCAST(CSymbolObj, again);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(BuiltShapeCount(loaded), 6);
  EXPECT_EQ(GetParameterValue(*loaded, CString(u"count")).ToInt(), 5);
  EXPECT_EQ(loaded->GetHookText(HOOK_UPDATE), CString(kBarsHook));
  EXPECT_EQ(loaded->GetHandleCount(), 1);

  // Exported: a valid SWF whose render shows the fifth bar.
  const std::string swf = m_dir.File("movie.swf");
  ASSERT_TRUE(ExportMovieToSwf(*reloaded.GetDocObj(), CString::FromUtf8(swf), &error)) << error.ToUtf8();
  kovrin::test::WriteArtifact(".swf", kovrin::test::ReadFileBytes(swf));
  const std::string check = "python3 " + kovrin::test::SourcePath("scripts/check_swf.py") + " --strict " + swf;
  EXPECT_EQ(std::system(check.c_str()), 0) << check;
  const std::string program = KOVRIN_PROGRAM;
  const std::string swfplay = program.substr(0, program.rfind('/')) + "/tools/swfplay";
  const std::string png = m_dir.File("frame.png");
  const std::string run = swfplay + " --frames 1 --frame 0 --png " + png + " " + swf + " > /dev/null";
  ASSERT_EQ(std::system(run.c_str()), 0) << run;
  const std::vector<unsigned char> bytes = kovrin::test::ReadFileBytes(png);
  kovrin::test::WriteArtifact(".png", bytes);
  SDecodedImage image;
  ASSERT_TRUE(DecodePngImage(bytes.data(), bytes.size(), SImageLimits(), image));
  ASSERT_GT(image.width, 0);
  CDoubleRect b;
  loaded->GetBoundsInParent(b, nullptr, true);
  // Bars are 20 pixels wide, 30 apart, from the component's left edge; the
  // fifth one's middle, and the gap after the first.
  auto pixel = [&](double x, double y) {
    const int px = int(x), py = int(y);
    if (px < 0 || py < 0 || px >= image.width || py >= image.height) return uint32_t(0);
    return uint32_t(image.pixels[size_t(py) * size_t(image.width) + size_t(px)]);
  };
  const double left = b.left / 20, top = b.top / 20;
  const uint32_t background = pixel(2, image.height - 2);
  EXPECT_NE(pixel(left + 4 * 30 + 10, top + 10), background);
  EXPECT_EQ(pixel(left + 25, top + 10), background);
}

}  // namespace
}  // namespace app_test

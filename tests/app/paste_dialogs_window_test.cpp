// The paste dialogs in the real application: Edit > Paste of objects whose
// library symbol clashes with a different one of the movie (Paste
// Instance), of objects with a script (Paste Options), and the library's
// Paste of a symbol it holds already (Paste To Library).
#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include <string>

#include "app_env.h"
#include "dialogs/paste_dialogs.h"
#include "document/content_list.h"
#include "document/doc_command_table.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "model/scene_obj.h"
#include "model/shape_object_factory.h"
#include "model/sprite_obj.h"
#include "model/symbol_obj.h"
#include "platform/profile.h"
#include "shell/dorvo_frame.h"
#include "shell/framework/flat_controls.h"
#include "shell/framework/wx_services.h"
#include "support/dialog_input.h"

namespace app_test {
namespace paste_dialogs {

std::string Utf8(const wxString& s) { return std::string(s.utf8_str()); }

std::string TextOf(wxDialog& dlg, int id) {
  wxWindow* w = dlg.FindWindow(id);
  if (auto* t = dynamic_cast<wxTextCtrl*>(w)) return Utf8(t->GetValue());
  return w ? Utf8(w->GetLabel()) : std::string("<none>");
}

bool Enabled(wxDialog& dlg, int id) {
  wxWindow* w = dlg.FindWindow(id);
  return w && w->IsEnabled();
}

void Press(wxDialog& dlg, int id) { test_support::PressControl(dlg, id); }

using test_support::ShowAndPaint;

// A library symbol of one square of `size` twips, placed once as `instance`.
void AddPlacedSymbol(CDocObj& root, CSymbolObj& scene, const char16_t* name, double size, const CColor& colour,
                     const char16_t* instance) {
  auto* symbol = new CSymbolObj(&root);
  symbol->SetName(CString(name));
  symbol->AddChildTail(CreateRectangleShapeObject(symbol, CDoubleRect(0, 0, size, size), colour, CString(u"face")));
  root.AddSymbolToLibrary(symbol, 0);
  if (!instance) return;
  auto* clip = new CSpriteObj(&scene, false);
  scene.AddChildTail(clip);
  clip->SetLibraryLink(CString(name))->SetName(CString(instance));
}

CSymbolObj* FirstScene(CDocObj& root) {
  return DYNAMIC_DOWNCAST(CSymbolObj, root.GetChildAt(root.GetChildren().GetHeadPosition()));
}

CSymbolObj* ChildNamed(CSymbolObj& parent, const char16_t* name) {
  for (POSITION pos = parent.GetChildren().GetHeadPosition(); pos;)
    if (CDorvoObj* o = parent.GetChildren().GetNext(pos); o->GetName() == name) return DYNAMIC_DOWNCAST(CSymbolObj, o);
  return nullptr;
}

double Width(CSymbolObj* object) {
  if (!object) return -1;
  CDoubleRect b;
  object->GetBoundsInParent(b, nullptr, true);
  return b.right - b.left;
}

class PasteDialogWindows : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(App(), nullptr) << "no display to run the application on";
    CloseEveryMovieUnasked();
    ASSERT_TRUE(OpenNewMovie());
    m_root = ActiveMovie()->GetDocObj();
    m_scene = FirstScene(*m_root);
    ASSERT_NE(m_scene, nullptr);
    m_root->DeselectAll(false);
    m_root->SelectChild(m_scene);
    // The movie the objects are copied from (never shown).
    m_from.OnNewDocument();
    CDocObj* from = m_from.GetDocObj();
    if (!from->HasChildren()) from->ResetToSingleScene();
    m_fromScene = FirstScene(*from);
    ASSERT_NE(m_fromScene, nullptr);
    from->DeselectAll(false);
    from->SelectChild(m_fromScene);
  }
  void TearDown() override {
    SetModalHookForTesting(nullptr);
    CloseEveryMovieUnasked();
  }
  // Copies the named objects of the other movie to the clipboard.
  void CopyFromOtherMovie(std::initializer_list<const char16_t*> names) {
    m_fromScene->ClearSelection();
    for (const char16_t* n : names) m_fromScene->AddChildToSelection(ChildNamed(*m_fromScene, n), false);
    ASSERT_TRUE(m_from.GetDocObj()->CopySelectionToClipboard());
  }

  CDocObj* m_root = nullptr;
  CSymbolObj* m_scene = nullptr;
  CDorvoDoc m_from;
  CSymbolObj* m_fromScene = nullptr;
};

// The pasted clip's "Star" differs from the movie's: Paste Instance asks.
// Its name field and the tree take input only with their choices; a name
// the library holds is turned into its free form and needs a second OK;
// then both symbols stand in the library and each object shows its own.
TEST_F(PasteDialogWindows, PasteInstanceKeepsBothSymbolsUnderANewName) {
  AddPlacedSymbol(*m_root, *m_scene, u"Star", 700, CColor(200, 40, 40), u"bigStar");
  AddPlacedSymbol(*m_root, *m_scene, u"Moon", 500, CColor(40, 40, 200), nullptr);
  AddPlacedSymbol(*m_from.GetDocObj(), *m_fromScene, u"Star", 300, CColor(240, 200, 0), u"smallStar");
  CopyFromOtherMovie({u"smallStar"});
  m_root->DeselectAll(false);
  m_root->SelectChild(m_scene);
  int runs = 0;
  SetModalHookForTesting([&](wxDialog& dlg) {
    ++runs;
    ShowAndPaint(dlg);
    EXPECT_EQ(Utf8(dlg.GetTitle()), "Paste Instance");
    if (Utf8(dlg.GetTitle()) != "Paste Instance") return int(wxID_CANCEL);
    EXPECT_EQ(TextOf(dlg, CPasteInstanceDlg::kIdMessage),
              "The content with the name 'Star' already exists in the library.");
    EXPECT_EQ(TextOf(dlg, CPasteInstanceDlg::kIdCopy), "Paste a copy of 'Star' and break link to library content");
    EXPECT_EQ(TextOf(dlg, CPasteInstanceDlg::kIdLink), "Paste a link to the 'Star' content in this movie's library");
    EXPECT_EQ(TextOf(dlg, CPasteInstanceDlg::kIdRename), "Rename library content 'Star' to:");
    EXPECT_EQ(TextOf(dlg, CPasteInstanceDlg::kIdName), "Star_0") << "the first free name is proposed";
    EXPECT_FALSE(Enabled(dlg, CPasteInstanceDlg::kIdName));
    EXPECT_FALSE(Enabled(dlg, CPasteInstanceDlg::kIdTree));
    Press(dlg, CPasteInstanceDlg::kIdOther);
    EXPECT_TRUE(Enabled(dlg, CPasteInstanceDlg::kIdTree));
    EXPECT_FALSE(Enabled(dlg, CPasteInstanceDlg::kIdOkToAll)) << "a picked link is no answer for all";
    Screenshot(&dlg, "other");
    Press(dlg, CPasteInstanceDlg::kIdRename);
    EXPECT_TRUE(Enabled(dlg, CPasteInstanceDlg::kIdName));
    EXPECT_FALSE(Enabled(dlg, CPasteInstanceDlg::kIdTree));
    auto* name = dynamic_cast<wxTextCtrl*>(dlg.FindWindow(CPasteInstanceDlg::kIdName));
    if (!name) return int(wxID_CANCEL);
    name->SetValue("_");
    EXPECT_FALSE(Enabled(dlg, kIdOk)) << "\"_\" is no name";
    name->SetValue("Moon");
    EXPECT_TRUE(Enabled(dlg, kIdOk));
    Press(dlg, kIdOk);
    EXPECT_TRUE(dlg.IsShown()) << "a taken name keeps the dialog open";
    EXPECT_EQ(Utf8(name->GetValue()), "Moon_0");
    long from = 0, to = 0;
    name->GetSelection(&from, &to);
    EXPECT_EQ(to - from, 6) << "its whole text selected";
    Pump(0.1);
    Screenshot(&dlg, "rename");
    Press(dlg, kIdOk);
    dlg.Hide();
    return int(wxID_CANCEL);
  });
  ASSERT_TRUE(IsEnabled(doccmd::kPaste));
  EXPECT_TRUE(Frame()->ExecuteCommand(doccmd::kPaste));
  EXPECT_EQ(runs, 1);
  CSymbolObj* pasted = ChildNamed(*m_scene, u"smallStar");
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(pasted->GetLibraryLinkName(), CString(u"Moon_0"));
  EXPECT_NEAR(Width(pasted), 300, 1);
  EXPECT_NEAR(Width(ChildNamed(*m_scene, u"bigStar")), 700, 1) << "the movie's own Star is untouched";
  EXPECT_NE(m_root->FindLibrarySymbol(CString(u"Moon_0")), nullptr);
  // One undo step takes it all back.
  CString label;
  ASSERT_TRUE(ActiveMovie()->CanUndo(&label));
  ActiveMovie()->Undo();
  EXPECT_EQ(m_root->FindLibrarySymbol(CString(u"Moon_0")), nullptr);
}

// A clip with a script: Paste Options offers the script (not the effects it
// lacks); without the script ticked the pasted clip has none.
TEST_F(PasteDialogWindows, PasteOptionsLeavesOutTheScript) {
  auto* group = new CSymbolObj(m_fromScene);
  m_fromScene->AddChildTail(group);
  group->SetName(CString(u"scripted"));
  group->AddChildTail(CreateRectangleShapeObject(group, CDoubleRect(0, 0, 400, 400), CColor(0, 150, 0), CString(u"s")));
  group->SetScriptText(CString(u"// runs on load\n"), false);
  CopyFromOtherMovie({u"scripted"});
  bool seen = false;
  SetModalHookForTesting([&](wxDialog& dlg) {
    seen = true;
    ShowAndPaint(dlg);
    EXPECT_EQ(Utf8(dlg.GetTitle()), "Paste Options");
    EXPECT_FALSE(Enabled(dlg, CPasteOptionsDlg::kIdEffects)) << "no effects to paste";
    EXPECT_TRUE(Enabled(dlg, CPasteOptionsDlg::kIdScript));
    auto* script = dynamic_cast<CFlatCheckBox*>(dlg.FindWindow(CPasteOptionsDlg::kIdScript));
    EXPECT_TRUE(script && script->GetValue()) << "included unless the user said otherwise";
    Press(dlg, CPasteOptionsDlg::kIdScript);
    Screenshot(&dlg);
    Press(dlg, kIdOk);
    dlg.Hide();
    return int(wxID_CANCEL);
  });
  EXPECT_TRUE(Frame()->ExecuteCommand(doccmd::kPaste));
  EXPECT_TRUE(seen);
  CSymbolObj* pasted = ChildNamed(*m_scene, u"scripted");
  ASSERT_NE(pasted, nullptr);
  EXPECT_TRUE(pasted->GetRawScriptText().IsEmpty());
  EXPECT_EQ(GetProfileInt(CString(u"PasteOptionsDialog"), CString(u"script"), 1), 0) << "remembered";
  WriteProfileInt(CString(u"PasteOptionsDialog"), CString(u"script"), 1);
}

// The library's Copy and Paste of "Star": Paste To Library asks for another
// name and proposes "Star_0", selected; OK pastes the copy under it.
TEST_F(PasteDialogWindows, PasteToLibraryAsksForANewName) {
  AddPlacedSymbol(*m_root, *m_scene, u"Star", 700, CColor(200, 40, 40), nullptr);
  m_root->SelectLibraryItems({m_root->FindLibrarySymbol(CString(u"Star"))});
  ASSERT_TRUE(Frame()->ExecuteCommand(doccmd::kLibraryCopy));
  bool seen = false;
  SetModalHookForTesting([&](wxDialog& dlg) {
    seen = true;
    ShowAndPaint(dlg);
    EXPECT_EQ(Utf8(dlg.GetTitle()), "Paste To Library");
    EXPECT_EQ(TextOf(dlg, CPasteToLibraryDlg::kIdMessage), "The object 'Star' already exists in the Library.");
    EXPECT_EQ(TextOf(dlg, CPasteToLibraryDlg::kIdName), "Star_0");
    auto* name = dynamic_cast<wxTextCtrl*>(dlg.FindWindow(CPasteToLibraryDlg::kIdName));
    if (!name) return int(wxID_CANCEL);
    name->SetValue("");
    EXPECT_FALSE(Enabled(dlg, kIdOk));
    EXPECT_FALSE(Enabled(dlg, CPasteToLibraryDlg::kIdRenameAll));
    name->SetValue("Star Copy");
    Screenshot(&dlg);
    Press(dlg, kIdOk);
    dlg.Hide();
    return int(wxID_CANCEL);
  });
  EXPECT_TRUE(Frame()->ExecuteCommand(doccmd::kLibraryPaste));
  EXPECT_TRUE(seen);
  EXPECT_NE(m_root->FindLibrarySymbol(CString(u"Star Copy")), nullptr);
  EXPECT_NE(m_root->FindLibrarySymbol(CString(u"Star")), nullptr);
}

}  // namespace paste_dialogs
}  // namespace app_test

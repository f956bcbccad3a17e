// A language library reaches the dialogs made straight on the toolkit's
// dialog and the framework's customising dialogs: each is opened in the
// real frame with a small library and shows the library's caption and
// labels by its template and control ids; what the opener names (a file
// dialog's title, an item's name) stays the opener's.
#include <gtest/gtest.h>

#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>

#include <functional>
#include <string>
#include <vector>

#include "action_editor/action_dialog.h"
#include "action_editor/event_header_dialog.h"
#include "actions/statement_actions.h"
#include "actions/events/event_header_fields.h"
#include "document/import_metafile.h"
#include "document/import_options.h"
#include "files/ui/classic_file_dialog.h"
#include "model/event_list.h"
#include "model/event_obj.h"
#include "model/sprite_obj.h"
#include "platform/resources.h"
#include "properties/images/import_options_dialogs.h"
#include "properties/library/font_style_dialog.h"
#include "properties/library/gradient_dialog.h"
#include "properties/library/stroke_style_dialog.h"
#include "properties/text/character_options.h"
#include "properties/text/font_type.h"
#include "properties/text/text_entry_popup.h"
#include "shell/framework/customize_dialogs.h"
#include "shell/framework/dialog_templates.h"
#include "shell/framework/dialog_texts.h"
#include "shell/framework/progress_dialog.h"
#include "styles/gradient.h"
#include "styles/stroke_style.h"
#include "styles/ui/fill_transform_dialog.h"
#include "support/artifacts.h"
#include "support/movie_frame_test.h"
#include "support/wx_screenshot.h"
#include "text/font_style.h"

namespace dialog_language_texts_test {
namespace {

class DialogLanguageTexts : public test_support::MovieFrameTest {
 protected:
  void SetUp() override { OpenFrame("dialogs-test"); }
  void TearDown() override {
    ResetLanguageStrings();
    CloseFrame();
  }
};

struct Case {
  const char* name;
  UINT templateId;
  std::function<wxTopLevelWindow*(CDorvoFrame*)> make;
  // The control the library names (a control id, or kUnnamedFirst + n),
  // and the caption the dialog then shows.
  int labelId;
  const char* caption;
};

// The n-th control without an id that has a label of its own, as the
// library counts them.
wxWindow* Unnamed(wxWindow* parent, int& n) {
  for (wxWindow* w : parent->GetChildren()) {
    if (w->IsTopLevel()) continue;
    if (w->GetId() < 0 && dynamic_cast<wxStaticText*>(w) && n-- == 0) return w;
    if (wxWindow* found = Unnamed(w, n)) return found;
  }
  return nullptr;
}

wxWindow* Labelled(wxWindow* dialog, int id) {
  if (id >= kUnnamedFirst) {
    int n = id - kUnnamedFirst;
    return Unnamed(dialog, n);
  }
  if (id == 1) return dialog->FindWindow(wxID_OK) ? dialog->FindWindow(wxID_OK) : dialog->FindWindow(1);
  if (id == 2) return dialog->FindWindow(wxID_CANCEL) ? dialog->FindWindow(wxID_CANCEL) : dialog->FindWindow(2);
  return dialog->FindWindow(id);
}

// The library's text for a case: its template name with "(de)".
std::string Translated(const Case& c) { return std::string(c.name) + " (de)"; }

TEST_F(DialogLanguageTexts, EachPlainDialogShowsTheLibrarysCaptionAndLabels) {
  CActionCall call;
  CSpriteObj clip;
  ASSERT_TRUE(clip.SetScriptText(CString(u"on (press) {\n}\n"), false));
  CEventObj* press = clip.GetEditEvents().GetEventAt(clip.GetEditEvents().GetChildren().GetHeadPosition());
  ASSERT_NE(press, nullptr);
  const SEventHeaderDialog pressForm = EventHeaderDialogFor(*press);
  CFontStyleCore font;
  CGradient gradient;
  CStrokeStyle stroke;
  SImportChoice swf;
  swf.form = SImportChoice::kSwfForm;
  swf.frameCount = 2;
  SMetafileImportChoice metafile;
  FileChooserRequest open;
  open.title = CString(u"Import Sound");
  const Case cases[] = {
      // The action kind's own template.
      {"Action", 5004, [&](CDorvoFrame* f) { return new CActionDialog(f, call); }, kUnnamedFirst, "Action (de)"},
      {"Event", pressForm.templateId,
       [&](CDorvoFrame* f) { return new CEventHeaderDialog(f, pressForm, *press); }, 2294, "Event (de)"},
      {"Fill", dialog_template::kFillTransform,
       [](CDorvoFrame* f) { return new CFillOptionsDlg(f, FillTransform(), true); }, CFillOptionsDlg::kLock,
       "Fill (de)"},
      {"FlashType", dialog_template::kFlashType, [](CDorvoFrame* f) { return new CFlashTypeDlg(f, 0, 0); },
       kUnnamedFirst + 1, "FlashType (de)"},
      {"Characters", dialog_template::kCharacterOptions,
       [](CDorvoFrame* f) { return new CTextAdvancedDlg(f, 0, CString()); }, CTextAdvancedDlg::kAll,
       "Characters (de)"},
      // The item's name follows the language's caption.
      {"Font", dialog_template::kFontStyle,
       [&](CDorvoFrame* f) { return new CFontStyleDlg(f, font, CString(u"Body")); }, CFontStyleDlg::kBold,
       "Font (de) - Body"},
      {"Gradient", dialog_template::kGradientDetails,
       [&](CDorvoFrame* f) { return new CGradientPropertiesDlg(f, gradient, CString(u"Sky"), 8); },
       CGradientPropertiesDlg::kFocalLabel, "Gradient (de)"},
      {"Stroke", dialog_template::kStrokeStyleDetails,
       [&](CDorvoFrame* f) { return new StrokeStylePropertiesDialog(f, stroke, CString(u"Line"), 8); }, 3257,
       "Stroke (de)"},
      {"ImportSwf", dialog_template::kImportSwf, [&](CDorvoFrame* f) { return new CImportSwfDlg(f, swf); },
       CImportSwfDlg::kIdMasked, "ImportSwf (de)"},
      {"Metafile", dialog_template::kImportMetafile,
       [&](CDorvoFrame* f) { return new CMetafileImportDialog(f, metafile); }, CMetafileImportDialog::kIdMerge,
       "Metafile (de)"},
      {"EnterText", dialog_template::kEnterText, [](CDorvoFrame* f) { return new TextEntryPopupDialog(f); },
       TextEntryPopupDialog::kIdApplyAsYouType, "EnterText (de)"},
      // The toolkit's Cancel is the dialog's 2.
      {"Progress", dialog_template::kProgress, [](CDorvoFrame* f) { return new CProgressDlg(f); }, 2,
       "Progress (de)"},
      // The opener's title stays; the toolkit's OK is the dialog's 1.
      {"FileDialog", dialog_template::kFileDialog, [&](CDorvoFrame* f) { return new FileDialogXP(f, open); }, 1,
       "Import Sound"},
      {"KeyboardMap", dialog_template::kKeyboardMap,
       [](CDorvoFrame* f) {
         auto* d = new XKeyMapDlg(f);
         d->Create(f, "Keyboard Map");
         return d;
       },
       kUnnamedFirst, "KeyboardMap (de)"},
      {"Customize", dialog_template::kToolbarCustomize,
       [](CDorvoFrame* f) {
         auto* d = new XToolbarCustomize(f);
         d->Create(f, "Customize");
         return d;
       },
       kIdAddButton, "Customize (de)"},
  };
  std::string library;
  for (const Case& c : cases) {
    library += "#section dialog " + std::to_string(c.templateId) + "\n";
    library += "0\t\"" + Translated(c) + "\"\n";
    library += std::to_string(c.labelId) + "\t\"" + Translated(c) + ":\"\n";
  }
  kovrin::test::TempDir dir;
  kovrin::test::WriteFileText(dir.File("texts.txt"), library);
  ASSERT_TRUE(LoadLanguageStrings(dir.path()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wxTopLevelWindow* dialog = c.make(m_frame);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetTitle().utf8_string(), c.caption);
    wxWindow* label = Labelled(dialog, c.labelId);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetLabel().utf8_string(), Translated(c) + ":");
    if (std::string(c.name) == "Action") {
      // A caption the language gave stays when the fields' rules run again.
      auto* action = dynamic_cast<CActionDialog*>(dialog);
      int toggle = 0;
      for (const SActionDialogField& f : action->GetModel().GetFields())
        if (f.kind == SActionDialogField::kToggle) toggle = f.id;
      ASSERT_NE(toggle, 0);
      action->GetFields().ClickControl(toggle);
      EXPECT_EQ(label->GetLabel().utf8_string(), Translated(c) + ":");
    }
    dialog->Destroy();
  }
  test_support::Pump(0.05);
}

}  // namespace
}  // namespace dialog_language_texts_test

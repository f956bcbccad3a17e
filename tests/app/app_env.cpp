#include "app_env.h"

#include <memory>

#include "document/dorvo_doc.h"
#include "document/dorvo_doc_template.h"
#include "platform/command.h"
#include "platform/profile.h"
#include "shell/dorvo_app.h"
#include "shell/dorvo_frame.h"
#include "shell/frame_toolbars.h"
#include "shell/movie_documents.h"

namespace app_test {

CDorvoApp* App() {
  static std::unique_ptr<ScopedAppProfile> profile;
  static bool started = false;
  if (!started) {
    started = true;
    profile = std::make_unique<ScopedAppProfile>();
    // The scenarios place their clicks for movies shown at 100 %, as the
    // preferences' "Open documents at 100%" shows them.
    WriteProfileInt(CString(u"Settings"), CString(u"InitialZoom"), 2);
    wxSetAssertHandler([](const wxString& file, int line, const wxString& func, const wxString& cond,
                          const wxString& msg) {
      ADD_FAILURE() << "toolkit assertion " << cond.utf8_str() << " in " << func.utf8_str() << " ("
                    << file.utf8_str() << ":" << line << ") " << msg.utf8_str();
    });
    if (!test_support::StartToolkit("kovrin", [] { return new CDorvoApp(CDorvoCommandLineInfo{}); })) return nullptr;
    Pump(0.2);
  }
  return CDorvoApp::Get();
}

CDorvoFrame* Frame() { return App() ? dynamic_cast<CDorvoFrame*>(App()->GetMainFrame()) : nullptr; }

CDorvoDoc* ActiveMovie() {
  return App() && App()->GetMovieDocuments() ? App()->GetMovieDocuments()->GetActiveMovieDocument() : nullptr;
}

void CloseEveryMovieUnasked() {
  for (CDorvoDoc* d : GetOpenMovieDocuments(MovieDocumentOrder::Listed, true)) d->SetModifiedFlag(FALSE);
  App()->GetMovieDocuments()->CloseAllMovies();
}

CDorvoFrame* FrameWithNoMovies() {
  CDorvoFrame* frame = Frame();
  CloseEveryMovieUnasked();
  // The panels as a new user finds them: an earlier test of the program may
  // have opened or docked others, leaving the stage less room.
  frame->ResetToDefaultLayout();
  // The scenarios measure the stage without the Insert and Control
  // toolbars that the default arrangement docks above it (a scenario of the
  // frame checks that Reset to Defaults shows them).
  if (CFrameToolbars* bars = frame->GetFrameToolbars()) {
    bars->Show(CFrameToolbars::kInsert, false);
    bars->Show(CFrameToolbars::kControl, false);
  }
  frame->Raise();
  PumpUntil([&] { return frame->IsShownOnScreen(); }, 5);
  return frame;
}

bool OpenNewMovie() {
  App()->GetMovieDocuments()->OpenDocumentFile(CString());
  return PumpUntil([] { return ActiveMovie() && ActiveMovie()->HasMovieContent(); }, 5);
}

bool IsEnabled(unsigned command) {
  CCmdUIState ui(command);
  ui.DoUpdate(Frame(), true);
  return ui.enabled.value_or(false);
}

}  // namespace app_test

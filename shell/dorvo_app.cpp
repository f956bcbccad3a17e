#include "shell/dorvo_app.h"
#include "files/temp_files.h"

#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/timer.h>
#include <wx/init.h>
#include <wx/log.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "action_editor/install.h"
#include "base/content/object_stream.h"
#include "shell/framework/about_dialog.h"
#include "components/known_passwords.h"
#include "controls/named_colors.h"
#include "dialogs/content_dialogs.h"
#include "dialogs/sound_effect_dialog.h"
#include "dialogs/paste_dialogs.h"
#include "dialogs/guide_dialog.h"
#include "dialogs/dialog_commands.h"
#include "dialogs/crash_dialog.h"
#include "dialogs/new_project_dialog.h"
#include "dialogs/save_documents_dialog.h"
#include "document/dorvo_doc.h"
#include "document/dorvo_doc_template.h"
#include "document/upload_publish.h"
#include "files/crash_handler.h"
#include "files/file_dialog.h"
#include "files/file_location.h"
#include "media/ui/audio_codec_dialog.h"
#include "media/ui/media_commands.h"
#include "model/cached_options.h"
#include "model/dorvo_obj.h"
#include "platform/document_activity.h"
#include "platform/file.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "properties/images/image_gallery_dialog.h"
#include "properties/text/text_entry_popup.h"
#include "shell/about_box.h"
#include "shell/app_script_object.h"
#include "shell/app_settings.h"
#include "shell/command_table.h"
#include "shell/dorvo_frame.h"
#include "shell/framework/doc_manager.h"
#include "shell/framework/tip_of_the_day.h"
#include "shell/framework/tooltips.h"
#include "shell/help_dispatch.h"
#include "shell/language.h"
#include "shell/library_source.h"
#include "shell/machine_checks.h"
#include "shell/movie_documents.h"
#include "shell/preferences.h"
#include "shell/recent_file_list.h"
#include "shell/single_instance.h"
#include "shell/template_updates.h"
#include "shell/update_check.h"

BEGIN_COMMAND_MAP(CDorvoApp, CCmdTarget)
  ON_COMMAND(cmd::kFileNew, &CDorvoApp::OnFileNew)
  ON_COMMAND(cmd::kFileOpen, &CDorvoApp::OnFileOpen)
  ON_COMMAND(cmd::kOpenProject, &CDorvoApp::OnOpenProject)
  ON_UPDATE_COMMAND_UI(cmd::kFileClose, &CDorvoApp::OnUpdateCloseMovie)
  ON_COMMAND(cmd::kCloseAll, &CDorvoApp::OnCloseAll)
  ON_UPDATE_COMMAND_UI(cmd::kCloseAll, &CDorvoApp::OnUpdateCloseAll)
  ON_COMMAND(cmd::kSaveAll, &CDorvoApp::OnSaveAll)
  ON_UPDATE_COMMAND_UI(cmd::kSaveAll, &CDorvoApp::OnUpdateSaveAll)
  ON_COMMAND(cmd::kCloseOthers, &CDorvoApp::OnCloseOthers)
  ON_UPDATE_COMMAND_UI(cmd::kCloseOthers, &CDorvoApp::OnUpdateCloseOthers)
  ON_COMMAND(cmd::kRevert, &CDorvoApp::OnRevert)
  ON_UPDATE_COMMAND_UI(cmd::kRevert, &CDorvoApp::OnUpdateRevert)
  ON_COMMAND_RANGE(cmd::kRecentFirst, cmd::kRecentLast, &CDorvoApp::OnOpenRecent)
  ON_UPDATE_COMMAND_UI_RANGE(cmd::kRecentFirst, cmd::kRecentLast, &CDorvoApp::OnUpdateAlwaysEnabled)
  ON_COMMAND_RANGE(cmd::kRecentProjectFirst, cmd::kRecentProjectLast, &CDorvoApp::OnOpenRecentProject)
  ON_UPDATE_COMMAND_UI_RANGE(cmd::kRecentProjectFirst, cmd::kRecentProjectLast, &CDorvoApp::OnUpdateAlwaysEnabled)
  ON_COMMAND(cmd::kPreferences, &CDorvoApp::OnPreferences)
  ON_UPDATE_COMMAND_UI(cmd::kPreferences, &CDorvoApp::OnUpdateAlwaysEnabled)
  ON_COMMAND(cmd::kAppAbout, &CDorvoApp::OnAbout)
  ON_COMMAND(cmd::kTipOfTheDay, &CDorvoApp::OnTipOfTheDay)
  ON_COMMAND(cmd::kCheckForUpdate, &CDorvoApp::OnCheckForUpdate)
  ON_COMMAND(cmd::kCheckForUpdateToo, &CDorvoApp::OnCheckForUpdate)
  ON_COMMAND(cmd::kResetSettings, &CDorvoApp::OnResetSettings)
  ON_UPDATE_COMMAND_UI(cmd::kResetSettings, &CDorvoApp::OnUpdateResetSettings)
  ON_COMMAND(cmd::kWebSite, &CDorvoApp::OnWebSite)
  ON_COMMAND(cmd::kSupportForum, &CDorvoApp::OnSupportForum)
  ON_COMMAND(cmd::kMemberSite, &CDorvoApp::OnMemberSite)
  ON_COMMAND(cmd::kAboutSwf, &CDorvoApp::OnAboutSwf)
  ON_COMMAND(cmd::kTutorials, &CDorvoApp::OnTutorials)
  ON_UPDATE_COMMAND_UI(cmd::kTutorials, &CDorvoApp::OnUpdateTutorials)
  ON_COMMAND(cmd::kNewFromTemplate, &CDorvoApp::OnNewFromTemplate)
  ON_COMMAND(cmd::kUpdateProject, &CDorvoApp::OnUpdateProject)
  ON_COMMAND(cmd::kReplaceContent, &CDorvoApp::OnReplaceContent)
END_COMMAND_MAP()

namespace {

constexpr int kRecentSize = 7;
// Set by the program's own start: the previous run's fault is offered.
bool g_offerCrashRecovery = false;
constexpr UINT kRevertQuestion = 6299;
constexpr UINT kTutorialsTopic = 99039;

// The messages the user may silence, made known at start-up so that the
// preferences list them.
constexpr int kSuppressibleMessages[] = {5168, 6172, 7714, 5912, 7533, 7801, 7711, 6021, 6078, 6074,
                                         6332, 6085, 6327, 6328, 6006, 7574, 7171, 7693, 7050};

// Set by the program's own start (not by a test's application object): the
// user's language, the start-up warnings and the automatic update check
// belong to the program, not to tests.
bool g_programStart = false;
constexpr UINT kLogChangesWarning = 7028;

// A termination signal (SIGTERM, SIGINT) only writes a byte into this pipe:
// a thread of ours hears it and hands the end to the user-interface thread,
// where the program closes as it does for File > Exit.
int g_endPipe[2] = {-1, -1};

void OnEndSignal(int) {
  const int saved = errno;
  const char byte = 1;
  if (g_endPipe[1] >= 0) [[maybe_unused]] const ssize_t n = ::write(g_endPipe[1], &byte, 1);
  errno = saved;
}

class EndSignalWatch {
 public:
  EndSignalWatch() {
    if (::pipe2(g_endPipe, O_CLOEXEC) != 0) {
      g_endPipe[0] = g_endPipe[1] = -1;
      return;
    }
    m_thread = std::thread([read = g_endPipe[0]] {
      char byte = 0;
      for (;;) {
        const ssize_t n = ::read(read, &byte, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // the program ends: the pipe was closed
        if (wxTheApp)
          wxTheApp->CallAfter([] {
            if (CDorvoApp* app = CDorvoApp::Get()) app->EndFromOutside();
          });
      }
    });
    struct sigaction sa {};
    sa.sa_handler = OnEndSignal;
    sa.sa_flags = SA_RESTART;
    sigemptyset(&sa.sa_mask);
    for (int i = 0; i < 2; ++i) sigaction(kSignals[i], &sa, &m_previous[i]);
  }
  ~EndSignalWatch() {
    if (g_endPipe[1] < 0) return;
    for (int i = 0; i < 2; ++i) sigaction(kSignals[i], &m_previous[i], nullptr);
    const int write = g_endPipe[1];
    g_endPipe[1] = -1;
    ::close(write);
    if (m_thread.joinable()) m_thread.join();
    ::close(g_endPipe[0]);
    g_endPipe[0] = -1;
  }
  EndSignalWatch(const EndSignalWatch&) = delete;
  EndSignalWatch& operator=(const EndSignalWatch&) = delete;

 private:
  static constexpr int kSignals[2] = {SIGTERM, SIGINT};
  struct sigaction m_previous[2] {};
  std::thread m_thread;
};

// The toolkit's messages before it runs, as the program's own on the
// standard error ("kovrin: ...").
class CStartLog : public wxLog {
 protected:
  void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) override {
    if (level <= wxLOG_Message) std::fprintf(stderr, "kovrin: %s\n", msg.utf8_str().data());
  }
};

bool HasContent(CDorvoDoc* doc) {
  CDocObj* root = doc ? doc->GetUndoRoot() : nullptr;
  return root && root->HasChildren();
}

}  // namespace

CDorvoApp::CDorvoApp(CDorvoCommandLineInfo info) : m_info(std::move(info)) {}

CDorvoApp::~CDorvoApp() = default;

CDorvoApp* CDorvoApp::Get() { return dynamic_cast<CDorvoApp*>(wxTheApp); }

int CDorvoApp::Run(CDorvoCommandLineInfo info, int argc, char** argv) {
  SingleInstance instance;
  // A start that names movies hands the last one to the running copy (its
  // current folder is another: the path goes absolute) and ends. One with
  // nothing to hand over runs as a copy of its own, with its own window;
  // it leaves the running copy's socket alone (Listen below refuses a
  // socket somebody answers on), so later files still go to that one.
  const bool named = info.m_nShellCommand == CDorvoCommandLineInfo::FileOpen && !info.mLastFileName.IsEmpty();
  if (named && instance.HandOver(NormalizeOpenPath(info.mLastFileName).ToUtf8())) return 0;
  // A fault from here on leaves a report and copies of the changed movies;
  // the program's own start offers them (an application object made by
  // other code, such as a test's, does not).
  InstallCrashHandler();
  g_offerCrashRecovery = true;
  wxApp::SetInstance(new CDorvoApp(std::move(info)));
  // From here on a termination signal closes the program as File > Exit
  // does, without questions and without losing a change. The watch comes
  // before the socket: a signal between the two would end the program by
  // its default action and leave the socket behind.
  EndSignalWatch endSignals;
  instance.Listen([](const std::string& path) {
    // Heard on the listening thread; the application opens it on its own.
    if (wxTheApp)
      wxTheApp->CallAfter([path] {
        if (CDorvoApp* app = Get()) app->OpenHandedOverFile(CString::FromUtf8(path));
      });
  });
  g_programStart = true;
  // A failed check inside the toolkit is a fault of ours to mend, never a
  // question to the user: its default answer would end the program with the
  // user's work. It goes to the error output and the program carries on.
  wxSetAssertHandler([](const wxString& file, int line, const wxString& func, const wxString& cond,
                        const wxString& msg) {
    std::fprintf(stderr, "kovrin: toolkit assertion %s failed in %s (%s:%d) %s\n", cond.utf8_str().data(),
                 func.utf8_str().data(), file.utf8_str().data(), line, msg.utf8_str().data());
  });
  // Until the toolkit runs, its messages go to the standard error: a
  // display it cannot open is said there, where a message box of its own
  // would end the program by a signal. Its window messages come back once
  // it runs (OnInit).
  delete wxLog::SetActiveTarget(new CStartLog);
  return wxEntry(argc, argv);
}

CXMainFrame* CDorvoApp::CreateMainFrame() {
  auto* frame = new CDorvoFrame;
  frame->SetRecentMovies(m_pRecentMovies.get());
  frame->SetRecentProjects(m_pRecentProjects.get());
  if (!frame->LoadFrame(nullptr, "Kovrin", wxDefaultPosition, wxSize(1024, 720))) {
    frame->Destroy();
    return nullptr;
  }
  return frame;
}

void CDorvoApp::LoadRecentFileLists() {
  m_pRecentMovies = std::make_unique<CXRecentFileList>(u"Recent File List", u"File%d", kRecentSize);
  m_pRecentMovies->ReadList();
  m_pRecentProjects = std::make_unique<CXRecentFileList>(u"Recent Project List", u"Project%d", kRecentSize);
  m_pRecentProjects->ReadList();
  for (int id : kSuppressibleMessages) WarningSuppression::RegisterMessage(id);
}

bool CDorvoApp::OnInit() {
  if (g_programStart) delete wxLog::SetActiveTarget(nullptr);
  SetApplicationObject(true);
  if (!GetAppProfile()) {
    std::shared_ptr<ProfileStore> store = OpenAppProfile();
    // Settings left under the company's former key come along once.
    MoveSettingsFromOldKey(*store);
    SetAppProfile(store);
  }
  // A reset asked for in the last run: everything starts from the defaults.
  if (std::shared_ptr<ProfileStore> store = GetAppProfile()) CleanRegistryIfAsked(*store);
  // The texts of the user's language, before any window shows one.
  if (g_programStart) m_strResourceLibrary = LoadLanguageResources(LanguageSearch::ForProgram());
  // A movie or paste from a newer build tells the user where updates are.
  SetProductWebAddress(CString::FromUtf8(CXAboutDlg::kProductAddress));
  // Other running programs leave the shared scratch folder alone at their
  // end while this one uses it.
  MarkAppTempFolderInUse();
  LoadRecentFileLists();
  // Script settings, the syntax check of script fields and the debug
  // output, before any window shows a script.
  InstallActionEditor();
  // Old effect files whose folder names no type ask the user.
  InstallEffectTypePrompt();
  InstallGuideDialog();
  // The design-time scripts reach the application as "_app".
  InstallAppScriptObject();
  // Protected attributes of objects unlock with the user's known passwords.
  InstallKnownPasswords();
  // A video import asks how to import first.
  InstallVideoImportDialog();
  // A loaded movie's unsupported MP3 settings are changed only when the user agrees.
  InstallAudioCodecQuestion();
  // Lists of files in property lists are edited in the image gallery.
  InstallImageGalleryDialog();
  // Text parameters of property lists are edited in the text window.
  TextEntryPopupDialog::InstallAsTextParameterEditor();
  // Deleting content still in use asks how.
  InstallDeleteContentDialog();
  // A movie inserted into another asks about its library's name clashes.
  InstallContentConflictDialog();
  // Name clashes of a paste and the effects and scripts it brings ask.
  InstallPasteDialogs();
  // A play-sound action's playing options open in the Sound Effect dialog.
  InstallSoundEffectDialog();
  // The options that change what the stage shows refresh every main
  // window when they change.
  SetMainFramesRefresher([] {
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* frame = dynamic_cast<CDorvoFrame*>(w)) frame->RefreshPanels();
  });
  SetHelpDispatcher(&help::DispatchHelp);
  SetControlHelpDispatcher(&help::DispatchControlHelp);
  help::RegisterHelpTopic(cmd::kTutorials, kTutorialsTopic);
  if (!CXWinApp::OnInit()) return false;
  // The program ends with its main window, even while windows it keeps
  // hidden (floating panels, previews) are still there.
  if (g_programStart)
    if (CXMainFrame* main = GetMainFrame())
      main->Bind(wxEVT_DESTROY, [this, main](wxWindowDestroyEvent& e) {
        e.Skip();
        if (e.GetEventObject() == main) ExitMainLoop();
      });
  m_pMovies = std::make_unique<CMovieDocuments>(GetMainFrame());
  m_pMovies->SetRecentList(m_pRecentMovies.get());
  m_pMovies->SetRecentProjectList(m_pRecentProjects.get());
  if (auto* frame = dynamic_cast<CDorvoFrame*>(GetMainFrame())) frame->SetMovies(m_pMovies.get());
  // The library pickers list the active movie's library.
  InstallLibraryPickerSource([this]() -> CDorvoDoc* { return m_pMovies ? m_pMovies->GetActiveMovieDocument() : nullptr; });
  m_pDocManager = std::make_unique<CXDocManager>();
  m_pDocManager->AddDocTemplate(&m_pMovies->GetTemplate());
  CXDocManager::AppHooks hooks;
  hooks.openDocumentFile = [this](const CString& path) { return m_pMovies->OpenDocumentFile(path); };
  hooks.setBatchOpen = [this](bool on) {
    DocumentActivityObserver::SetDeferListChanges(on);
    m_pMovies->SetSuppressActivation(on);
  };
  hooks.chooseFiles = ChooseMovieFiles;
  m_pDocManager->SetHooks(std::move(hooks));
  // Publishing needs the upload library; without it its commands stay off.
  CUpwinchModule::Instance();
  // The window opens even when the named file cannot be read (the reason
  // was shown); the user then has a new movie to work on.
  if (!ProcessShellCommand(m_info) && !m_pMovies->OpenDocumentFile(CString())) return false;
  // The start's questions come one modal window at a time, each after the
  // one before has closed: the recovery of movies a fault left, the tip,
  // the warnings, then the templates. Queued apart, a later one opened
  // inside the earlier one's loop and both stood on the screen at once.
  if (g_offerCrashRecovery || g_programStart)
    CallAfter([this] {
      if (g_offerCrashRecovery)
        OfferCrashRecovery([this](const CString& path) {
          RecentListSuppressScope noRecent;
          return dynamic_cast<CDorvoDoc*>(m_pMovies ? m_pMovies->OpenDocumentFile(path) : nullptr);
        });
      if (g_programStart) {
        ShowTipAtStartup();
        ShowStartupWarnings();
      }
      OfferTemplatesAtStartup();
    });
  return true;
}

bool CDorvoApp::OfferTemplatesAtStartup() {
  auto* frame = dynamic_cast<CDorvoFrame*>(GetMainFrame());
  if (!frame) return false;
  // A document named on the command line is what the user came for.
  if (m_info.m_nShellCommand != CDorvoCommandLineInfo::FileNew) return false;
  if (!CMovieTemplateLocation().GetShowOnStartup()) return false;
  CallAfter([this] {
    if (auto* shown = dynamic_cast<CDorvoFrame*>(GetMainFrame())) shown->ExecuteCommand(dialog_commands::kNewMovieOrProject);
  });
  return true;
}

bool CDorvoApp::ProcessShellCommand(const CDorvoCommandLineInfo& info) {
  if (info.m_nShellCommand == CDorvoCommandLineInfo::FileOpen && !info.m_strFileName.IsEmpty())
    return m_pMovies->OpenDocumentFile(info.m_strFileName) != nullptr;
  return m_pMovies->OpenDocumentFile(CString()) != nullptr;
}

CDorvoDoc* CDorvoApp::FindOpenDocumentByPath(const CString& path) const {
  return m_pDocManager ? dynamic_cast<CDorvoDoc*>(m_pDocManager->FindOpenDocument(path)) : nullptr;
}

void CDorvoApp::OpenHandedOverFile(const CString& path) {
  if (CXMainFrame* frame = GetMainFrame()) {
    if (frame->IsIconized()) frame->Iconize(false);
    frame->Raise();
  }
  if (m_pMovies && !path.IsEmpty()) m_pMovies->OpenDocumentFile(path);
}

void CDorvoApp::EndFromOutside() {
  // A modal window ends as Cancel first; the program closes once its loop
  // has returned (a window that does not end is left after a while). Ended
  // is not returned: a message box made on the stack is a child of the
  // frame, and the frame's deletion, were it closed while the box's loop
  // still runs, would destroy the box inside that loop. The next look comes
  // after a while, not as the next event: the loop that was told to end
  // handles the events queued meanwhile before it returns.
  // One modal window a time, the one shown last: its loop is the one that
  // runs; the toolkit refuses to end the loop of a window below it (that
  // window would go from the screen while its loop went on for ever).
  bool modal = false;
  for (auto it = wxTopLevelWindows.rbegin(); it != wxTopLevelWindows.rend() && !modal; ++it)
    if (auto* dialog = dynamic_cast<wxDialog*>(*it); dialog && dialog->IsModal()) {
      dialog->EndModal(wxID_CANCEL);
      modal = true;
    }
  const wxEventLoopBase* active = wxEventLoopBase::GetActive();
  if (active && active != GetMainLoop()) modal = true;
  if (modal && ++m_nEndTries < 250) {
    if (!m_pEndRetry) {
      m_pEndRetry = std::make_unique<wxTimer>();
      m_pEndRetry->Bind(wxEVT_TIMER, [this](wxTimerEvent&) { EndFromOutside(); });
    }
    m_pEndRetry->StartOnce(20);
    return;
  }
  // Nothing is lost: the changed movies are kept for the next start, as
  // after a fault, and then closed without a question.
  const std::vector<CDorvoDoc*> open = GetOpenMovieDocuments(MovieDocumentOrder::Listed, true);
  if (std::any_of(open.begin(), open.end(), [](CDorvoDoc* d) { return d->IsModified(); }))
    CCrashHandler::SaveCopiesForEndFromOutside("Kovrin was asked to end by a termination signal.");
  for (CDorvoDoc* doc : open) doc->SetModifiedFlag(FALSE);
  if (CUpwinchModule& upwinch = CUpwinchModule::Instance(); upwinch.IsLoaded() && upwinch.GetFTPUploadCount() > 0)
    upwinch.StopFTPUpload();
  if (m_pMovies) m_pMovies->CloseAllMovies();
  if (CXMainFrame* frame = GetMainFrame()) frame->Close(true);
  else ExitMainLoop();
}

int CDorvoApp::OnExit() {
  m_pEndRetry.reset();
  // The movie objects an edit took out are freed while everything they
  // were taken from is still there (the windows that let go of them before
  // they go are gone already, with the frame).
  CDorvoObj::DeletePendingObjects();
  StopUpdateCheckResults();
  if (m_pRecentProjects) m_pRecentProjects->WriteList();
  if (m_pRecentMovies) m_pRecentMovies->WriteList();
  // The colours and alphas used last are offered again in the next run.
  SaveRecentColors();
  // The frame asked about every changed movie when it closed.
  InstallLibraryPickerSource(nullptr);
  SetHelpDispatcher(nullptr);
  SetControlHelpDispatcher(nullptr);
  SetMainFramesRefresher(nullptr);
  m_pMovies.reset();
  m_pDocManager.reset();
  // The program's scratch folder goes with it (what cannot be deleted
  // stays, silently).
  RemoveAppTempFolder();
  // What closing the movies handed over goes too; from here on an object
  // handed over for deletion (one that a static holder lets go of as the
  // program ends) is deleted at once, not queued for a refresh that never
  // comes.
  CDorvoObj::DeletePendingObjects();
  CDorvoObj::SetImmediateDeletion();
  RemoveCrashHandler();
  SetApplicationObject(false);
  return CXWinApp::OnExit();
}

// ---- commands ---------------------------------------------------------------

void CDorvoApp::OnFileNew() {
  if (m_pMovies) m_pMovies->OpenDocumentFile(CString());
}

void CDorvoApp::OnFileOpen() {
  if (m_pDocManager) m_pDocManager->OnFileOpen();
}

void CDorvoApp::OnOpenProject() {
  if (m_pDocManager) m_pDocManager->OnFileOpenProject();
}

void CDorvoApp::OnUpdateCloseMovie(CCmdUI* ui) {
  // Reached only when the active movie did not answer: no movie to close.
  ui->Enable(FALSE);
}

void CDorvoApp::OnCloseAll() {
  if (!OfferToSaveSeveralMovies(GetMainFrame())) return;
  if (m_pMovies) m_pMovies->CloseAllMovies();
  DocumentActivityObserver::BroadcastDocumentListChanged();
}

void CDorvoApp::OnUpdateCloseAll(CCmdUI* ui) {
  const std::vector<CDorvoDoc*> visible = GetOpenMovieDocuments(MovieDocumentOrder::Listed, false);
  ui->Enable(!visible.empty() && HasContent(visible.front()));
}

void CDorvoApp::OnSaveAll() {
  // A movie last written by another build is written again too, so that
  // its file holds this build's format.
  for (CDorvoDoc* doc : GetOpenMovieDocuments(MovieDocumentOrder::Listed, true)) {
    if (!SaveDocumentsChoice::NeedsSaving(doc)) continue;
    if (!doc->DoFileSave()) return;
    if (CDocObj* root = doc->GetDocObj()) root->SetSavedByBuild(root->GetCreatorString());
  }
}

void CDorvoApp::OnUpdateSaveAll(CCmdUI* ui) {
  const std::vector<CDorvoDoc*> open = GetOpenMovieDocuments(MovieDocumentOrder::Listed, true);
  ui->Enable(std::any_of(open.begin(), open.end(), &SaveDocumentsChoice::NeedsSaving));
}

void CDorvoApp::OnCloseOthers() {
  if (!m_pMovies) return;
  for (;;) {
    CDorvoDoc* active = m_pMovies->GetActiveMovieDocument();
    bool closed = false;
    for (CDorvoDoc* doc : GetOpenMovieDocuments(MovieDocumentOrder::Listed, false)) {
      if (doc == active) continue;
      if (!doc->SaveModified()) {
        PostAutoShowProjectWizard();
        return;
      }
      if (doc->IsUnclosable()) continue;
      doc->CloseDocument();
      closed = true;
      break;
    }
    if (!closed) break;
  }
  // The movie left in front may be one the wizard panel leads.
  PostAutoShowProjectWizard();
}

void CDorvoApp::PostAutoShowProjectWizard() {
  if (m_pMovies) m_pMovies->PostAutoShowProjectWizard();
}

void CDorvoApp::OnUpdateCloseOthers(CCmdUI* ui) {
  ui->Enable(GetOpenMovieDocuments(MovieDocumentOrder::Listed, false).size() > 1);
}

void CDorvoApp::OnRevert() {
  CDorvoDoc* doc = m_pMovies ? m_pMovies->GetActiveMovieDocument() : nullptr;
  if (!doc) return;
  if (AfxMessageBox(kRevertQuestion, MB_YESNO | MB_ICONQUESTION) == IDYES) m_pMovies->GetTemplate().ReopenDocument(doc);
  // Reopened or not, the movie may be one the wizard panel leads.
  PostAutoShowProjectWizard();
}

void CDorvoApp::OnUpdateRevert(CCmdUI* ui) {
  CDorvoDoc* doc = m_pMovies ? m_pMovies->GetActiveMovieDocument() : nullptr;
  ui->Enable(doc && doc->IsModified() && !doc->GetPathName().IsEmpty());
}

void CDorvoApp::OnOpenRecent(UINT id) {
  const int index = int(id - cmd::kRecentFirst);
  if (!m_pRecentMovies || !m_pMovies || index >= int(m_pRecentMovies->GetEntries().size())) return;
  // A movie that cannot be opened any more leaves the list.
  const CString movie = m_pRecentMovies->GetEntries()[size_t(index)];
  if (!m_pMovies->OpenDocumentFile(movie)) m_pRecentMovies->Remove(movie);
}

void CDorvoApp::OnOpenRecentProject(UINT id) {
  const int index = int(id - cmd::kRecentProjectFirst);
  if (!m_pRecentProjects || !m_pMovies || index >= int(m_pRecentProjects->GetEntries().size())) return;
  // The open moves the project to the top of the list before its movie
  // loads, so a failure takes it out by its path, not by the old index.
  const CString project = m_pRecentProjects->GetEntries()[size_t(index)];
  if (!m_pMovies->OpenDocumentFile(project)) m_pRecentProjects->Remove(project);
}

void CDorvoApp::OnUpdateAlwaysEnabled(CCmdUI* ui) { ui->Enable(TRUE); }

void CDorvoApp::OnPreferences() {
  CToolsOptionsDialog dlg(GetMainFrame());
  dlg.DoModal();
}

void CDorvoApp::ShowStartupWarnings() {
  if (CDorvoObj::GetAlwaysSaveLogOption()) AfxMessageBox(kLogChangesWarning, MB_OK | MB_ICONINFORMATION);
  ShowMachineWarnings(ReadMachineState());
  StartUpdateCheckIfDue();
}

void CDorvoApp::OnCheckForUpdate() { StartUpdateCheck(true); }

void CDorvoApp::OnResetSettings() {
  enum : UINT { kWarning = 6058, kReconfirm = 6210, kCancelled = 6298, kWillExit = 6178 };
  if (AfxMessageBox(kWarning, MB_YESNO | MB_ICONWARNING) != IDYES) return;
  if (AfxMessageBox(kReconfirm, MB_YESNO | MB_ICONWARNING) != IDYES) return;
  // Each changed movie is saved or given up, and running uploads are
  // stopped, as for the program's end; a cancel or a No keeps everything.
  if (m_pMovies && !m_pMovies->SaveAllModifiedAndStopUploads()) {
    AfxMessageBox(kCancelled, MB_OK | MB_ICONINFORMATION);
    return;
  }
  std::shared_ptr<ProfileStore> store = GetAppProfile();
  if (!store) return;
  m_bResetPending = true;
  RequestSettingsReset(*store);
  store->Flush();
  AfxMessageBox(kWillExit, MB_OK | MB_ICONINFORMATION);
  if (CXMainFrame* frame = GetMainFrame()) frame->Close();
}

void CDorvoApp::OnUpdateResetSettings(CCmdUI* ui) { ui->Enable(!m_bResetPending); }

void CDorvoApp::OnNewFromTemplate() {
  // A new movie from a movie template, chosen in the templates dialog.
  if (auto* frame = dynamic_cast<CDorvoFrame*>(GetMainFrame())) frame->NewFromTemplates(NewProjectValues::kMovies);
}

namespace {
// The template updates work on movie files, not on open movies: they refuse
// while a movie with content is open.
bool AnyMovieWithContentOpen() {
  for (CDorvoDoc* doc : GetOpenMovieDocuments(MovieDocumentOrder::Listed, false))
    if (HasContent(doc)) return true;
  return false;
}
}  // namespace

void CDorvoApp::OnUpdateProject() { RunUpdateProject(AnyMovieWithContentOpen()); }
void CDorvoApp::OnReplaceContent() { RunReplaceContent(AnyMovieWithContentOpen()); }

CString WebLinkAddress(UINT command) {
  // 38: the product's number in every link to its makers' pages.
  constexpr int kProduct = 38;
  switch (command) {
    case cmd::kSupportForum: return FormatString(8003u, LoadString(7838), kProduct);
    case cmd::kWebSite: return FormatString(8004u, LoadString(7838), kProduct);
    case cmd::kMemberSite: return FormatString(8000u, LoadString(7840));
    case cmd::kAboutSwf: return LoadString(7003);
    default: return CString();
  }
}

// A link that cannot be opened is not worth a message.
void CDorvoApp::OnWebSite() { Services().OpenWithDefault(WebLinkAddress(cmd::kWebSite)); }
void CDorvoApp::OnSupportForum() { Services().OpenWithDefault(WebLinkAddress(cmd::kSupportForum)); }
void CDorvoApp::OnMemberSite() { Services().OpenWithDefault(WebLinkAddress(cmd::kMemberSite)); }
void CDorvoApp::OnAboutSwf() { Services().OpenWithDefault(WebLinkAddress(cmd::kAboutSwf)); }

// The tutorials are a topic of the help: the page of the command's topic.
void CDorvoApp::OnTutorials() { help::DispatchHelp(help::kContext, GetMainFrame(), cmd::kTutorials); }
void CDorvoApp::OnUpdateTutorials(CCmdUI* ui) { ui->Enable(!help::CurrentHelpFile().IsEmpty()); }

namespace {
// The tips file beside the program; an installed program keeps it with its
// data, a build not installed finds it in the source tree.
bool IsTipsFile(const CString& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(ToOsPath(path), error);
}
CString TipsFilePath() {
  const CString beside = TipsFile::DefaultPath();
  if (IsTipsFile(beside)) return beside;
  const int slash = beside.ReverseFind(u'/');
  const CString folder = FindInstalledDataFolder(CString(u"tips"));
  const CString installed = folder + u'/' + beside.Mid(slash + 1);
  return !folder.IsEmpty() && IsTipsFile(installed) ? installed : beside;
}
}  // namespace

void CDorvoApp::OnTipOfTheDay() {
  CXTipOfTheDayDialog dlg(GetMainFrame(), TipsFilePath());
  dlg.DoModal();
}

void CDorvoApp::ShowTipAtStartup() {
  if (m_info.m_bShowSplash && CXTipOfTheDayDialog::ShowAtStartup()) OnTipOfTheDay();
}

void CDorvoApp::OnAbout() {
  CDorvoAboutDlg dlg(GetMainFrame());
  dlg.DoModal();
}

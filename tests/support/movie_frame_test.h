// Kovrin's main frame with one new movie of one empty scene, selected: the
// set-up of the window tests that need the real frame around a panel or a
// dialog. A fixture derives from MovieFrameTest, opens the frame in its
// SetUp and closes it in its TearDown.
#pragma once

#include <gtest/gtest.h>

#include <wx/app.h>

#include <memory>

#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "model/scene_obj.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "shell/dorvo_frame.h"
#include "shell/framework/dock_manager.h"
#include "shell/framework/wx_services.h"
#include "shell/movie_documents.h"
#include "support/wx_loop.h"

namespace test_support {

class MovieFrameTest : public testing::Test {
 protected:
  // Starts the toolkit under the program's name and opens the frame in
  // its default layout with an untitled movie. With `settings` the profile
  // is read and written as in the program.
  void OpenFrame(const char* program, bool settings = false) {
    m_settings = settings;
    if (settings) SetApplicationObject(true);
    ASSERT_TRUE(StartToolkit(program, [] { return new PlainApp(); })) << "no display to run window tests on";
    m_frame = new CDorvoFrame;
    ASSERT_TRUE(m_frame->LoadFrame(nullptr, "Kovrin", wxPoint(0, 0), wxSize(1100, 800)));
    m_movies = std::make_unique<CMovieDocuments>(m_frame);
    m_frame->SetMovies(m_movies.get());
    m_frame->Show();
    m_frame->ResetToDefaultLayout();
    m_frame->GetDockManager()->Realize();
    m_doc = dynamic_cast<CDorvoDoc*>(m_movies->OpenDocumentFile(CString()));
    ASSERT_NE(m_doc, nullptr);
    m_movies->ActivateDocument(m_doc, true);
    // A movie of one empty scene, whatever the new movie template holds.
    CDocObj* root = m_doc->GetDocObj();
    root->ClearMovie();
    m_scene = new CSceneObj(root);
    root->AddChildTail(m_scene);
    m_scene->SetName(CString(u"Scene 1"));
    root->ClearSelection();
    root->AddChildToSelection(m_scene, false);
  }
  void CloseFrame() {
    SetModalHookForTesting(nullptr);
    if (m_frame) m_frame->SetMovies(nullptr);
    m_movies.reset();
    if (m_frame) m_frame->Destroy();
    m_frame = nullptr;
    Pump(0.05);
    CDorvoObj::DeletePendingObjects();
    if (m_settings) SetApplicationObject(false);
  }

  ScopedAppProfile m_profile;
  CDorvoFrame* m_frame = nullptr;
  std::unique_ptr<CMovieDocuments> m_movies;
  CDorvoDoc* m_doc = nullptr;
  CSceneObj* m_scene = nullptr;

 private:
  class PlainApp : public wxApp {
   public:
    bool OnInit() override { return true; }
  };
  bool m_settings = false;
};

}  // namespace test_support

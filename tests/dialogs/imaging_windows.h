// Kovrin's main frame with one new movie of one empty scene, for the window
// tests of the image and filter windows.
#pragma once

#include <gtest/gtest.h>

#include <wx/app.h>

#include <memory>

#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "document/state_list.h"
#include "model/scene_obj.h"
#include "platform/profile.h"
#include "shell/dorvo_frame.h"
#include "shell/framework/dock_manager.h"
#include "shell/framework/wx_services.h"
#include "shell/movie_documents.h"
#include "support/wx_loop.h"

namespace imaging_windows {

class ImagingApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};

class ImagingWindows : public testing::Test {
 protected:
  void SetUp() override {
    SetApplicationObject(true);
    ASSERT_TRUE(test_support::StartToolkit("dialogs-test", [] { return new ImagingApp(); }))
        << "no display to run window tests on";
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
    CDocObj* root = m_doc->GetDocObj();
    root->ClearMovie();
    m_scene = new CSceneObj(root);
    root->AddChildTail(m_scene);
    m_scene->SetName(CString(u"Scene 1"));
    root->ClearSelection();
    root->AddChildToSelection(m_scene, false);
  }
  void TearDown() override {
    SetModalHookForTesting(nullptr);
    if (m_frame) m_frame->SetMovies(nullptr);
    m_movies.reset();
    if (m_frame) m_frame->Destroy();
    test_support::Pump(0.05);
    CDorvoObj::DeletePendingObjects();
    SetApplicationObject(false);
  }
  size_t Undos() const { return m_doc->GetStateList()->GetCount(); }

  ScopedAppProfile m_profile;
  CDorvoFrame* m_frame = nullptr;
  std::unique_ptr<CMovieDocuments> m_movies;
  CDorvoDoc* m_doc = nullptr;
  CSceneObj* m_scene = nullptr;
};

}  // namespace imaging_windows

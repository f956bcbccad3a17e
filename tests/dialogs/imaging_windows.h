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
#include "support/movie_frame_test.h"
#include "support/wx_loop.h"

namespace imaging_windows {

class ImagingWindows : public test_support::MovieFrameTest {
 protected:
  void SetUp() override { OpenFrame("dialogs-test", true); }
  void TearDown() override { CloseFrame(); }
  size_t Undos() const { return m_doc->GetStateList()->GetCount(); }
};

}  // namespace imaging_windows

// The publishing commands of the main frame: the export settings sheet,
// publishing the movie's files beside it, and publishing them by FTP
// through the upload library's dialog.
#pragma once

#include <vector>

#include "platform/cstring.h"

class CDorvoDoc;
class wxWindow;

namespace publish_cmd {
// Command ids of the File menu.
enum : unsigned {
  kExportSettings = 33410,
  // The same dialog from the movie's own shortcut.
  kExportSettingsToo = 33370,
  kPublish = 33411,
  kPublishFtp = 33412,
  kTestInBrowser = 33405,
  kTestInPlayer = 33406,
  kExportProjector = 33376
};
// The View menu's command that shows or hides the Export panel.
enum : unsigned { kExportPanel = 34086 };
}  // namespace publish_cmd

// Where the movie's published files go: beside the movie file, named after
// it; empty when the movie was never saved.
CString PublishBasePath(CDorvoDoc* doc);
// Writes the movie's HTML page, SWF and GIF; the paths written, or none
// after telling the user why.
std::vector<CString> PublishMovie(CDorvoDoc* doc);
// Publishes, queues the files and the movie's upload list in the upload
// library and opens its dialog.
void PublishMovieByFtp(CDorvoDoc* doc);
bool CanPublishByFtp();
// Writes the movie's HTML page and SWF into a scratch folder of the program
// and opens the page in the test browser (the Browsers preferences); the
// page's path, empty when nothing was written.
CString TestMovieInBrowser(CDorvoDoc* doc);
// Asks where the movie's projector goes (in the projector folder last
// used) and writes it there; the path written, or empty when the user
// cancelled or after telling why it cannot be made.
CString ExportMovieProjector(CDorvoDoc* doc);

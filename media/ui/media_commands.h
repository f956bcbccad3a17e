// The media commands of the main frame and the video import's dialog: the
// File menu's "Convert Video to FLV..." (a video file chosen, its settings
// edited in the Import Video dialog, the FLV file written), and the dialog
// the document's video import asks before it places a video.
#pragma once

#include "document/doc_command_table.h"
#include "platform/types.h"

class CCmdUI;
class CDorvoDoc;
class CMediaCharacter;
class CString;
class wxWindow;

namespace media_commands {
inline constexpr UINT kConvertVideoToFlv = 33080;
// Insert > External Media: a placeholder for a video streamed at run time.
inline constexpr UINT kInsertExternalMedia = doccmd::kInsertExternalMedia;
// The dialogs' remembered folder of the video files to convert.
inline constexpr int kConvertLocation = 41014;
}  // namespace media_commands

// Runs (CN_COMMAND) or updates (CN_UPDATE_COMMAND_UI) a media command;
// false for other commands.
BOOL RouteMediaCommand(UINT id, int code, CCmdUI* ui, CDorvoDoc* doc);

// Converts the video file at `path` with the user's settings into an FLV
// file, as the command does after its file chooser; false when nothing was
// written (cancelled, unreadable, or the conversion failed: each reported).
bool ConvertVideoFileToFlv(const CString& path, CDorvoDoc* doc, wxWindow* parent);

// Makes the document's video import ask with the Import Video dialog; an
// external FLV is converted there and reported by the success dialog.
void InstallVideoImportDialog();
// The command's work: a new external media object in the open timeline,
// selected, as one undo step; null without a timeline.
class CExternalObj;
CExternalObj* InsertExternalMedia(CDorvoDoc* doc);

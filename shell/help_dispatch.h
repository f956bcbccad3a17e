// The program's help: the requests its windows make (help for a control or
// a command, the help index, the Help Topics command) become a page of the
// installed help, which the desktop's browser shows. The help is a folder of
// HTML pages: index.html is the default page and "<topic>.html" the page of
// a topic number registered for a control or command id.
#pragma once

#include "platform/cstring.h"
#include "platform/types.h"

class wxWindow;

namespace help {

// The request kinds the windows send.
inline constexpr UINT kContext = 1;       // help for a control or command id
inline constexpr UINT kContextMode = 10;  // click-for-help mode starts: nothing to show
inline constexpr UINT kFinder = 11;       // the help index
inline constexpr UINT kControlPairs = 12; // help for a control of a dialog
inline constexpr UINT kContextPopup = 15; // as kContext

// The topic number registered for a control or command id; 0 when none.
UINT LookupHelpTopic(DWORD id);
// Registers (topic not 0) or forgets (0) the topic of an id.
void RegisterHelpTopic(DWORD id, UINT topic);

struct HelpPage {
  bool show = false;
  UINT topic = 0;  // 0: the default page
};
// What a request shows: nothing for the "no help" ids (0xFFFE, 0xFFFFFFFE),
// for click-for-help mode and for context help asked with Shift held; the
// registered topic (of the id, else of its other form: an id above 0x10000
// is also tried 0x40000 higher, a smaller one 0x40000 lower) for context help;
// the default page otherwise. The index ids of the frames and panels
// (0x10000, 0x10001, 0x20000, 0x20001, 0x50000, 0x50001, 0x40000-0x40014)
// asked as context help show the index.
HelpPage ResolveHelpRequest(UINT command, DWORD data, bool shiftHeld);
// What help for a control (kControlPairs) shows: the topic registered for
// the help id of the first pair, or the default page. `pairs`: control ids
// with their help ids, ended by {0, 0}.
HelpPage ResolveControlHelp(const DWORD* pairs);

// The installed help's default page; empty when none is installed.
CString FindInstalledHelpFile();
// The file to open for `page`: the topic's page beside `helpFile` when it
// exists, else `helpFile` itself.
CString HelpPagePath(const CString& helpFile, const HelpPage& page);

// The help file in use: one the user found (FindHelpFileByAsking) before the
// installed one.
CString CurrentHelpFile();
// When no help file exists: asks whether to look for it, then lets the user
// choose one, which is used from then on. The help file, or empty.
CString FindHelpFileByAsking();
// Forgets a help file the user chose.
void ForgetChosenHelpFile();

// The dispatcher the program installs: resolves the request and opens its
// page with the desktop's browser.
void DispatchHelp(UINT command, wxWindow* window, DWORD data);
// The same for help for a control of a dialog.
void DispatchControlHelp(wxWindow* window, const DWORD* pairs);

}  // namespace help

// The texts of a dialog or property page in the user's language. A language
// library gives them in the section "dialog <template id>": id 0 is the
// window's caption, any other id the label of the controls of that id
// (static texts, group boxes, buttons, check boxes, radio buttons; the
// toolkit's OK and Cancel are 1 and 2, as in every dialog; a tab by the
// id of its page), and
// kUnnamedFirst + n the n-th such control that has no id of its own (from
// 0, in the order the dialog makes them, panels inside it included; a
// library is made for one build, whose dialogs keep that order). The
// dialog and page bases apply them once the controls are made, so every
// dialog made through them speaks the language; what the library lacks, or
// gives unusable (empty, overlong, with control characters other than line
// breaks), stays as the dialog made it.
#pragma once

#include <string>

#include "platform/cstring.h"
#include "platform/types.h"

class wxTopLevelWindow;
class wxWindow;

// The first id of the controls without one (dialog ids are below it).
inline constexpr int kUnnamedFirst = 0x10000;
// kToolTipFirst + id: the tip of the control `id` when the window gives it
// one of its own (a tip from the string table is the language's anyway).
inline constexpr int kToolTipFirst = 0x20000;

// The section of the dialog `templateId` ("dialog 5142").
std::string DialogTextSection(UINT templateId);
// The language's text for control `controlId` (0: the caption) of the
// dialog `templateId`; false when it has none that can be shown.
bool LookupDialogText(UINT templateId, int controlId, CString* text);
// Gives the controls under `window` (all levels) and, through
// `setCaption`, the window's caption the language's texts; false when the
// language had none for it.
bool ApplyDialogTexts(wxWindow* window, UINT templateId, void (*setCaption)(wxWindow*, const CString&));
// Whether a dialog's caption is the library's, or the one its opener gave
// (a file dialog's "Save As", an editor's title with the item's name).
enum class DialogCaption { kFromLibrary, kCallers };
// The same for a dialog made straight on the toolkit's dialog (its id from
// dialog_templates.h): its title is the caption. Called once its controls
// are made; the dialog is laid out again around the new texts.
void ApplyDialogTexts(wxTopLevelWindow* dialog, UINT templateId,
                      DialogCaption caption = DialogCaption::kFromLibrary);

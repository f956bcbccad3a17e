// Deleting library content and movie objects from the trees: scenes,
// library symbols and their linked instances, shared colours, gradients,
// stroke styles and fonts with the objects that use them, events and
// effects. One call is one undo entry named after the first deleted entry.
// The questions go through the message service: deleting scenes is
// confirmed once, and for content still in use the user chooses between
// deleting its users and giving each user its own copy. Library colours are
// edited in the colour picker.
#pragma once

#include <functional>
#include <vector>

class CColor;
class CString;
class CDorvoDoc;
class CDorvoObj;
class CGradient;
class CGradientObj;
class CSolidColorObj;
class wxWindow;

namespace content_edit {

// How the user answers for content that is still in use: 1 delete all
// things linked to it, 2 convert the links into copies first, 0 cancel.
// The application installs its dialog; without one a Yes/No/Cancel message
// asks.
using LinkedContentQuestion = std::function<int()>;
void SetLinkedContentQuestion(LinkedContentQuestion ask);

// Deletes the entries (nested ones are dropped: an entry inside another
// goes with it). False when nothing was deleted: an empty list, no
// document, nothing deletable, or Cancel before the first deletion.
bool DeleteContent(CDorvoDoc* doc, std::vector<CDorvoObj*> entries);

// Renames a library item and every link that named it ("Rename to <name>
// in library", one undo entry). An empty name, or one another library item
// has, is refused with a message; false then and when nothing changed.
// `inPlace`: typed over the item's label (the undo entry names the item
// renamed) rather than given in the rename box (it names the new name).
bool RenameLibraryItem(CDorvoDoc* doc, CDorvoObj& item, const CString& name, bool inPlace = false);

// Every item's shared colour takes `colour` (its alpha included), one undo
// entry "Color properties changed"; false without items or change.
bool SetSolidColors(CDorvoDoc* doc, const std::vector<CSolidColorObj*>& items, const CColor& colour);
// Opens the colour picker (without its library controls) on the first
// item's colour and gives every item the colour picked with OK. False for
// an empty list; true otherwise, also when the user cancels.
bool EditSolidColorItems(CDorvoDoc* doc, const std::vector<CSolidColorObj*>& items, wxWindow* parent);

// Every item's shared gradient takes `gradient` (stops, kind and spread),
// one undo entry "Edit library gradient " and the first item's name; false
// without items or change.
bool SetGradients(CDorvoDoc* doc, const std::vector<CGradientObj*>& items, const CGradient& gradient);
// Opens the gradient's properties on the first item's gradient and gives
// every item the gradient set with OK. False for an empty list; true
// otherwise, also when the user cancels.
bool EditGradientItems(CDorvoDoc* doc, const std::vector<CGradientObj*>& items, wxWindow* parent);

// "Duplicate...": a copy of a library item joins the library under a name
// the user confirms. `askName` shows the proposed name (the item's own
// while free, else "name_Copy", "name_Copy_2", ...) and answers false on
// Cancel; an empty name is refused with "Content name must not be empty!"
// and asked again with the proposal. One undo entry "Add <name> to
// library"; false on Cancel or without a document.
bool AddToLibrary(CDorvoDoc* doc, CDorvoObj& item, const std::function<bool(CString& name)>& askName);

// The colour picker's "Add color to library": a library colour holding a
// copy of `colour` under a name the user gives (`askName` starts with an
// empty name and answers false on Cancel; an empty name is refused with
// "Content name must not be empty!" and asked again). An item of the same
// kind and name is replaced. One undo entry "Add fill <name> to library";
// false on Cancel or without a document.
bool AddColorToLibrary(CDorvoDoc* doc, const CColor& colour, const std::function<bool(CString& name)>& askName);

// Reads library images again from their source files, so that a changed
// file reaches every object that shows them; one undo entry "Reload
// content". An image without a known source file says so; one whose file
// no longer reads keeps its pixels. False (and no undo entry) when nothing
// was reloaded.
bool ReloadContent(CDorvoDoc* doc, const std::vector<CDorvoObj*>& items);

}  // namespace content_edit

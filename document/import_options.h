// The options dialog of the animation importers ("Import"): one dialog
// serves an animated GIF (its images), an SWF movie (its frames) and a movie
// of our own (its scenes). The importers fill the choice from their stored
// options and read back what the user chose.
#pragma once

#include <functional>
#include <vector>

#include "platform/cstring.h"

struct SImportChoice {
  enum Form : int { kGifForm, kSwfForm, kMovieForm };
  int form = kGifForm;
  int kind = 1;       // 0 one object per frame (scene) in a group, 1 movie clip, 2 new scene
  int imageMode = 1;  // GIF: 0 frames as stored, 1 transparent pixels filled, 2 full size
  bool includeBackground = false;
  bool masked = false;
  bool importScripts = false;  // SWF: the movie's scripts come along
  bool textAsShape = false;    // SWF: texts whose font is missing become shapes
  bool toLibrary = false;      // kinds 0 and 2 cannot be chosen then
  bool opening = false;        // the file is being opened as a movie: the caption is "Open"
  int frameCount = 0;          // the entries of the list: images, frames or scenes
  std::vector<CString> itemNames;  // the entries' names (else their numbers from 1)
  std::vector<int> frames;         // the chosen entries, ascending; all at first
  CString information;             // the file's description for "Show File Information..."
};

// The options the animation importers keep alike, each under its own
// profile section ("InsertGIF", "InsertSWF", "InsertQMV"): the background
// rectangle, the kind of object made and the mask.
struct SAnimationImportOptions {
  bool includeBackground = false;
  bool importAsScene = false;
  bool importAsSprite = true;
  bool masked = false;

  // Reads them, the present values standing for missing entries.
  void Read(const CString& section);
  // An import into the library (always a movie clip) leaves the kind as it
  // was stored.
  void Store(const CString& section, bool toLibrary) const;
  // 0 group, 1 movie clip (always into the library), 2 new scene.
  int Kind(bool toLibrary) const { return toLibrary ? 1 : importAsScene ? 2 : importAsSprite ? 1 : 0; }
  // The dialog's first values, and its answer taken back.
  void FillChoice(SImportChoice& choice, bool toLibrary) const;
  void TakeChoice(const SImportChoice& choice, bool toLibrary);
};
// The entries the dialog answered, ascending, each once, within the list.
std::vector<int> ChosenEntries(const SImportChoice& choice);

// The user interface installs the dialog (null removes it); it answers false
// for Cancel. Without one the importers use their stored options as they are.
using ImportOptionsChooser = std::function<bool(SImportChoice&)>;
void SetImportOptionsChooser(ImportOptionsChooser chooser);
const ImportOptionsChooser& GetImportOptionsChooser();

// A library item of an inserted movie whose name an item of this movie's
// library has already. The question starts at "overwrite" for the same kind
// of content and at "rename the imported content" for another kind, with
// both new names at the clashing name.
struct SContentConflict {
  enum Choice : int { kOverwrite = 0, kRenameIncoming = 1, kRenameExisting = 2 };
  CString name;
  bool sameClass = false;
  int choice = kOverwrite;
  CString incomingName;
  CString existingName;
  bool alwaysOverwrite = false;  // "Always overwrite for next conflict", counted with kOverwrite
};
// The user interface installs the question (null removes it); false is
// Cancel. Without one a clash keeps both items, the imported one under a
// free name.
using ContentConflictResolver = std::function<bool(SContentConflict&)>;
void SetContentConflictResolver(ContentConflictResolver resolver);
const ContentConflictResolver& GetContentConflictResolver();

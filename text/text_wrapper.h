// The clip that wraps a dynamic or input field with a variable or Changed
// handlers: its frame actions keep the field and its variable in step and
// run the handlers; from SWF 6 the clip is an instance of the generated
// class "TEXTWRAPPER", which answers the field's properties and methods by
// forwarding them to the inner field "_text".
#pragma once

#include "platform/cstring.h"

class CSwf;

// What the wrapper's frames are made of.
struct STextWrapperFrames {
  bool hasChangedEvents = false;
  bool hasVariable = false;
  // Input text with a variable: what is typed is copied back.
  bool isInputWithVariable = false;
  // The text shown is not empty: it initialises an empty variable once.
  bool showsText = false;
  // The variable as seen from inside the wrapper.
  CString wrapperVariablePath;
};

// The Changed handlers of a text, in the order they run.
class ITextChangedHandlers {
 public:
  virtual ~ITextChangedHandlers() = default;
  virtual int GetCount() const = 0;
  // A handler in self form runs in the wrapper, others in its parent.
  virtual bool IsSelfForm(int index) const = 0;
  virtual void EmitHandler(CSwf& w, int index) = 0;
};

extern const char16_t kTextWrapperClass[];   // "TEXTWRAPPER"
extern const char16_t kTextWrapperField[];   // "_text"
extern const char16_t kTextChangedLabel[];   // "text_changed"

// The wrapper's frame actions. Every frame but the last is ended here; the
// caller places the field in frame 1 first and ends the last frame when it
// closes the sprite. Below SWF 6: frame 1 initialises and copies the
// variable, frame 2 loops back to it, and a frame labelled "text_changed"
// copies typed text back and runs the handlers. From SWF 6 the handlers
// become the field's onChanged function and the player binds the variable.
void EmitTextWrapperFrames(CSwf& w, const STextWrapperFrames& frames, ITextChangedHandlers* handlers);

// If the variable (a path as seen from the wrapper, "target:name") holds
// the empty string, it takes the value of `text`.
void EmitTextVariableInit(CSwf& w, const CString& wrapperVariablePath);

// The sprite that carries the "TEXTWRAPPER" class (SWF 6 and later),
// defined once per movie; answers its id (0 below SWF 6).
int WriteTextWrapperSprite(CSwf& w);
// The DoInitAction of the sprite that defines the class.
void EmitTextWrapperClass(CSwf& w, int spriteId);
// "tabEnabled", "tabIndex" and "menu" (SWF 7 and later).
void DeclareTextFieldTabMembers(CSwf& w);
// The TextField properties and methods of the writer's SWF version.
void DeclareTextFieldMembers(CSwf& w);
// Exports a wrapper character as "_<id in hex>" with the class (SWF 6 and
// later).
void RegisterTextWrapperInstance(CSwf& w, int characterId);

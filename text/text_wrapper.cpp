/*
 * Emits the SWF actions for a clip that wraps a text field. EmitTextWrapperFrames branches on the
 * SWF version: from 6 on it puts an onChanged function on the field, below 6 it builds a loop of
 * frames that compares field and variable and copies between them. The class side runs from
 * WriteTextWrapperSprite through EmitTextWrapperClass to the Declare functions, which add members
 * in steps for versions 6, 7 and 8. Beyond constant names no state is kept here; everything goes
 * into the writer, so calls must come in the order the player needs.
 */
#include "text/text_wrapper.h"


#include "swf/format/swf_class_support.h"
#include "swf/format/swf_codes.h"
#include "swf/format/swf_writer.h"

const char16_t kTextWrapperClass[] = u"TEXTWRAPPER";
const char16_t kTextWrapperField[] = u"_text";
const char16_t kTextChangedLabel[] = u"text_changed";

namespace {

// The class as a path from anywhere in the movie.
CString ClassPath() { return CString(u"_global.") + kTextWrapperClass; }

const CString& TextName() {
  static const CString name(u"text");
  return name;
}

// The flag of a wrapper that initialised its variable: the load name of
// the symbol family followed by "Wrapper".
const CString& InitialisedFlag() {
  static const CString name(u"_loadWrapper");
  return name;
}

// Pushes the value of a variable given by a "target:name" path.
void PushValue(CSwf& w, const CString& path) {
  w.ActionPushString(path);
  w.ActionGetVariable();
}

// The Changed handlers, each in its own timeline: a handler in self form
// in the wrapper, any other in the wrapper's parent.
void EmitChangedHandlers(CSwf& w, ITextChangedHandlers* handlers) {
  if (!handlers) return;
  // The target is switched only when the timeline changes. For handlers self, parent, parent, self
  // the output is handler 0, target "..", handlers 1 and 2, empty target, handler 3. The empty
  // target returns to the wrapper, and the check after the loop does so when the last handler ran
  // in the parent.
  bool onParent = false;
  for (int i = 0; i < handlers->GetCount(); ++i) {
    if (handlers->IsSelfForm(i)) {
      if (onParent) w.ActionSetTarget(CString());
      onParent = false;
    } else {
      if (!onParent) w.ActionSetTarget(CString(u".."));
      onParent = true;
    }
    handlers->EmitHandler(w, i);
  }
  if (onParent) w.ActionSetTarget(CString());
}

void EndFrame(CSwf& w) {
  // The frame's actions are closed first, because a SWF frame consists of the tags that come
  // before its ShowFrame.
  w.RestoreSavedBuffer();
  w.WriteShowFrame();
}

}  // namespace

// A comparison that yields false leaves the scope, so a variable that already holds "abc" keeps
// it.
void EmitTextVariableInit(CSwf& w, const CString& wrapperVariablePath) {
  w.BeginBreakScope();
  PushValue(w, wrapperVariablePath);
  w.ActionPushString(CString());
  w.ActionStringEquals();
  w.ActionBreakIfFalse();
  // ActionSetVariable pops the value and then the name, so the path goes on the stack before the
  // value of `text`.
  w.ActionPushString(wrapperVariablePath);
  PushValue(w, TextName());
  w.ActionSetVariable();
  w.EndBreakScope();
}

void EmitTextWrapperFrames(CSwf& w, const STextWrapperFrames& f, ITextChangedHandlers* handlers) {
  const bool changed = f.hasChangedEvents && handlers;
  if (w.GetSwfVersion() >= 6) {
    w.BeginActionBuffer();
    if (changed) {
      const CString field(kTextWrapperField), member(u"onChanged");
      // Object and member name must lie on the stack beneath the function, so this comes before
      // the definition and SetMemberOrVariable after it.
      w.PushAssignTarget(field, member);
      LONG size = -1;
      w.ActionDefineFunction(CString(), {}, size);
      EmitChangedHandlers(w, handlers);
      w.EndFunctionBody(size);
      w.SetMemberOrVariable(field, member);
    }
    w.ActionStop();
    w.RestoreSavedBuffer();
    return;
  }
  const CString& path = f.wrapperVariablePath;
  const bool changedFrame = changed || f.isInputWithVariable;

  // Frame 1: an empty variable takes the field's first text once; then the
  // field shows the variable whenever they differ.
  w.BeginActionBuffer();
  if (f.hasVariable) {
    if (f.showsText) {
      w.BeginBreakScope();
      // The flag is set on the first pass whether or not the variable was empty. Without it, a
      // script that clears the variable later would find the field's old text put back by the next
      // loop.
      PushValue(w, InitialisedFlag());
      w.ActionBreakIfTrue();
      w.ActionPushString(InitialisedFlag());
      w.ActionPushBoolean(true);
      w.ActionSetVariable();
      // This must precede the comparison below, which would otherwise copy the empty variable over
      // the field's first text.
      EmitTextVariableInit(w, path);
      w.EndBreakScope();
    }
    w.BeginBreakScope();
    PushValue(w, path);
    PushValue(w, TextName());
    w.ActionStringEquals();
    w.ActionBreakIfTrue();
    w.ActionPushString(TextName());
    PushValue(w, path);
    w.ActionSetVariable();
    w.EndBreakScope();
  } else {
    w.ActionStop();
  }
  // Without a variable or a labelled frame the clip has a single frame, already stopped, which is
  // left open for the caller.
  if (!f.hasVariable && !changedFrame) {
    w.RestoreSavedBuffer();
    return;
  }
  EndFrame(w);

  // Frame 2 loops back, so that the copy runs on every frame.
  w.BeginActionBuffer();
  if (f.hasVariable) {
    // Frame numbers in this action count from 0, and going to a frame stops the playhead, hence
    // the Play after it.
    w.ActionGotoFrame(0);
    w.ActionPlay();
  }
  if (!changedFrame) {
    w.RestoreSavedBuffer();
    return;
  }
  EndFrame(w);

  // The labelled frame: typed text goes back to the variable, then the
  // handlers run.
  w.BeginTag(SwfTag::kFrameLabel);
  w.WriteString(CString(kTextChangedLabel));
  w.EndTag();
  w.BeginActionBuffer();
  // The copy comes before the handlers so that they read the typed text from the variable. Without
  // it, frame 1 would see a difference and overwrite what was typed.
  if (f.isInputWithVariable) {
    w.ActionPushString(path);
    PushValue(w, TextName());
    w.ActionSetVariable();
  }
  if (changed) EmitChangedHandlers(w, handlers);
  w.RestoreSavedBuffer();
}

int WriteTextWrapperSprite(CSwf& w) {
  if (w.GetSwfVersion() < 6) return 0;
  bool isNew = false;
  const int id = WriteLabelSprite(w, CString(kTextWrapperClass), isNew);
  // An identical sprite written earlier already defined the class.
  if (isNew) EmitTextWrapperClass(w, id);
  return id;
}

void EmitTextWrapperClass(CSwf& w, int spriteId) {
  const CString global(u"_global"), name(kTextWrapperClass), classPath = ClassPath();
  w.BeginSpriteActionBuffer(spriteId);
  // The class is an empty function stored under _global; it has to exist there before the
  // prototype link and the members address it through the class path.
  w.PushAssignTarget(global, name);
  LONG size = -1;
  w.ActionDefineFunction(CString(), {}, size);
  w.EndFunctionBody(size);
  w.SetMemberOrVariable(global, name);
  w.EmitPrototypeLink(classPath, CString(u"MovieClip"));
  DeclareTextFieldTabMembers(w);
  DeclareTextFieldMembers(w);
  DeclareButtonWrapperMembers(w, classPath, CString(kTextWrapperField));
  w.FlushSpriteActionBuffers(spriteId);
  w.WriteDoInitActionTag(spriteId);
}

void DeclareTextFieldTabMembers(CSwf& w) {
  if (w.GetSwfVersion() < 7) return;
  static const char16_t* const kNames[] = {u"tabEnabled", u"tabIndex", u"menu"};
  // The count is passed beside the array and must be changed with it; the same holds for the lists
  // below.
  EmitPropertyAccessors(w, ClassPath(), CString(kTextWrapperField), kNames, 3, false);
}

void DeclareTextFieldMembers(CSwf& w) {
  const int version = w.GetSwfVersion();
  if (version < 6) return;
  const CString classPath = ClassPath(), field(kTextWrapperField);
  static const char16_t* const kReadWrite[] = {
      u"autoSize", u"background", u"backgroundColor", u"border",    u"borderColor", u"bottomScroll", u"condenseWhite",
      u"embedFonts", u"_height",  u"hscroll",         u"html",      u"htmlText",    u"maxChars",     u"mouseWheelEnabled",
      u"multiline", u"password",  u"restrict",        u"scroll",    u"selectable",  u"styleSheet",   u"text",
      u"textColor", u"type",      u"variable",        u"_width",    u"wordWrap"};
  EmitPropertyAccessors(w, classPath, field, kReadWrite, 26, false);
  if (version >= 7) {
    static const char16_t* const kSwf7[] = {u"mouseWheelEnabled", u"styleSheet"};
    EmitPropertyAccessors(w, classPath, field, kSwf7, 2, false);
  }
  if (version >= 8) {
    static const char16_t* const kSwf8[] = {u"antiAliasType", u"filters", u"gridFitType", u"sharpness", u"thickness"};
    EmitPropertyAccessors(w, classPath, field, kSwf8, 5, false);
  }
  static const char16_t* const kReadOnly[] = {u"length", u"maxhscroll", u"maxscroll", u"textHeight", u"textWidth"};
  // The final argument, true here, sets these apart from the lists above: they are measured by the
  // player and get no setter.
  EmitPropertyAccessors(w, classPath, field, kReadOnly, 5, true);
  static const SForwardedMethod kMethods[] = {
      {u"addListener", 1},    {u"getNewTextFormat", 0}, {u"getFontList", 0},
      {u"getTextFormat", -2}, {u"removeListener", 1},   {u"removeTextField", 0},
      {u"replaceSel", 1},     {u"setNewTextFormat", 1}, {u"setTextFormat", -3}};
  EmitMethodForwarders(w, classPath, field, kMethods, 9);
  if (version >= 7) {
    static const SForwardedMethod kReplaceText[] = {{u"replaceText", 3}};
    EmitMethodForwarders(w, classPath, field, kReplaceText, 1);
  }
}

void RegisterTextWrapperInstance(CSwf& w, int characterId) {
  if (w.GetSwfVersion() < 6) return;
  w.WriteExportAssets(characterId, FormatHexSuffix(characterId), CString(kTextWrapperClass));
}

// Generated classes of a compiled movie: the one-frame sprite whose frame
// label carries a class's initialisation code, and the members a wrapper
// class forwards to the object it wraps (a wrapper clip answers the
// properties and methods of its inner button or text field).
#pragma once

class CSwf;
class CString;

// A one-frame sprite whose frame holds only a frame label; answers its id
// and whether it is new (an identical sprite written earlier answers the
// earlier id and the new copy is dropped).
int WriteLabelSprite(CSwf& w, const CString& label, bool& isNew);

// For each name: classPath.prototype.addProperty(name, getter, setter),
// the getter answering this[member][name], the setter (a null when
// `readOnly`) assigning it from its one parameter "x".
void EmitPropertyAccessors(CSwf& w, const CString& classPath, const CString& member, const char16_t* const* names,
                           int count, bool readOnly);

struct SForwardedMethod {
  const char16_t* name;
  // Parameters a, b, ...; a negative count forwards whatever arguments
  // the call had (through apply).
  int argumentCount;
};

// For each method: classPath.prototype[name] = a function that answers
// this[member][name] called with its arguments.
void EmitMethodForwarders(CSwf& w, const CString& classPath, const CString& member, const SForwardedMethod* methods,
                          int count);

// The members a button wrapper forwards: "enabled", "trackAsMenu" and
// "useHandCursor" (SWF 6 and later).
void DeclareButtonWrapperMembers(CSwf& w, const CString& classPath, const CString& member);

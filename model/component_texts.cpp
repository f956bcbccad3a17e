// Generated script text of author components.
#include "model/component_texts.h"

#include <vector>

#include "components/values/qj_object.h"
#include "model/dorvo_obj.h"
#include "model/util/script_text.h"

namespace {

const char16_t kEol[] = u"\r\n";

// Rows of the parameter list with these types hold no value of their own, so they are skipped both
// when parameters are written out and when changes are written back.
bool IsValueLessType(int type) {
  return type == COMPONENT_TYPE_GROUP || type == COMPONENT_TYPE_DOCUMENTATION ||
         type == COMPONENT_TYPE_OBJECT_PROPERTIES;
}

// The arrays of a component run parallel to its names but may be shorter, so a missing entry reads
// as `fallback`. T is deduced from both arguments, so the fallback must have exactly the element
// type, such as CString() and not a literal.
template <class T>
T At(const std::vector<T>& v, size_t i, T fallback) {
  return i < v.size() ? v[i] : fallback;
}

CString Quoted(const CString& text) { return EscapeScriptString(text); }

}  // namespace

// Kinds count from 1, so kind 1 is the first name, Qmv, while 0 or a kind past the count gives an
// empty string. The names become properties of the script's `files` object, and the table needs an
// entry for every kind up to kWizardFileKindCount.
CString WizardFileKindName(int kind) {
  static const char16_t* const kNames[] = {u"Qmv", u"Image", u"Video", u"Audio", u"Text", u"HTML", u"XML", u"Other"};
  if (kind < 1 || kind > kWizardFileKindCount) return CString();
  return CString(kNames[kind - 1]);
}

// The literal form leaves its brace open for BuildParametersClosing(), so both need the same flag.
// The other form is complete in itself and keeps a `parameters` object that already exists.
CString BuildParametersOpening(bool objectLiteral) {
  if (objectLiteral) return CString(u"parameters = {");
  CString s(u"if (parameters == undefined) {");
  s += kEol;
  s += u"parameters = new Object;";
  s += kEol;
  s += u"}";
  s += kEol;
  return s;
}

// The literal form takes current values from the parameters object. The other form writes
// statements that fetch each value from the associated property when the script runs.
CString BuildParameterText(CDorvoObj& object, bool objectLiteral, bool exportedOnly) {
  const CComponentArrays& c = object.GetComponentArrays();
  CString out;
  bool first = true;
  for (size_t i = 0; i < c.paramNames.size(); ++i) {
    if (exportedOnly && !At(c.paramExported, i, false)) continue;
    if (IsValueLessType(At(c.paramTypes, i, -1))) continue;
    const CString& name = c.paramNames[i];
    if (name.IsEmpty()) continue;
    if (objectLiteral) {
      CQJObjectBase* params = object.GetParametersObject(false);
      CQJValue v;
      if (!params || !params->GetProperty(name, v, true)) continue;
      if (!first) out += u",";
      // Cleared only once a value was found, so a skipped parameter leaves no stray comma.
      first = false;
      out += name;
      out += u":";
      out += v.IsString() ? Quoted(v.ToString()) : v.ToScriptText();
    } else {
      const CString assoc = At(c.paramAssociated, i, CString());
      if (assoc.IsEmpty()) continue;
      const int semi = assoc.Find(u';');
      out += u"parameters.";
      out += name;
      out += u"=";
      // Several associated properties are separated by semicolons, and the first one supplies the
      // value: for `size` with "a.w;b.w" the line is parameters.size=a.w;
      out += semi >= 0 ? assoc.Left(semi) : assoc;
      out += u";";
      out += kEol;
    }
  }
  return out;
}

CString BuildParametersClosing(bool objectLiteral) {
  if (!objectLiteral) return CString();
  CString s(u"};");
  s += kEol;
  s += u"properties=parameters;";
  s += kEol;
  return s;
}

CString BuildConstantText(const CDorvoObj& object, bool exportedOnly) {
  const CComponentArrays& c = object.GetComponentArrays();
  CString out;
  for (size_t i = 0; i < c.constNames.size(); ++i) {
    if (exportedOnly && !At(c.constExported, i, false)) continue;
    const CString& name = c.constNames[i];
    if (name.IsEmpty()) continue;
    const int type = At(c.constTypes, i, -1);
    const CString value = At(c.constValues, i, CString());
    out += u"const ";
    out += name;
    if (type == COMPONENT_TYPE_STRING || type == COMPONENT_TYPE_FILE_OPEN || type == COMPONENT_TYPE_FOLDER) {
      out += u":String=";
      out += Quoted(value);
    } else {
      switch (type) {
        case COMPONENT_TYPE_INT:
          out += u":int";
          break;
        case COMPONENT_TYPE_NUMBER:
        case COMPONENT_TYPE_COLOR:
          out += u":Number";
          break;
        case COMPONENT_TYPE_BOOLEAN:
          out += u":Boolean";
          break;
        case COMPONENT_TYPE_FILE_LIST:
          out += u":Array";
          break;
        default:
          break;
      }
      out += u"=";
      // These values go in unquoted, so the stored text must already be a script expression: an
      // int `n` holding 5 gives const n:int=5; and a type without a case above gives const n=5;
      out += value;
    }
    out += u";";
    out += kEol;
  }
  return out;
}

// The block stays open until BuildFilesClosing(), so the lists placed between them are assigned
// only when `files` did not exist before.
CString BuildFilesOpening() {
  CString s(u"if (files == undefined) {");
  s += kEol;
  s += u"files = new Object;";
  s += kEol;
  return s;
}

CString BuildFilesClosing() { return CString(u"}") + kEol; }

CString BuildFileText(const CDorvoObj& object, bool exportedOnly) {
  const CComponentArrays& c = object.GetComponentArrays();
  if (c.fileTexts.empty()) return CString();
  CString out;
  for (int kind = 1; kind <= kWizardFileKindCount; ++kind) {
    CString list;
    for (size_t i = 0; i < c.fileTexts.size(); ++i) {
      if (At(c.fileKinds, i, -1) != kind) continue;
      if (exportedOnly && !At(c.fileExported, i, false)) continue;
      if (c.fileTexts[i].IsEmpty()) continue;
      if (!list.IsEmpty()) list += u",";
      list += Quoted(c.fileTexts[i]);
    }
    // Written even when the list is empty, so a script finds an array for every kind once any file
    // text exists. Entries a, b and c of kinds 2, 1 and 2 give b under Qmv, a and c under Image,
    // and empty arrays for the rest.
    out += u"files.";
    out += WizardFileKindName(kind);
    out += u"=[";
    out += list;
    out += u"];";
    out += kEol;
  }
  return out;
}

// Declarations come before the hook's text because it uses them, and the write-back comes after
// it. Constants and files are left out for an empty hook, while the parameter parts depend on
// their flags alone.
CString BuildHookCode(CDorvoObj& object, const CString& hookText, bool applyEpilogue, bool updatePreamble) {
  const CComponentArrays& c = object.GetComponentArrays();
  CString code;
  if (!hookText.IsEmpty() && !c.constNames.empty()) code += BuildConstantText(object, false);
  if (!hookText.IsEmpty() && !c.fileTexts.empty()) {
    code += BuildFilesOpening();
    code += BuildFileText(object, false);
    code += BuildFilesClosing();
  }
  if (updatePreamble && !c.paramNames.empty()) {
    code += BuildParametersOpening(false);
    code += BuildParameterText(object, false, false);
    code += BuildParametersClosing(false);
  }
  code += hookText;
  if (applyEpilogue) {
    std::vector<CString> changed;
    // Without a parameters object the list stays empty, and nothing is written back.
    if (const CQJObjectBase* params = object.GetParametersObject(false)) params->GetChangedProperties(changed);
    for (size_t i = 0; i < c.paramNames.size(); ++i) {
      if (IsValueLessType(At(c.paramTypes, i, -1))) continue;
      const CString& name = c.paramNames[i];
      CString assoc = At(c.paramAssociated, i, CString());
      if (name.IsEmpty() || assoc.IsEmpty()) continue;
      bool wasChanged = false;
      for (const CString& n : changed) wasChanged = wasChanged || n == name;
      if (!wasChanged) continue;
      // Turns the list into a chained assignment that reaches every associated property, not just
      // the first: "a.w;b.w" for `size` becomes a.w=b.w=parameters.size;
      assoc.Replace(u';', u'=');
      code += assoc;
      code += u"=parameters.";
      code += name;
      code += u";";
      code += kEol;
    }
  }
  return code;
}

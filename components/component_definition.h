// The component definition file: the authoring of one object (parameters,
// constants, wizard files, handles and hook scripts) as XML, for "Export
// All" / "Import All" of the authoring panels and the export and import of
// single pages. The pages keep their edits in a CComponentDefinition until
// the user applies them to the object.
#pragma once

#include <array>
#include <vector>

#include "base/values/double_point.h"
#include "model/dorvo_obj.h"
#include "platform/cstring.h"

class CXMLTag;

struct SComponentParameter {
  CString name, displayName, prompt;
  int type = -1;
  int control = -1;
  CString controlParams, displayParams, associated;
  bool exported = false;
  bool flag2 = false;
  bool operator==(const SComponentParameter&) const = default;
};

struct SComponentConstant {
  CString name;
  int type = -1;
  CString value;
  bool exported = false;
  CString comment;
  bool operator==(const SComponentConstant&) const = default;
};

struct SComponentWizardFile {
  CString path;
  int kind = -1;
  bool exported = false;
  bool operator==(const SComponentWizardFile&) const = default;
};

struct SComponentHandle {
  CString name, tooltip;
  int constraint = -(112 + 4);  // no limit, centre
  int counter = -1;             // negative: no counter
  CDoublePoint point{0, 0};
  bool operator==(const SComponentHandle&) const = default;
};

// Which pages a panel has: the component panel shows parameters,
// constants, handles and the Update / ApplyBefore / ApplyAfter hooks; the
// wizard panel (the movie itself) parameters, constants, wizard files and
// every hook.
enum class EDefinitionPanel { kComponent, kWizard };

class CComponentDefinition {
 public:
  std::vector<SComponentParameter> parameters;
  std::vector<SComponentConstant> constants;
  std::vector<SComponentWizardFile> files;
  std::vector<SComponentHandle> handles;
  std::array<CString, HOOK_COUNT> hooks;

  bool operator==(const CComponentDefinition&) const = default;

  // The object's authoring (handles only for symbols).
  void ReadFrom(const CDorvoObj& object);
  // Writes the authoring into the object; handles are added to a symbol
  // that has none of that name and keep their place otherwise.
  void WriteTo(CDorvoObj& object) const;

  // Appends the panel's elements to `root` in the panel's order; without
  // `withHooks` only the lists that hold entries (the file of one page).
  void SaveToXML(CXMLTag& root, EDefinitionPanel panel, bool withHooks = true) const;
  // Merges the elements of `root`: list entries replace those of the same
  // name and are appended otherwise; each hook of the panel becomes the
  // text of its elements (empty when there is none).
  void LoadFromXML(const CXMLTag& root, EDefinitionPanel panel);

  // The XML text of the panel's elements under a "parameters" root.
  CString ToXMLText(EDefinitionPanel panel, bool withHooks = true) const;
  // False (and nothing changed) when the text does not parse.
  bool LoadFromXMLText(const CString& text, EDefinitionPanel panel);

  // The file: UTF-8 with its byte-order mark, CR LF line ends, written
  // through a temporary file so a failed write leaves the old file as it
  // was. False when it cannot be written.
  bool ExportFile(const CString& path, EDefinitionPanel panel, CString* error = nullptr, bool withHooks = true) const;
  // False with a message when the file cannot be read, is too large or is
  // not a definition; nothing changes then.
  bool ImportFile(const CString& path, EDefinitionPanel panel, CString* error = nullptr);
};

// The names of the enumerations as the file writes them; readers compare
// without regard to case and answer -1 for names they do not know.
CString ComponentTypeName(int type);
int ParseComponentTypeName(const CString& name);
CString ComponentControlName(int control);
int ParseComponentControlName(const CString& name);
// The texts the Parameters page shows for a type and a control, which are
// not all the file's names ("File List", "Object Properties", "Image
// Files", "Folder Picker" ...); empty for an unknown code. Reading back
// ignores case and takes the file's names too; -1 for any other text.
CString ParameterTypeText(int type);
int ParseParameterTypeText(const CString& text);
CString ControlText(int control);
int ParseControlText(const CString& text);
// The Type column's choices in the order the page offers them.
std::vector<int> ParameterTypeChoiceOrder();
CString WizardFileTypeName(int kind);
int ParseWizardFileTypeName(const CString& name);
CString HandleTypeName(int constraint);
CString HandleLimitName(int constraint);
int ParseHandleConstraint(const CString& type, const CString& limit);

// Hook scripts travel as hexadecimal: per UTF-16 unit its low then its high
// byte, two lower-case digits each.
CString EncodeHookScript(const CString& script);
CString DecodeHookScript(const CString& hex);

// The element name of a hook's page.
CString HookElementName(int hook);

// Files larger than this are refused.
constexpr long long kMaxDefinitionFileBytes = 16ll << 20;

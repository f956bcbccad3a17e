// The two non-scene nodes that the movie root owns: the library
// (CContentList), whose children are the movie's content items, and the
// export settings node (CExportSettingsObj), whose parameters object carries
// the publishing parameters as named properties.
#pragma once

#include "model/dorvo_obj.h"

class CContentList : public CDorvoObj {
  DECLARE_SERIAL(CContentList)
 public:
  static constexpr BYTE kSchema = 1;
  CContentList() = default;
  explicit CContentList(CDorvoObj* parent);

  void Serialize(CArchive& ar) override;
  bool IsContentList() const override { return true; }
  bool IsCompositeObject() const override { return true; }
  // The library stands beside the scenes, not below the root: it reports
  // no parent, though it reaches the root as its document.
  CDorvoObj* GetParent() const override { return nullptr; }
  int GetIconId() const override { return 0; }
  // "items", "namedItems" and the import and file-name methods.
  bool GetScriptProperty(const CString& name, CQJValue& out) override;
};

class CExportSettingsObj : public CDorvoObj {
  DECLARE_SERIAL(CExportSettingsObj)
 public:
  static constexpr BYTE kSchema = 1;
  CExportSettingsObj() = default;
  explicit CExportSettingsObj(CDorvoObj* parent);

  void Serialize(CArchive& ar) override;
  CDorvoObj* GetParent() const override { return nullptr; }
};

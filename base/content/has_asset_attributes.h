// CHasAssetAttributes: the asset (linkage) attributes of movie objects and of
// SWF characters. Every operation has a neutral default, so a plain object has
// no asset attributes; the classes that carry them store and override.
#pragma once

#include "platform/cstring.h"

class CSwf;

class CHasAssetAttributes {
 public:
  virtual ~CHasAssetAttributes() = default;

  virtual bool HasAssetAttributes() const { return false; }
  virtual bool IsAssetEnabled() const { return false; }
  virtual void SetAssetEnabled(bool) {}
  virtual CString GetAssetName() const { return CString(); }
  virtual void SetAssetName(const CString&) {}
  virtual int GetDefineFrame() const { return 1; }
  virtual void SetDefineFrame(int) {}
  virtual bool IsMovieObjectAsset() const { return false; }
  virtual CString GetAssetClassName() const { return CString(); }
  virtual void SetAssetClassName(const CString&) {}
  virtual bool IsImportEnabled() const { return false; }
  virtual void SetImportEnabled(bool) {}
  // URL of the SWF file the asset is imported from.
  virtual CString GetAssetSwfFile() const { return CString(); }
  virtual void SetAssetSwfFile(const CString&) {}
  // Name of the asset inside that other movie.
  virtual CString GetAssetImportName() const { return CString(); }
  virtual void SetAssetImportName(const CString&) {}
  // Writes the asset's definition into the SWF writer; false when nothing
  // was written.
  virtual bool WriteAssetDefinition(CSwf* /*swf*/, int /*flags*/) { return false; }
};

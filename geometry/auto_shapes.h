// The auto-shape kinds: each kind has one registered CAutoShaper that gives
// it its identifier, script keyword, display name and icon. An auto shape is
// a shape core whose kind is not 0; its first part keeps the box (records 0
// and 1) and the handles (records 2, 3, 4, each with its constraint code in
// the vertex type; for the star and the polygon record 2's code is the
// number of points or sides), and its outline is regenerated from them by
// CShapeCore::RegenerateAutoShape.
#pragma once

#include "platform/cstring.h"

class CAutoShaper {
 public:
  // Registers the instance under its kind (ids of 0 or below are not).
  explicit CAutoShaper(int kind);
  virtual ~CAutoShaper();
  CAutoShaper(const CAutoShaper&) = delete;
  CAutoShaper& operator=(const CAutoShaper&) = delete;

  int GetKind() const { return m_kind; }
  virtual int GetIconId() const = 0;
  // The string-table text, loaded the first time and kept.
  virtual CString GetDisplayName() const;
  virtual CString GetKeyword() const = 0;
  // How many control points (box corners and handles) the kind needs.
  virtual int GetControlPointCount() const = 0;

  // The registered kind; null for kind 0. A kind below 0 or beyond the
  // registry raises CInvalidArgException.
  static CAutoShaper* Lookup(int kind);
  static int GetRegistrySize();

 protected:
  virtual unsigned GetDisplayNameId() const = 0;

 private:
  int m_kind;
  mutable CString m_displayName;
  mutable bool m_nameLoaded = false;
};

// The three kinds with a single control handle share this base.
class CAutoShaper_OneControlPoint : public CAutoShaper {
 public:
  using CAutoShaper::CAutoShaper;
  int GetControlPointCount() const override { return 3; }
};

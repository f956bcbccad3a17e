// CEffectList: the effects of one symbol, in the order in which they apply
// (by start frame). An embedded child list of the symbol; it has no fields of
// its own and is stored as a movie object with its children.
#pragma once

#include <vector>

#include "model/dorvo_obj.h"

class CEffectObj;

class CEffectList : public CDorvoObj {
  DECLARE_SERIAL(CEffectList)
 public:
  CEffectList() = default;
  explicit CEffectList(CDorvoObj* owner) : CDorvoObj(owner) {}

  CString GetTypeDisplayName() const override;
  CString GetTypeKeyword() const override { return CString(u"effects"); }

  CEffectObj* GetEffectAt(POSITION pos) const;
  CEffectObj* GetFirstEffect() const;
  CEffectObj* GetLastEffect() const;
  // The effects in order (a copy: the caller may change the list).
  std::vector<CEffectObj*> GetEffects() const;
};

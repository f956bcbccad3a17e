#include "effects/effect_settings.h"

#include "base/content/object_stream.h"
#include "effects/effect_base.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/resources.h"

namespace {

const char16_t* const kEasingChannels[kEasingChannelCount] = {u"position", u"scale", u"angle", u"alpha", u"color",
                                                              u"audio",    u"video", u"filter", u"morph"};

// The easing of the nine channels as page values.
void AddEasing(CEffectBase& e, EffectSettingsPage& page) {
  for (int c = 0; c < kEasingChannelCount; ++c) {
    const EasingChannel& ch = e.Easing(c);
    const CString word(kEasingChannels[c]);
    page.values.push_back({word + u".acceleration", EffectVariable::kNumber, ch.acceleration, {}});
    page.values.push_back({word + u".easeatstart", EffectVariable::kInteger, ch.easeAtStart ? 1.0 : 0.0, {}});
    page.values.push_back({word + u".easeatend", EffectVariable::kInteger, ch.easeAtEnd ? 1.0 : 0.0, {}});
  }
}

bool SetEasing(CEffectBase& e, const CString& name, double v) {
  for (int c = 0; c < kEasingChannelCount; ++c) {
    const CString word(kEasingChannels[c]);
    EasingChannel& ch = e.Easing(c);
    if (name == word + u".acceleration") {
      ch.acceleration = v;
      return true;
    }
    if (name == word + u".easeatstart") {
      ch.easeAtStart = v != 0;
      return true;
    }
    if (name == word + u".easeatend") {
      ch.easeAtEnd = v != 0;
      return true;
    }
  }
  return false;
}

double GetEasing(const CEffectBase& e, const CString& name) {
  for (int c = 0; c < kEasingChannelCount; ++c) {
    const CString word(kEasingChannels[c]);
    const EasingChannel& ch = e.Easing(c);
    if (name == word + u".acceleration") return ch.acceleration;
    if (name == word + u".easeatstart") return ch.easeAtStart ? 1 : 0;
    if (name == word + u".easeatend") return ch.easeAtEnd ? 1 : 0;
  }
  return 0;
}

const EffectVariable* FindVariable(const EffectVariables& vars, const CString& name) {
  for (const EffectVariable& v : vars)
    if (v.name == name) return &v;
  return nullptr;
}

CString ExpressionOf(const CEffectBase& e, const CString& name) {
  auto it = e.Expressions().find(name);
  return it == e.Expressions().end() ? CString() : it->second;
}

CString PageCaption(CEffectBase& e, EffectVariable::Page page) {
  switch (page) {
    case EffectVariable::kCascadePage: return CString(u"Cascade");
    case EffectVariable::kCameraPage: return CString(u"Camera");
    case EffectVariable::kEasingPage: return CString(u"Easing");
    default: return e.GetTypeName();
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// The general record

EffectSheetState FillSheetState(const CEffectBase& e) {
  EffectSheetState s;
  s.name = e.CEffectObj::GetName();
  s.duration = e.GetDuration();
  s.hasDuration = e.HasDuration();
  s.startFromCurrent = !e.IsContinueFromPrevious();
  s.resetAtStart = e.IsResetAtStart();
  s.hasMorph = e.HasMorph();
  s.hasFilters = e.HasFilters();
  s.instantaneous = e.IsInstantaneous();
  s.repeatsFrames = e.RepeatsFrames();
  return s;
}

bool SheetStateDiffers(const CEffectBase& e, const EffectSheetState& s) {
  return s.name != e.CEffectObj::GetName() || s.startFromCurrent == e.IsContinueFromPrevious() ||
         s.resetAtStart != e.IsResetAtStart() || s.hasMorph != e.HasMorph() || s.hasFilters != e.HasFilters() ||
         (e.HasDuration() && s.duration != e.GetDuration());
}

namespace {

// The rule of the sheet's record; with `apply` false it only answers
// whether the record would write anything.
bool SheetStateRule(CEffectBase& e, const EffectSheetState& s, const CEffectBase& snapshot, bool apply) {
  bool changed = false;
  if (s.name != snapshot.CEffectObj::GetName() && s.name != e.CEffectObj::GetName()) {
    if (apply) e.SetName(s.name);
    changed = true;
  }
  if (s.startFromCurrent != !snapshot.IsContinueFromPrevious() && s.startFromCurrent == e.IsContinueFromPrevious()) {
    if (apply) e.SetContinueFromPrevious(!s.startFromCurrent);
    changed = true;
  }
  if (s.hasMorph != snapshot.HasMorph() && s.hasMorph != e.HasMorph()) {
    if (apply) e.SetHasMorph(s.hasMorph);
    changed = true;
  }
  if (s.hasFilters != snapshot.HasFilters() && s.hasFilters != e.HasFilters()) {
    if (apply) e.SetHasFilters(s.hasFilters);
    changed = true;
  }
  if (s.resetAtStart != snapshot.IsResetAtStart() && s.resetAtStart != e.IsResetAtStart()) {
    if (apply) e.SetResetAtStart(s.resetAtStart);
    changed = true;
  }
  if (e.HasDuration() && s.duration != snapshot.GetDuration() && s.duration != e.GetDuration()) {
    if (apply) e.SetDuration(s.duration);
    changed = true;
  }
  return changed;
}

}  // namespace

bool ApplySheetState(CEffectBase& e, const EffectSheetState& s, const CEffectBase& snapshot) {
  return SheetStateRule(e, s, snapshot, true);
}

bool SheetStateWouldChange(CEffectBase& e, const EffectSheetState& s, const CEffectBase& snapshot) {
  return SheetStateRule(e, s, snapshot, false);
}

// ---------------------------------------------------------------------------
// Pages

const EffectPageValue* EffectSettingsPage::Find(const CString& name) const {
  for (const EffectPageValue& v : values)
    if (v.name == name) return &v;
  return nullptr;
}

EffectPageValue* EffectSettingsPage::Find(const CString& name) {
  for (EffectPageValue& v : values)
    if (v.name == name) return &v;
  return nullptr;
}

std::vector<EffectSettingsPage> CopyToPages(CEffectBase& e) {
  EffectVariables vars;
  e.GetScriptVariables(vars);
  std::vector<EffectSettingsPage> pages;
  for (EffectVariable::Page kind : {EffectVariable::kTypePage, EffectVariable::kCascadePage, EffectVariable::kCameraPage}) {
    EffectSettingsPage page;
    page.kind = kind;
    page.caption = PageCaption(e, kind);
    for (const EffectVariable& v : vars) {
      if (v.page != kind) continue;
      page.values.push_back({v.name, v.kind, v.Get(), ExpressionOf(e, v.name)});
    }
    if (!page.values.empty()) pages.push_back(std::move(page));
  }
  if (e.HasDuration()) {
    EffectSettingsPage easing;
    easing.kind = EffectVariable::kEasingPage;
    easing.caption = PageCaption(e, EffectVariable::kEasingPage);
    AddEasing(e, easing);
    pages.push_back(std::move(easing));
  }
  return pages;
}

namespace {

// The rule of the pages; with `apply` false it only answers whether they
// would write anything.
bool PagesRule(CEffectBase& e, const std::vector<EffectSettingsPage>& pages, CEffectBase& snapshot, bool apply) {
  EffectVariables vars, before;
  e.GetScriptVariables(vars);
  snapshot.GetScriptVariables(before);
  bool changed = false;
  for (const EffectSettingsPage& page : pages) {
    for (const EffectPageValue& pv : page.values) {
      if (page.kind == EffectVariable::kEasingPage) {
        const double s = GetEasing(snapshot, pv.name), now = GetEasing(e, pv.name);
        if (pv.value != s && pv.value != now) changed = (!apply || SetEasing(e, pv.name, pv.value)) || changed;
        continue;
      }
      const EffectVariable* v = FindVariable(vars, pv.name);
      const EffectVariable* s = FindVariable(before, pv.name);
      // A value of a page the effect does not have (another type among
      // several selected effects) is not its to take.
      if (!v || !s) continue;
      if (pv.value != s->Get() && pv.value != v->Get()) {
        if (apply) v->Set(pv.value);
        changed = true;
      }
      if (pv.expression != ExpressionOf(snapshot, pv.name) && pv.expression != ExpressionOf(e, pv.name)) {
        if (apply && pv.expression.IsEmpty()) {
          e.Expressions().erase(pv.name);
        } else if (apply) {
          e.Expressions()[pv.name] = pv.expression;
        }
        changed = true;
      }
    }
  }
  if (changed && apply) {
    // The expressions see the new values and give theirs back.
    e.RunScriptParameters();
  }
  return changed;
}

}  // namespace

bool ReadFromPages(CEffectBase& e, const std::vector<EffectSettingsPage>& pages, CEffectBase& snapshot) {
  return PagesRule(e, pages, snapshot, true);
}

bool PagesWouldChange(CEffectBase& e, const std::vector<EffectSettingsPage>& pages, CEffectBase& snapshot) {
  return PagesRule(e, pages, snapshot, false);
}

std::unique_ptr<CEffectBase> CloneEffect(CEffectBase& e) {
  CRuntimeClass* cls = e.GetRuntimeClass();
  if (!cls) return nullptr;
  std::unique_ptr<CEffectBase> copy(dynamic_cast<CEffectBase*>(cls->CreateObject()));
  if (!copy) return nullptr;
  try {
    CMemFile file;
    {
      CArchive ar(&file, CArchive::store);
      e.Serialize(ar);
      ar.Close();
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    copy->Serialize(ar);
    ar.Close();
  } catch (const CException&) {
    return nullptr;
  }
  return copy;
}

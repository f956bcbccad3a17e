// The exchange between effects and their settings pages without windows:
// which pages an effect shows, values filled from it, and the rule that
// reading back writes a value only where the user changed it, so that
// several effects edited together keep what was not touched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <tuple>
#include <vector>

#include "effects/effect_options.h"
#include "effects/effect_row_names.h"
#include "effects/effect_settings.h"
#include "effects/types/effect_3d_spin.h"
#include "effects/types/effect_alternate.h"
#include "effects/types/effect_snake.h"
#include "effects/types/effect_explode.h"
#include "effects/types/effect_factory.h"
#include "effects/types/effect_slide.h"
#include "effects/types/effect_fade.h"
#include "effects/types/effect_scale_letter.h"
#include "effects/types/effect_show.h"
#include "effects/types/effect_transform.h"
#include "effects/types/effect_wave.h"
#include "effects/types/effect_zoom.h"
#include "model/effect_list.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "platform/services.h"

namespace effect_settings {
namespace {

std::vector<CString> Captions(const std::vector<EffectSettingsPage>& pages) {
  std::vector<CString> out;
  for (const EffectSettingsPage& p : pages) out.push_back(p.caption);
  return out;
}

TEST(EffectSettingsPages, EachTypeShowsItsOwnPageFirst) {
  ScopedServices<> services;
  CEffectList list;
  for (const EffectTypeEntry& t : GetEffectTypeTable()) {
    std::unique_ptr<CEffectBase> e(dynamic_cast<CEffectBase*>(t.make(&list)));
    const std::vector<EffectSettingsPage> pages = CopyToPages(*e);
    EffectVariables vars;
    e->GetScriptVariables(vars);
    size_t shown = 0, settings = 0;
    for (const EffectSettingsPage& p : pages)
      if (p.kind != EffectVariable::kEasingPage) shown += p.values.size();
    for (const EffectVariable& v : vars) settings += v.publishedOnly ? 0 : 1;
    settings += e->GetPageChoices().size();
    EXPECT_EQ(shown, settings) << "every setting on one page: " << e->GetTypeName().ToUtf8();
    if (!pages.empty() && pages[0].kind == EffectVariable::kTypePage) {
      EXPECT_EQ(pages[0].caption, LoadString(t.typeNameId));
    }
  }
  CEffect3dSpin spin(&list);
  EXPECT_EQ(Captions(CopyToPages(spin)),
            (std::vector<CString>{CString(u"3D Spin"), CString(u"Cascade"), CString(u"Camera"), CString(u"Easing")}));
  CEffectTransform move(&list);
  EXPECT_EQ(Captions(CopyToPages(move)), (std::vector<CString>{CString(u"Easing")}));
}

// Two Move effects of different durations edited together: changing only
// the easing of position leaves each duration as it was.
TEST(EffectSettingsPages, EditingSeveralEffectsChangesOnlyWhatWasTouched) {
  ScopedServices<> services;
  CEffectList list;
  CEffectTransform a(&list), b(&list);
  a.SetDuration(10);
  b.SetDuration(25);
  // The sheet is filled from the first effect.
  std::unique_ptr<CEffectBase> snapshot = CloneEffect(a);
  ASSERT_NE(snapshot, nullptr);
  EffectSheetState sheet = FillSheetState(a);
  std::vector<EffectSettingsPage> pages = CopyToPages(a);
  pages.back().Find(CString(u"position.acceleration"))->value = 0.5;
  for (CEffectBase* e : {static_cast<CEffectBase*>(&a), static_cast<CEffectBase*>(&b)}) {
    EXPECT_FALSE(ApplySheetState(*e, sheet, *snapshot));
    EXPECT_TRUE(ReadFromPages(*e, pages, *snapshot));
    EXPECT_EQ(e->Easing(kEasePosition).acceleration, 0.5);
  }
  EXPECT_EQ(a.GetDuration(), 10);
  EXPECT_EQ(b.GetDuration(), 25);
  // Now the duration: both take it.
  sheet.duration = 12;
  EXPECT_TRUE(SheetStateDiffers(a, sheet));
  EXPECT_TRUE(ApplySheetState(a, sheet, *snapshot));
  EXPECT_TRUE(ApplySheetState(b, sheet, *snapshot));
  EXPECT_EQ(a.GetDuration(), 12);
  EXPECT_EQ(b.GetDuration(), 12);
  EXPECT_FALSE(SheetStateDiffers(a, sheet));
}

// The effect's name: a name equal to the summary the effect shows without
// one leaves it unnamed; any other is made a file name (presets are saved
// under it).
TEST(EffectSettingsPages, TheNameFollowsTheEffectNameRule) {
  ScopedServices<> services;
  CEffectList list;
  CEffectZoom zoom(&list, false);
  const CString summary = zoom.GetSummaryText();
  ASSERT_FALSE(summary.IsEmpty());
  struct {
    const char16_t* typed;
    const char16_t* stored;
  } cases[] = {
      {u"Grow", u"Grow"},
      {u"  nul  ", u"_nul"},
      {u"COM7", u"_COM7"},
      {u"in/out", u"in_out"},
      {u"..hidden", u"__hidden"},
      {u"a<b>c:d|e\\f\"g", u"a_b_c_d_e_f_g"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(CString(c.typed).ToUtf8());
    zoom.SetName(CString(c.typed));
    EXPECT_EQ(zoom.CEffectObj::GetName(), CString(c.stored));
  }
  // Through the sheet, as the settings panel applies it: the summary text
  // clears the name and the effect shows its summary again.
  std::unique_ptr<CEffectBase> snapshot = CloneEffect(zoom);
  ASSERT_NE(snapshot, nullptr);
  EffectSheetState sheet = FillSheetState(zoom);
  sheet.name = summary;
  EXPECT_TRUE(ApplySheetState(zoom, sheet, *snapshot));
  EXPECT_TRUE(zoom.CEffectObj::GetName().IsEmpty());
  EXPECT_EQ(zoom.GetName(), summary);
  // Typed again on an unnamed effect it changes nothing.
  zoom.SetName(summary);
  EXPECT_TRUE(zoom.CEffectObj::GetName().IsEmpty());
}

// A type's setting, its expression, and a value equal to the effect's own
// that changes nothing.
TEST(EffectSettingsPages, TypeSettingsAndExpressionsReadBack) {
  ScopedServices<> services;
  CEffectList list;
  CEffect3dSpin spin(&list), other(&list);
  other.Angle(0).start = 45;
  std::unique_ptr<CEffectBase> snapshot = CloneEffect(spin);
  std::vector<EffectSettingsPage> pages = CopyToPages(spin);
  EXPECT_EQ(pages[0].Find(CString(u"_xanglestart"))->value, 90);
  EXPECT_FALSE(ReadFromPages(spin, pages, *snapshot)) << "nothing touched";
  pages[0].Find(CString(u"_yangleend"))->value = 30;
  pages[0].Find(CString(u"_scaleend"))->expression = CString(u"_scalestart / 2");
  pages[1].Find(CString(u"_iscascading"))->value = 0;
  EXPECT_TRUE(ReadFromPages(spin, pages, *snapshot));
  EXPECT_EQ(spin.Angle(1).end, 30);
  EXPECT_FALSE(spin.IsCascading());
  EXPECT_EQ(spin.Expressions()[CString(u"_scaleend")], CString(u"_scalestart / 2"));
  // The second effect keeps its own x start angle: the page did not change
  // it.
  EXPECT_TRUE(ReadFromPages(other, pages, *snapshot));
  EXPECT_EQ(other.Angle(0).start, 45);
  EXPECT_EQ(other.Angle(1).end, 30);
  // Clearing the expression on the page removes it.
  std::unique_ptr<CEffectBase> again = CloneEffect(spin);
  std::vector<EffectSettingsPage> next = CopyToPages(spin);
  next[0].Find(CString(u"_scaleend"))->expression = CString();
  EXPECT_TRUE(ReadFromPages(spin, next, *again));
  EXPECT_FALSE(spin.HasExpression(CString(u"_scaleend")));
}

// The page of one type read into an effect of another type takes only the
// settings both have.
TEST(EffectSettingsPages, ValuesOfAnotherTypeAreLeftAlone) {
  ScopedServices<> services;
  CEffectList list;
  CEffectZoom zoom(&list, false);
  CEffect3dSpin spin(&list);
  std::unique_ptr<CEffectBase> snapshot = CloneEffect(zoom);
  std::vector<EffectSettingsPage> pages = CopyToPages(zoom);
  pages[0].Find(CString(u"_zoomout"))->value = 1;
  EXPECT_TRUE(ReadFromPages(zoom, pages, *snapshot));
  EXPECT_TRUE(zoom.IsZoomOut());
  EXPECT_FALSE(ReadFromPages(spin, pages, *snapshot));
}

}  // namespace
}  // namespace effect_settings

#include <cmath>

#include "document/dorvo_doc.h"
#include "media/audio_obj.h"
#include "media/media_character.h"
#include "media/media_obj.h"
#include "model/scene_obj.h"
#include "model/shape_object_factory.h"
#include "model/simple_symbol_obj.h"
#include "imaging/filter_kinds.h"
#include "imaging/filter_properties.h"
#include "imaging/filter_list.h"

namespace effect_settings {
namespace {

// A Move made for a sound without effects lasts as long as the sound; for a
// shape, or a sound that has effects already, it lasts 10 frames.
TEST(MoveEffect, OnASoundItTakesTheSoundsLength) {
  ScopedServices<> services;
  CDorvoDoc doc;
  doc.OnNewDocument();
  CDocObj& root = *doc.GetDocObj();
  root.ClearMovie();
  root.SetFrameRate(12);
  auto* scene = new CSceneObj(&root);
  root.AddChildTail(scene);
  auto* core = new CMediaCharacter(&root);
  std::vector<short> pcm(size_t(11025 * 2.5));
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = short(std::lround(std::sin(double(i) / 9.0) * 6000));
  core->EditMedia().OpenPcm(pcm.data(), int(pcm.size()), 11025, 1, 2);
  core->TakeSettingsFromSource();
  auto* sound = new CAudioObj(scene);
  scene->AddChildTail(sound);
  sound->SetOwnCore(CSmartHandle<CMediaCore>(core));
  ASSERT_EQ(sound->GetMediaFrames(), 30) << "2.5 seconds at 12 frames a second";
  auto* play = new CEffectTransform(&sound->GetEffectList());
  EXPECT_EQ(play->GetDuration(), 30);
  sound->AddEffect(play);
  CEffectTransform second(&sound->GetEffectList());
  EXPECT_EQ(second.GetDuration(), 10) << "the sound has an effect already";
  CSymbolObj* box = CreateRectangleShapeObject(scene, CDoubleRect(0, 0, 10, 10), CColor(0, 0, 0), CString(u"b"));
  scene->AddChildTail(box);
  CEffectTransform onBox(&box->GetEffectList());
  EXPECT_EQ(onBox.GetDuration(), 10);
}

// The sheet's Filter box: on, the effect's keys start from copies of the
// target's filters (a Remove keeps no start list); off drops both; as a
// sheet change it reaches only effects the user changed it for.
// A movie of one scene holding one small box, the box returned.
CSymbolObj* BoxInNewMovie(CDorvoDoc& doc) {
  doc.OnNewDocument();
  CDocObj& root = *doc.GetDocObj();
  root.ClearMovie();
  auto* scene = new CSceneObj(&root);
  root.AddChildTail(scene);
  CSymbolObj* box = CreateRectangleShapeObject(scene, CDoubleRect(0, 0, 10, 10), CColor(0, 0, 0), CString(u"b"));
  scene->AddChildTail(box);
  return box;
}

// The movie's box with a blur of its own (`filters` holds the box's list).
CSymbolObj* BlurredBoxInNewMovie(CDorvoDoc& doc, CFilterListHandle& filters) {
  CSymbolObj* box = BoxInNewMovie(doc);
  filters.SetPointer(new CFilterList());
  filters.GetPointer()->Add(new CBlurFilter());
  box->SetFilterListFrom(filters);
  return box;
}

TEST(EffectFilters, OnCopiesTheTargetsFiltersOffDropsThem) {
  ScopedServices<> services;
  CDorvoDoc doc;
  CFilterListHandle filters;
  CSymbolObj* box = BlurredBoxInNewMovie(doc, filters);

  auto* zoom = new CEffectZoom(&box->GetEffectList(), false);
  box->AddEffect(zoom);
  EXPECT_FALSE(zoom->HasFilters());
  zoom->SetHasFilters(true);
  ASSERT_TRUE(zoom->HasFilters());
  ASSERT_NE(zoom->GetEndFilters(CFilterListHandle()).GetPointer(), nullptr);
  EXPECT_NE(zoom->GetEndFilters(CFilterListHandle()).GetPointer(), filters.GetPointer()) << "a copy of its own";
  EXPECT_EQ(zoom->GetEndFilters(CFilterListHandle()).GetPointer()->GetCount(), 1);
  zoom->SetHasFilters(false);
  EXPECT_FALSE(zoom->HasFilters());

  // Through the sheet's record, by the rule of changed fields.
  auto* other = new CEffectZoom(&box->GetEffectList(), true);
  box->AddEffect(other);
  const std::unique_ptr<CEffectBase> snapshot = CloneEffect(*zoom);
  EffectSheetState sheet = FillSheetState(*zoom);
  sheet.hasFilters = true;
  EXPECT_TRUE(SheetStateDiffers(*zoom, sheet));
  EXPECT_TRUE(SheetStateWouldChange(*other, sheet, *snapshot));
  EXPECT_FALSE(other->HasFilters()) << "asking changes nothing";
  EXPECT_TRUE(ApplySheetState(*other, sheet, *snapshot));
  EXPECT_TRUE(ApplySheetState(*zoom, sheet, *snapshot));
  EXPECT_TRUE(other->HasFilters());
  EXPECT_TRUE(zoom->HasFilters());
  EXPECT_FALSE(ApplySheetState(*zoom, sheet, *snapshot)) << "nothing more to write";
}

// The filter page's edits: the lists themselves (insert, delete, move) get
// new lists, so the target's own filters stay as they were; a property
// value goes into the start or the end list by the rule.
TEST(EffectFilters, ListEditsAndValuesOfTheStartAndEndLists) {
  ScopedServices<> services;
  CDorvoDoc doc;
  CFilterListHandle filters;
  CSymbolObj* box = BlurredBoxInNewMovie(doc, filters);
  auto* zoom = new CEffectZoom(&box->GetEffectList(), false);
  box->AddEffect(zoom);
  zoom->SetHasFilters(true);
  ASSERT_TRUE(HasStartFilterList(*zoom));
  ASSERT_EQ(EffectFilterCount(*zoom), 1);

  std::unique_ptr<CFilter> glow(CreateFilterOfKind(2));
  ASSERT_NE(glow, nullptr);
  const CFilterList* endBefore = zoom->EndKey().filters.GetPointer();
  EXPECT_TRUE(InsertEffectFilter(*zoom, *glow));
  EXPECT_EQ(EffectFilterCount(*zoom), 2);
  ASSERT_NE(EffectFilterAt(*zoom, false, 1), nullptr) << "the start has it too";
  EXPECT_EQ(EffectFilterAt(*zoom, false, 1)->GetKind(), glow->GetKind());
  EXPECT_NE(EffectFilterAt(*zoom, true, 1), glow.get()) << "a copy";
  EXPECT_NE(zoom->EndKey().filters.GetPointer(), endBefore) << "a new list";
  EXPECT_EQ(filters.GetPointer()->GetCount(), 1) << "the target's own list as it was";

  EXPECT_TRUE(MoveEffectFilter(*zoom, 1, -1));
  EXPECT_EQ(EffectFilterAt(*zoom, true, 0)->GetKind(), glow->GetKind());
  EXPECT_EQ(EffectFilterAt(*zoom, false, 0)->GetKind(), glow->GetKind());
  for (const auto& [index, delta] : std::vector<std::pair<int, int>>{{0, -1}, {1, 1}, {5, 1}, {-1, 1}, {0, 0}})
    EXPECT_FALSE(MoveEffectFilter(*zoom, index, delta)) << index << " by " << delta;
  EXPECT_FALSE(DeleteEffectFilter(*zoom, 2));
  EXPECT_FALSE(DeleteEffectFilter(*zoom, -1));

  // A value of the blur's first property at the end only.
  const CFilter* blur = EffectFilterAt(*zoom, true, 1);
  ASSERT_NE(blur, nullptr);
  // An edit gives the effect new lists: the blur read here does not outlive it.
  const auto blurKind = blur->GetKind();
  const int id = GetFilterPropertyId(*blur, 0);
  const SFilterValue startWas = GetFilterProperty(*EffectFilterAt(*zoom, false, 1), id);
  SFilterValue value = GetFilterProperty(*blur, id);
  value.number += 7;
  std::unique_ptr<CEffectBase> snapshot = CloneEffect(*zoom);
  ASSERT_NE(snapshot, nullptr);
  EXPECT_TRUE(SetEffectFilterValue(*zoom, *snapshot, true, 1, id, value, false));
  EXPECT_NE(GetFilterProperty(*EffectFilterAt(*zoom, true, 1), id), value) << "asking changes nothing";
  EXPECT_TRUE(SetEffectFilterValue(*zoom, *snapshot, true, 1, id, value, true));
  EXPECT_EQ(GetFilterProperty(*EffectFilterAt(*zoom, true, 1), id), value);
  EXPECT_EQ(GetFilterProperty(*EffectFilterAt(*zoom, false, 1), id), startWas) << "the start as it was";
  EXPECT_FALSE(SetEffectFilterValue(*zoom, *snapshot, true, 1, id, value, true)) << "nothing more to write";
  EXPECT_FALSE(SetEffectFilterValue(*zoom, *snapshot, true, 9, id, value, true)) << "no such filter";
  SFilterValue wrongForm = SFilterValue::Flag(true);
  EXPECT_FALSE(SetEffectFilterValue(*zoom, *snapshot, false, 1, id, wrongForm, true));

  // Another effect shown with it takes the value where its filter there is
  // of the same kind, not where another kind stands.
  auto* other = new CEffectZoom(&box->GetEffectList(), true);
  box->AddEffect(other);
  other->SetHasFilters(true);
  // It starts from what the zoom leaves: a glow and a blur; without the
  // glow, its first filter is the blur.
  ASSERT_TRUE(DeleteEffectFilter(*other, 0));
  ASSERT_EQ(EffectFilterCount(*other), 1);
  EXPECT_FALSE(SetEffectFilterValue(*other, *snapshot, true, 0, GetFilterPropertyId(*glow, 0),
                                    SFilterValue::Number(EFilterValueType::kDouble, 3), true))
      << "a glow's value, where the other effect has its blur";

  EXPECT_TRUE(DeleteEffectFilter(*zoom, 0));
  EXPECT_EQ(EffectFilterCount(*zoom), 1);
  EXPECT_EQ(EffectFilterAt(*zoom, false, 0)->GetKind(), blurKind);

  // An instantaneous effect has only the end list.
  auto* place = new CEffectShow(&box->GetEffectList());
  box->AddEffect(place);
  place->SetHasFilters(true);
  EXPECT_FALSE(HasStartFilterList(*place));
  EXPECT_EQ(EffectFilterAt(*place, false, 0), nullptr);
  EXPECT_TRUE(InsertEffectFilter(*place, *glow));
  EXPECT_EQ(place->StartKey().filters.GetPointer(), nullptr);

  // No more filters than a SWF record holds; none without filters.
  while (EffectFilterCount(*place) < CFilterList::kMaxFilters) ASSERT_TRUE(InsertEffectFilter(*place, *glow));
  EXPECT_FALSE(InsertEffectFilter(*place, *glow));
  place->SetHasFilters(false);
  EXPECT_FALSE(InsertEffectFilter(*place, *glow));
}

// Custom effects: while authoring, the "Author" page defines the rows of
// custom parameters and the "Custom" page gives them values by their kind;
// an effect that shows only its custom page leaves out its type's pages
// outside authoring.
struct SAuthoring {
  ScopedAppProfile profile;
  SAuthoring() {
    WriteProfileInt(u"Options", u"AllowAuthoring", 1);
    ResetEffectOptionsCache();
  }
  ~SAuthoring() { ResetEffectOptionsCache(); }
};

EffectSettingsPage* PageOf(std::vector<EffectSettingsPage>& pages, EffectVariable::Page kind) {
  for (EffectSettingsPage& p : pages)
    if (p.kind == kind) return &p;
  return nullptr;
}

// Types the page values into the effect as the sheet reads them back.
template <class Edit>
bool EditPage(CEffectBase& e, EffectVariable::Page kind, Edit edit) {
  std::unique_ptr<CEffectBase> snapshot = CloneEffect(e);
  std::vector<EffectSettingsPage> pages = CopyToPages(e);
  EffectSettingsPage* page = PageOf(pages, kind);
  if (!page || !snapshot) return false;
  edit(*page);
  return ReadFromPages(e, pages, *snapshot);
}

void Set(EffectSettingsPage& page, const char16_t* name, double value) {
  EffectPageValue* v = page.Find(CString(name));
  ASSERT_NE(v, nullptr) << CString(name).ToUtf8();
  v->value = value;
}

void SetText(EffectSettingsPage& page, const char16_t* name, const char16_t* text) {
  EffectPageValue* v = page.Find(CString(name));
  ASSERT_NE(v, nullptr) << CString(name).ToUtf8();
  v->text = CString(text);
}

TEST(EffectCustomPages, TheAuthorDefinesRowsAndTheCustomPageGivesTheirValues) {
  ScopedServices<> services;
  SAuthoring authoring;
  CEffectList list;
  CEffectZoom zoom(&list, false);
  EXPECT_EQ(Captions(CopyToPages(zoom)).front(), CString(u"Zoom")) << "no custom pages outside authoring";
  EXPECT_FALSE(SetEffectCustomEditing(false));
  ASSERT_TRUE(SetEffectCustomEditing(true));
  std::vector<EffectSettingsPage> pages = CopyToPages(zoom);
  ASSERT_GE(pages.size(), 3u);
  EXPECT_EQ(pages[0].caption, CString(u"Author"));
  EXPECT_EQ(pages[1].caption, CString(u"Custom"));
  ASSERT_EQ(pages[1].values.size(), 9u) << "the nine rows are exchanged";
  EXPECT_TRUE(std::none_of(pages[1].values.begin(), pages[1].values.end(),
                           [](const EffectPageValue& v) { return v.shown; }))
      << "no row in use yet";
  // A row with no type stored shows the first kind, "Edit".
  for (const char16_t* type : {u"type1", u"type9"}) {
    const EffectPageValue* shown = pages[0].Find(CString(type));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->value, 0) << CString(type).ToUtf8();
    // Chosen from the four kinds of control.
    EXPECT_EQ(shown->choices, (std::vector<CString>{CString(u"Edit"), CString(u"Check"), CString(u"Slider"),
                                                    CString(u"Color")}));
  }

  // Four rows: an edit, a check box, a slider and a colour.
  ASSERT_TRUE(EditPage(zoom, EffectVariable::kAuthorPage, [](EffectSettingsPage& p) {
    SetText(p, u"prompt1", u"Speed");
    SetText(p, u"variable1", u"speed");
    Set(p, u"type1", 0);
    SetText(p, u"variable2", u"fast");
    Set(p, u"type2", 1);
    SetText(p, u"variable3", u"steps");
    Set(p, u"type3", 2);
    SetText(p, u"variable4", u"tint");
    Set(p, u"type4", 3);
  }));
  ASSERT_EQ(zoom.CustomParameters().size(), 4u);
  EXPECT_EQ(zoom.CustomParameters()[0].name, CString(u"speed"));
  EXPECT_EQ(zoom.CustomParameters()[0].text, CString(u"Speed"));
  EXPECT_EQ(zoom.CustomParameters()[2].a, 2);
  // A kind that is none of the four changes nothing (it made a colour row).
  const int firstKind = zoom.CustomParameters()[0].a;
  EditPage(zoom, EffectVariable::kAuthorPage, [](EffectSettingsPage& p) { Set(p, u"type1", 7); });
  EXPECT_EQ(zoom.CustomParameters()[0].a, firstKind);
  // The slider's bounds show once the row is a slider.
  ASSERT_TRUE(EditPage(zoom, EffectVariable::kAuthorPage, [](EffectSettingsPage& p) {
    ASSERT_NE(p.Find(CString(u"lower1")), nullptr);
    EXPECT_FALSE(p.Find(CString(u"lower1"))->shown) << "an edit row has no range";
    EXPECT_TRUE(p.Find(CString(u"lower3"))->shown);
    Set(p, u"lower3", -10);
    Set(p, u"upper3", 10);
  }));
  EXPECT_EQ(zoom.CustomParameters()[2].b, -10);
  EXPECT_EQ(zoom.CustomParameters()[2].c, 10);

  // Values by the row's kind: a check box reads the text as a number, the
  // slider's field keeps its text, a formula too.
  zoom.CustomParameters()[1].value = CString(u" +-3");
  zoom.CustomParameters()[2].value = CString(u"speed * 2");
  zoom.CustomParameters()[3].value = CString(u"0x112233");
  pages = CopyToPages(zoom);
  EffectSettingsPage* custom = PageOf(pages, EffectVariable::kCustomPage);
  ASSERT_NE(custom, nullptr);
  ASSERT_EQ(custom->values.size(), 9u);
  EXPECT_EQ(std::count_if(custom->values.begin(), custom->values.end(), [](const EffectPageValue& v) { return v.shown; }), 4);
  EXPECT_EQ(custom->values[0].label, CString(u"Speed"));
  EXPECT_EQ(custom->values[1].value, 1) << "a plus, a minus and 3 read -3: ticked";
  EXPECT_TRUE(custom->values[2].slider);
  EXPECT_EQ(custom->values[2].sliderLow, -10);
  EXPECT_EQ(custom->values[2].sliderHigh, 10);
  EXPECT_EQ(custom->values[2].text, CString(u"speed * 2"));
  EXPECT_TRUE(custom->values[3].colour) << "a colour button";
  EXPECT_EQ(custom->values[3].value, double(0x112233)) << "hexadecimal after 0x";
  ASSERT_TRUE(EditPage(zoom, EffectVariable::kCustomPage, [](EffectSettingsPage& p) {
    SetText(p, u"value1", u"_eduration / 2");
    Set(p, u"value2", 0);
    SetText(p, u"value3", u"speed * 3");
    Set(p, u"value4", double(0x336699u));
  }));
  EXPECT_EQ(zoom.CustomParameters()[0].value, CString(u"_eduration / 2"));
  EXPECT_EQ(zoom.CustomParameters()[1].value, CString(u"0"));
  EXPECT_EQ(zoom.CustomParameters()[2].value, CString(u"speed * 3")) << "the slider row keeps its formula";
  EXPECT_EQ(zoom.CustomParameters()[3].value, CString(u"4281558681")) << "0xFF336699: opaque";
  EXPECT_FALSE(EditPage(zoom, EffectVariable::kCustomPage, [](EffectSettingsPage&) {})) << "untouched: no change";

  // A row whose name is taken away is no longer shown, and rows that hold
  // nothing at the end go.
  ASSERT_TRUE(EditPage(zoom, EffectVariable::kAuthorPage, [](EffectSettingsPage& p) {
    SetText(p, u"variable4", u"");
    Set(p, u"type4", -1);
    Set(p, u"_isonlycustompage", 1);
  }));
  EXPECT_EQ(zoom.CustomParameters().size(), 4u) << "its value is still there";
  pages = CopyToPages(zoom);
  EXPECT_FALSE(PageOf(pages, EffectVariable::kCustomPage)->Find(CString(u"value4"))->shown);
  EXPECT_TRUE(PageOf(pages, EffectVariable::kCustomPage)->Find(CString(u"value3"))->shown);

  // The record keeps the rows and the flag.
  std::unique_ptr<CEffectBase> copy = CloneEffect(zoom);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->IsOnlyCustomPages());
  EXPECT_EQ(copy->CustomParameters()[0].value, CString(u"_eduration / 2"));

  // Only the custom pages: while authoring the Author and Custom pages,
  // outside it the Custom page alone.
  EXPECT_EQ(Captions(ShownPages(zoom, true)), (std::vector<CString>{CString(u"Author"), CString(u"Custom")}));
  ASSERT_TRUE(SetEffectCustomEditing(false));
  EXPECT_EQ(Captions(ShownPages(zoom, true)), (std::vector<CString>{CString(u"Custom")}));
  // Without "AllowAuthoring" authoring cannot be turned on.
  WriteProfileInt(u"Options", u"AllowAuthoring", 0);
  EXPECT_FALSE(SetEffectCustomEditing(true));
  EXPECT_FALSE(IsEffectCustomEditingEnabled());
}

}  // namespace
}  // namespace effect_settings

namespace effect_settings {
namespace {

// The "Motion" and "Start at" pages of a Move on a shape: each row a mode
// chosen from its menu and a value; choosing writes the key's mode bits,
// a fixed choice its value too; rows left alone stay as they were, and an
// effect that carries on from the one before has no start.
// A Move on the movie's box with a new start of its own (by default a Move
// carries on from where the object is).
// The type's own page among the pages (the first page when none is).
EffectSettingsPage& typePage(std::vector<EffectSettingsPage>& pages) {
  for (EffectSettingsPage& p : pages)
    if (p.kind == EffectVariable::kTypePage) return p;
  return pages.front();
}

CEffectTransform* MoveWithItsOwnStart(CSymbolObj* box) {
  auto* move = new CEffectTransform(&box->GetEffectList());
  box->AddEffect(move);
  move->SetContinueFromPrevious(false);
  return move;
}

// An absolute position shows where the target's reference point goes: the
// key keeps the origin's place, the page adds the point's offset from the
// origin (under the target's own scale) and takes it off what is typed; a
// step and a target whose point is its origin are as they were. Another
// effect edited with the page keeps its own target's offset.
TEST(TransformPages, AbsolutePositionsShowTheReferencePoint) {
  ScopedServices<> services;
  CDorvoDoc doc;
  CSymbolObj* box = BoxInNewMovie(doc);
  auto* placed = dynamic_cast<CSimpleSymbolObj*>(box);
  ASSERT_NE(placed, nullptr);
  CEffectTransform* move = MoveWithItsOwnStart(box);
  move->EndKey().positionMode = ModeSetX | ModeAddY;
  move->EndKey().x = 40;
  move->EndKey().y = 5;
  auto shown = [&](const char16_t* row, size_t page = 0) { return CopyToPages(*move)[page].Find(CString(row))->value; };
  // The point where the origin is: nothing added.
  box->PlaceReferencePointLocal(CDoublePoint());
  EXPECT_EQ(shown(u"_x"), 40);
  // 100 twips right of and 60 above the origin, at twice the size: 10
  // pixels right, 6 up.
  box->PlaceReferencePointLocal(CDoublePoint(100, -60));
  CMatrix3 placement = placed->GetPlaceInfo().startMatrix;
  placement.SetScale(2, 2);
  placed->GetPlaceInfo().startMatrix = placement;
  EXPECT_DOUBLE_EQ(shown(u"_x"), 50);
  EXPECT_DOUBLE_EQ(shown(u"_y"), 5) << "a step is no place";
  // Typed: the reference point goes to 75, the origin to 65.
  std::unique_ptr<CEffectBase> snapshot = CloneEffect(*move);
  std::vector<EffectSettingsPage> pages = CopyToPages(*move);
  pages[0].Find(CString(u"_x"))->value = 75;
  ASSERT_TRUE(ReadFromPages(*move, pages, *snapshot));
  EXPECT_DOUBLE_EQ(move->EndKey().x, 65);
  EXPECT_DOUBLE_EQ(shown(u"_x"), 75);
  // Untouched, nothing is written (the offset is no change).
  snapshot = CloneEffect(*move);
  pages = CopyToPages(*move);
  EXPECT_FALSE(PagesWouldChange(*move, pages, *snapshot));
  // "Jump to Y" on the start page: the number shown stays, the key keeps
  // the origin's place.
  snapshot = CloneEffect(*move);
  pages = CopyToPages(*move);
  pages[1].Find(CString(u"_y mode"))->value = 1;
  pages[1].Find(CString(u"_y"))->value = 20;
  ASSERT_TRUE(ReadFromPages(*move, pages, *snapshot));
  EXPECT_EQ(move->StartKey().positionMode & ModeSetY, unsigned(ModeSetY));
  EXPECT_DOUBLE_EQ(move->StartKey().y, 26);
  EXPECT_DOUBLE_EQ(shown(u"_y", 1), 20);
  // A second box's move, edited with the first's page: the place typed is
  // its reference point's too, by its own offset (none here).
  CSymbolObj* other = CreateRectangleShapeObject(box->GetParent(), CDoubleRect(0, 0, 10, 10), CColor(0, 0, 0), CString(u"c"));
  box->GetParent()->AddChildTail(other);
  other->PlaceReferencePointLocal(CDoublePoint());
  CEffectTransform* second = MoveWithItsOwnStart(other);
  second->EndKey().positionMode = ModeSetX;
  second->EndKey().x = 65;
  snapshot = CloneEffect(*move);
  pages = CopyToPages(*move);
  pages[0].Find(CString(u"_x"))->value = 90;
  ASSERT_TRUE(ReadFromPages(*second, pages, *snapshot));
  ASSERT_TRUE(ReadFromPages(*move, pages, *snapshot));
  EXPECT_DOUBLE_EQ(second->EndKey().x, 90);
  EXPECT_DOUBLE_EQ(move->EndKey().x, 80);
  // An untouched X is not written into the second effect, although its
  // offset differs from the page's.
  second->EndKey().x = 12;
  snapshot = CloneEffect(*move);
  pages = CopyToPages(*move);
  pages[0].Find(CString(u"_alpha mode"))->value = 1;
  ASSERT_TRUE(ReadFromPages(*second, pages, *snapshot));
  EXPECT_DOUBLE_EQ(second->EndKey().x, 12);
}

TEST(TransformPages, ModesAndValuesOfTheEndAndStartKeys) {
  ScopedServices<> services;
  CDorvoDoc doc;
  CSymbolObj* box = BoxInNewMovie(doc);
  CEffectTransform* move = MoveWithItsOwnStart(box);
  move->EndKey().scaleMode = ModeSetX | ModeSetY;
  move->EndKey().xScale = move->EndKey().yScale = 50;

  std::vector<EffectSettingsPage> pages = CopyToPages(*move);
  ASSERT_EQ(Captions(pages), (std::vector<CString>{CString(u"Motion"), CString(u"Start at"), CString(u"Easing")}));
  EffectSettingsPage& motion = pages[0];
  const EffectPageValue* xMode = motion.Find(CString(u"_x mode"));
  ASSERT_NE(xMode, nullptr);
  EXPECT_EQ(xMode->choices, (std::vector<CString>{CString(u"Unchanged"), CString(u"Move to X"), CString(u"Move Right by"),
                                                  CString(u"Move Left by")}));
  EXPECT_EQ(xMode->value, 0) << "unchanged";
  EXPECT_EQ(motion.Find(CString(u"_xscale mode"))->value, 2) << "\"Scale to\" for a set scale";
  EXPECT_EQ(motion.Find(CString(u"_xscale"))->value, 50);
  EXPECT_EQ(pages[1].Find(CString(u"_y mode"))->choices[1], CString(u"Jump to Y"));

  std::unique_ptr<CEffectBase> snapshot = CloneEffect(*move);
  ASSERT_NE(snapshot, nullptr);
  motion.Find(CString(u"_x mode"))->value = 2;  // Move Right by
  motion.Find(CString(u"_x"))->value = 30.01;   // kept on whole twips
  motion.Find(CString(u"_alpha mode"))->value = 1;  // To Transparent
  pages[1].Find(CString(u"Angle X=Y"))->value = 0;  // the Y angle on its own
  pages[1].Find(CString(u"Y angle mode"))->value = 1;  // Zero angle
  EXPECT_TRUE(PagesWouldChange(*move, pages, *snapshot));
  EXPECT_TRUE(ReadFromPages(*move, pages, *snapshot));
  const EffectKey& end = move->EndKey();
  EXPECT_EQ(end.positionMode, unsigned(ModeAddX));
  EXPECT_DOUBLE_EQ(end.x, 30.0);
  EXPECT_EQ(end.alphaMode, unsigned(ModeSetX));
  EXPECT_EQ(end.alpha, 0);
  EXPECT_EQ(end.scaleMode, unsigned(ModeSetX | ModeSetY)) << "left alone";
  EXPECT_EQ(end.xScale, 50);
  EXPECT_EQ(move->StartKey().angleMode, unsigned(ModeSetY));
  EXPECT_EQ(move->StartKey().yAngle, 90) << "an unturned object's Y angle";
  EXPECT_EQ(CopyToPages(*move)[1].Find(CString(u"Y angle"))->value, 0) << "shown as the turn from there";
  // The scale's X=Y link: checked while both axes agree; then the Y row
  // follows the X row.
  {
    std::vector<EffectSettingsPage> linked = CopyToPages(*move);
    EXPECT_EQ(linked[0].Find(CString(u"Scale X=Y"))->value, 1);
    std::unique_ptr<CEffectBase> was = CloneEffect(*move);
    linked[0].Find(CString(u"_xscale mode"))->value = 3;  // Increase by
    linked[0].Find(CString(u"_xscale"))->value = 20;
    EXPECT_TRUE(ReadFromPages(*move, linked, *was));
    EXPECT_EQ(move->EndKey().scaleMode, unsigned(ModeAddX | ModeAddY));
    EXPECT_EQ(move->EndKey().yScale, 20);
    // Unlinked, the Y row keeps its own.
    linked = CopyToPages(*move);
    was = CloneEffect(*move);
    linked[0].Find(CString(u"Scale X=Y"))->value = 0;
    linked[0].Find(CString(u"_xscale"))->value = 30;
    EXPECT_TRUE(ReadFromPages(*move, linked, *was));
    EXPECT_EQ(move->EndKey().xScale, 30);
    EXPECT_EQ(move->EndKey().yScale, 20);
    EXPECT_EQ(CopyToPages(*move)[0].Find(CString(u"Scale X=Y"))->value, 0) << "the axes differ now";
    move->EndKey().scaleMode = ModeSetX | ModeSetY;
    move->EndKey().xScale = move->EndKey().yScale = 50;
  }
  // Read again, nothing more changes.
  std::unique_ptr<CEffectBase> after = CloneEffect(*move);
  EXPECT_FALSE(ReadFromPages(*move, CopyToPages(*move), *after));

  // A second Move edited with the same pages takes only what was touched.
  auto* other = new CEffectTransform(&box->GetEffectList());
  box->AddEffect(other);
  other->EndKey().positionMode = ModeSetX;
  other->EndKey().x = 5;
  EXPECT_TRUE(ReadFromPages(*other, pages, *snapshot));
  EXPECT_EQ(other->EndKey().positionMode, unsigned(ModeAddX));
  EXPECT_EQ(other->EndKey().scaleMode, 0u) << "its scale was not touched";

  // Carrying on from the effect before: no start; a bad index is ignored.
  other->SetContinueFromPrevious(true);
  std::vector<EffectSettingsPage> carried = CopyToPages(*other);
  EXPECT_EQ(Captions(carried), (std::vector<CString>{CString(u"Motion"), CString(u"Easing")}));
  std::unique_ptr<CEffectBase> before = CloneEffect(*other);
  carried[0].Find(CString(u"_y mode"))->value = 99;
  carried[0].Find(CString(u"_y"))->value = std::nan("");
  EXPECT_FALSE(ReadFromPages(*other, carried, *before));

  // A Place only starts: its Start at page holds its end settings.
  auto* place = new CEffectShow(&box->GetEffectList());
  box->AddEffect(place);
  ASSERT_TRUE(place->IsInstantaneous());
  place->EndKey().positionMode = ModeAddX;
  std::vector<EffectSettingsPage> instant = CopyToPages(*place);
  ASSERT_FALSE(instant.empty());
  EXPECT_EQ(instant[0].caption, CString(u"Start at"));
  EXPECT_EQ(instant[0].Find(CString(u"_x mode"))->value, 2) << "Jump Right by, from the end key";
  std::unique_ptr<CEffectBase> still = CloneEffect(*place);
  instant[0].Find(CString(u"_x"))->value = 12;
  EXPECT_TRUE(ReadFromPages(*place, instant, *still));
  EXPECT_EQ(place->EndKey().x, 12);
}

// The colour, blend, angle link and path rows of the transform pages: what
// they show, what they take input in, and what a change writes.
TEST(TransformPages, ColourBlendAngleLinkAndPathRows) {
  ScopedServices<> services;
  CDorvoDoc doc;
  CSymbolObj* box = BoxInNewMovie(doc);
  CEffectTransform* move = MoveWithItsOwnStart(box);
  auto page = [&](EffectVariable::Page kind) {
    for (EffectSettingsPage& p : CopyToPages(*move))
      if (p.kind == kind) return p;
    ADD_FAILURE() << "no page";
    return EffectSettingsPage();
  };
  // Reads `edit`ed pages back against the effect as it is now.
  auto apply = [&](EffectVariable::Page kind, const std::function<void(EffectSettingsPage&)>& edit) {
    std::vector<EffectSettingsPage> pages = CopyToPages(*move);
    std::unique_ptr<CEffectBase> was = CloneEffect(*move);
    for (EffectSettingsPage& p : pages)
      if (p.kind == kind) edit(p);
    return ReadFromPages(*move, pages, *was);
  };
  auto set = [](EffectSettingsPage& p, const char16_t* name, double v) {
    ASSERT_NE(p.Find(CString(name)), nullptr) << CString(name).ToUtf8();
    p.Find(CString(name))->value = v;
  };

  EffectSettingsPage motion = page(EffectVariable::kMotionPage);
  const EffectPageValue* colourMode = motion.Find(CString(u"Color mode"));
  ASSERT_NE(colourMode, nullptr);
  EXPECT_EQ(colourMode->choices, (std::vector<CString>{CString(u"Unchanged"), CString(u"Fade to Black"),
                                                       CString(u"Fade to White"), CString(u"Fade to")}));
  EXPECT_FALSE(motion.Find(CString(u"Color"))->shown) << "no tint while the colour is unchanged";
  EXPECT_FALSE(motion.Find(CString(u"Red %"))->shown);
  EXPECT_FALSE(motion.Find(CString(u"Advanced"))->enabled) << "nothing absolute yet";
  EXPECT_FALSE(motion.Find(CString(u"_alpha"))->shown) << "alpha unchanged";
  EXPECT_TRUE(motion.Find(CString(u"Blend"))->enabled);
  EXPECT_EQ(motion.Find(CString(u"Blend"))->choices.size(), 15u);
  EXPECT_EQ(motion.Find(CString(u"Path type"))->value, 0) << "a path of its own making is drawn as a cubic";
  EXPECT_FALSE(motion.Find(CString(u"Path"))->enabled) << "no effect after it to join";
  EXPECT_FALSE(motion.Find(CString(u"Override angle"))->enabled) << "only with Orient to path";
  EXPECT_EQ(motion.Find(CString(u"Angle X=Y"))->value, 1);
  EXPECT_FALSE(motion.Find(CString(u"Y angle mode"))->enabled) << "follows the X angle";

  // A tint: "Fade to" half-way to red.
  EXPECT_TRUE(apply(EffectVariable::kMotionPage, [&](EffectSettingsPage& p) {
    set(p, u"Color mode", 3);
    set(p, u"Color", 0x0000FF);
    set(p, u"Tint amount", 50);
  }));
  EffectKey& end = move->EndKey();
  EXPECT_EQ(end.colorMode, unsigned(ModeSetX));
  EXPECT_EQ(end.redPercent, 50);
  EXPECT_EQ(end.bluePercent, 50);
  EXPECT_EQ(end.redOffset, 128);
  EXPECT_EQ(end.greenOffset, 0);
  motion = page(EffectVariable::kMotionPage);
  EXPECT_EQ(motion.Find(CString(u"Color"))->value, 0x0000FF) << "derived back from the offsets";
  EXPECT_EQ(motion.Find(CString(u"Tint amount"))->value, 50);
  EXPECT_TRUE(motion.Find(CString(u"Color"))->shown);
  EXPECT_TRUE(motion.Find(CString(u"Advanced"))->enabled);

  // "Advanced": the channels one by one, the steps in the menu.
  EXPECT_TRUE(apply(EffectVariable::kMotionPage, [&](EffectSettingsPage& p) { set(p, u"Advanced", 1); }));
  EXPECT_EQ(end.separateChannels, 1);
  EXPECT_EQ(end.redOffset, 128) << "the terms stay";
  motion = page(EffectVariable::kMotionPage);
  EXPECT_EQ(motion.Find(CString(u"Color mode"))->choices.size(), 6u);
  EXPECT_FALSE(motion.Find(CString(u"Color"))->shown);
  EXPECT_TRUE(motion.Find(CString(u"Green +"))->shown);
  EXPECT_TRUE(apply(EffectVariable::kMotionPage, [&](EffectSettingsPage& p) {
    set(p, u"Green +", 400);  // beyond the channel: 255
    set(p, u"Blue %", 80);
  }));
  EXPECT_EQ(end.greenOffset, 255);
  EXPECT_EQ(end.bluePercent, 80);
  EXPECT_EQ(end.redPercent, 50) << "untouched";
  EXPECT_TRUE(page(EffectVariable::kMotionPage).Find(CString(u"Advanced"))->value) << "the multipliers differ";

  // White: no multiplier, full offsets.
  EXPECT_TRUE(apply(EffectVariable::kMotionPage, [&](EffectSettingsPage& p) { set(p, u"Color mode", 2); }));
  EXPECT_EQ(end.redPercent, 0);
  EXPECT_EQ(end.bluePercent, 0);
  EXPECT_EQ(end.redOffset, 255);
  EXPECT_EQ(end.blueOffset, 255);

  // The angles linked: one turn of both axes; the Y axis is stored from 90.
  EXPECT_TRUE(apply(EffectVariable::kMotionPage, [&](EffectSettingsPage& p) {
    set(p, u"X angle mode", 2);  // Rotate to
    set(p, u"X angle", 30);
  }));
  EXPECT_EQ(end.angleMode, unsigned(ModeSetX | ModeSetY));
  EXPECT_EQ(end.xAngle, 30);
  EXPECT_EQ(end.yAngle, 120);
  motion = page(EffectVariable::kMotionPage);
  EXPECT_EQ(motion.Find(CString(u"Y angle"))->value, 30);
  EXPECT_EQ(motion.Find(CString(u"Angle X=Y"))->value, 1);

  // Blend, the path's curve and orientation.
  EXPECT_TRUE(apply(EffectVariable::kMotionPage, [&](EffectSettingsPage& p) {
    set(p, u"Blend", 3);      // Multiply
    set(p, u"Path type", 2);  // Linear
    set(p, u"Orient to path", 1);
  }));
  EXPECT_EQ(end.blendMode, 3);
  EXPECT_EQ(move->GetMotionPathType(), 0);
  EXPECT_TRUE(move->IsOrientToPath());
  EXPECT_TRUE(page(EffectVariable::kMotionPage).Find(CString(u"Override angle"))->enabled);

  // Out of range or not a number: nothing.
  EXPECT_FALSE(apply(EffectVariable::kMotionPage, [&](EffectSettingsPage& p) {
    set(p, u"Blend", 15);
    set(p, u"Path type", -1);
    set(p, u"Color mode", std::nan(""));
    set(p, u"Tint amount", std::nan(""));
  }));

  // The start: no path; its colour menu; its own key.
  EffectSettingsPage start = page(EffectVariable::kStartPage);
  EXPECT_FALSE(start.Find(CString(u"Path"))->enabled);
  EXPECT_FALSE(start.Find(CString(u"Path type"))->enabled);
  EXPECT_FALSE(start.Find(CString(u"Orient to path"))->enabled);
  EXPECT_EQ(start.Find(CString(u"Orient to path"))->value, 0);
  EXPECT_EQ(start.Find(CString(u"Color mode"))->choices[1], CString(u"Black"));
  EXPECT_TRUE(apply(EffectVariable::kStartPage, [&](EffectSettingsPage& p) { set(p, u"Color mode", 1); }));
  EXPECT_EQ(move->StartKey().colorMode, unsigned(ModeSetX));
  EXPECT_EQ(move->StartKey().redOffset, 0);
  EXPECT_EQ(end.redOffset, 255) << "the end as it was";

  // The effect's lock mask takes rows away.
  move->SetPageLockMask(1 << 7);
  EXPECT_FALSE(page(EffectVariable::kMotionPage).Find(CString(u"Color mode"))->enabled);
  move->SetPageLockMask(0);

  // A second effect edited with pages where only the blend changed keeps
  // its own colour.
  auto* other = new CEffectTransform(&box->GetEffectList());
  box->AddEffect(other);
  other->EndKey().colorMode = ModeSetX;
  other->EndKey().redPercent = other->EndKey().greenPercent = other->EndKey().bluePercent = 20;
  other->EndKey().greenOffset = 99;
  std::vector<EffectSettingsPage> pages = CopyToPages(*move);
  std::unique_ptr<CEffectBase> was = CloneEffect(*move);
  pages[0].Find(CString(u"Blend"))->value = 5;
  EXPECT_TRUE(ReadFromPages(*other, pages, *was));
  EXPECT_EQ(other->EndKey().blendMode, 5);
  EXPECT_EQ(other->EndKey().greenOffset, 99);
  EXPECT_EQ(other->EndKey().redPercent, 20);

  // Below SWF 8 the blend modes do nothing: the row takes no input.
  doc.GetDocObj()->SetSwfVersion(7);
  EXPECT_FALSE(page(EffectVariable::kMotionPage).Find(CString(u"Blend"))->enabled);
}

// An effect's setting by its script name, as a page or a formula sees it.
void SetVariable(CEffectBase& e, const char16_t* name, double value) {
  EffectVariables vars;
  e.GetScriptVariables(vars);
  for (const EffectVariable& var : vars)
    if (var.name == CString(name)) var.Set(value);
}

double VariableOf(CEffectBase& e, const char16_t* name) {
  EffectVariables vars;
  e.GetScriptVariables(vars);
  for (const EffectVariable& var : vars)
    if (var.name == CString(name)) return var.Get();
  ADD_FAILURE() << CString(name).ToUtf8();
  return std::nan("");
}

// The cascade and camera rows take input only while the settings they
// hang on say so; in authoring mode every row stays free.
TEST(EffectSettingsPages, CascadeAndCameraRowsFollowWhatTheyHangOn) {
  ScopedServices<> services;
  CEffectList list;
  CEffect3dSpin spin(&list);
  auto set = [&](const char16_t* name, double v) { SetVariable(spin, name, v); };
  auto enabled = [&](EffectVariable::Page kind, const char16_t* name) {
    std::vector<EffectSettingsPage> pages = CopyToPages(spin);
    const EffectSettingsPage* page = PageOf(pages, kind);
    const EffectPageValue* v = page ? page->Find(CString(name)) : nullptr;
    EXPECT_NE(v, nullptr) << CString(name).ToUtf8();
    return v && v->enabled;
  };
  const auto cascade = EffectVariable::kCascadePage;
  const auto camera = EffectVariable::kCameraPage;
  set(u"_iswholeobject", 0);
  set(u"_iscascading", 1);
  EXPECT_TRUE(enabled(cascade, u"_cdirection"));
  EXPECT_TRUE(enabled(cascade, u"_ctimingpercent"));
  set(u"_iswholeobject", 1);
  EXPECT_FALSE(enabled(cascade, u"_iscascading")) << "the object whole";
  EXPECT_FALSE(enabled(cascade, u"_cdirection"));
  EXPECT_TRUE(enabled(cascade, u"_iswholeobject"));
  set(u"_iswholeobject", 0);
  set(u"_iscascading", 0);
  EXPECT_TRUE(enabled(cascade, u"_iscascading"));
  EXPECT_FALSE(enabled(cascade, u"_catstart")) << "no cascade";
  set(u"_iscascading", 1);
  set(u"_catend", 3);  // repeating
  set(u"_ctimingmode", 2);  // the duration given
  EXPECT_FALSE(enabled(cascade, u"_ctimingpercent"));
  set(u"_ctimingmode", 0);  // the delay given
  EXPECT_TRUE(enabled(cascade, u"_ctimingpercent"));

  set(u"_cameraisperspective", 0);
  set(u"_camerahaszoommiddle", 1);
  EXPECT_FALSE(enabled(camera, u"_camerazoomstart")) << "no zoom without perspective";
  EXPECT_FALSE(enabled(camera, u"_camerazoommiddle"));
  set(u"_cameraisperspective", 1);
  EXPECT_TRUE(enabled(camera, u"_camerazoomstart"));
  EXPECT_TRUE(enabled(camera, u"_camerazoommiddle"));
  set(u"_camerahasrotatemiddle", 0);
  EXPECT_FALSE(enabled(camera, u"_camerarotatemiddle"));
  EXPECT_TRUE(enabled(camera, u"_camerarotatestart"));
  set(u"_camerapositionmiddlecode", 4);  // X only
  EXPECT_TRUE(enabled(camera, u"_cameraxposmiddle"));
  EXPECT_FALSE(enabled(camera, u"_camerayposmiddle"));
  EXPECT_FALSE(enabled(camera, u"_camerazposmiddle"));
  set(u"_cameratargetmiddlecode", 99);  // none
  EXPECT_FALSE(enabled(camera, u"_cameraxtarmiddle"));

  // "Fwd+Bwd" runs with the cascade, but a wave never offers it.
  EXPECT_TRUE(enabled(cascade, u"_isloop"));
  CEffectWave wave(&list);
  SetVariable(wave, u"_iswholeobject", 0);
  SetVariable(wave, u"_iscascading", 1);
  std::vector<EffectSettingsPage> wavePages = CopyToPages(wave);
  const EffectSettingsPage* waveCascade = PageOf(wavePages, cascade);
  ASSERT_NE(waveCascade, nullptr);
  EXPECT_TRUE(waveCascade->Find(CString(u"_cdirection"))->enabled);
  EXPECT_FALSE(waveCascade->Find(CString(u"_isloop"))->enabled);

  SAuthoring authoring;
  ASSERT_TRUE(SetEffectCustomEditing(true));
  EXPECT_TRUE(enabled(camera, u"_cameraxtarmiddle")) << "any row may take a formula";
  // A row a formula gives takes no input of its own while authoring.
  spin.Expressions()[CString(u"_camerazoomend")] = CString(u"_camerazoomstart * 2");
  EXPECT_FALSE(enabled(camera, u"_camerazoomend"));
  EXPECT_TRUE(enabled(camera, u"_camerazoomstart"));
  EXPECT_TRUE(SetEffectCustomEditing(false));
  EXPECT_TRUE(enabled(camera, u"_camerazoomend")) << "outside authoring the rules alone";
}

// The cascade and camera rows show their names, and those that choose one
// of a few ways show them as a list; a choice reads back as its index.
TEST(EffectSettingsPages, CascadeAndCameraRowsAreNamedAndChooseFromLists) {
  ScopedServices<> services;
  CEffectList list;
  CEffect3dSpin spin(&list);
  SetVariable(spin, u"_iswholeobject", 0);
  SetVariable(spin, u"_iscascading", 1);
  SetVariable(spin, u"_ctimingmode", 1);
  auto row = [&](EffectVariable::Page kind, const char16_t* name) {
    std::vector<EffectSettingsPage> pages = CopyToPages(spin);
    const EffectSettingsPage* page = PageOf(pages, kind);
    const EffectPageValue* v = page ? page->Find(CString(name)) : nullptr;
    EXPECT_NE(v, nullptr) << CString(name).ToUtf8();
    return v ? *v : EffectPageValue();
  };
  const auto cascade = EffectVariable::kCascadePage;
  const auto camera = EffectVariable::kCameraPage;
  const struct {
    EffectVariable::Page page;
    const char16_t* name;
    const char16_t* label;
    size_t items;
    const char16_t* last;  // the last item
  } rows[] = {
      {cascade, u"_iswholeobject", u"Whole object", 0, nullptr},
      {cascade, u"_isloop", u"Fwd+Bwd", 0, nullptr},
      {cascade, u"_cdirection", u"Direction:", 4, u"<---->"},
      {cascade, u"_catstart", u"At start:", 4, u"Repeating"},
      {cascade, u"_catend", u"At end:", 4, u"Repeating"},
      {cascade, u"_cinclude", u"Include and order:", 4, u"By Y position"},
      {cascade, u"_ctimingmode", u"Timing:", 3, u"Duration"},
      {cascade, u"_ctimingpercent", u"Overlap (%)", 0, nullptr},
      {camera, u"_cameraisperspective", u"Perspective projection", 0, nullptr},
      {camera, u"_camerarotatestart", u"Rotation: start (\u00B0)", 0, nullptr},
      {camera, u"_camerazoommiddle", u"Zoom: middle (%)", 0, nullptr},
      {camera, u"_camerahaszoommiddle", u"Zoom: middle set", 0, nullptr},
      {camera, u"_camerazposmiddle", u"Camera position Z: middle", 0, nullptr},
      {camera, u"_cameraytarend", u"Target focus Y: end", 0, nullptr},
      {camera, u"_cameratargetmiddlecode", u"Target focus: middle on", 8, u"None"},
  };
  for (const auto& r : rows) {
    const EffectPageValue v = row(r.page, r.name);
    EXPECT_EQ(v.label, CString(r.label)) << CString(r.name).ToUtf8();
    ASSERT_EQ(v.choices.size(), r.items) << CString(r.name).ToUtf8();
    if (r.items) { EXPECT_EQ(v.choices.back(), CString(r.last)); }
  }
  EXPECT_TRUE(row(cascade, u"_cisinterleaved").flag) << "a check box";
  EXPECT_TRUE(row(camera, u"_cameraisperspective").flag);
  EXPECT_EQ(row(cascade, u"_catend").choices.front(), CString(u"Remove"));
  EXPECT_EQ(row(cascade, u"_catstart").choices.front(), CString(u"Add"));
  // The percentage is named by the timing it gives.
  SetVariable(spin, u"_ctimingmode", 0);
  EXPECT_EQ(row(cascade, u"_ctimingpercent").label, CString(u"Delay (%)"));
  // A repeating end leaves no "Duration" to choose.
  EXPECT_EQ(row(cascade, u"_ctimingmode").choiceEnabled, (std::vector<bool>{true, true, true}));
  SetVariable(spin, u"_catend", 3);
  EXPECT_EQ(row(cascade, u"_ctimingmode").choiceEnabled, (std::vector<bool>{true, true, false}));
  // A choice from a list reads back as its index.
  std::unique_ptr<CEffectBase> snapshot = CloneEffect(spin);
  std::vector<EffectSettingsPage> pages = CopyToPages(spin);
  for (EffectSettingsPage& p : pages)
    if (p.kind == cascade) p.Find(CString(u"_cinclude"))->value = 2;
  ASSERT_TRUE(ReadFromPages(spin, pages, *snapshot));
  EXPECT_EQ(spin.GetInclude(), CTextEffectWithCascadeObj::kByX);
}

// Every row of every type's own page shows a name rather than its script
// name; the settings that choose one of a few ways show their lists, and a
// list whose items hang on another row follows it.
TEST(EffectSettingsPages, EveryTypesRowsAreNamed) {
  ScopedServices<> services;
  CEffectList list;
  for (const EffectTypeEntry& t : GetEffectTypeTable()) {
    std::unique_ptr<CEffectBase> e(dynamic_cast<CEffectBase*>(t.make(&list)));
    ASSERT_NE(e, nullptr);
    for (const EffectSettingsPage& p : CopyToPages(*e)) {
      if (p.kind != EffectVariable::kTypePage) continue;
      for (const EffectPageValue& v : p.values)
        EXPECT_FALSE(v.label.IsEmpty()) << p.caption.ToUtf8() << " " << v.name.ToUtf8();
    }
  }
  auto typeRow = [&](CEffectBase& e, const char16_t* name) {
    for (const EffectSettingsPage& p : CopyToPages(e))
      if (p.kind == EffectVariable::kTypePage)
        if (const EffectPageValue* v = p.Find(CString(name))) return *v;
    ADD_FAILURE() << CString(name).ToUtf8();
    return EffectPageValue();
  };
  CEffect3dSpin spin(&list);
  const struct {
    const char16_t* name;
    const char16_t* label;
    size_t items;
    bool box;
  } spinRows[] = {
      {u"_xanglestart", u"X spin: start (\u00B0)", 0, false},
      {u"_hasyanglemid", u"Y spin: middle set", 0, true},
      {u"_scaleend", u"Scale: end (%)", 0, false},
      {u"_colormulmid", u"Color tint: middle (%)", 0, false},
      {u"_rotate", u"Rot order:", 6, false},
      {u"_playdirection", u"Spin direction:", 2, false},
      {u"_commonaxis", u"Common axis", 0, true},
  };
  for (const auto& r : spinRows) {
    const EffectPageValue v = typeRow(spin, r.name);
    EXPECT_EQ(v.label, CString(r.label)) << CString(r.name).ToUtf8();
    EXPECT_EQ(v.choices.size(), r.items) << CString(r.name).ToUtf8();
    EXPECT_EQ(v.flag, r.box) << CString(r.name).ToUtf8();
  }
  // The blur's directions are those of its mode; its easing amount takes
  // input only while it eases.
  auto make = [&](UINT typeNameId) {
    std::unique_ptr<CEffectBase> e;
    for (const EffectTypeEntry& t : GetEffectTypeTable())
      if (t.typeNameId == typeNameId) e.reset(dynamic_cast<CEffectBase*>(t.make(&list)));
    return e;
  };
  std::unique_ptr<CEffectBase> blur = make(8115);
  ASSERT_NE(blur, nullptr);
  for (const auto& [mode, count, first] :
       {std::tuple{0, size_t(3), u"Horizontal"}, std::tuple{1, size_t(4), u"Horizontal"}, std::tuple{2, size_t(8), u"Left"}}) {
    SetVariable(*blur, u"_blurmode", mode);
    const EffectPageValue direction = typeRow(*blur, u"_blurdirection");
    ASSERT_EQ(direction.choices.size(), count) << mode;
    EXPECT_EQ(direction.choices.front(), CString(first));
  }
  // Bottom Right of Slide is no direction of Zoom: the page shows the first.
  SetVariable(*blur, u"_blurmode", 2);
  SetVariable(*blur, u"_blurdirection", 7);
  EXPECT_EQ(typeRow(*blur, u"_blurdirection").value, 7);
  SetVariable(*blur, u"_blurmode", 0);
  EXPECT_EQ(typeRow(*blur, u"_blurdirection").value, 0);
  SetVariable(*blur, u"_blureaseatstart", 0);
  SetVariable(*blur, u"_blureaseatend", 0);
  EXPECT_FALSE(typeRow(*blur, u"_bluracceleration").enabled);
  SetVariable(*blur, u"_blureaseatend", 1);
  EXPECT_TRUE(typeRow(*blur, u"_bluracceleration").enabled);
  // A snake row's waveform and flow are lists.
  std::unique_ptr<CEffectBase> snake = make(8125);
  ASSERT_NE(snake, nullptr);
  EXPECT_EQ(typeRow(*snake, u"_colorwave").choices.size(), 10u);
  EXPECT_EQ(typeRow(*snake, u"_xoffsetwhich").label, CString(u"X position: flow"));
  EXPECT_TRUE(typeRow(*snake, u"_yangledecayperiod").flag);
  EXPECT_TRUE(typeRow(*snake, u"_coloraddstart").colour) << "shown as its colour";
  // A vortex's midpoint list reaches "None", the value the effect keeps
  // for no midpoint.
  std::unique_ptr<CEffectBase> vortex = make(8116);
  ASSERT_NE(vortex, nullptr);
  const EffectPageValue midpoint = typeRow(*vortex, u"_midpoint");
  ASSERT_EQ(midpoint.choices.size(), 22u);
  EXPECT_EQ(midpoint.choices[21], CString(u"None"));
  EXPECT_EQ(typeRow(*vortex, u"_gravitation").choices.size(), 12u);
  // The midpoint's fields show the axes its choice takes.
  const struct {
    int midpoint;
    bool x, y, z;
  } midpoints[] = {{0, 1, 1, 1}, {11, 1, 1, 1}, {12, 1, 1, 0}, {13, 1, 0, 0}, {14, 0, 1, 0}, {16, 1, 0, 1},
                   {17, 0, 1, 1}, {20, 0, 0, 1}, {21, 0, 0, 0}, {99, 0, 0, 0}};
  for (const auto& c : midpoints) {
    SetVariable(*vortex, u"_midpoint", c.midpoint);
    EXPECT_EQ(typeRow(*vortex, u"_xmidpoint").shown, c.x) << c.midpoint;
    EXPECT_EQ(typeRow(*vortex, u"_ymidpoint").shown, c.y) << c.midpoint;
    EXPECT_EQ(typeRow(*vortex, u"_zmidpoint").shown, c.z) << c.midpoint;
  }
  EXPECT_TRUE(typeRow(*vortex, u"_zgravitation").shown) << "the gravitation fields always show";
  // A 3D wave's column takes input while it is varied; the colour and
  // alpha amplitudes never.
  std::unique_ptr<CEffectBase> columns = make(8113);
  ASSERT_NE(columns, nullptr);
  SetVariable(*columns, u"_hasx", 1);
  SetVariable(*columns, u"_hasz", 0);
  SetVariable(*columns, u"_hascolor", 1);
  EXPECT_TRUE(typeRow(*columns, u"_amplitudex").enabled);
  EXPECT_TRUE(typeRow(*columns, u"_phasex").enabled);
  EXPECT_FALSE(typeRow(*columns, u"_frequencytimez").enabled);
  EXPECT_FALSE(typeRow(*columns, u"_amplitudez").enabled);
  EXPECT_TRUE(typeRow(*columns, u"_frequencyhorzcolor").enabled);
  EXPECT_FALSE(typeRow(*columns, u"_amplitudecolor").enabled);
  EXPECT_FALSE(typeRow(*columns, u"_amplitudealpha").enabled);
  // The typewriter's flash counts show while the cursor flashes; its
  // character while it shows when typing, or flashes some times.
  std::unique_ptr<CEffectBase> typewriter = make(8128);
  ASSERT_NE(typewriter, nullptr);
  const struct {
    double interval, atStart, atEnd, whileTyping;
    bool counts, character;
  } typing[] = {{0, 2, 2, 0, false, false}, {0, 0, 0, 1, false, true}, {3, 0, 0, 0, true, false},
                {3, 0, 1, 0, true, true},   {1e-12, 5, 5, 0, false, false}};
  for (const auto& c : typing) {
    SetVariable(*typewriter, u"_flashinterval", c.interval);
    SetVariable(*typewriter, u"_linestartflashes", c.atStart);
    SetVariable(*typewriter, u"_lineendflashes", c.atEnd);
    SetVariable(*typewriter, u"_showcursorwhiletyping", c.whileTyping);
    EXPECT_EQ(typeRow(*typewriter, u"_linestartflashes").shown, c.counts) << c.interval;
    EXPECT_EQ(typeRow(*typewriter, u"_lineendflashes").shown, c.counts) << c.interval;
    EXPECT_EQ(typeRow(*typewriter, u"_cursorcharacter").shown, c.character) << c.interval << " " << c.atEnd;
  }
  // Rows tell what they do in their tooltips, each axis by its letter.
  std::unique_ptr<CEffectBase> explode = make(8117);
  std::unique_ptr<CEffectBase> wave3d = make(8113);
  ASSERT_NE(explode, nullptr);
  ASSERT_NE(wave3d, nullptr);
  const struct {
    CEffectBase* effect;
    const char16_t* row;
    const char16_t* tooltip;
  } tips[] = {
      {explode.get(), u"_velocity", u"Strength of the explosion.  A higher value explodes elements further and faster"},
      {explode.get(), u"_zcenter", u"Z offset of explosion from center of object"},
      {explode.get(), u"GravityDirection", u"Direction of gravity.  Select 'other' to enter a particular angle"},
      {vortex.get(), u"_yrotate", u"Y angle to rotate around the spin axis"},
      {wave3d.get(), u"_amplitudez", u"Specify the amplitude of the wave in the Z axis"},
      {wave3d.get(), u"_phasealpha", u"Starting point of the wave in degrees"},
      {snake.get(), u"_yscaledecay", u"Halflife of the decrease in y scale as a percentage of effect duration"},
      {snake.get(), u"_colorperiod", u"Number of frames in a cycle for color"},
      {blur.get(), u"_bluracceleration", u"The rate of easing for blur"},
  };
  for (const auto& t : tips) EXPECT_EQ(typeRow(*t.effect, t.row).tooltip, CString(t.tooltip)) << CString(t.row).ToUtf8();
  EXPECT_TRUE(typeRow(*vortex, u"_playdirection").tooltip.IsEmpty()) << "a row the page gives none";
}

// A Fade's direction and a Slide's way and edge are lists of their own
// page; a choice reads back only where the user changed it, and a value
// none of the items is not taken.
TEST(EffectSettingsPages, FadeAndSlideChooseTheirWayOnTheirPage) {
  ScopedServices<> services;
  CEffectList list;
  CEffectFade fade(&list, true);
  CEffectSlide slide(&list, false, CEffectSlide::kLeft);
  auto typePage = [](std::vector<EffectSettingsPage>& pages) -> EffectSettingsPage* {
    for (EffectSettingsPage& p : pages)
      if (p.kind == EffectVariable::kTypePage) return &p;
    return nullptr;
  };
  std::vector<EffectSettingsPage> pages = CopyToPages(fade);
  EffectSettingsPage* page = typePage(pages);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->caption, CString(u"Fade"));
  ASSERT_NE(page->Find(CString(u"Direction")), nullptr);
  EXPECT_EQ(page->Find(CString(u"Direction"))->choices,
            (std::vector<CString>{CString(u"Fade in"), CString(u"Fade out")}));
  EXPECT_EQ(page->Find(CString(u"Direction"))->value, 1);
  std::unique_ptr<CEffectBase> snapshot = CloneEffect(fade);
  EXPECT_FALSE(ReadFromPages(fade, pages, *snapshot)) << "nothing chosen";
  page->Find(CString(u"Direction"))->value = 0;
  EXPECT_TRUE(PagesWouldChange(fade, pages, *snapshot));
  EXPECT_TRUE(fade.IsFadeOut()) << "asking changes nothing";
  EXPECT_TRUE(ReadFromPages(fade, pages, *snapshot));
  EXPECT_FALSE(fade.IsFadeOut());
  EXPECT_EQ(fade.GetDisplayNameId(), 7295) << "now a Fade In";

  pages = CopyToPages(slide);
  page = typePage(pages);
  ASSERT_NE(page, nullptr);
  ASSERT_NE(page->Find(CString(u"Edge")), nullptr);
  EXPECT_EQ(page->Find(CString(u"Slide"))->choices.front(), CString(u"Slide in"));
  EXPECT_EQ(page->Find(CString(u"Edge"))->label, CString(u"Position:"));
  EXPECT_EQ(page->Find(CString(u"Edge"))->choices.size(), 8u);
  EXPECT_EQ(page->Find(CString(u"Edge"))->choices[CEffectSlide::kBottomRight], CString(u"Bottom Right"));
  snapshot = CloneEffect(slide);
  const struct {
    double edge;
    int after;
  } edges[] = {{CEffectSlide::kTopRight, CEffectSlide::kTopRight}, {8, CEffectSlide::kTopRight},
               {-1, CEffectSlide::kTopRight}, {2.5, CEffectSlide::kTopRight}, {std::nan(""), CEffectSlide::kTopRight}};
  for (const auto& c : edges) {
    std::unique_ptr<CEffectBase> before = CloneEffect(slide);
    std::vector<EffectSettingsPage> typed = CopyToPages(slide);
    typePage(typed)->Find(CString(u"Edge"))->value = c.edge;
    ReadFromPages(slide, typed, *before);
    EXPECT_EQ(slide.GetDirection(), c.after) << c.edge;
  }
  page->Find(CString(u"Slide"))->value = 1;
  EXPECT_TRUE(ReadFromPages(slide, pages, *snapshot));
  EXPECT_TRUE(slide.IsOut());
  EXPECT_EQ(slide.GetDirection(), CEffectSlide::kTopRight) << "the edge chosen before stays";
}

// The Explode page chooses its gravity's direction from a list before the
// angle: a named direction sets its angle, "Other" frees the angle and
// stays chosen, even for a typed angle a name has, until another item is.
TEST(EffectSettingsPages, ExplodeChoosesItsGravityDirectionFromAList) {
  ScopedServices<> services;
  CEffectList list;
  CEffectExplode explode(&list);
  // Loading: the item of the angle (either of its two), else "Other",
  // which alone lets the angle be typed.
  const struct {
    double angle;
    int item;
  } loads[] = {{90, 0}, {-270, 0}, {270, 1}, {-90, 1}, {180, 2}, {-180, 2}, {0, 3}, {360, 3}, {450, 4}, {45, 4}, {90.5, 4}};
  for (const auto& c : loads) {
    explode.m_gravityDirection = c.angle;
    std::vector<EffectSettingsPage> pages = CopyToPages(explode);
    EffectSettingsPage& page = typePage(pages);
    const EffectPageValue* listRow = page.Find(CString(u"GravityDirection"));
    ASSERT_NE(listRow, nullptr);
    EXPECT_EQ(listRow->value, c.item) << c.angle;
    EXPECT_EQ(page.Find(CString(u"_gravitydirection"))->enabled, c.item == 4) << c.angle;
  }
  explode.m_gravityDirection = 90;
  std::vector<EffectSettingsPage> pages = CopyToPages(explode);
  EffectSettingsPage& page = typePage(pages);
  const EffectPageValue& listRow = *page.Find(CString(u"GravityDirection"));
  EXPECT_EQ(listRow.label, CString(u"Gravity: direction"));
  EXPECT_EQ(listRow.choices, (std::vector<CString>{CString(u"Down"), CString(u"Up"), CString(u"Left"),
                                                   CString(u"Right"), CString(u"Other")}));
  EXPECT_EQ(page.Find(CString(u"_gravitydirection"))->label, CString(u"Gravity: angle (\u00B0)"));
  // The list comes right before the angle.
  for (size_t i = 0; i + 1 < page.values.size(); ++i)
    if (page.values[i].name == CString(u"GravityDirection")) {
      EXPECT_EQ(page.values[i + 1].name, CString(u"_gravitydirection"));
    }

  // Choosing "Right" sets the angle to 0.
  auto choose = [&](double item) {
    std::unique_ptr<CEffectBase> snapshot = CloneEffect(explode);
    std::vector<EffectSettingsPage> edited = CopyToPages(explode);
    typePage(edited).Find(CString(u"GravityDirection"))->value = item;
    return ReadFromPages(explode, edited, *snapshot);
  };
  EXPECT_TRUE(choose(3));
  EXPECT_EQ(explode.m_gravityDirection, 0);
  // "Other" keeps the angle and frees it; a typed 90 still shows "Other".
  EXPECT_TRUE(choose(4));
  EXPECT_EQ(explode.m_gravityDirection, 0);
  {
    std::unique_ptr<CEffectBase> snapshot = CloneEffect(explode);
    std::vector<EffectSettingsPage> typed = CopyToPages(explode);
    EXPECT_TRUE(typePage(typed).Find(CString(u"_gravitydirection"))->enabled);
    typePage(typed).Find(CString(u"_gravitydirection"))->value = 90;
    EXPECT_TRUE(ReadFromPages(explode, typed, *snapshot));
  }
  EXPECT_EQ(explode.m_gravityDirection, 90);
  pages = CopyToPages(explode);
  EXPECT_EQ(typePage(pages).Find(CString(u"GravityDirection"))->value, 4) << "Other stays chosen";
  // Another item ends it; "Up" then sets its angle.
  EXPECT_TRUE(choose(1));
  EXPECT_EQ(explode.m_gravityDirection, 270);
  pages = CopyToPages(explode);
  EXPECT_EQ(typePage(pages).Find(CString(u"GravityDirection"))->value, 1);
  // Values that are no item are refused.
  for (double bad : {-1.0, 5.0, 2.5, std::nan("")}) {
    EXPECT_FALSE(choose(bad)) << bad;
    EXPECT_EQ(explode.m_gravityDirection, 270) << bad;
  }
  // The choice is the page's: another effect of that angle (as one loaded)
  // shows the item of its angle.
  EXPECT_TRUE(choose(4));
  std::unique_ptr<CEffectBase> copy = CloneEffect(explode);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetPageChoices().front().value, 4) << "an edited copy keeps it";
  CEffectExplode loaded(&list);
  loaded.m_gravityDirection = explode.m_gravityDirection;
  EXPECT_EQ(loaded.GetPageChoices().front().value, 1) << "270 is Up";
}

// The Transforms page links each Y row (spacing, scale, angle) to its X
// row while the two agree: the Y row is hidden and takes what the X row
// gets; unlinked it is edited alone; linked again it becomes the X row. A
// formula only one of them has keeps them apart.
TEST(EffectSettingsPages, TransformsPageLinksItsXAndYRows) {
  ScopedServices<> services;
  CEffectList list;
  CEffectScaleLetter letters(&list);
  auto edit = [&](const std::function<void(EffectSettingsPage&)>& change) {
    std::unique_ptr<CEffectBase> snapshot = CloneEffect(letters);
    std::vector<EffectSettingsPage> pages = CopyToPages(letters);
    change(typePage(pages));
    return ReadFromPages(letters, pages, *snapshot);
  };
  using L = CEffectScaleLetter;
  {
    std::vector<EffectSettingsPage> pages = CopyToPages(letters);
    EffectSettingsPage& page = typePage(pages);
    for (const char16_t* link : {u"Spacing X=Y", u"Scale X=Y", u"Angle X=Y"}) {
      const EffectPageValue* box = page.Find(CString(link));
      ASSERT_NE(box, nullptr);
      EXPECT_TRUE(box->flag);
      EXPECT_EQ(box->value, 1) << "equal rows are linked";
    }
    EXPECT_EQ(page.Find(CString(u"Scale X=Y"))->label, CString(u"Scale: X=Y"));
    EXPECT_FALSE(page.Find(CString(u"_yscalestart"))->shown);
    EXPECT_FALSE(page.Find(CString(u"_yscaleend"))->shown);
    EXPECT_TRUE(page.Find(CString(u"_xscalestart"))->shown);
    EXPECT_TRUE(page.Find(CString(u"_yoffsetstart"))->shown) << "offsets have no link";
  }
  // Linked: the Y row takes what the X row gets.
  EXPECT_TRUE(edit([](EffectSettingsPage& p) {
    p.Find(CString(u"_xscalestart"))->value = 150;
    p.Find(CString(u"_xscaleend"))->value = 40;
  }));
  EXPECT_EQ(letters.GetValue(L::kStart, L::kYScale), 150);
  EXPECT_EQ(letters.GetValue(L::kEnd, L::kYScale), 40);
  // Unlinked, the Y row is shown and edited alone.
  EXPECT_TRUE(edit([](EffectSettingsPage& p) { p.Find(CString(u"Scale X=Y"))->value = 0; }));
  {
    std::vector<EffectSettingsPage> pages = CopyToPages(letters);
    EXPECT_EQ(typePage(pages).Find(CString(u"Scale X=Y"))->value, 0) << "off, though the rows agree";
    EXPECT_TRUE(typePage(pages).Find(CString(u"_yscalestart"))->shown);
  }
  EXPECT_TRUE(edit([](EffectSettingsPage& p) { p.Find(CString(u"_yscaleend"))->value = 70; }));
  EXPECT_EQ(letters.GetValue(L::kEnd, L::kXScale), 40);
  EXPECT_EQ(letters.GetValue(L::kEnd, L::kYScale), 70);
  // Linked again: the Y row becomes the X row.
  EXPECT_TRUE(edit([](EffectSettingsPage& p) { p.Find(CString(u"Scale X=Y"))->value = 1; }));
  EXPECT_EQ(letters.GetValue(L::kEnd, L::kYScale), 40);
  {
    std::vector<EffectSettingsPage> pages = CopyToPages(letters);
    EXPECT_EQ(typePage(pages).Find(CString(u"Scale X=Y"))->value, 1);
  }
  // Rows that differ, in a value or only in a formula, are not linked.
  letters.SetValue(L::kMiddle, L::kXAngle, 30);
  letters.Expressions()[CString(u"_yspacingend")] = CString(u"_xspacingend * 2");
  {
    std::vector<EffectSettingsPage> pages = CopyToPages(letters);
    EXPECT_EQ(typePage(pages).Find(CString(u"Angle X=Y"))->value, 0);
    EXPECT_EQ(typePage(pages).Find(CString(u"Spacing X=Y"))->value, 0);
    EXPECT_TRUE(typePage(pages).Find(CString(u"_yspacingend"))->shown);
  }
  // A value that is no box state is refused.
  EXPECT_FALSE(edit([](EffectSettingsPage& p) { p.Find(CString(u"Angle X=Y"))->value = 2; }));
  EXPECT_EQ(letters.GetValue(L::kMiddle, L::kYAngle), 0);
  // The Snake's link joins its wave rows too, the Alternate's its
  // alternate values.
  CEffectSnake snake(&list);
  CEffectAlternate alternate(&list);
  for (CEffectBase* e : std::initializer_list<CEffectBase*>{&snake, &alternate}) {
    const char16_t* x = e == &snake ? u"_xscaleperiod" : u"_xscalealt";
    const char16_t* y = e == &snake ? u"_yscaleperiod" : u"_yscalealt";
    std::vector<EffectSettingsPage> pages = CopyToPages(*e);
    ASSERT_EQ(typePage(pages).Find(CString(u"Scale X=Y"))->value, 1) << CString(x).ToUtf8();
    EXPECT_FALSE(typePage(pages).Find(CString(y))->shown);
    std::unique_ptr<CEffectBase> snapshot = CloneEffect(*e);
    typePage(pages).Find(CString(x))->value = 33;
    ASSERT_TRUE(ReadFromPages(*e, pages, *snapshot));
    std::vector<EffectSettingsPage> after = CopyToPages(*e);
    EXPECT_EQ(typePage(after).Find(CString(y))->value, 33) << CString(y).ToUtf8();
  }
}

// The type's page as the panel fills it, and a change made on it read back
// as the panel does (against a snapshot of the effect).
EffectSettingsPage LoadTypePage(CEffectBase& e) {
  std::vector<EffectSettingsPage> pages = CopyToPages(e);
  return typePage(pages);
}
bool EditTypePage(CEffectBase& e, const std::function<void(EffectSettingsPage&)>& change) {
  std::unique_ptr<CEffectBase> snapshot = CloneEffect(e);
  std::vector<EffectSettingsPage> pages = CopyToPages(e);
  change(typePage(pages));
  return ReadFromPages(e, pages, *snapshot);
}
// What each named row's tooltip says.
void ExpectTooltips(const EffectSettingsPage& page,
                    std::initializer_list<std::pair<const char16_t*, const char16_t*>> rows) {
  for (const auto& [name, text] : rows) {
    const EffectPageValue* v = page.Find(CString(name));
    ASSERT_NE(v, nullptr) << CString(name).ToUtf8();
    EXPECT_EQ(v->tooltip, CString(text)) << CString(name).ToUtf8();
  }
}

// The Transforms page's Start, Middle and End boxes head its columns: each
// is on while its cells make a change or the user turned it on; a cell
// takes input only while its column is on, a middle cell only while its
// row's middle box is also checked. Turning a column off takes its cells
// back to no change; a formula keeps it on. A row without a middle keeps
// the mean of its ends there, a single-valued row (a Snake channel whose
// waveform is Fixed) shows only its middle, which its ends then take.
TEST(EffectSettingsPages, TransformsPageColumnsFollowTheirCells) {
  ScopedServices<> services;
  CEffectList list;
  CEffectScaleLetter letters(&list);
  using L = CEffectScaleLetter;
  auto box = [](const EffectSettingsPage& p, const char16_t* name) {
    const EffectPageValue* v = p.Find(CString(name));
    return v ? int(v->value) : -1;
  };
  // Shown and takes input: "-" hidden, "off" shown without input, "on".
  auto state = [](const EffectSettingsPage& p, const char16_t* name) -> std::string {
    const EffectPageValue* v = p.Find(CString(name));
    if (!v) return "none";
    return !v->shown ? "-" : v->enabled ? "on" : "off";
  };

  // A new effect starts its letters at double size: only Start is on.
  EffectSettingsPage page = LoadTypePage(letters);
  for (const char16_t* name : {u"Start", u"Middle", u"End"}) {
    const EffectPageValue* v = page.Find(CString(name));
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->flag);
    EXPECT_EQ(v->label, CString(name));
  }
  EXPECT_EQ(page.values.front().name, CString(u"Start")) << "the boxes head the page";
  EXPECT_EQ(page.Find(CString(u"Middle"))->tooltip, CString(u"Specify middle values"));
  EXPECT_EQ((std::vector<int>{box(page, u"Start"), box(page, u"Middle"), box(page, u"End")}),
            (std::vector<int>{1, 0, 0}));
  struct Cells {
    const char16_t* name;
    std::string state;
  };
  auto expectCells = [&](const EffectSettingsPage& p, std::initializer_list<Cells> cells, const char* when) {
    for (const Cells& c : cells) EXPECT_EQ(state(p, c.name), c.state) << when << ": " << CString(c.name).ToUtf8();
  };
  expectCells(page,
              {{u"_xoffsetstart", "on"}, {u"_coloraddstart", "on"}, {u"_hasxoffsetmiddle", "-"},
               {u"_xoffsetmiddle", "-"}, {u"_coloraddmiddle", "-"}, {u"_xoffsetend", "off"}, {u"_coloraddend", "off"}},
              "new");

  // End turned on stays on with no change in it; its cells take input.
  ASSERT_TRUE(EditTypePage(letters, [](EffectSettingsPage& p) { p.Find(CString(u"End"))->value = 1; }));
  page = LoadTypePage(letters);
  EXPECT_EQ(box(page, u"End"), 1);
  expectCells(page, {{u"_xoffsetend", "on"}, {u"_colormulend", "on"}}, "end on");
  ASSERT_TRUE(EditTypePage(letters, [](EffectSettingsPage& p) { p.Find(CString(u"_xoffsetend"))->value = 30; }));
  EXPECT_EQ(letters.GetValue(L::kEnd, L::kXOffset), 30);

  // Middle on shows the middle boxes; a checked box frees its row's middle.
  ASSERT_TRUE(EditTypePage(letters, [](EffectSettingsPage& p) { p.Find(CString(u"Middle"))->value = 1; }));
  expectCells(LoadTypePage(letters), {{u"_hasxoffsetmiddle", "on"}, {u"_xoffsetmiddle", "-"}}, "middle on");
  ASSERT_TRUE(EditTypePage(letters, [](EffectSettingsPage& p) { p.Find(CString(u"_hasyoffsetmiddle"))->value = 1; }));
  expectCells(LoadTypePage(letters),
              {{u"_yoffsetmiddle", "on"}, {u"_xoffsetmiddle", "-"}, {u"_hascolormiddle", "on"},
               {u"_coloraddmiddle", "-"}},
              "y middle checked");
  ASSERT_TRUE(EditTypePage(letters, [](EffectSettingsPage& p) { p.Find(CString(u"_yoffsetmiddle"))->value = 7; }));
  EXPECT_EQ(letters.GetValue(L::kMiddle, L::kYOffset), 7);
  // Middle off clears every middle box; the middles go back to the mean
  // of their ends, and the next load keeps it off.
  ASSERT_TRUE(EditTypePage(letters, [](EffectSettingsPage& p) { p.Find(CString(u"Middle"))->value = 0; }));
  EXPECT_FALSE(letters.UsesMiddle(L::kYOffset));
  EXPECT_EQ(letters.GetValue(L::kMiddle, L::kYOffset), 0);
  EXPECT_EQ(letters.GetValue(L::kMiddle, L::kXOffset), 15) << "halfway from 0 to 30";
  EXPECT_EQ(box(LoadTypePage(letters), u"Middle"), 0);

  // A colour going from red to green has half of each in its middle.
  letters.SetTint(L::kStart, 0x0000FF);
  letters.SetTint(L::kEnd, 0x00FF00);
  ASSERT_TRUE(EditTypePage(letters, [](EffectSettingsPage& p) { p.Find(CString(u"_colormulend"))->value = 50; }));
  EXPECT_EQ(letters.GetTint(L::kMiddle), 0x007F7Fu);

  // Start off: every start cell makes no change again (the colour black).
  ASSERT_TRUE(EditTypePage(letters, [](EffectSettingsPage& p) { p.Find(CString(u"Start"))->value = 0; }));
  EXPECT_EQ(letters.GetValue(L::kStart, L::kXScale), 100);
  EXPECT_EQ(letters.GetValue(L::kStart, L::kYScale), 100);
  EXPECT_EQ(letters.GetTint(L::kStart), 0u);
  page = LoadTypePage(letters);
  EXPECT_EQ(box(page, u"Start"), 0);
  expectCells(page, {{u"_xscalestart", "off"}, {u"_coloraddstart", "off"}}, "start off");
  // A start formula keeps the column on: turned off, it comes back.
  letters.Expressions()[CString(u"_xanglestart")] = CString(u"45");
  EXPECT_EQ(box(LoadTypePage(letters), u"Start"), 1);
  ASSERT_TRUE(EditTypePage(letters, [](EffectSettingsPage& p) { p.Find(CString(u"Start"))->value = 0; }));
  EXPECT_EQ(box(LoadTypePage(letters), u"Start"), 1) << "its formula turns it on again";
  // A value that is no box state is refused.
  EXPECT_FALSE(EditTypePage(letters, [](EffectSettingsPage& p) { p.Find(CString(u"End"))->value = 3; }));

  // What the cells' tooltips say, and the links'.
  page = LoadTypePage(letters);
  ExpectTooltips(page, {{u"_xoffsetstart", u"0 is no change"},
                        {u"_yanglemiddle", u"0 is no change"},
                        {u"_xspacingend", u"100% is no change"},
                        {u"_yscalestart", u"100% is no change"},
                        {u"_alphastart", u""},
                        {u"Scale X=Y", u"When checked, use the same settings for x and y scale"}});

  // A Snake channel that keeps one value shows its middle alone; its ends
  // take the middle (and its formula) at the next change.
  CEffectSnake snake(&list);
  page = LoadTypePage(snake);
  expectCells(page,
              {{u"_xscalestart", "-"}, {u"_hasxscalemiddle", "-"}, {u"_xscalemiddle", "on"}, {u"_xscaleend", "-"},
               {u"_coloraddmiddle", "on"}, {u"_coloraddstart", "-"}, {u"_xoffsetstart", "on"}},
              "snake");
  snake.Expressions()[CString(u"_alphamiddle")] = CString(u"50 + 25");
  ASSERT_TRUE(EditTypePage(snake, [](EffectSettingsPage& p) { p.Find(CString(u"_xscalemiddle"))->value = 150; }));
  EXPECT_EQ(snake.GetValue(L::kStart, L::kXScale), 150);
  EXPECT_EQ(snake.GetValue(L::kEnd, L::kXScale), 150);
  EXPECT_EQ(snake.Expressions()[CString(u"_alphastart")], CString(u"50 + 25"));
  EXPECT_EQ(snake.Expressions()[CString(u"_alphaend")], CString(u"50 + 25"));
  EXPECT_NE(snake.GetValue(L::kStart, L::kXOffset), snake.GetValue(L::kEnd, L::kXOffset)) << "a waving row keeps its ends";
}

// The 3D Spin page's "Middle" box shows the rows' middle boxes, and each
// middle value while its box is checked; off, it clears them all. The 3D
// Wave page types the alpha and colour extremes only while their column
// varies, and the base value while its box is checked too. The lists of a
// few ways say what each item does in their tooltips.
TEST(EffectSettingsPages, SpinMiddleWaveExtremesAndWhatEachItemSays) {
  ScopedServices<> services;
  CEffectList list;
  CEffect3dSpin spin(&list);
  auto shown = [](const EffectSettingsPage& p, const char16_t* name) {
    const EffectPageValue* v = p.Find(CString(name));
    return v && v->shown;
  };
  auto enabled = [](const EffectSettingsPage& p, const char16_t* name) {
    const EffectPageValue* v = p.Find(CString(name));
    return v && v->shown && v->enabled;
  };
  EffectSettingsPage page = LoadTypePage(spin);
  ASSERT_NE(page.Find(CString(u"Middle")), nullptr);
  EXPECT_EQ(page.Find(CString(u"Middle"))->value, 0);
  EXPECT_EQ(page.Find(CString(u"Middle"))->tooltip, CString(u"Specify additional values for the middle of the effect"));
  EXPECT_FALSE(shown(page, u"_hasyanglemid"));
  EXPECT_FALSE(shown(page, u"_yanglemid"));
  // Checking "Middle" shows the six middle boxes and no middle value.
  ASSERT_TRUE(EditTypePage(spin, [](EffectSettingsPage& p) { p.Find(CString(u"Middle"))->value = 1; }));
  page = LoadTypePage(spin);
  EXPECT_EQ(page.Find(CString(u"Middle"))->value, 1) << "kept on while the effect is edited";
  for (const char16_t* name :
       {u"_hasxanglemid", u"_hasyanglemid", u"_haszanglemid", u"_hasscalemid", u"_hasalphamid", u"_hascolormid"})
    EXPECT_TRUE(shown(page, name)) << CString(name).ToUtf8();
  for (const char16_t* name : {u"_xanglemid", u"_yanglemid", u"_scalemid", u"_colormulmid", u"_coloraddmid"})
    EXPECT_FALSE(shown(page, name)) << CString(name).ToUtf8();
  // The Y spin's box then shows that row's middle alone.
  ASSERT_TRUE(EditTypePage(spin, [](EffectSettingsPage& p) { p.Find(CString(u"_hasyanglemid"))->value = 1; }));
  page = LoadTypePage(spin);
  EXPECT_TRUE(shown(page, u"_yanglemid"));
  EXPECT_FALSE(shown(page, u"_xanglemid"));
  // A copy of the effect (the panel's snapshot) keeps the box.
  std::unique_ptr<CEffectBase> copy = CloneEffect(spin);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(LoadTypePage(*copy).Find(CString(u"Middle"))->value, 1);
  // Off: every middle box cleared; the next load keeps it off.
  ASSERT_TRUE(EditTypePage(spin, [](EffectSettingsPage& p) { p.Find(CString(u"Middle"))->value = 0; }));
  EXPECT_EQ(spin.Angle(1).hasMiddle, 0);
  page = LoadTypePage(spin);
  EXPECT_EQ(page.Find(CString(u"Middle"))->value, 0);
  EXPECT_FALSE(shown(page, u"_hasyanglemid"));
  // Each cell says which value it holds.
  ExpectTooltips(page, {{u"_xanglestart", u"Start x-angle for spin"},
                        {u"_hasxanglemid", u"Add a middle X angle to the effect"},
                        {u"_xanglemid", u"Middle x-angle for spin"},
                        {u"_zangleend", u"End z-angle for spin"},
                        {u"_colormulstart", u"Percentage color tint at start of effect"},
                        {u"_coloraddstart", u"Color to add at start of effect"}});
  // A middle already set turns it on as the page loads.
  spin.AlphaKey().hasMiddle = 1;
  page = LoadTypePage(spin);
  EXPECT_EQ(page.Find(CString(u"Middle"))->value, 1);
  EXPECT_TRUE(shown(page, u"_alphamid"));

  // An effect of a type, by its type name's string id.
  auto make = [&](UINT typeNameId) {
    for (const EffectTypeEntry& t : GetEffectTypeTable())
      if (t.typeNameId == typeNameId) return std::unique_ptr<CEffectBase>(dynamic_cast<CEffectBase*>(t.make(&list)));
    return std::unique_ptr<CEffectBase>();
  };
  // 3D Wave: the extremes rows follow their column's box.
  std::unique_ptr<CEffectBase> wave = make(8113);
  ASSERT_NE(wave, nullptr);
  struct Row {
    double hasAlpha, alphaBase, hasColour, colourBase;
    bool alphaEnds, alphaMiddle, colourEnds, colourMiddle;
  };
  const Row rows[] = {
      {0, 1, 0, 1, false, false, false, false},
      {1, 0, 0, 0, true, false, false, false},
      {1, 1, 1, 0, true, true, true, false},
      {0, 0, 1, 1, false, false, true, true},
  };
  for (const Row& r : rows) {
    SetVariable(*wave, u"_hasalpha", r.hasAlpha);
    SetVariable(*wave, u"_hasalphamid", r.alphaBase);
    SetVariable(*wave, u"_hascolor", r.hasColour);
    SetVariable(*wave, u"_hascolormid", r.colourBase);
    page = LoadTypePage(*wave);
    const std::string at = "alpha " + std::to_string(int(r.hasAlpha)) + "/" + std::to_string(int(r.alphaBase)) +
                           ", colour " + std::to_string(int(r.hasColour)) + "/" + std::to_string(int(r.colourBase));
    for (const char16_t* name : {u"_alphastart", u"_alphaend", u"_hasalphamid"})
      EXPECT_EQ(enabled(page, name), r.alphaEnds) << at << " " << CString(name).ToUtf8();
    EXPECT_EQ(enabled(page, u"_alphamid"), r.alphaMiddle) << at;
    for (const char16_t* name : {u"_colormulstart", u"_coloraddend", u"_hascolormid"})
      EXPECT_EQ(enabled(page, name), r.colourEnds) << at << " " << CString(name).ToUtf8();
    for (const char16_t* name : {u"_colormulmid", u"_coloraddmid"})
      EXPECT_EQ(enabled(page, name), r.colourMiddle) << at << " " << CString(name).ToUtf8();
  }

  // Each item of a list of a few ways says what it does.
  struct Items {
    UINT type;
    const char16_t* row;
    std::vector<const char16_t*> texts;
  };
  const Items items[] = {
      {8112, u"_playdirection", {u"Spin forward from start to end values", u"Spin backward from end to start values"}},
      {8117, u"_playdirection", {u"Explode.  The effect runs forwards", u"Implosion.  The effect runs backwards"}},
      {8126,
       u"_alignment",
       {u"Elements squeeze toward the center", u"Elements squeeze toward the left", u"Elements squeeze toward the right"}},
      {8115, u"_beginclear", {u"Blur applied", u"No blur applied"}},
      {8114,
       u"_yscalealt",
       {u"Apply the same scale transform to all elements",
        u"Apply the calculated proportion of scale transform to elements, with some in opposite direction",
        u"Apply the calculated proportion of scale transform to elements"}},
  };
  for (const Items& it : items) {
    std::unique_ptr<CEffectBase> e = make(it.type);
    ASSERT_NE(e, nullptr) << it.type;
    page = LoadTypePage(*e);
    const EffectPageValue* row = page.Find(CString(it.row));
    ASSERT_NE(row, nullptr) << CString(it.row).ToUtf8();
    ASSERT_EQ(row->choiceTooltips.size(), it.texts.size()) << it.type;
    for (size_t i = 0; i < it.texts.size(); ++i) EXPECT_EQ(row->choiceTooltips[i], CString(it.texts[i]));
    // The row's tooltip names each item before what it says.
    const CString tip = RowTooltip(*row);
    for (size_t i = 0; i < it.texts.size(); ++i)
      EXPECT_NE(tip.Find(row->choices[i] + u": " + it.texts[i]), -1) << tip.ToUtf8();
  }
}

// A Snake channel's wave rows show by its waveform: a Fixed wave only its
// list; a wave its rate, phase and decay boxes; a decay box its half-life;
// a half-life other than 0 its flow. The rate list converts the rates.
TEST(EffectSettingsPages, SnakeWaveRowsFollowTheirWaveform) {
  ScopedServices<> services;
  CEffectList list;
  CEffectSnake snake(&list);
  struct Row {
    int wave, amount, period;
    double halfLife;
    bool rate, halfLifeShown, flow;
  };
  const Row rows[] = {
      {CEffectSnake::kFixed, 1, 1, 50, false, false, false},
      {CEffectSnake::kSine, 0, 0, 50, true, false, false},
      {CEffectSnake::kSine, 1, 0, 50, true, true, true},
      {CEffectSnake::kSquare, 0, 1, 0, true, true, false},
  };
  const int c = CEffectScaleLetter::kAlpha;
  for (const Row& r : rows) {
    snake.m_wave[c] = r.wave;
    snake.m_decayAmplitude[c] = r.amount;
    snake.m_decayPeriod[c] = r.period;
    snake.m_decay[c] = r.halfLife;
    const EffectSettingsPage page = LoadTypePage(snake);
    auto shown = [&](const char16_t* name) { return page.Find(CString(name))->shown; };
    const std::string at = "wave " + std::to_string(r.wave) + " A " + std::to_string(r.amount) + " P " +
                           std::to_string(r.period) + " half-life " + std::to_string(r.halfLife);
    EXPECT_TRUE(shown(u"_alphawave")) << at;
    for (const char16_t* name : {u"_alphaperiod", u"_alphaphase", u"_alphadecayamplitude", u"_alphadecayperiod"})
      EXPECT_EQ(shown(name), r.rate) << at << " " << CString(name).ToUtf8();
    EXPECT_EQ(shown(u"_alphadecay"), r.halfLifeShown) << at;
    EXPECT_EQ(shown(u"_alphawhich"), r.flow) << at;
  }
  // The rate list: another measure turns every rate into it (25 into 4, 0
  // into 100), the linked Y rows' too; the setting's own row is not shown.
  snake.m_cyclesOrPeriod = 0;
  snake.m_period[CEffectScaleLetter::kXScale] = 25;
  snake.m_period[CEffectScaleLetter::kYScale] = 25;
  snake.m_period[CEffectScaleLetter::kAlpha] = 0;
  EffectSettingsPage page = LoadTypePage(snake);
  ASSERT_NE(page.Find(CString(u"Rate mode")), nullptr);
  EXPECT_EQ(page.Find(CString(u"Rate mode"))->choices, (std::vector<CString>{CString(u"Period"), CString(u"Cycles")}));
  EXPECT_FALSE(page.Find(CString(u"_iscyclesorperiod"))->shown);
  ASSERT_TRUE(EditTypePage(snake, [](EffectSettingsPage& p) { p.Find(CString(u"Rate mode"))->value = 1; }));
  EXPECT_EQ(snake.m_cyclesOrPeriod, 1);
  EXPECT_EQ(snake.m_period[CEffectScaleLetter::kXScale], 4);
  EXPECT_EQ(snake.m_period[CEffectScaleLetter::kYScale], 4);
  EXPECT_EQ(snake.m_period[CEffectScaleLetter::kAlpha], 100);
  // The same measure again converts nothing; a value that is no item is
  // refused.
  EXPECT_FALSE(EditTypePage(snake, [](EffectSettingsPage& p) { p.Find(CString(u"Rate mode"))->value = 1; }));
  EXPECT_FALSE(EditTypePage(snake, [](EffectSettingsPage& p) { p.Find(CString(u"Rate mode"))->value = 2; }));
  EXPECT_EQ(snake.m_period[CEffectScaleLetter::kXScale], 4);
}

// The Wave page's X=Y links join each Y value and its "+90°" box to the X
// row's: linked, the Y row shows greyed and takes the X row's; unlinked it
// is edited alone; rows that differ load unlinked.
TEST(EffectSettingsPages, WavePageLinksGreyItsYRows) {
  ScopedServices<> services;
  CEffectList list;
  CEffectWave wave(&list);
  EffectSettingsPage page = LoadTypePage(wave);
  for (const char16_t* link : {u"Spacing X=Y", u"Scale X=Y", u"Angle X=Y"}) {
    const EffectPageValue* box = page.Find(CString(link));
    ASSERT_NE(box, nullptr) << CString(link).ToUtf8();
    EXPECT_EQ(box->value, 1) << "equal rows are linked";
    EXPECT_FALSE(box->tooltip.IsEmpty());
  }
  for (const char16_t* y : {u"_yspacing", u"_yspacingphase", u"_yangle"}) {
    EXPECT_TRUE(page.Find(CString(y))->shown) << CString(y).ToUtf8();
    EXPECT_FALSE(page.Find(CString(y))->enabled) << CString(y).ToUtf8();
  }
  EXPECT_TRUE(page.Find(CString(u"_yoffset"))->enabled) << "the position has no link";
  ASSERT_TRUE(EditTypePage(wave, [](EffectSettingsPage& p) {
    p.Find(CString(u"_xspacing"))->value = 120;
    p.Find(CString(u"_xspacingphase"))->value = 1;
  }));
  EXPECT_EQ(wave.m_spacing[1], 120);
  EXPECT_EQ(wave.m_phase[CEffectWave::kYSpacingPhase], 1);
  ASSERT_TRUE(EditTypePage(wave, [](EffectSettingsPage& p) { p.Find(CString(u"Scale X=Y"))->value = 0; }));
  page = LoadTypePage(wave);
  EXPECT_EQ(page.Find(CString(u"Scale X=Y"))->value, 0) << "kept off while edited";
  EXPECT_TRUE(page.Find(CString(u"_yscale"))->enabled);
  ASSERT_TRUE(EditTypePage(wave, [](EffectSettingsPage& p) { p.Find(CString(u"_yscale"))->value = 50; }));
  EXPECT_EQ(wave.m_scaleAt[0], 100);
  EXPECT_EQ(wave.m_scaleAt[1], 50);
  // A "+90°" box set on one side only keeps the angle rows apart.
  wave.m_phase[CEffectWave::kYAnglePhase] = 1;
  EXPECT_EQ(LoadTypePage(wave).Find(CString(u"Angle X=Y"))->value, 0);
  // The direction of the cascade takes input only while the wave runs
  // through the elements, not the object as a whole.
  for (const double whole : {1.0, 0.0}) {
    SetVariable(wave, u"_iswholeobject", whole);
    EXPECT_EQ(LoadTypePage(wave).Find(CString(u"_playdirection"))->enabled, whole == 0) << whole;
  }
}

// Saving the camera page keeps every middle that is not set at the mean of
// its start and end; a set middle keeps its value.
TEST(EffectSettingsPages, CameraMiddlesNotSetFollowTheirStartAndEnd) {
  ScopedServices<> services;
  CEffectList list;
  CEffect3dSpin spin(&list);
  auto get = [&](const char16_t* name) { return VariableOf(spin, name); };
  auto set = [&](const char16_t* name, double value) { SetVariable(spin, name, value); };
  set(u"_cameraisperspective", 1);
  set(u"_camerahasrotatemiddle", 0);
  set(u"_camerarotatemiddle", 99);
  set(u"_camerarotateend", 50);
  set(u"_camerahaszoommiddle", 1);
  set(u"_camerazoomstart", 100);
  set(u"_camerazoommiddle", 300);
  set(u"_camerazoomend", 200);
  set(u"_camerapositionmiddlecode", 4);  // only x has a middle
  set(u"_cameraxposmiddle", 7);
  set(u"_camerayposmiddle", 7);
  set(u"_camerayposstart", 10);
  set(u"_camerayposend", 30);
  set(u"_cameratargetmiddlecode", 7);  // none
  set(u"_cameraztarstart", -40);
  set(u"_cameraztarmiddle", 5);
  set(u"_cameraztarend", 0);
  std::unique_ptr<CEffectBase> snapshot = CloneEffect(spin);
  std::vector<EffectSettingsPage> pages = CopyToPages(spin);
  EffectSettingsPage* camera = nullptr;
  for (EffectSettingsPage& p : pages)
    if (p.kind == EffectVariable::kCameraPage) camera = &p;
  ASSERT_NE(camera, nullptr);
  camera->Find(CString(u"_camerarotatestart"))->value = 10;
  ASSERT_TRUE(ReadFromPages(spin, pages, *snapshot));
  EXPECT_EQ(get(u"_camerarotatemiddle"), 30) << "no middle: the mean of 10 and 50";
  EXPECT_EQ(get(u"_camerazoommiddle"), 300) << "a set middle stays";
  EXPECT_EQ(get(u"_cameraxposmiddle"), 7) << "the code gives x a middle";
  EXPECT_EQ(get(u"_camerayposmiddle"), 20);
  EXPECT_EQ(get(u"_cameraztarmiddle"), -20);
  // Clearing a middle box on the page: its value follows too.
  std::unique_ptr<CEffectBase> again = CloneEffect(spin);
  pages = CopyToPages(spin);
  for (EffectSettingsPage& p : pages)
    if (p.kind == EffectVariable::kCameraPage) p.Find(CString(u"_camerahaszoommiddle"))->value = 0;
  ASSERT_TRUE(ReadFromPages(spin, pages, *again));
  EXPECT_EQ(get(u"_camerazoommiddle"), 150);
}

// The easing rows: an acceleration shows while its channel eases at the
// start or the end; a channel the effect has nothing to ease on is greyed.
TEST(EffectSettingsPages, EasingRowsFollowWhatTheEffectEases) {
  ScopedServices<> services;
  CDorvoDoc doc;
  CSymbolObj* box = BoxInNewMovie(doc);
  CEffectTransform* move = MoveWithItsOwnStart(box);
  auto row = [&](const char16_t* name) {
    for (const EffectSettingsPage& p : CopyToPages(*move))
      if (p.kind == EffectVariable::kEasingPage)
        if (const EffectPageValue* v = p.Find(CString(name))) return *v;
    ADD_FAILURE() << CString(name).ToUtf8();
    return EffectPageValue();
  };
  EXPECT_FALSE(row(u"position.acceleration").shown);
  EXPECT_EQ(row(u"morph.easeatend").label, CString(u"Morphing: ease at end"));
  // The rows in the page's order: each channel's boxes, then its
  // acceleration; the filter after the colour.
  std::vector<CString> order;
  for (const EffectSettingsPage& p : CopyToPages(*move))
    if (p.kind == EffectVariable::kEasingPage)
      for (const EffectPageValue& v : p.values) order.push_back(v.label);
  ASSERT_EQ(order.size(), 27u);
  EXPECT_EQ(order[0], CString(u"Position: ease at start"));
  EXPECT_EQ(order[2], CString(u"Position: acceleration"));
  EXPECT_EQ(order[15], CString(u"Filter: ease at start"));
  EXPECT_EQ(order[26], CString(u"Morphing: acceleration"));
  move->Easing(kEasePosition).easeAtEnd = true;
  EXPECT_TRUE(row(u"position.acceleration").shown);
  EXPECT_TRUE(row(u"position.easeatstart").enabled);
  EXPECT_FALSE(row(u"audio.easeatstart").enabled) << "a box has no sound";
  EXPECT_FALSE(row(u"video.acceleration").enabled);
  EXPECT_TRUE(row(u"morph.easeatend").enabled) << "a shape morphs";
  EXPECT_FALSE(row(u"filter.easeatstart").enabled) << "no filters yet";
  move->SetHasFilters(true);
  EXPECT_TRUE(row(u"filter.easeatstart").enabled);
}

}  // namespace
}  // namespace effect_settings

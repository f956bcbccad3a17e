/*
 * Translates between a shape part's fill and line styles and the plain objects a script reads and
 * writes. The getters look up a style by index and describe it as members such as style, color,
 * matrix or thickness; the setters take an object of that shape and change only what its members
 * mention, creating or replacing a style where the requested one calls for it. Both directions
 * share the same name tables and unit conversions, so a value that was read can be handed back.
 * Lengths are twips inside and pixels, 20 twips each, in scripts.
 */
#include "geometry/fill_script_values.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <system_error>

#include "base/values/color.h"
#include "base/values/matrix3.h"
#include "components/values/qj_array.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "imaging/bits_core.h"
#include "imaging/bits_files.h"
#include "geometry/gradient_obj.h"
#include "geometry/image_obj.h"
#include "model/content_obj.h"
#include "base/content/style_document.h"
#include "model/doc_root.h"
#include "model/dorvo_script_object.h"
#include "model/dorvo_obj.h"
#include "styles/fill_style.h"
#include "styles/gradient.h"
#include "styles/line_style.h"
#include "styles/stroke_style.h"

namespace {

// The position in this table is the dash style's identity: entries 0 to 7 line up with
// kDashPatterns, and entry 8, the custom name, has no pattern and is handled apart. Reordering one
// table means reordering the other.
const char16_t* const kDashNames[] = {u"noStroke", u"solid", u"dash", u"gDash", u"dot",
                                      u"dashDot", u"dashDotDot", u"alternative", u"custom"};
// Alternating dash and gap lengths, indexed like kDashNames. The first two are empty because
// neither style has dashes. Each later pattern must stay distinct, as GetDashStyleName finds a
// name by comparing them.
const std::vector<DWORD> kDashPatterns[] = {{}, {}, {18, 6}, {9, 3}, {3, 3}, {9, 6, 3, 6}, {9, 3, 3, 3, 3, 3}, {1, 1}};

// Elements read from "colorArray" and "posArray": gradients hold far fewer
// stops, and a script may claim any length.
constexpr int kMaxScriptStops = 256;

// The fill families that scripts can create. kNone stands both for a missing fill and for one
// outside these families, such as a pattern.
enum class Kind { kNone, kSolid, kLinear, kRadial, kSingleImage, kTiledImage };

// Pattern types 0x20 to 0x23 fall through to kNone, so asking for any creatable style replaces a
// pattern fill. Type 0x13 counts as radial here although StyleName has no name for it.
Kind KindOf(const CFillStyle* f) {
  if (!f) return Kind::kNone;
  const BYTE t = f->GetSwfFillType();
  if (t <= 0x03) return Kind::kSolid;
  if (t == 0x10) return Kind::kLinear;
  if (t == 0x12 || t == 0x13) return Kind::kRadial;
  if (t == 0x40 || t == 0x42) return Kind::kTiledImage;
  if (t == 0x41 || t == 0x43) return Kind::kSingleImage;
  return Kind::kNone;
}

// Wider than what can be written: the pattern names are reported, but SetFillFromScriptValue
// doesn't recognise them, so handing one back leaves the fill's style alone. Null means that no
// style member is set.
const char16_t* StyleName(BYTE type) {
  switch (type) {
    case 0x00: case 0x01: case 0x02: case 0x03: return u"solid";
    case 0x10: return u"linearGradient";
    case 0x12: return u"radialGradient";
    case 0x20: return u"patternRaggedCrossHatch";
    case 0x21: return u"patternDiagonalLines";
    case 0x22: return u"patternCrossHatchLines";
    case 0x23: return u"patternStipple";
    case 0x40: case 0x42: return u"tiledImage";
    case 0x41: case 0x43: return u"singleImage";
    default: return nullptr;
  }
}

void Set(const CQJObjectHandle& o, const char16_t* name, const CQJValue& v) { o->SetProperty(CString(name), v, false); }

// A member is present when its value is not undefined.
bool Member(const CQJValue& object, const char16_t* name, CQJValue& out) {
  // A null value still counts as present, which is why the matrix step in SetFillFromScriptValue
  // tests for null itself.
  return object.GetMemberInto(CString(name), out) && !out.IsUndefined();
}

// The divisor that expresses the gradient square (32768 twips) relative to
// the shape's smaller side; 1 for a shape without width or height.
double GradientScale(CShapeCore* core) {
  if (!core) return 1;
  CDoubleRect r;
  core->GetUntransformedBounds(r, true);
  // The factor is 1/32768. With a smaller side of 16384 the result is 0.5, so a stored matrix
  // entry of 0.25 reads as 0.5, and writing 0.5 stores 0.25 again. The fallback of 1 also keeps
  // the getter from dividing by zero.
  const double k = std::min(r.Width(), r.Height()) * 0.000030517578125;
  return k > 0 ? k : 1;
}

// A new gradient runs from opaque black at ratio 0 to opaque white at 255. MakeFill passes a count
// of 2 with these arrays, so both must keep two entries.
const CColor kDefaultColors[2] = {CColor(0, 0, 0, 255), CColor(255, 255, 255, 255)};
const BYTE kDefaultRatios[2] = {0, 255};

// A fill of the requested kind added to the part, or stored at an index
// (index < 0: appended).
void MakeFill(CShapeWithStyle* part, IStyleDocument* document, Kind kind, int index) {
  // Each kind starts from placeholder content and an identity matrix; the caller fits the fill and
  // applies the script's members afterwards. A replacement ends the use of the old fill at that
  // index, so callers must fetch their pointer again.
  CFillStyleArray& fills = part->GetFillStyles();
  const CMatrix3 identity;
  switch (kind) {
    case Kind::kSolid:
      if (index < 0) fills.AddSolidFill(document, CColor(255, 255, 255, 255));
      else fills.SetSolidFillAt(index, document, CColor(255, 255, 255, 255));
      break;
    case Kind::kLinear:
      if (index < 0) fills.AddLinearGradientFill(document, kDefaultColors, kDefaultRatios, 2, identity);
      else fills.SetLinearGradientFillAt(index, document, kDefaultColors, kDefaultRatios, 2, identity);
      break;
    case Kind::kRadial:
      if (index < 0) fills.AddRadialGradientFill(document, kDefaultColors, kDefaultRatios, 2, identity);
      else fills.SetRadialGradientFillAt(index, document, kDefaultColors, kDefaultRatios, 2, identity);
      break;
    case Kind::kSingleImage:
    case Kind::kTiledImage: {
      // A new bitmap character for the document; the document's remembered
      // fill bitmap gives it its pixels when the document offers one.
      CSmartHandle<CBitsJPEG> bits;
      bits.SetPointer(new CBitsJPEG(document));
      const bool tiled = kind == Kind::kTiledImage;
      if (index < 0) tiled ? fills.AddTiledBitmapFill(document, bits, identity) : fills.AddClippedBitmapFill(document, bits, identity);
      else tiled ? fills.SetTiledBitmapFillAt(index, document, bits, identity)
                 : fills.SetClippedBitmapFillAt(index, document, bits, identity);
      break;
    }
    case Kind::kNone:
      break;
  }
}

double Finite(double v, double fallback) { return std::isfinite(v) ? v : fallback; }

// The library item a linked fill names: a colour, gradient or image of the
// fill's kind in the document's library; null without one.
CDorvoObj* LibraryItemOf(IStyleDocument* document, const CFillStyle& f) {
  // The cast gives null for a null document as well as for one that isn't a document root, so both
  // simply have no library item.
  auto* root = dynamic_cast<IDocRoot*>(document);
  if (!root || f.GetName().IsEmpty()) return nullptr;
  // The class narrows the search, so an item of another type with the same name isn't matched. A
  // fill that is neither solid, gradient nor bitmap has no class and yields null.
  CRuntimeClass* cls = f.IsSolid()      ? RUNTIME_CLASS(CSolidColorObj)
                       : f.IsGradient() ? RUNTIME_CLASS(CGradientObj)
                       : f.IsBitmap()   ? RUNTIME_CLASS(CImageObj)
                                        : nullptr;
  return cls ? root->FindLibraryContent(f.GetName(), cls) : nullptr;
}

// Reads an image file into a bitmap fill's picture. Only a regular file is
// read (a script's name of a device or a pipe would block), and one that
// does not decode leaves the fill as it was.
void LoadFillImage(CFillBitmap& fill, IStyleDocument* document, const CString& file) {
  std::error_code error;
  // The error_code form reports a missing or unreadable path as false instead of throwing, and the
  // function then returns before anything has changed.
  if (!std::filesystem::is_regular_file(std::filesystem::path(file.ToUtf8()), error)) return;
  // Decoding goes into a separate bitmap, and the fill is touched only once the size is known to
  // be positive. This bitmap is destroyed on return.
  auto loaded = std::make_unique<CBitsJPEG>(document);
  if (!LoadBitsFromFile(*loaded, file) || loaded->GetWidth() <= 0 || loaded->GetHeight() <= 0) return;
  // Remembered before the picture is swapped and put back after it, so that loading a file doesn't
  // alter whether the image repeats.
  const bool tiled = fill.IsTiledBitmap();
  fill.SetBitmapFromCharacter(document, loaded.get());
  fill.SetTiled(tiled ? 1 : 0);
}

}  // namespace

// A negative index means the part's first fill rather than an error; an index at or past the count
// gives null. The setter depends on that null to know that a fill has to be created.
CFillStyle* GetFillStyleAt(const CShapeWithStyle* part, int index) {
  if (!part) return nullptr;
  if (index < 0) return part->GetFirstFillStyle(false);
  return index < part->GetFillStyleCount() ? part->GetFillStyles().GetAt(index) : nullptr;
}

CLineStyle* GetLineStyleAt(const CShapeWithStyle* part, int index) {
  if (!part) return nullptr;
  if (index < 0) return part->GetFirstLineStyle();
  return index < part->GetLineStyleCount() ? part->GetLineStyles().GetAt(index) : nullptr;
}

// Builds the description in layers: link name, style, content of the fill's kind, then the matrix.
// Solid and pattern fills return early and have no matrix member. A missing fill gives an object
// holding only the style noFill.
CQJObjectHandle GetFillScriptValue(IStyleDocument* document, CShapeCore* core, CShapeWithStyle* part, int index) {
  CQJObjectHandle o = GetScriptGlobalObject();
  const CFillStyle* f = GetFillStyleAt(part, index);
  if (!f) {
    Set(o, u"style", CQJValue(u"noFill"));
    return o;
  }
  if (!f->GetName().IsEmpty()) {
    Set(o, u"libraryItemName", CQJValue(f->GetName()));
    // The library item itself, when the movie's library holds it.
    if (CDorvoObj* item = LibraryItemOf(document, *f)) Set(o, u"libraryItem", ScriptValueOfObject(item));
  }
  const BYTE type = f->GetSwfFillType();
  if (const char16_t* style = StyleName(type)) Set(o, u"style", CQJValue(style));
  const Kind kind = KindOf(f);
  if (kind == Kind::kSolid) {
    if (const CFillSolid* solid = DYNAMIC_DOWNCAST(CFillSolid, f))
      Set(o, u"color", CQJValue::FromUInt(solid->GetFillSolidColor().GetARGB()));
    return o;
  }
  if (kind == Kind::kLinear || kind == Kind::kRadial) {
    CQJObjectHandle colors = GetScriptGlobalArray(), positions = GetScriptGlobalArray();
    if (const CFillGrad* grad = DYNAMIC_DOWNCAST(CFillGrad, f)) {
      CSmartHandle<CGradient> g = grad->GetGradient();
      for (int i = 0; !g.IsNull() && i < g->GetRecordCount(); ++i) {
        const CGradRecord* stop = g->GetRecord(i);
        // A null stop is skipped in both arrays alike, so a colour and its position keep the same
        // index.
        if (!stop) continue;
        colors->SetProperty(ScriptElementName(i), CQJValue::FromUInt(stop->GetColor().GetARGB()), false);
        positions->SetProperty(ScriptElementName(i), CQJValue(int(stop->GetRatio())), false);
      }
    }
    Set(o, u"colorArray", CQJValue(colors));
    Set(o, u"posArray", CQJValue(positions));
  } else if (kind == Kind::kSingleImage || kind == Kind::kTiledImage) {
    const CFillBitmap* bitmap = DYNAMIC_DOWNCAST(CFillBitmap, f);
    CSmartHandle<CBitsJPEG> bits = bitmap ? bitmap->GetBits() : CSmartHandle<CBitsJPEG>();
    if (!bits.IsNull()) {
      Set(o, u"filename", CQJValue(bits->GetFileName()));
      Set(o, u"height", CQJValue(int(bits->GetEncodedHeight())));
      Set(o, u"width", CQJValue(int(bits->GetEncodedWidth())));
      Set(o, u"originalHeight", CQJValue(int(bits->GetHeight())));
      Set(o, u"heightOriginal", CQJValue(int(bits->GetHeight())));
      Set(o, u"originalWidth", CQJValue(int(bits->GetWidth())));
      Set(o, u"widthOriginal", CQJValue(int(bits->GetWidth())));
    }
  } else {
    return o;  // patterns: the style only
  }
  if (const CMatrix3* m = f->GetMatrix()) {
    // Only gradients are scaled by the shape's size; image matrices are reported as stored.
    // Translation is never scaled by k, just turned into pixels: 400 twips read as 20.
    const double k = kind == Kind::kLinear || kind == Kind::kRadial ? GradientScale(core) : 1;
    CQJObjectHandle matrix = GetScriptGlobalObject();
    Set(matrix, u"a", CQJValue((*m)[0] / k));
    Set(matrix, u"b", CQJValue((*m)[1] / k));
    Set(matrix, u"c", CQJValue((*m)[3] / k));
    Set(matrix, u"d", CQJValue((*m)[4] / k));
    Set(matrix, u"tx", CQJValue((*m)[6] / 20));
    Set(matrix, u"ty", CQJValue((*m)[7] / 20));
    Set(o, u"matrix", CQJValue(matrix));
  }
  return o;
}

// Works in a fixed order: find or create the fill, replace it if another kind is requested, set
// its content or its library link, then apply the matrix. The matrix comes last so that a script's
// entries override what fitting a new fill has set.
void SetFillFromScriptValue(int index, IStyleDocument* document, CShapeCore* core, CShapeWithStyle* part,
                            const CQJValue& value) {
  if (!part) return;
  CFillStyle* f = GetFillStyleAt(part, index);
  CQJValue styleValue;
  const CString style = Member(value, u"style", styleValue) ? styleValue.ToString() : CString();
  Kind requested = Kind::kNone;
  if (style == CString(u"solid")) requested = Kind::kSolid;
  else if (style == CString(u"linearGradient")) requested = Kind::kLinear;
  else if (style == CString(u"radialGradient")) requested = Kind::kRadial;
  else if (style == CString(u"singleImage")) requested = Kind::kSingleImage;
  else if (style == CString(u"tiledImage")) requested = Kind::kTiledImage;
  if (!f) {
    // Without a fill there is nothing to edit, so an object lacking a creatable style, for example
    // one with only a color or with noFill, changes nothing.
    if (style.IsEmpty() || requested == Kind::kNone) return;
    MakeFill(part, document, requested, -1);
    f = GetFillStyleAt(part, index);
    if (!f) return;
    if (core) core->FitFills(f);
  }
  Kind current = KindOf(f);
  CQJValue item, itemName;
  // The item takes precedence: itemName is read only when libraryItem is absent. A linked value
  // has its color, stops and filename ignored, while style and matrix still apply.
  const bool linked = Member(value, u"libraryItem", item) || Member(value, u"libraryItemName", itemName);
  if (!style.IsEmpty() && requested != Kind::kNone && requested != current) {
    // The fill's own index in its array: the replacement goes there.
    int at = -1;
    // The index argument can be negative, so the real slot is found by comparing pointers.
    for (int i = 0; i < part->GetFillStyleCount() && at < 0; ++i)
      if (part->GetFillStyles().GetAt(i) == f) at = i;
    if (at >= 0) {
      MakeFill(part, document, requested, at);
      // Must follow the replacement, since the matrix step picks its scale from current; a stale
      // kind would scale an image like a gradient or the reverse.
      current = requested;
      f = GetFillStyleAt(part, index);
      if (f && core) core->FitFills(f);
    }
  }
  if (!f) return;
  CQJValue v;
  if (!linked) {
    if (Member(value, u"color", v)) {
      if (CFillSolid* solid = DYNAMIC_DOWNCAST(CFillSolid, f)) {
        CColor c;
        c.SetARGB(v.ToUInt());
        c.UpdateHSV();
        solid->SetColor(c);
      }
    }
    CQJValue colorArray, posArray;
    if (Member(value, u"colorArray", colorArray) && Member(value, u"posArray", posArray)) {
      if (CFillGrad* grad = DYNAMIC_DOWNCAST(CFillGrad, f)) {
        const CQJValue lc = colorArray.GetMember(CString(u"length")), lp = posArray.GetMember(CString(u"length"));
        // The shorter array decides, so every colour has a position: lengths 3 and 5 give 3 stops.
        // The clamp turns a negative length into 0 and bounds the loop.
        int n = CQJValue::LessThan(lc, lp).ToBoolean() ? lc.ToInt() : lp.ToInt();
        n = std::clamp(n, 0, kMaxScriptStops);
        std::vector<CColor> colors;
        std::vector<BYTE> ratios;
        for (int i = 0; i < n; ++i) {
          CColor c;
          c.SetARGB(colorArray.GetMember(ScriptElementName(i)).ToUInt());
          c.UpdateHSV();
          colors.push_back(c);
          ratios.push_back(BYTE(posArray.GetMember(ScriptElementName(i)).ToInt()));
        }
        CSmartHandle<CGradient> g = grad->GetGradient();
        if (!g.IsNull()) {
          g->RemoveAll();
          for (size_t i = 0; i < colors.size(); ++i) g->AddColorStop(colors[i], ratios[i], true);
        }
      }
    }
    // "filename": an image fill's bitmap loads that file when it names
    // another one; a file that does not read changes nothing.
    CQJValue fileValue;
    if (Member(value, u"filename", fileValue)) {
      const CString file = fileValue.ToString();
      if (CFillBitmap* bitmap = DYNAMIC_DOWNCAST(CFillBitmap, f); bitmap && !file.IsEmpty()) {
        CSmartHandle<CBitsJPEG> bits = bitmap->GetBits();
        // This local name hides the fill kind of the same name outside the block. Comparing it
        // with the request means that writing back the filename the getter reported doesn't load
        // the file again.
        const CString current = bits.IsNull() ? CString() : bits->GetFileName();
        if (file != current) LoadFillImage(*bitmap, document, file);
      }
    }
  } else {
    CString name;
    if (!item.IsUndefined()) {
      if (item.IsObject()) {
        CQJObjectBase* script = item.GetObject();
        CDorvoObj* wrapped = script ? script->GetWrappedObject() : nullptr;
        // An object that wraps nothing leaves the name empty. Setting an empty name ends the link
        // as far as GetFillScriptValue is concerned, because it reports a library item only for a
        // named fill.
        if (wrapped) name = wrapped->GetName();
      } else {
        name = item.ToString();
      }
    } else {
      name = itemName.ToString();
    }
    f->SetName(name);
  }
  CQJValue matrixValue;
  if (Member(value, u"matrix", matrixValue) && matrixValue.IsObject() && !matrixValue.IsNull()) {
    if (CMatrix3* m = f->GetMatrix()) {
      const bool gradient = current == Kind::kLinear || current == Kind::kRadial;
      const double k = gradient ? GradientScale(core) : 1;
      double values[9];
      // Starting from a copy of all nine entries lets a script give just some members: absent
      // ones, and those that don't convert to a finite number, keep their present value.
      for (int i = 0; i < 9; ++i) values[i] = (*m)[i];
      auto apply = [&](const char16_t* name, int slot, double scale) {
        CQJValue member;
        if (Member(matrixValue, name, member)) values[slot] = Finite(member.ToNumber() * scale, values[slot]);
      };
      apply(u"a", 0, k);
      apply(u"b", 1, k);
      apply(u"c", 3, k);
      apply(u"d", 4, k);
      apply(u"tx", 6, 20);
      apply(u"ty", 7, 20);
      m->SetFromArray(values);
    }
  }
}

// A line style without a fill is reported as noStroke, the same as no line style at all.
// SetStrokeFromScriptValue likewise refuses to edit such a line.
CQJObjectHandle GetStrokeScriptValue(const CShapeWithStyle* part, int index) {
  CQJObjectHandle o = GetScriptGlobalObject();
  const CLineStyle* l = GetLineStyleAt(part, index);
  if (!l || !l->GetFill()) {
    Set(o, u"style", CQJValue(u"noStroke"));
    return o;
  }
  Set(o, u"style", CQJValue(GetDashStyleName(l)));
  Set(o, u"custom", CQJValue(l->GetDashText()));
  if (const CFillSolid* solid = DYNAMIC_DOWNCAST(CFillSolid, l->GetFill()))
    Set(o, u"color", CQJValue::FromUInt(solid->GetFillSolidColor().GetARGB()));
  // The width is read as an unsigned 16-bit number of twips, matching the range the setter stores:
  // 25 gives 1.25, and the largest width gives 3276.75.
  Set(o, u"thickness", CQJValue(double(WORD(l->GetStrokeWidth())) / 20));
  return o;
}

void SetStrokeFromScriptValue(CShapeWithStyle* part, int index, IStyleDocument* document, CShapeCore* core,
                              const CQJValue& value) {
  if (!part) return;
  CLineStyle* l = GetLineStyleAt(part, index);
  if (!l) {
    const int before = part->GetLineStyleCount();
    part->GetLineStyles().AddSolid(document, CColor(0, 0, 0, 255), 0);
    // An unchanged count means that nothing was added. Otherwise the new style is taken from the
    // end of the array, not looked up by index.
    if (part->GetLineStyleCount() == before) return;
    l = part->GetLineStyles().GetAt(part->GetLineStyleCount() - 1);
    if (part->GetLineStyleCount() == 1) part->RemapStyles(-1, 1, -1, -1, -1, -1, true);
  }
  if (!l || !l->GetFill()) return;
  CQJValue style, custom, color, thickness;
  const bool hasStyle = Member(value, u"style", style), hasCustom = Member(value, u"custom", custom);
  if (hasStyle || hasCustom)
    ApplyDashStyleName(hasStyle ? style.ToString() : CString(), hasCustom ? custom.ToString() : CString(), l);
  if (Member(value, u"color", color)) {
    if (CFillSolid* solid = DYNAMIC_DOWNCAST(CFillSolid, l->GetFill())) {
      CColor c;
      c.SetARGB(color.ToUInt());
      c.UpdateHSV();
      solid->SetColor(c);
    }
  }
  if (Member(value, u"thickness", thickness)) {
    // Widths beyond the 16 bits of a line style stay at its largest width
    // (taking the low bits would make a thick line thin).
    const double twips = std::trunc(thickness.ToNumber() * 20);
    // A thickness of 1.27 gives 25.4 and is stored as 25; 4000 gives 80000 and is stored as 65535.
    // Negative values become 0, and so do NaN and infinity, which are caught before the conversion
    // to WORD.
    const double clamped = std::isfinite(twips) ? std::clamp(twips, 0.0, 65535.0) : 0.0;
    l->SetWidth(WORD(clamped));
  }
  if (core) core->CollectStyles();
}

// The name isn't stored but recognised from the dash lengths, so custom dashes that equal a table
// entry, such as 9 and 3, are reported under that entry's name, here gDash.
CString GetDashStyleName(const CLineStyle* line) {
  if (!line) return CString(kDashNames[0]);
  const int n = line->GetDashCount();
  if (n == 0) return CString(kDashNames[1]);
  for (int k = 2; k <= 7; ++k) {
    const std::vector<DWORD>& p = kDashPatterns[k];
    // The count has to match first; this also keeps both element reads below within range.
    if (int(p.size()) != n) continue;
    bool same = true;
    for (int i = 0; i < n && same; ++i) same = line->GetDashAt(i) == p[size_t(i)];
    if (same) return CString(kDashNames[k]);
  }
  return CString(kDashNames[8]);
}

// A custom text with no name implies the custom style, while a named preset ignores the text. With
// both empty the line keeps its dashes.
void ApplyDashStyleName(const CString& nameIn, const CString& custom, CLineStyle* line) {
  if (!line) return;
  CString name = nameIn;
  if (name.IsEmpty()) {
    if (custom.IsEmpty()) return;
    name = CString(kDashNames[8]);
  }
  int index = 0;
  for (int i = 0; i <= 8; ++i)
    if (name == CString(kDashNames[i])) index = i;
  // Clearing comes first because AddDash appends. A name outside the table leaves index at 0, and
  // indexes 0 and 1 stop here with an undashed line.
  line->ClearDashes();
  if (index <= 1) return;
  if (index == 8) {
    line->SetDashText(custom);
    return;
  }
  for (DWORD d : kDashPatterns[index]) line->AddDash(d);
}

// A null part gives a default-constructed handle, and SetPartScriptRecords ignores a null part, so
// callers needn't test for one.
CQJObjectHandle GetPartScriptRecords(const CShapeWithStyle* part) {
  return part ? part->GetScriptRecords() : CQJObjectHandle();
}

void SetPartScriptRecords(CShapeWithStyle* part, const CQJObjectHandle& records) {
  if (part) part->SetScriptRecords(records, 0, 0, 0);
}

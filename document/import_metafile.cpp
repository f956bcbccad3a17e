#include "document/import_metafile.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <memory>
#include <vector>

#include "base/values/color.h"
#include "base/values/matrix3.h"
#include "document/doc_obj.h"
#include "document/import_images.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_region.h"
#include "geometry/shape_with_style.h"
#include "imaging/bits_core.h"
#include "imaging/image_files.h"
#include "imaging/metafile_reader.h"
#include "model/scene_obj.h"
#include "platform/profile.h"
#include "platform/file.h"
#include "styles/fill_style_array.h"
#include "styles/line_style_array.h"
#include "text/text_obj.h"

namespace {


LONG RoundTwips(double v) { return LONG(std::floor(v + 0.5)); }

CColor MetafileColour(COLORREF c) { return CColor(BYTE(c & 0xFF), BYTE((c >> 8) & 0xFF), BYTE((c >> 16) & 0xFF), 255); }

// Twice the signed area: positive for the turn of a rectangle drawn left,
// right, down, left (the fill then lies on the edges' first side).
double Turn(const SMetaPath& path) {
  double sum = 0;
  SMetaPoint a = path.start;
  auto add = [&](const SMetaPoint& b) {
    sum += a.x * b.y - b.x * a.y;
    a = b;
  };
  for (const SMetaPath::Segment& s : path.segments) add(s.end);
  add(path.start);
  return sum;
}

// A bitmap of the movie's styles holding the 32-bit pixels (top row
// first) of a picture's bitmap or brush tile, stored as the source file's
// bitmap under `name`.
CSmartHandle<CBitsJPEG> BitmapOf(IStyleDocument* styles, LONG width, LONG height, const std::vector<DWORD>& rows,
                                 const CString& name) {
  SDecodedImage image;
  image.width = width;
  image.height = height;
  image.sourceBits = 32;
  image.formatText = "BMP";
  image.pixels = rows;
  auto* pixels = new CBitsObj();
  pixels->SetDecodedImage(image, name, LONG(std::min<size_t>(rows.size() * 4, 0x7FFFFFFF)));
  return CBitsJPEG::Holding(pixels, styles);
}

// A graphic of one figure, its points moved by -centre.
CGraphicObj* MakeFigure(CDocObj& doc, CDorvoObj* parent, const SMetaFigure& figure, const SMetaPoint& centre) {
  auto* graphic = new CGraphicObj(parent);
  auto* part = new CShapeWithStyle();
  graphic->GetOwnCore()->AddShape(part);
  IStyleDocument* styles = static_cast<IStyleDocument*>(&doc);
  int fill = 0;
  if (figure.filled && figure.pattern) {
    // A pattern or hatch brush tiles its bitmap, a pixel of it a twentieth
    // pixel of the picture (20 twips), from the picture's origin.
    const SMetaPattern& tile = *figure.pattern;
    CSmartHandle<CBitsJPEG> bits = BitmapOf(styles, tile.width, tile.height, tile.pixels, CString(u"Pattern"));
    const CMatrix3 m(20, 0, 0, 0, 20, 0, tile.width * 10.0 - centre.x, tile.height * 10.0 - centre.y, 1);
    fill = part->GetFillStyles().AddTiledBitmapFill(styles, bits, m);
  } else if (figure.filled) {
    CColor colour = MetafileColour(figure.fill);
    colour.SetAlpha(figure.fillAlpha);
    fill = part->GetFillStyles().AddSolidFill(styles, colour);
  }
  // The line as the picture's pen draws it: its width, dashes, ends and
  // corners (lengths are twips already, a pixel 20 of them).
  int line = 0;
  if (figure.stroked) {
    SPenDescription pen;
    pen.extended = figure.penExtended;
    pen.style = figure.penStyle;
    pen.width = std::clamp(RoundTwips(figure.lineWidth), LONG(1), LONG(65535));
    pen.color = figure.line & 0xFFFFFF;
    for (double d : figure.penDashes) pen.userStyle.push_back(DWORD(std::clamp(RoundTwips(d), LONG(0), LONG(0x7FFFFFFF))));
    line = part->GetLineStyles().AddFromPen(styles, pen, 1.0, 1.0);
  }
  auto at = [&](const SMetaPoint& p) { return CPoint(RoundTwips(p.x - centre.x), RoundTwips(p.y - centre.y)); };
  for (const SMetaPath& path : figure.paths) {
    const bool first = Turn(path) >= 0;
    const int fill0 = path.closed && first ? fill : 0, fill1 = path.closed && !first ? fill : 0;
    part->AddMoveTo(at(path.start));
    for (const SMetaPath::Segment& s : path.segments) {
      if (s.cubic) part->AddCubicEdge(at(s.end), at(s.c0), at(s.c1), line, fill0, fill1);
      else part->AddEdge(at(s.end), line, fill0, fill1);
    }
    const CPoint end = path.segments.empty() ? at(path.start) : at(path.segments.back().end);
    if (path.closed && end != at(path.start)) part->AddEdge(at(path.start), line, fill0, fill1);
  }
  return graphic;
}

// A shape of closed outlines (twips, moved by -centre), without styles.
std::unique_ptr<CShapeCore> OutlineCore(const SMetaClip& clip, const SMetaPoint& centre) {
  auto core = std::make_unique<CShapeCore>();
  auto* part = new CShapeWithStyle();
  core->AddShape(part);
  auto at = [&](const SMetaPoint& p) { return CPoint(RoundTwips(p.x - centre.x), RoundTwips(p.y - centre.y)); };
  for (const SMetaPath& path : clip) {
    part->AddMoveTo(at(path.start));
    for (const SMetaPath::Segment& s : path.segments) {
      if (s.cubic) part->AddCubicEdge(at(s.end), at(s.c0), at(s.c1), 0, 0, 0);
      else part->AddEdge(at(s.end), 0, 0, 0);
    }
    const CPoint end = path.segments.empty() ? at(path.start) : at(path.segments.back().end);
    if (end != at(path.start)) part->AddEdge(at(path.start), 0, 0, 0);
  }
  return core;
}

// Cuts a graphic of the picture (placed by its placement matrix) to the clip
// paths that were in force when it was drawn. False when nothing of it is
// left. Open outlines cannot be cut: such a graphic stays whole.
bool ClipGraphic(CGraphicObj& graphic, const std::vector<SMetaClip>& clips, const SMetaPoint& centre,
                 bool allClosed) {
  if (clips.empty() || !allClosed) return true;
  CMatrix3 placement;
  graphic.GetMatrix(placement);
  std::unique_ptr<CShapeRegion> current(new CShapeRegion(graphic.GetOwnCore(), &placement));
  for (const SMetaClip& clip : clips) {
    std::unique_ptr<CShapeCore> outline = OutlineCore(clip, centre);
    CShapeRegion region(outline.get(), nullptr);
    std::unique_ptr<CShapeRegion> cut(current->Combine(&region, 1));
    if (!cut || cut->IsEmpty()) return false;
    current = std::move(cut);
  }
  const CMatrix3 inverse = placement.GetInverse();
  current->SetFromShapeCore(graphic.GetOwnCore(), &inverse);
  graphic.InvalidateBoundsCache();
  graphic.ResetShapeAtFrameCache();
  return true;
}

bool AllClosed(const SMetaFigure& f) {
  return std::all_of(f.paths.begin(), f.paths.end(), [](const SMetaPath& p) { return p.closed; });
}

// A figure's graphic cut to its clip paths; null when nothing is left.
CGraphicObj* MakeClippedFigure(CDocObj& doc, CDorvoObj* parent, const SMetaFigure& figure, const SMetaPoint& centre);

// A filled rectangle figure (no line) in the colour.
SMetaFigure BoxFigure(double l, double t, double r, double b, COLORREF colour) {
  SMetaFigure f;
  f.filled = true;
  f.fill = colour;
  f.stroked = false;
  SMetaPath path;
  path.closed = true;
  path.start = {l, t};
  for (SMetaPoint p : {SMetaPoint{r, t}, SMetaPoint{r, b}, SMetaPoint{l, b}, SMetaPoint{l, t}})
    path.segments.push_back({false, {}, {}, p});
  f.paths.push_back(std::move(path));
  return f;
}

// A text of the picture as a static text object, with the box behind it
// (opaque background) and its underline and strike-out lines, in drawing
// order; its reference point moved by -centre.
std::vector<CDorvoObj*> MakeText(CDocObj& doc, CDorvoObj* parent, const SMetaText& t, const SMetaPoint& centre) {
  auto* object = new CTextObj(CString(t.text), parent);
  object->SetBorder(false);
  object->SetSelectable(false);
  object->SetMarginsEnabled(false);
  object->SetSelAutoKern(true);
  object->SetMultiline(false);
  object->SetWordWrap(false);
  object->SetSelCharacterSpacing(0);
  object->SetSelLineSpacing(0);
  object->SetStaticText();
  if (!t.face.empty()) object->SetSelFontName(CString(t.face));
  object->SetSelFontSize(int(std::clamp(std::floor(t.height / 20 + 0.5), 1.0, 1000.0)));
  object->SetSelBold(t.bold);
  object->SetSelItalic(t.italic);
  object->SetSelColor(MetafileColour(t.colour));
  object->RelayoutNow();
  CDoubleRect box;
  object->ComputeBounds(box, nullptr, false, 0);
  if (box.IsEmpty()) box.Set(0, 0, 0, 0);
  const double ascent = object->lineAscentDescent.empty() ? (box.bottom - box.top) * 0.8
                                                          : object->lineAscentDescent.front().x;
  const double baseline = box.top + ascent;
  // The point of the text's box that the reference point names.
  const int horizontal = t.align & 6, vertical = t.align & 24;
  const double ax = horizontal == 6 ? (box.left + box.right) / 2 : horizontal == 2 ? box.right : box.left;
  const double ay = vertical == 24 ? baseline : vertical == 8 ? box.bottom : box.top;
  CMatrix3 m;
  // The picture's angles turn counter-clockwise; the stage's y grows down.
  m.SetRotation(-t.angle);
  const CDoublePoint turned = m.TransformPoint(CDoublePoint(ax, ay));
  m.SetTranslation(CDoublePoint(t.at.x - centre.x - turned.x, t.at.y - centre.y - turned.y));
  std::vector<CDorvoObj*> out;
  auto addBox = [&](double top, double bottom, COLORREF colour) {
    CGraphicObj* g = MakeFigure(doc, parent, BoxFigure(box.left, top, box.right, bottom, colour), SMetaPoint{});
    g->SetPlacementMatrix(m);
    out.push_back(g);
  };
  if (t.opaque && box.right > box.left) addBox(box.top, box.bottom, t.background);
  object->SetMatrix(m);
  out.push_back(object);
  // Lines a twentieth of the height thick: the underline below the
  // baseline, the strike-out through the middle of the small letters.
  const double thick = std::max(20.0, t.height / 20);
  if (t.strikeOut && box.right > box.left) addBox(baseline - ascent * 0.3 - thick / 2, baseline - ascent * 0.3 + thick / 2, t.colour);
  if (t.underline && box.right > box.left) addBox(baseline + thick, baseline + 2 * thick, t.colour);
  return out;
}

// A bitmap of the picture as a graphic: a rectangle filled with the
// clipped bitmap, stretched over the rectangle it covers (moved by
// -centre).
CGraphicObj* MakeBitmap(CDocObj& doc, CDorvoObj* parent, const SMetaBitmap& b, const SMetaPoint& centre,
                        const CString& fileName) {
  CSmartHandle<CBitsJPEG> bits =
      BitmapOf(static_cast<IStyleDocument*>(&doc), b.width, b.height, b.pixels, fileName);
  auto* graphic = new CGraphicObj(parent);
  auto* part = new CShapeWithStyle();
  graphic->GetOwnCore()->AddShape(part);
  part->MakeBitmapRectangle(0x41, bits);
  // The rectangle is the bitmap's size around the origin.
  CMatrix3 m;
  m.SetScale((b.bottomRight.x - b.topLeft.x) / (20.0 * b.width), (b.bottomRight.y - b.topLeft.y) / (20.0 * b.height));
  m.SetTranslation(CDoublePoint((b.topLeft.x + b.bottomRight.x) / 2 - centre.x, (b.topLeft.y + b.bottomRight.y) / 2 - centre.y));
  graphic->SetPlacementMatrix(m);
  if (!ClipGraphic(*graphic, b.clips, centre, true)) {
    graphic->DeleteContents();
    delete graphic;
    return nullptr;
  }
  return graphic;
}

CGraphicObj* MakeClippedFigure(CDocObj& doc, CDorvoObj* parent, const SMetaFigure& figure, const SMetaPoint& centre) {
  CGraphicObj* graphic = MakeFigure(doc, parent, figure, centre);
  if (!ClipGraphic(*graphic, figure.clips, centre, AllClosed(figure))) {
    graphic->DeleteContents();
    delete graphic;
    return nullptr;
  }
  return graphic;
}

MetafileImportChooser& MetafileChooser() {
  static MetafileImportChooser chooser;
  return chooser;
}

const CString kMetafileSection(u"InsertEMF");

// A graphic of every figure, each figure a part of it.
CGraphicObj* MergeFigures(CDocObj& doc, CDorvoObj* parent, const SMetafile& file, const SMetaPoint& centre) {
  CGraphicObj* merged = nullptr;
  for (const SMetaFigure& f : file.figures) {
    CGraphicObj* one = MakeClippedFigure(doc, parent, f, centre);
    if (!one) continue;
    if (!merged) {
      merged = one;
      continue;
    }
    // The figure's part moves into the merged graphic, in front.
    CShapeWithStyle* part = one->GetOwnCore()->GetFirstShape();
    if (part) {
      auto* copy = new CShapeWithStyle();
      copy->CopyFromPart(*part);
      merged->GetOwnCore()->AddShape(copy);
    }
    delete one;
  }
  return merged;
}

}  // namespace

void SetMetafileImportChooser(MetafileImportChooser chooser) { MetafileChooser() = std::move(chooser); }

CDorvoObj* InsertMetafileDrawing(CDocObj& doc, const CString& full, bool toLibrary, UINT& messageId) {
  messageId = kImportNotSupported;
  std::vector<BYTE> bytes;
  SMetafile file;
  if (!ReadImageFileBytes(full.ToUtf8(), bytes) || !ReadMetafile(bytes.data(), bytes.size(), file)) return nullptr;
  SMetafileImportChoice options;
  options.mergeAsOneShape = GetProfileInt(kMetafileSection, CString(u"MergeAsOneShape"), 0) != 0;
  options.textAsShape = GetProfileInt(kMetafileSection, CString(u"TextAsShape"), 0) != 0;
  options.newScene = GetProfileInt(kMetafileSection, CString(u"NewScene"), 0) != 0;
  if (toLibrary) {
    options = SMetafileImportChoice{true, true, false};
  } else if (MetafileChooser() && !doc.IsOpeningForeignFile()) {
    if (!MetafileChooser()(options)) {
      messageId = kImportCancelled;
      return nullptr;
    }
    WriteProfileInt(kMetafileSection, CString(u"MergeAsOneShape"), options.mergeAsOneShape);
    WriteProfileInt(kMetafileSection, CString(u"TextAsShape"), options.textAsShape);
    WriteProfileInt(kMetafileSection, CString(u"NewScene"), options.newScene);
  }
  CDorvoObj* target = toLibrary || options.newScene ? nullptr : doc.GetImportTimeline();
  if (!toLibrary && !options.newScene && !target) return nullptr;
  // The drawing's centre goes where an image's centre would.
  SMetaBounds bounds = MetafileFigureBounds(file, false);
  for (const SMetaText& t : file.texts) bounds.Grow(t.at);
  for (const SMetaBitmap& b : file.bitmaps) bounds.Grow(b.topLeft), bounds.Grow(b.bottomRight);
  const double left = bounds.left, top = bounds.top, right = bounds.right, bottom = bounds.bottom;
  const SMetaPoint centre{(left + right) / 2, (top + bottom) / 2};
  const CString name = CFile::TitleOfPath(full);
  if (!toLibrary && !doc.IsOpeningForeignFile()) {
    if (options.newScene) doc.RecordChange(CString(u"Insert EMF drawing ") + full, false);
    else doc.RecordChange(CString(u"Insert ") + name);
  }
  CSceneObj* scene = nullptr;
  if (options.newScene) {
    scene = new CSceneObj(&doc);
    scene->SetName(name);
    target = scene;
  }
  CSymbolObj* holder = nullptr;
  auto addChild = [](CSymbolObj* group, CDorvoObj* child) {
    child->SetParent(group);
    // Later figures lie in front (the player draws the list in order).
    group->AddChildTail(child);
  };
  // Texts and bitmaps in the order drawn, each after the figures drawn
  // before it.
  struct SExtra {
    size_t figuresBefore, sequence;
    const SMetaText* text;
    const SMetaBitmap* bitmap;
  };
  std::vector<SExtra> extras;
  for (const SMetaText& t : file.texts) extras.push_back({t.figuresBefore, t.sequence, &t, nullptr});
  for (const SMetaBitmap& b : file.bitmaps) extras.push_back({b.figuresBefore, b.sequence, nullptr, &b});
  std::sort(extras.begin(), extras.end(), [](const SExtra& a, const SExtra& b) {
    return a.figuresBefore != b.figuresBefore ? a.figuresBefore < b.figuresBefore : a.sequence < b.sequence;
  });
  auto addTexts = [&](CSymbolObj* group, size_t& next, size_t figuresBefore) {
    for (; next < extras.size() && extras[next].figuresBefore <= figuresBefore; ++next) {
      if (extras[next].bitmap) {
        if (CGraphicObj* bitmap = MakeBitmap(doc, group, *extras[next].bitmap, centre, full)) addChild(group, bitmap);
        continue;
      }
      for (CDorvoObj* o : MakeText(doc, group, *extras[next].text, centre)) {
        addChild(group, o);
        // Texts as shapes: the letters' outlines take the text's place.
        auto* text = DYNAMIC_DOWNCAST(CTextObj, o);
        // A broken text has left the group (its parent pointer stays): it is ours to free.
        if (text && options.textAsShape && text->BreakIntoShapes() && !group->FindChild(text)) {
          text->DeleteContents();
          CDorvoObj::DeleteLater(text);
        }
      }
    }
  };
  if (file.figures.size() == 1 && extras.empty()) {
    holder = MakeClippedFigure(doc, target, file.figures.front(), centre);
  } else if (options.mergeAsOneShape && extras.empty()) {
    holder = MergeFigures(doc, target, file, centre);
  } else if (options.mergeAsOneShape) {
    // The figures become one shape; the texts and bitmaps, which a shape
    // cannot hold, go in front of it in the same group.
    holder = new CSymbolObj(target);
    if (CGraphicObj* merged = file.figures.empty() ? nullptr : MergeFigures(doc, holder, file, centre))
      addChild(holder, merged);
    size_t next = 0;
    addTexts(holder, next, SIZE_MAX);
  } else {
    holder = new CSymbolObj(target);
    size_t next = 0;
    for (size_t i = 0; i < file.figures.size(); ++i) {
      addTexts(holder, next, i);
      if (CGraphicObj* figure = MakeClippedFigure(doc, holder, file.figures[i], centre)) addChild(holder, figure);
    }
    addTexts(holder, next, SIZE_MAX);
  }
  if (!holder) {
    // Everything the picture drew was clipped away.
    if (scene) {
      scene->DeleteContents();
      delete scene;
    }
    return nullptr;
  }
  holder->SetName(name);
  if (toLibrary) {
    holder->SetParent(nullptr);
    return doc.AddImportToLibrary(holder);
  }
  CMatrix3 place;
  if (scene) {
    // In a scene of its own the drawing's top left is the stage's.
    place.SetTranslation(CDoublePoint(centre.x - left, centre.y - top));
    scene->SetParent(&doc);
    doc.AddChildTail(scene);
    doc.SelectOnly(scene, true);
  } else if (target->GetParentObj() == &doc) {
    double stageWidth = 0, stageHeight = 0;
    doc.GetStageSize(stageWidth, stageHeight);
    place.SetTranslation(CDoublePoint(stageWidth * 10.0, stageHeight * 10.0));
  }
  holder->SetPlacementMatrix(place);
  holder->SetParent(target);
  target->AddChildHead(holder);
  target->SelectOnly(holder, true);
  doc.UpdateAllViews();
  return holder;
}

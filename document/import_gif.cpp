// Animated GIF files into a movie: one graphic per image of the file, laid
// out over the frames by the images' delays and shown and hidden as their
// disposal methods say, inside a movie clip, a scene or a group.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <set>

#include "document/doc_obj.h"
#include "document/import_images.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "imaging/bits_core.h"
#include "imaging/image_files.h"
#include "imaging/pixel_ops.h"
#include "model/scene_obj.h"
#include "model/effect_list.h"
#include "model/effect_obj.h"
#include "model/shape_object_factory.h"
#include "model/symbol_change_guard.h"
#include "model/sprite_obj.h"
#include "platform/profile.h"
#include "platform/file.h"
#include "platform/resources.h"

namespace {

constexpr UINT kFrameName = 6203;

struct SGifInsertOptions : SAnimationImportOptions {
  bool singleImage = false;
  bool mixedImage = true;
};

const CString kGifSection(u"InsertGIF");

SGifInsertOptions ReadGifOptions() {
  SGifInsertOptions o;
  const CString& section = kGifSection;
  o.Read(section);
  o.singleImage = GetProfileInt(section, CString(u"SingleImage"), o.singleImage) != 0;
  o.mixedImage = GetProfileInt(section, CString(u"MixedImage"), o.mixedImage) != 0;
  return o;
}


// A bitmap character of the pixels.
// A frame of a file records the file and the frame's index (with the top
// bit set) so that reloading it reads that one frame again.
CSmartHandle<CBitsJPEG> MakeBits(CDocObj& root, const std::vector<DWORD>& pixels, LONG width, LONG height,
                                 const CString& fileName, int frame) {
  auto* object = new CBitsObj();
  object->SetPixelData(pixels.data(), width, height);
  object->SetFileName(fileName);
  if (!fileName.IsEmpty() && frame >= 0) object->SetSourceId(DWORD(frame) | 0x80000000u);
  object->SetFormatText(CString(u"GIF"));
  return CBitsJPEG::Holding(object, static_cast<IStyleDocument*>(&root));
}

CColor ColourOf(DWORD argb) { return CColor(BYTE(argb >> 16), BYTE(argb >> 8), BYTE(argb), BYTE(argb >> 24)); }

}  // namespace

CDorvoObj* BuildGifClip(CDocObj& doc, CSymbolObj* target, int kind, bool timed, const SGifAnimation& gif,
                        bool hasBackground, DWORD background, bool singleImage, bool mixedImage,
                        const CString& fileName) {
  if (!target || gif.frames.empty() || gif.width <= 0 || gif.height <= 0) return target;
  const LONG w = gif.width, h = gif.height;
  const DWORD clear = hasBackground ? background : 0;
  // The picture as the images so far left it, and as it was after the last
  // image that stays (disposal 0 or 1), which "restore previous" goes back
  // to. The two differ only inside the rectangles drawn or cleared since
  // they were last made equal: only those are copied, so that an image
  // costs its own size, not the screen's.
  std::vector<DWORD> canvas(size_t(w) * size_t(h), clear), previous = canvas;
  std::vector<CRect> changed;
  auto copyChanged = [&](const std::vector<DWORD>& from, std::vector<DWORD>& to) {
    for (const CRect& r : changed)
      for (LONG y = r.top; y < r.bottom; ++y)
        std::copy(from.begin() + std::ptrdiff_t(size_t(y) * size_t(w) + size_t(r.left)),
                  from.begin() + std::ptrdiff_t(size_t(y) * size_t(w) + size_t(r.right)),
                  to.begin() + std::ptrdiff_t(size_t(y) * size_t(w) + size_t(r.left)));
    changed.clear();
  };
  // The part of the screen an image covers.
  auto onScreen = [&](const SGifFrame& f) {
    const LONG left = std::clamp<LONG>(f.left, 0, w), top = std::clamp<LONG>(f.top, 0, h);
    return CRect(left, top, LONG(std::min<LONGLONG>(LONGLONG(f.left) + f.width, w)),
                 LONG(std::min<LONGLONG>(LONGLONG(f.top) + f.height, h)));
  };
  const size_t count = gif.frames.size();
  // Each image's first frame: the running sum of the delays (a delay of 0
  // counts as a tenth of a second), the fractions carried on.
  std::vector<int> starts(count + 1, 0);
  const double rate = std::max(doc.GetFrameRate(), 0.01);
  double at = 0;
  for (size_t i = 0; i < count; ++i) {
    starts[i] = int(std::lround(at));
    const int delay = gif.frames[i].delay ? gif.frames[i].delay : 10;
    at += double(delay) * rate / 100.0;
  }
  starts[count] = std::max(int(std::lround(at)), starts[count - 1] + 1);
  // One change of the clip's children for all images after the first: its
  // reference points, placed by the first image, are worked out once
  // against the bounds of all of them, not again for every image added.
  std::optional<SymbolChangeGuard> adding;
  std::vector<CGraphicObj*> objects;
  // The images shown at the end of their effects so far, in the order they
  // came: the ones "restore background" hides (the others it would leave
  // as they are). An image's place here changes only when it gets an
  // effect.
  std::set<size_t> shown;
  auto update = [&](size_t index) {
    const CEffectObj* last = objects[index]->GetEffectList().GetLastEffect();
    if (!last || last->IsVisibleAtEnd())
      shown.insert(index);
    else
      shown.erase(index);
  };
  CGraphicObj* lastKept = nullptr;
  size_t lastKeptIndex = 0;
  for (size_t i = 0; i < count; ++i) {
    const SGifFrame& frame = gif.frames[i];
    CompositePixels(canvas.data(), w, h, frame.left, frame.top, frame.pixels.data(), frame.width, frame.height);
    const CRect drawn = onScreen(frame);
    if (drawn.right > drawn.left && drawn.bottom > drawn.top) changed.push_back(drawn);
    // The picture this frame's object shows, and where its top-left goes.
    std::vector<DWORD> picture;
    LONG pw = 0, ph = 0, px = 0, py = 0;
    if (singleImage || i == 0) {
      picture = canvas;
      pw = w, ph = h;
    } else if (mixedImage) {
      // The screen as it is now, inside this image's rectangle.
      if (frame.left == 0 && frame.top == 0 && frame.width == w && frame.height == h) {
        picture = canvas;
        pw = w, ph = h;
      } else {
        const LONG x = std::clamp<LONG>(frame.left, 0, w), y = std::clamp<LONG>(frame.top, 0, h);
        pw = std::min(frame.width, w - x), ph = std::min(frame.height, h - y);
        if (pw > 0 && ph > 0) {
          picture.resize(size_t(pw) * size_t(ph));
          for (LONG row = 0; row < ph; ++row)
            std::copy_n(canvas.begin() + std::ptrdiff_t(size_t(y + row) * size_t(w) + size_t(x)), pw,
                        picture.begin() + std::ptrdiff_t(size_t(row) * size_t(pw)));
        }
      }
      px = frame.left, py = frame.top;
    } else {
      picture = frame.pixels;
      pw = frame.width, ph = frame.height;
      px = frame.left, py = frame.top;
    }
    if (pw <= 0 || ph <= 0) continue;
    auto* graphic = new CGraphicObj(target);
    graphic->SetName(FormatString(kFrameName, int(i) + 1));
    auto* part = new CShapeWithStyle();
    graphic->GetOwnCore()->AddShape(part);
    part->MakeBitmapRectangle(0x41, MakeBits(doc, picture, pw, ph, fileName, int(i)));
    graphic->CenterSymbolOnOrigin();
    CMatrix3 place;
    place.SetTranslation(CDoublePoint((double(px) + pw / 2.0) * 20.0, (double(py) + ph / 2.0) * 20.0));
    graphic->SetPlacementMatrix(place);
    graphic->SetParent(target);
    target->AddChildHead(graphic);
    if (!adding) adding.emplace(target);
    if (timed) graphic->AddShowEffectAt(starts[i], true);
    const bool last = i + 1 == count;
    if (!last && timed) {
      const int next = starts[i + 1];
      if (frame.disposal == 2) {
        graphic->AddHideEffectAt(next, true);
        FillPixelRect(canvas.data(), w, h, frame.left, frame.top, frame.width, frame.height, clear);
        if (!singleImage) {
          const std::vector<size_t> earlier(shown.begin(), shown.end());
          for (size_t e : earlier) {
            objects[e]->AddHideEffectAt(next, false);
            update(e);
          }
        }
      } else if (frame.disposal == 3) {
        graphic->AddHideEffectAt(next, true);
        if (lastKept) {
          lastKept->AddShowEffectAt(next, false);
          update(lastKeptIndex);
        }
        copyChanged(previous, canvas);
      } else if (singleImage) {
        graphic->AddHideEffectAt(next, true);
      }
    }
    if (frame.disposal != 2 && frame.disposal != 3) {
      copyChanged(canvas, previous);
      lastKept = graphic;
      lastKeptIndex = objects.size();
    }
    objects.push_back(graphic);
    update(objects.size() - 1);
  }
  adding.reset();
  // Looping: forever, once, or counted by a frame script.
  if (auto* sprite = DYNAMIC_DOWNCAST(CSpriteObj, target); sprite && kind == 1) {
    if (gif.loopCount == 0) {
      sprite->SetStopAtEnd(false);
    } else if (gif.loopCount < 2) {
      sprite->SetStopAtEnd(true);
    } else {
      const int lastFrame = std::max(starts[count] - 1, 0);
      CString script = CString(u"onFrame(") + CString::FromInt(lastFrame + 1) +
                       CString(u") {\n    if (loops == undefined) {\n        loops = 0;\n    }\n    loops++;\n"
                               u"    if (loops >= ") +
                       CString::FromInt(gif.loopCount) + CString(u") {\n        stop();\n    }\n}\n");
      sprite->SetStopAtEnd(false);
      sprite->SetScriptText(script, false);
    }
  }
  if (hasBackground && !singleImage) AddImportRectangle(target, CRect(0, 0, int(w) * 20, int(h) * 20), ColourOf(background), CString(u"Background"));
  return target;
}

namespace {

void StoreGifOptions(const SGifInsertOptions& o, bool toLibrary) {
  const CString& section = kGifSection;
  o.Store(section, toLibrary);
  WriteProfileInt(section, CString(u"SingleImage"), o.singleImage);
  WriteProfileInt(section, CString(u"MixedImage"), o.mixedImage);
}

}  // namespace

CString GifInformationText(const CString& path, const SGifAnimation& gif) {
  CString text = FormatString(CString(u"Filename: %1\r\n"), path);
  text += FormatString(CString(u"Global frame size: %1!d! x %2!d! pixels\r\n"), int(gif.width), int(gif.height));
  text += FormatString(CString(u"Bits per color for Global Color Map: %1!d! bits\r\n"), gif.bitsPerColour);
  text += FormatString(CString(u"Background color index: %1!d!\r\n"), gif.backgroundIndex);
  text += FormatString(CString(u"Has Global Color Map: %1\r\n"), CString(gif.globalColourMap ? u"Yes" : u"No"));
  text += FormatString(CString(u"Total number of frames: %1!d! frames\r\n\r\n"), int(gif.frames.size()));
  for (size_t i = 0; i < gif.frames.size(); ++i) {
    const SGifFrame& f = gif.frames[i];
    text += FormatString(CString(u"\r\n* Frame %1!d!\r\n"), int(i) + 1);
    text += FormatString(CString(u"  + Image position: (%1!d!, %2!d!)\r\n"), int(f.left), int(f.top));
    text += FormatString(CString(u"  + Image size: %1!d! x %2!d! pixels\r\n"), int(f.width), int(f.height));
    text += FormatString(CString(u"  + Has Local Color Map: %1\r\n"), CString(f.localColourMap ? u"Yes" : u"No"));
    text += FormatString(CString(u"  + Image Interlaced: %1\r\n"), CString(f.interlaced ? u"Yes" : u"No"));
    text += FormatString(CString(u"  + ExtensionBlock count: %1!d!\r\n"), f.extensionCount);
    if (f.transparent >= 0) text += FormatString(CString(u"    + Transparent color index: %1!d!\r\n"), f.transparent);
    if (f.delay != 0) {
      char seconds[32];
      std::snprintf(seconds, sizeof seconds, "%g", f.delay / 100.0);
      text += FormatString(CString(u"    + Duration: %1 seconds\r\n"), CString::FromUtf8(seconds));
    }
    static const char16_t* const kEffects[4] = {u"", u"Leave image for overwrite", u"Restore background",
                                                 u"Restore previous"};
    if (f.disposal >= 1 && f.disposal <= 3)
      text += FormatString(CString(u"    + Effect: %1\r\n"), CString(kEffects[f.disposal]));
  }
  return text;
}

CDorvoObj* InsertAnimatedGif(CDocObj& doc, const CString& full, const SGifAnimation& all, bool toLibrary,
                             UINT& messageId) {
  messageId = kImportNotSupported;
  SGifInsertOptions options = ReadGifOptions();
  const SGifAnimation* chosen = &all;
  SGifAnimation subset;
  if (GetImportOptionsChooser() && !doc.IsOpeningForeignFile()) {
    SImportChoice choice;
    options.FillChoice(choice, toLibrary);
    choice.imageMode = options.mixedImage ? 1 : options.singleImage ? 2 : 0;
    choice.frameCount = int(all.frames.size());
    for (int i = 0; i < choice.frameCount; ++i) choice.frames.push_back(i);
    choice.information = GifInformationText(full, all);
    if (!GetImportOptionsChooser()(choice)) {
      messageId = kImportCancelled;
      return nullptr;
    }
    options.TakeChoice(choice, toLibrary);
    options.singleImage = choice.imageMode == 2;
    options.mixedImage = choice.imageMode == 1;
    StoreGifOptions(options, toLibrary);
    // Only the chosen images.
    if (choice.frames.size() != all.frames.size()) {
      subset = all;
      subset.frames.clear();
      for (int i : choice.frames)
        if (i >= 0 && i < int(all.frames.size())) subset.frames.push_back(all.frames[size_t(i)]);
      if (subset.frames.empty()) return nullptr;
      chosen = &subset;
    }
  }
  const SGifAnimation& gif = *chosen;
  const int kind = toLibrary ? 1 : options.importAsScene ? 2 : options.importAsSprite ? 1 : 0;
  CDorvoObj* target = kind == 2 || toLibrary ? nullptr : doc.GetImportTimeline();
  if (kind != 2 && !toLibrary && !target) return nullptr;
  const bool hasBackground = options.includeBackground && gif.hasBackground;
  const CString name = CFile::TitleOfPath(full);
  if (!doc.IsOpeningForeignFile()) {
    if (kind == 2) {
      doc.RecordChange(CString(u"Insert animated GIF ") + full, false);
    } else if (!toLibrary) {
      doc.RecordChange(CString(u"Insert ") + name);
    }
  }
  CSymbolObj* holder = nullptr;
  if (kind == 2) {
    holder = new CSceneObj(&doc);
  } else if (kind == 1) {
    auto* clip = new CSpriteObj(target ? target : static_cast<CDorvoObj*>(&doc));
    clip->SetMasked(options.masked);
    holder = clip;
  } else {
    holder = new CSymbolObj(target);
  }
  holder->SetName(name);
  BuildGifClip(doc, holder, kind, true, gif, hasBackground, gif.background, options.singleImage, options.mixedImage, full);
  if (kind == 1 && options.masked) AddImportRectangle(holder, CRect(0, 0, int(gif.width) * 20, int(gif.height) * 20), CColor(0, 0, 0, 0), CString(u"Mask"));
  if (!holder->HasChildren()) {
    delete holder;
    return nullptr;
  }
  holder->ClearSelection();
  if (kind == 2) {
    holder->SetParent(&doc);
    doc.AddChildTail(holder);
    doc.SelectOnly(holder, true);
  } else if (toLibrary) {
    holder->SetParent(nullptr);
    return doc.AddImportToLibrary(holder);
  } else {
    holder->SetParent(target);
    target->AddChildHead(holder);
    target->SelectOnly(holder, true);
  }
  doc.UpdateAllViews();
  return holder;
}

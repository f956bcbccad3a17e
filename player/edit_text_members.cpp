// The members a script reads and sets on a text field object.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/cstring.h"
#include "player/display.h"
#include "player/edit_text.h"
#include "player/level.h"
#include "player/player.h"
#include "player/script_engine.h"
#include "player/script_paths.h"
#include "player/script_text.h"
#include "player/script_value.h"
#include "player/text_format.h"

namespace {

// A field of version 7 or later matches names by exact case; an older one also answers "HTMLTEXT"
// for "htmlText". Each name test below goes through here, so the field's version decides the case
// rule for all of them.
bool Named(std::string_view name, std::string_view member, int version) {
  return version >= 7 ? name == member : EqualsNoCase(name, member);
}

void SetFlag(SEditText* f, uint16_t flag, bool on) {
  f->flags = uint16_t(on ? (f->flags | flag) : (f->flags & ~flag));
}

// A field a script made with autoSize set takes the size of its text
// (with the 2-pixel gutter on each side): a wrapping field keeps its width.
void FitToText(SPlayer* p, SPlacedObject* o) {
  // The size is written into the character itself, so a field that does not own its character is
  // left alone.
  SEditText* f = o->editText;
  if (!f->autoSize || !o->ownsCharacter || !o->character) return;
  f->Layout(p);
  SFixedRect& b = o->character->bounds;
  // The 80 is the gutter twice, 40 twips at each side. The height comes from the layout just made,
  // so Layout has to run first.
  const int32_t height = f->TextHeight() + 80;
  if (!(f->flags & SEditText::kWordWrap)) {
    const int32_t width = f->TextWidth() + 80;
    // The field moves so that its right edge or its middle stays.
    const int32_t old = b.xhi - b.xlo;
    // Mode 1 leaves tx alone and grows to the right. For a field 2080 wide whose text now needs
    // 1080, mode 2 moves it by 500 and mode 3 by 1000.
    if (f->autoSize == 2) {
      o->matrix.tx += (old - width) / 2;
    } else if (f->autoSize == 3) {
      o->matrix.tx += old - width;
    }
    b.xhi = b.xlo + width;
  }
  b.yhi = b.ylo + height;
  f->bounds = b;
  // The layout box is the bounds less the gutter, so it ends up exactly as wide as the measured
  // text. Bounds and layout must change together.
  f->layout = {b.xlo + 40, b.xhi - 40, b.ylo + 40, b.yhi - 40};
  p->display.MarkChanged(o);
}

}  // namespace

// The parse also yields format runs, which are dropped here; only the characters are returned, as
// UTF-8.
std::string PlainTextOfHtml(std::string_view html, bool condenseWhite) {
  std::u16string text;
  std::vector<STextRun> runs;
  ParseHtmlText(html, STextFormat(), condenseWhite, text, runs);
  return Utf16ToUtf8(text);
}

// Reads the member into out when set is null, otherwise writes *set and leaves out untouched. True
// means the name belongs to a text field, even when a write had no effect, as with textWidth or
// length. False means the name is not handled here, or there is no field, name or engine to work
// with.
bool TextFieldMember(SPlayer* p, SPlacedObject* o, std::string_view name, SValue& out, const SValue* set) {
  if (!p || !o || !o->editText || name.empty()) return false;
  SEditText* f = o->editText;
  SScriptEngine* e = p->Engine();
  if (!e) return false;
  const int version = f->version;
  // The format methods read as function values (to be kept or passed on).
  if (!set) {
    if (SObjectInstance* method = TextFieldMethodValue(e, name, version)) {
      out = SValue::Object(method);
      return true;
    }
  }
  auto changed = [&] { p->display.MarkChanged(o); };
  // The field's text from a script: kept as its own text so that the next
  // frame does not take it back, and given to a bound variable.
  auto setText = [&](const std::string& bytes) {
    // The text is read back from the field after SetText, so the initial text and the bound
    // variable receive the same bytes. The variable is looked up from the field's parent, hence
    // the test for one.
    f->SetText(bytes);
    f->initialText = f->ValueBytes();
    f->initialIsHtml = false;
    FitToText(p, o);
    if (!f->variable.empty() && o->parent)
      SetVariable(p, o->parent, f->variable, SValue::String(f->initialText), true);
    changed();
  };
  struct SFlagMember {
    const char* name;
    uint16_t flag;
    bool inverted;
  };
  // An inverted member is stored as its opposite: selectable = true gives true != true, which is
  // false, and so clears kNoSelect. Reading applies the same comparison and turns the bit back.
  static const SFlagMember kFlags[] = {
      {"html", SEditText::kHtml, false},          {"multiline", SEditText::kMultiline, false},
      {"wordWrap", SEditText::kWordWrap, false},  {"password", SEditText::kPassword, false},
      {"border", SEditText::kBorder, false},      {"selectable", SEditText::kNoSelect, true},
      {"embedFonts", SEditText::kUseOutlines, false},
  };
  for (const SFlagMember& m : kFlags) {
    if (!Named(name, m.name, version)) continue;
    if (set) {
      SetFlag(f, m.flag, e->ToBoolean(*set) != m.inverted);
      changed();
    } else {
      out = SValue::Boolean(((f->flags & m.flag) != 0) != m.inverted);
    }
    return true;
  }
  if (Named(name, "background", version) || Named(name, "condenseWhite", version)) {
    bool& flag = Named(name, "background", version) ? f->background : f->condenseWhite;
    if (set) {
      flag = e->ToBoolean(*set);
      changed();
    } else {
      out = SValue::Boolean(flag);
    }
    return true;
  }
  if (Named(name, "backgroundColor", version) || Named(name, "borderColor", version)) {
    uint32_t& colour = Named(name, "backgroundColor", version) ? f->backgroundColor : f->borderColor;
    if (set) {
      const double n = e->ToNumber(*set);
      // Only the low 24 bits are kept, so 0x1FF0000 becomes 0xFF0000 and -1 becomes white. NaN and
      // the infinities give black.
      colour = std::isfinite(n) ? uint32_t(int64_t(n)) & 0xFFFFFF : 0;
      changed();
    } else {
      out = SValue::Number(double(colour));
    }
    return true;
  }
  if (Named(name, "autoSize", version)) {
    static const char* const kModes[] = {"none", "left", "center", "right"};
    if (set) {
      // A boolean true means "left" and false "none". A word that matches no mode leaves this at
      // 0, which is "none" as well.
      uint8_t mode = 0;
      if (set->kind == kValueBoolean) {
        mode = e->ToBoolean(*set) ? 1 : 0;
      } else {
        const std::string t = e->ToText(*set);
        for (uint8_t i = 1; i < 4; ++i)
          if (EqualsNoCase(t, kModes[i])) mode = i;
      }
      f->autoSize = mode;
      FitToText(p, o);
    } else {
      out = SValue::String(kModes[f->autoSize & 3]);
    }
    return true;
  }
  if (Named(name, "textWidth", version) || Named(name, "textHeight", version)) {
    if (!set) {
      f->Layout(p);
      const int32_t twips = Named(name, "textWidth", version) ? f->TextWidth() : f->TextHeight();
      // Twips become whole pixels by cutting the fraction: 1019 twips read as 50.
      out = SValue::Number(std::trunc(twips / 20.0));
    }
    return true;
  }
  if (Named(name, "text", version)) {
    if (set) {
      setText(e->ToText(*set));
    } else {
      out = SValue::String(f->ValueBytes());
    }
    return true;
  }
  if (Named(name, "htmlText", version)) {
    const bool html = (f->flags & SEditText::kHtml) != 0;
    if (set && html) {
      // The markup's text, in the runs its tags give.
      std::u16string text;
      std::vector<STextRun> runs;
      const std::string markup = e->ToText(*set);
      // The field's format for new text is the base that the tags modify.
      ParseHtmlText(markup, f->newFormat, f->condenseWhite, text, runs);
      f->RememberParse(markup, text);
      // This stores the plain text as the initial text and clears the HTML mark, so both are set
      // again only afterwards. A bound variable therefore receives the plain text, not the markup.
      setText(WideToEngine(text, version >= 6));
      // A rebuild of the timeline takes the markup again, not its text.
      f->initialText = markup;
      f->initialIsHtml = true;
      f->runs = std::move(runs);
      f->SyncRuns();
      f->TakeParagraphFormat();
      // The fit inside setText ran before the parsed runs were in place; with their fonts and
      // sizes the text can measure differently.
      FitToText(p, o);
      changed();
    } else if (set) {
      // Without the html flag the markup is taken literally, tags included.
      setText(e->ToText(*set));
    } else if (html) {
      f->SyncRuns();
      // A field without runs is written as one run of the new-text format starting at character 0.
      out = SValue::String(HtmlTextOf(f->text, f->runs.empty() ? std::vector<STextRun>{{0, f->newFormat}} : f->runs));
    } else {
      out = SValue::String(f->ValueBytes());
    }
    return true;
  }
  if (Named(name, "variable", version)) {
    if (set) {
      // Undefined and null unbind the field instead of binding it to a variable of that name.
      f->variable = set->kind == kValueUndefined || set->kind == kValueNull ? std::string() : e->ToText(*set);
      if (f->UpdateFromVariable(p)) changed();
    } else {
      out = f->variable.empty() ? SValue::Null() : SValue::String(f->variable);
    }
    return true;
  }
  if (Named(name, "type", version)) {
    if (set) {
      // Any word but these two leaves the field as it was.
      const std::string t = e->ToText(*set);
      if (EqualsNoCase(t, "input")) SetFlag(f, SEditText::kReadOnly, false);
      if (EqualsNoCase(t, "dynamic")) SetFlag(f, SEditText::kReadOnly, true);
    } else {
      out = SValue::String((f->flags & SEditText::kReadOnly) ? "dynamic" : "input");
    }
    return true;
  }
  if (Named(name, "maxChars", version)) {
    if (set) {
      const double n = e->ToNumber(*set);
      // Zero stands for no limit and reads back as null. Zero, negative and non-finite numbers all
      // give it, and so does 0.5 once cut to an integer; 70000 is held to 65535.
      f->maxLength = std::isfinite(n) && n > 0 ? uint16_t(std::min(n, 65535.0)) : 0;
      SetFlag(f, SEditText::kHasMaxLength, f->maxLength != 0);
    } else {
      out = f->maxLength ? SValue::Number(f->maxLength) : SValue::Null();
    }
    return true;
  }
  if (Named(name, "textColor", version)) {
    if (set) {
      const double n = e->ToNumber(*set);
      const uint32_t rgb = std::isfinite(n) ? uint32_t(int64_t(n)) & 0xFFFFFF : 0;
      f->colour[0] = uint8_t(rgb >> 16);
      f->colour[1] = uint8_t(rgb >> 8);
      f->colour[2] = uint8_t(rgb);
      // The whole text and what is added later take the colour.
      STextFormat colour;
      // The format carries only the colour, to be laid over the runs the text already has.
      colour.color = rgb;
      f->SyncRuns();
      ApplyToRange(f->runs, 0, int(f->text.size()), colour);
      f->newFormat.color = rgb;
      changed();
    } else {
      out = SValue::Number(double((uint32_t(f->colour[0]) << 16) | (uint32_t(f->colour[1]) << 8) | f->colour[2]));
    }
    return true;
  }
  if (Named(name, "length", version)) {
    if (!set) out = SValue::Number(double(f->text.size()));
    return true;
  }
  // The scrolls in lines (from 1) and characters, as the field now breaks.
  const bool scroll = Named(name, "scroll", version), hscroll = Named(name, "hscroll", version);
  if (scroll || hscroll || Named(name, "maxscroll", version) ||
      Named(name, "bottomScroll", version)) {
    // Line counts and scroll limits depend on the current line breaks, so the layout is brought up
    // to date before a read or a write.
    f->Layout(p);
    if (set) {
      // maxscroll and bottomScroll follow from the layout; a write to them is accepted and
      // ignored.
      if (!scroll && !hscroll) return true;
      const double n = e->ToNumber(*set);
      // Scripts count lines from 1 and the field from 0, so scroll = 3 stores 2. The value is held
      // between the first line and MaxScroll; NaN goes to the top.
      if (scroll) f->vscroll = int(std::clamp(std::isfinite(n) ? n - 1 : 0.0, 0.0, double(f->MaxScroll())));
      if (hscroll) f->hscroll = int(std::clamp(std::isfinite(n) ? n : 0.0, 0.0, double(f->text.size())));
      changed();
    } else if (scroll) {
      out = SValue::Number(f->vscroll + 1);
    } else if (hscroll) {
      out = SValue::Number(f->hscroll);
    } else if (Named(name, "maxscroll", version)) {
      out = SValue::Number(f->MaxScroll() + 1);
    } else {
      // The last visible line, counted from 1. With vscroll 4, five visible lines and seven in all
      // it is min(9, 7) = 7; an empty field still gives 1.
      out = SValue::Number(std::min(f->vscroll + std::max(f->VisibleLines(), 1), std::max(f->LineCount(), 1)));
    }
    return true;
  }
  return false;
}

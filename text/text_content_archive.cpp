// The stored form of a text object's content (after the symbol part and
// the version byte): version 45 written (44's fields, then whether the box
// is the hit area), every older version read and converted.
#include <algorithm>

#include "base/content/object_stream.h"
#include "model/util/script_text.h"
#include "model/util/target_paths.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/system_fonts.h"
#include "text/glyph_cache.h"
#include "text/text_content.h"
#include "platform/archive_read.h"

namespace {

int ReadInt(CArchive& ar) { return ReadArchived<int>(ar); }

bool ReadBool(CArchive& ar) { return ReadInt(ar) != 0; }

[[noreturn]] void ThrowDamaged() { AfxThrowArchiveException(CArchiveException::genericException, CString()); }

// An MFC array of plain elements: its count, then the raw elements.
template <class T>
void StoreArray(CArchive& ar, const std::vector<T>& items) {
  ar.WriteCount(items.size());
  for (const T& v : items) ar << v;
}

template <class T>
void LoadArray(CArchive& ar, std::vector<T>& items) {
  items.assign(ar.ReadCountFor(sizeof(T)), T());
  for (T& v : items) ar >> v;
}

// A run list: a 32-bit count, then the runs. Each run takes at least its
// length, so the count cannot ask for more than the data holds.
template <class Run, class Read>
void LoadRuns(CArchive& ar, std::vector<Run>& runs, Read read) {
  const int count = ReadInt(ar);
  if (count < 0) ThrowDamaged();
  ar.EnsureAvailable(ULONGLONG(count) * 4);
  runs.assign(size_t(count), Run());
  for (Run& r : runs) read(r);
}

}  // namespace

bool CTextContent::SetVariableNameRaw(const CString& name) {
  CString normal = name;
  if (!name.IsEmpty()) {
    normal = (name[0] == u'/' || name[0] == u':') ? NormalizeSlashTargetPath(name) : NormalizeDotTargetPath(name);
  }
  if (normal == variableName) return false;
  variableName = normal;
  return true;
}

void CTextContent::StoreFields(CArchive& ar, bool editing) const {
  ar << int(fontRuns.size());
  for (const CFontStyle& r : fontRuns) const_cast<CFontStyle&>(r).Serialize(ar);
  ar << int(kernRuns.size());
  for (const CKernStyle& r : kernRuns) const_cast<CKernStyle&>(r).Serialize(ar);
  ar << int(colorRuns.size());
  for (const CColorStyle& r : colorRuns) const_cast<CColorStyle&>(r).Serialize(ar);
  StoreArray(ar, paraLineSpacing);
  StoreArray(ar, paraIndent);
  StoreArray(ar, paraAlignment);
  ar << textDefinedAs << text << shareFonts << orientation << int(marginsEnabled) << boxWidth << int(textFromParent)
     << textType << int(deviceFonts) << shapeQuality << int(wordWrap) << int(multiline) << int(password)
     << int(border) << boxLines << charLimit << embedFlags << embedCharacters << boxHeight << int(fixedHeight)
     << int(selectable) << int(autoSizeHeight) << variableName << int(deviceFontName) << int(html)
     << int(selectableInTimeline);
  ar << BYTE(editing ? 1 : 0);
  if (editing) ar << caretPos << caretLine << anchorPos << anchorLine << caretAtLineEnd << anchorAtLineEnd;
  ar << int(customAntiAlias) << thickness << sharpness;
  ar << int(boundsAsHitArea);
}

void CTextContent::LoadFields(CArchive& ar, BYTE v, bool editing) {
  ResetContent(CString());
  int oldAlignment = 0;
  int singleIndent = 0;
  double singleSpacing = 0;
  if (v >= 37) {
    LoadRuns(ar, fontRuns, [&](CFontStyle& r) {
      if (v >= 40) {
        r.Serialize(ar);
        return;
      }
      ar >> r.length;
      r.SetFaceName(CFontStyleCore::ReadFaceLine(ar));
      ar >> r.size >> r.bold >> r.italic;
    });
    LoadRuns(ar, kernRuns, [&](CKernStyle& r) { r.Serialize(ar); });
    LoadRuns(ar, colorRuns, [&](CColorStyle& r) { r.Serialize(ar); });
    LoadArray(ar, paraLineSpacing);
    LoadArray(ar, paraIndent);
    LoadArray(ar, paraAlignment);
    if (fontRuns.empty() || kernRuns.empty() || colorRuns.empty()) ThrowDamaged();
    if (v < 40) {
      BYTE mode = 0, flag = 0;
      ar >> mode >> flag;
      if (mode > 0 || flag)
        for (CFontStyle& r : fontRuns) r.fontType = BYTE(mode + 1);
    }
  } else if (v >= 1) {
    CString face;
    ar >> face;
    fontRuns[0].SetFaceName(face);
    fontRuns[0].size = ReadInt(ar);
    fontRuns[0].bold = ReadBool(ar) ? 1 : 0;
    fontRuns[0].italic = ReadBool(ar) ? 1 : 0;
    oldAlignment = ReadInt(ar);
    paraAlignment.assign(1, oldAlignment);
    colorRuns[0].color.Serialize(ar);
  }
  // Text defined as: text, shapes, or as the scene or document.
  if (v >= 2) {
    int value = ReadInt(ar);
    if (v <= 6) {
      value = value == 0 ? 2 : 1;
    } else {
      if (v == 7) value = value == 1 ? 2 : (value > 1 ? value - 1 : value);
      if (v < 14 || value > 2) value = value == 0 ? 0 : (value == 4 ? 2 : 1);
    }
    textDefinedAs = value;
  } else {
    textDefinedAs = 2;
  }
  if (v <= 36) {
    if (v >= 3) {
      ar >> kernRuns[0].spacing >> singleSpacing;
    }
    paraLineSpacing.assign(1, singleSpacing);
  }
  if (v >= 4) {
    ar >> text;
  } else {
    text = GetObjectName();
  }
  // One CR between paragraphs: the second character of a CR LF or LF CR
  // pair leaves the runs, then a lone LF becomes a CR.
  for (int i = 0; i + 1 < text.GetLength(); ++i) {
    const char16_t a = text[i], b = text[i + 1];
    if ((a == u'\r' && b == u'\n') || (a == u'\n' && b == u'\r')) {
      DeleteFromRunLists(i + 1, i + 2);
      text.Delete(i + 1);
    }
  }
  text.Replace(u'\n', u'\r');
  RebuildParagraphStarts();
  if (v <= 36) {
    fontRuns.resize(1);
    kernRuns.resize(1);
    colorRuns.resize(1);
    fontRuns[0].length = kernRuns[0].length = colorRuns[0].length = text.GetLength();
  }
  if (v < 5) {
    SetObjectName(CString());
  } else if (v <= 19) {
    if (ReadInt(ar) != 0) SetObjectName(CString());
  }
  if (v >= 6) {
    shareFonts = ReadInt(ar);
    if (v < 8) shareFonts = shareFonts == 1 ? 2 : (shareFonts == 2 ? 3 : shareFonts);
  } else {
    shareFonts = 3;
  }
  orientation = v >= 9 ? ReadInt(ar) : 0;
  if (v >= 10) {
    marginsEnabled = ReadBool(ar);
    if (v <= 11) ReadInt(ar);
    boxWidth = ReadInt(ar);
    if (v < 37) singleIndent = ReadInt(ar);
  } else {
    marginsEnabled = false;
    boxWidth = 0;
  }
  if (v < 37) paraIndent.assign(1, singleIndent);
  textFromParent = v >= 11 ? ReadBool(ar) : false;
  textType = v >= 13 ? ReadInt(ar) : kStatic;
  if (textType < kStatic || textType > kInput) textType = kStatic;
  deviceFonts = v >= 14 ? ReadBool(ar) : false;
  if (v >= 15) ar >> shapeQuality;
  else shapeQuality = 100;
  if (v >= 16 && v <= 20) ReadInt(ar);
  if (v >= 17) {
    wordWrap = ReadBool(ar);
    multiline = ReadBool(ar);
    password = ReadBool(ar);
    if (v <= 18) ReadInt(ar);
    border = ReadBool(ar);
    boxLines = ReadInt(ar);
    charLimit = ReadInt(ar);
  } else {
    wordWrap = false;
    multiline = true;
    password = false;
    border = true;
    boxLines = 1;
    charLimit = 0;
  }
  if (v >= 18) {
    ar >> embedFlags >> embedCharacters;
  } else {
    embedFlags = 47;
    embedCharacters.Empty();
  }
  if (v >= 22) {
    boxHeight = ReadInt(ar);
    fixedHeight = ReadBool(ar);
  } else {
    boxHeight = 50;
    fixedHeight = false;
  }
  if (v >= 23 && v <= 36) kernRuns[0].autoKern = ReadBool(ar) ? 1 : 0;
  else if (v < 23) kernRuns[0].autoKern = 1;
  if (v < 24 && textType != kStatic) MakeTargetable();
  selectable = v >= 25 ? ReadBool(ar) : textType == kInput;
  autoSizeHeight = v >= 26 ? ReadBool(ar) : false;
  int oldFlag = 0;
  if (v >= 27 && v <= 38) oldFlag = ReadInt(ar);
  if (v < 28 && textType == kStatic) {
    border = false;
    password = false;
  }
  if (v >= 29) {
    CString name;
    ar >> name;
    variableName.Empty();
    // Older movies marked a variable with code 7 before its name, or with
    // code 8 alone for the text's own name: the marks stay as read, for the
    // conversion the movie's load or paste runs once the text knows its
    // name and whether scripts address it.
    const bool marked = !name.IsEmpty() && (name[0] == 7 || (name.GetLength() == 1 && name[0] == 8));
    if (marked) variableName = name;
    else SetVariableNameRaw(name);
  } else {
    variableName.Empty();
    const CString objectName = GetObjectName();
    if (textType != kStatic && oldFlag != 0 && !objectName.IsEmpty()) {
      variableName = MakeIdentifier(objectName + u"_var");
      AddVariableNameChange(objectName, variableName);
    }
  }
  deviceFontName = v >= 30 ? ReadBool(ar) : false;
  html = v >= 31 ? ReadBool(ar) : false;
  if (v >= 32 && v <= 36) {
    const int a = ReadInt(ar), flags = ReadInt(ar);
    fontRuns[0].fontType = BYTE((flags & 1) ? ((flags & 2) ? 3 : 2) : (a != 0 ? 1 : 0));
  } else if (v < 32) {
    fontRuns[0].fontType = 0;
  }
  if (v < 33) {
    const int a = oldAlignment;
    paraAlignment.assign(1, a == 0 ? 1 : (a == 1 ? 0 : (a == 2 ? 2 : 5)));
  }
  selectableInTimeline = v >= 34 ? ReadBool(ar) : true;
  if (v >= 35 && v <= 43) SetSymbolExportOption(ReadBool(ar));
  caretPos = caretLine = anchorPos = anchorLine = -1;
  caretAtLineEnd = anchorAtLineEnd = 0;
  if (v >= 36) {
    BYTE stored = 0;
    ar >> stored;
    if (stored) {
      int values[6] = {-1, -1, -1, -1, 0, 0};
      const int count = v >= 42 ? 6 : 4;
      for (int k = 0; k < count; ++k) values[k] = ReadInt(ar);
      if (editing) {
        caretPos = values[0];
        caretLine = values[1];
        anchorPos = values[2];
        anchorLine = values[3];
        caretAtLineEnd = values[4];
        anchorAtLineEnd = values[5];
      }
    }
  }
  if (v >= 41) {
    customAntiAlias = ReadBool(ar);
    thickness = ReadInt(ar);
    sharpness = ReadInt(ar);
  } else {
    customAntiAlias = false;
    thickness = sharpness = 0;
  }
  // Older texts knew no such choice: their hit area is their letters.
  boundsAsHitArea = v >= 45 ? ReadBool(ar) : false;

  // Repairs after the fields.
  for (size_t r = 0; r < fontRuns.size(); ++r) {
    CFontStyle& run = fontRuns[r];
    if (!IsFontInstalled(run.GetFaceName())) CreateFontForRun(int(r), true, true);
    if (IsPixelFontType(run.fontType) && run.size > 1024) run.fontType = 1;
    // FlashType (4) and FlashType Aligned (5) stay: they are render modes
    // the text's settings offer and the export writes, and turning them into
    // Vector and Vector Aligned here lost the user's choice on every reopen
    // and every whole-movie Undo.
  }
  const size_t paragraphs = paragraphStarts.size();
  if (v <= 36) {
    paraLineSpacing.assign(paragraphs, paraLineSpacing.empty() ? 0.0 : paraLineSpacing[0]);
    paraIndent.assign(paragraphs, paraIndent.empty() ? 0 : paraIndent[0]);
    paraAlignment.assign(paragraphs, paraAlignment.empty() ? 0 : paraAlignment[0]);
  }
  if (v == 37 || v == 42) TrimRunsToText();
  RepairRunLengths();
  // The formats must cover every paragraph whatever the file held.
  if (paraLineSpacing.size() < paragraphs) paraLineSpacing.resize(paragraphs, paraLineSpacing.empty() ? 0.0 : paraLineSpacing.back());
  if (paraIndent.size() < paragraphs) paraIndent.resize(paragraphs, paraIndent.empty() ? 0 : paraIndent.back());
  if (paraAlignment.size() < paragraphs) paraAlignment.resize(paragraphs, paraAlignment.empty() ? 0 : paraAlignment.back());
  if (v <= 37 && textType != kStatic) {
    if (!variableName.IsEmpty()) variableName.Insert(0, char16_t(0x0007));
    else if (!GetObjectName().IsEmpty()) variableName = CString(char16_t(0x0008));
  }
  if (IsEditText() && !paraIndent.empty() && paraIndent[0] < 0) std::fill(paraIndent.begin(), paraIndent.end(), 0);
  bounds = CDoubleRect();
  InvalidateLayout();
}

// Private state of CSwf: the current transform of nested content and the
// action emitter's framing state. Only the writer's own sources include it.
#pragma once

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "base/values/color.h"
#include "base/values/double_point.h"
#include "base/values/matrix3.h"
#include "platform/cstring.h"
#include "swf/format/swf_writer.h"

struct CSwf::TransformState {
  CMatrix3 matrix;
  CColorTransform colorTransform;
  CDoublePoint originOffset;
  CDoublePoint originPivot;
  std::vector<CMatrix3> matrixStack;
  std::vector<CColorTransform> colorTransformStack;
};

// One constant pool: its texts in order, and where each text stands, so
// that a long script finds its texts without walking the whole list.
struct CSwfConstantPool {
  std::vector<CString> texts;
  std::unordered_map<CString, int> index;
  size_t bytes = 2;  // the record's payload: the count and every string
};

struct CSwf::ActionState {
  LONG lastAction = -1;  // start of the last begun record's code byte
  LONG actionsBegun = 0;
  int lastCode = 0;
  // Current lists (null when none) and the saved outer ones.
  std::unique_ptr<std::vector<LONG>> breakList, continueList, jumpList;
  std::vector<std::unique_ptr<std::vector<LONG>>> breakStack, continueStack, jumpStack;
  LONG loopStart = -1;
  std::vector<LONG> loopStartStack;
  std::map<int, LONG> poolStarts;
  std::map<int, CSwfConstantPool> pools;
  int currentPool = 0;
  std::vector<CString> targets;
  int targetDepth = 0;
  CString currentTarget;
  bool targetSet = false;
  bool flags[4] = {false, false, false, false};
  std::vector<CString> aliasNames, aliasValues;
  int stackDepth = 0;
  bool usesRegisters = false;
  // An open Push record takes further values (from SWF 5); its opcode's
  // position, for the length patch.
  bool pushOpen = false;
  LONG pushRecord = -1;
  bool restorePending = false;
  bool duplicateAfterRestore = false;
  bool resolverRemoved = false;
  // While the resolver's own code is written, the actions it begins do not
  // look at the resolver again.
  bool writingResolver = false;
  std::vector<bool> savedTargetSet;
  // Initialisation actions of sprites: the collected block per sprite id,
  // and the action buffer's content parked while a sprite's block is open.
  std::map<int, std::unique_ptr<CSwfBuffer>> spriteActions;
  std::map<int, std::unique_ptr<CSwfBuffer>> parkedActions;
  // ShowFrame tags written inside each open DefineSprite.
  std::vector<int> spriteFrames;
  // The frame and handler pools of the timelines around an open
  // DefineSprite: a sprite's frames have blocks of their own.
  struct SavedPools {
    std::map<int, LONG> starts;
    std::map<int, CSwfConstantPool> pools;
    int current = 0;
  };
  std::vector<SavedPools> savedPools;

  ActionState() = default;
  ActionState(ActionState&&) = default;
  ActionState& operator=(ActionState&&) = default;
};

// Definitions, names and assets of one compile.
struct CSwf::DefinitionState {
  DWORD categoryTotals[CSwfBuffer::kPositionListCount] = {};
  std::map<CString, WORD> exportNames;
  std::map<CString, WORD> importKeys;
  std::map<int, CString> namesById;
  // Media records by id: the media compared, its owner and the variant of
  // its pictures.
  struct MediaRecord {
    const CCharacter* media = nullptr;
    CDorvoObj* owner = nullptr;
    unsigned long long variant = 0;
  };
  std::map<int, MediaRecord> media;
  // The rectangle shapes made for bitmaps in this compile, by bitmap.
  std::map<const CCharacter*, int> bitmapShapes;
  bool idsExhausted = false;
};

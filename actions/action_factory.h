// The action factory: the action type of each add-action command id, and
// the command texts (the string of a command: its prompt, a line break and
// its short name) that actions answer as their type names.
#pragma once

#include "model/action_factory.h"
#include "platform/cstring.h"

// The add-action commands, by the action each one makes.
enum : unsigned {
  kCommandAssign = 35101,
  kCommandBreak = 35102,
  kCommandCall = 35103,
  kCommandCallFunction = 35104,
  kCommandCase = 35105,
  kCommandComment = 35106,
  kCommandContinue = 35107,
  kCommandDefault = 35108,
  kCommandDoWhile = 35109,
  kCommandDuplicateSprite = 35110,
  kCommandElse = 35111,
  kCommandElseIf = 35112,
  kCommandFor = 35113,
  kCommandFSCommand = 35114,
  kCommandGotoFrame = 35115,
  kCommandGotoFrameAndStop = 35116,
  kCommandGotoLabel = 35117,
  kCommandGotoLabelAndStop = 35118,
  kCommandGotoURL = 35119,
  kCommandIf = 35120,
  kCommandIfDroppedOn = 35121,
  kCommandIfFrameLoaded = 35122,
  kCommandIfNear = 35123,
  kCommandIfRandom = 35124,
  kCommandJavascript = 35125,
  kCommandSetLabel = 35126,
  kCommandLoadMovie = 35127,
  kCommandLoadMovieNum = 35128,
  kCommandLoadVariables = 35129,
  kCommandLoadVariablesNum = 35130,
  kCommandMailto = 35131,
  kCommandNextFrame = 35132,
  kCommandNextFrameAndStop = 35133,
  kCommandNextScene = 35134,
  kCommandNextSceneAndStop = 35135,
  kCommandPlay = 35136,
  kCommandPlaySound = 35137,
  kCommandPreloadContent = 35138,
  kCommandPrevFrame = 35139,
  kCommandPrevFrameAndStop = 35140,
  kCommandPrevScene = 35141,
  kCommandPrevSceneAndStop = 35142,
  kCommandRemoveSprite = 35143,
  kCommandReturn = 35144,
  kCommandTellTarget = 35145,
  kCommandStartDrag = 35146,
  kCommandStatement = 35148,
  kCommandStop = 35149,
  kCommandStopDrag = 35150,
  kCommandStopSound = 35151,
  kCommandStopSounds = 35152,
  kCommandSwitch = 35153,
  kCommandTrace = 35154,
  kCommandUnloadMovie = 35155,
  kCommandUnloadMovieNum = 35156,
  kCommandWhile = 35158,
  kCommandForIn = 35159,
  kCommandWith = 35160,
  kCommandBlock = 35161,
  kCommandCloseBlock = 35162,
  kCommandLineComment = 35163,
  kCommandDeclareConst = 35165,
  kCommandTry = 35166,
  kCommandCatch = 35167,
  kCommandFinally = 35168,
  kCommandThrow = 35169,
  kCommandDeclareVar = 35170,
  kCommandSkipFrames = 35171,
  kCommandSkipFramesAndStop = 35172,
  kCommandInclude = 35173,
  kCommandMethod = 35174,
  kCommandImport = 35175,
  kCommandForEach = 35176,
};

// The placeholders that list texts show for empty fields, and the name of
// a call without a function name.
enum : unsigned {
  kStringLoopConditionPlaceholder = 7591,
  kStringTestValuePlaceholder = 7592,
  kStringConditionPlaceholder = 7593,
  kStringCatchTypePlaceholder = 7594,
  kStringCatchVariablePlaceholder = 7595,
  kStringExpressionPlaceholder = 7597,
  kStringForConditionPlaceholder = 7598,
  kStringForUpdatePlaceholder = 7599,
  kStringForInitPlaceholder = 7600,
  kStringFunctionNamePlaceholder = 7601,
  kStringLabelPlaceholder = 7602,
  kStringValueToTestPlaceholder = 7604,
  kStringObjectNamePlaceholder = 7605,
  kStringTypePlaceholder = 7606,
  kStringValuePlaceholder = 7607,
  kStringVariableNamePlaceholder = 7608,
  kStringUnnamedFunction = 7821,
  kStringTargetFramePlaceholder = 7867,
  kStringUrlPlaceholder = 7868,
};

// The string-table text of a command or string id.
CString GetActionCommandText(unsigned id);

// Makes the factory the model's (the program does this when it starts).
void InstallActionFactory();

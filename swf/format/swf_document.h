// What the movie compiler asks of the movie it compiles. The root movie
// object implements it; the compiler only calls through it, so that the
// writer stays below the movie tree.
#pragma once

#include "platform/cstring.h"

class CDorvoObj;
class CSwf;

class ISwfDocument {
 public:
  virtual ~ISwfDocument() = default;

  // The effective SWF version of the movie (a "derive" setting resolved).
  virtual int GetSwfVersionForCompile() = 0;
  // The export setting that allows FSCommand2, and the script compiler's
  // mode value.
  virtual bool AllowsFSCommand2() { return false; }
  virtual int GetScriptCompileMode() { return 0; }
  // "Include tracing in SWF file".
  virtual int GetIncludeTracing() { return 0; }
  // "Class performance vs compatibility": how class methods are written
  // (CSwf::GetClassSetting).
  virtual int GetClassPerformance() { return 0; }
  // The movie relays _xscale, _yscale and _rotation of SWF 4 movies through
  // the property support clip.
  virtual bool UsesPropertyClip() { return false; }
  // The SWF 4 support clips of the mouse position and the maths library.
  virtual bool NeedsMouseClip() { return false; }
  virtual bool NeedsMathClip() { return false; }
  // False while the movie cannot be compiled (a stage compile is then not
  // run at all).
  virtual bool IsReadyToCompile() { return true; }
  // The frames of the whole movie, or of `second` when it is given.
  virtual int GetCompileFrameCount(CDorvoObj* second) = 0;
  // The movie sees the writer before it emits: it resets its per-compile
  // state and counts the compile.
  virtual void NoteWriter(CSwf& writer) = 0;
  // Writes the movie (or `object`) into the writer; false when the compile
  // must not be used.
  virtual bool EmitSwf(CSwf& writer, bool inMemory, CDorvoObj* object, CDorvoObj* second, int firstFrame,
                       int lastFrame) = 0;
  // After a failed emission: the objects drop their per-compile caches.
  virtual void CleanupAfterFailedCompile() {}
  // A name for messages about the movie.
  virtual CString GetCompileName() { return CString(); }
  // The stage size in pixels and the frame rate, for the size report.
  virtual void GetReportFacts(double& width, double& height, double& frameRate) {
    width = height = frameRate = 0;
  }
  // The name of scene `index` (from 0); empty when it has none.
  virtual CString GetSceneNameForReport(int /*index*/) { return CString(); }
};

// The scenes' part of the document's emission: frame counts of the movie
// and of one object, and the frame walk that lets each scene write its
// content, frame after frame, on the main timeline.
#pragma once

class CDocObj;
class CDorvoObj;
class CSceneObj;
class CSwf;

// How long an export runs before its progress shows (500 ms; a short
// export shows none).
void SetExportProgressDelay(int milliseconds);

class CSceneEmission {
 public:
  explicit CSceneEmission(CDocObj& root) : m_root(root) {}

  // Frames of the whole movie: each scene starts where the previous one
  // ends, less its overlap; at least 1.
  int GetMovieFrameCount() const;
  int GetObjectFrameCount(CDorvoObj* object) const;

  // With `showProgress`, an emission that takes longer than the progress
  // delay shows how far it got; a cancel there stops it (false, with the
  // document's abort requested).
  bool EmitMovie(CSwf& w, int frames, int firstDepth, bool stopAtEnd, bool showProgress = false) const;
  bool EmitObject(CSwf& w, CDorvoObj* object, CDorvoObj* second, int frames, int firstDepth, int firstFrame,
                  int lastFrame) const;
  bool EmitStage(CSwf& w, CDorvoObj* object, int firstDepth) const;
  // The scene that holds `object` inside it (null for a scene itself and
  // for what lies outside the scenes).
  CSceneObj* GetSceneHolding(CDorvoObj* object) const;

 private:
  CDocObj& m_root;
};

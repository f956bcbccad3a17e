// The scenes' part of the document's emission: frame counts of the movie
// and of one object, and the frame walk that lets each scene write its
// content, frame after frame, on the main timeline.
#pragma once

class CDocObj;
class CDorvoObj;
class CSwf;

class CSceneEmission {
 public:
  explicit CSceneEmission(CDocObj& root) : m_root(root) {}

  // Frames of the whole movie: each scene starts where the previous one
  // ends, less its overlap; at least 1.
  int GetMovieFrameCount() const;
  int GetObjectFrameCount(CDorvoObj* object) const;

  bool EmitMovie(CSwf& w, int frames, int firstDepth, bool stopAtEnd) const;
  bool EmitObject(CSwf& w, CDorvoObj* object, CDorvoObj* second, int frames, int firstDepth, int firstFrame,
                  int lastFrame) const;
  bool EmitStage(CSwf& w, CDorvoObj* object) const;

 private:
  CDocObj& m_root;
};

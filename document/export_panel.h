// The docked Export panel's values: the export settings of the current
// scene, or of the current object and every object selected beside it,
// where the movie-wide SWF values can be overridden. The last item of each
// menu means "inherit" ("Scene default" for objects, "Movie default" for
// scenes). The panel window exchanges these values through CPageExchange,
// as the export settings pages do, so that a test can drive the panel
// without a window.
#pragma once

#include <vector>

#include "document/export_settings.h"

class CDocObj;
class CSceneObj;
class CSymbolObj;

class CExportPanelValues {
 public:
  // Control ids.
  enum : int {
    kTarget = 1752, kPreload = 2388, kShareFonts = 2301, kTextDefinedAs = 3020, kImageQuality = 1976,
    kShapeQuality = 2679, kImageResolution = 1981, kPhysics = 2347, kMovieSettings = 1747
  };

  // Reads the values of the document's current scene or object (refresh).
  void Read(CDocObj* movie);
  // The controls as the mode shows them (menus differ between modes).
  std::vector<SPageControl> Controls() const;
  // Moves the values between the panel and its controls; after loading, the
  // showing and enabling rules.
  void Exchange(CPageExchange& dx);
  // Writes what differs into the objects or the scene, as one undo step when
  // `recordUndo`; false when nothing changed.
  bool Apply(CDocObj* movie, bool recordUndo);

  // What Read found.
  bool HasMovie() const { return m_hasScenes; }
  bool IsObjectMode() const { return m_objectMode; }
  CSceneObj* Scene() const { return m_scene; }
  CSymbolObj* Object() const { return m_object; }

  CString targetLabel;
  int shareFonts = 3, textDefinedAs = 2, preload = 4;
  double imageQuality = 100, shapeQuality = 100, imageResolution = 100;
  int usesPhysics = 0;

 private:
  bool ApplyToObjects(CDocObj* movie, bool recordUndo);
  bool ApplyToScene(CDocObj* movie, bool recordUndo);
  bool m_hasScenes = false;
  bool m_objectMode = false;
  CSceneObj* m_scene = nullptr;
  CSymbolObj* m_object = nullptr;
};

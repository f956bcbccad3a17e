// The stage tools' options: their pages in the Options area of the tools
// palette (the pencil's and the knife's smoothing) and the Adjust Smoothing
// dialog the pencil opens after a stroke when its "After" option is on.
#pragma once

class CStagePalette;
class CStageWindow;

void InstallToolOptions(CStagePalette& palette, CStageWindow& stage);

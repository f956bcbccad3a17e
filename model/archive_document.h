// The movie document an archive belongs to, as the movie object model sees
// it; and what the model adds to the object stream base (the newer-version
// warning, the image-cache flush, the disposal of partly loaded movie
// objects), installed when the program starts.
#pragma once

class CArchive;
class CDorvoObj;

// The document root of the archive's document when that document is a movie
// document, else null.
CDorvoObj* GetArchiveDocRoot(CArchive& ar);
// Makes the root's movie document the archive's document (when it has one).
void SetArchiveDocument(CArchive& ar, CDorvoObj* root);

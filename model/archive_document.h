// The movie document an archive belongs to, as the movie object model sees
// it; and what the model adds to the object stream base (the newer-version
// warning, the image-cache flush, the disposal of partly loaded movie
// objects), installed when the program starts.
#pragma once

class CArchive;
class CDorvoObj;
class CString;

// The document root of the archive's document when that document is a movie
// document, else null.
CDorvoObj* GetArchiveDocRoot(CArchive& ar);
// Makes the root's movie document the archive's document (when it has one).
void SetArchiveDocument(CArchive& ar, CDorvoObj* root);
// While the movie file of `object`'s document is read or written under the
// progress display: reports how far it got with `label` as the step's text
// (reading: the position in the file; writing: the records written of those
// to write). The user's Cancel is marked on the document and ends the read
// or write.
void ReportFileProgress(CArchive& ar, CDorvoObj& object, const CString& label);

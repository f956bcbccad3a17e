// The initialisation scripts and shadow-property frames that compiled
// movies carry (the support clips themselves are defined and placed by the
// root movie object).
#pragma once

class CString;
class CSwf;

// The trace and debug glue of test compiles, as the DoInitAction of the
// one-frame sprite `spriteId`.
void WriteTraceSupportScript(CSwf& writer, int spriteId);
// Relative URLs of a test copy resolved against the movie's folder (SWF 6
// and later), as the DoInitAction of the sprite.
void WriteLocalUrlHooksScript(CSwf& writer, int spriteId, const CString& baseFolder);
// Frames of the shadow-property clip of SWF 4 movies.
void EmitShadowPropertyRead(CSwf& writer, int property);
void EmitShadowReadFrame(CSwf& writer, int property);
void EmitShadowWriteFrame(CSwf& writer, int property);

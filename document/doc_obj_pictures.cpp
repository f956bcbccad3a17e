// The built-in pictures of a movie: the stage's placeholders of empty clips,
// symbols and button states, and the default picture and media of a new
// movie, each read once from the program's own pictures.
#include <memory>
#include <vector>

#include "document/doc_obj.h"
#include "imaging/bits_core.h"
#include "imaging/image_files.h"
#include "media/media_character.h"
#include "platform/binary_resources.h"

struct CDocObj::SBuiltInPictures {
  CSmartHandle<CBitsJPEG> sprite, symbol, button, image;
  bool spriteTried = false, symbolTried = false, buttonTried = false, imageTried = false;
  std::unique_ptr<CMediaCharacter> media;
  bool mediaTried = false;
};

namespace {

// The picture `id` as a bitmap character of the document; null when the
// program has no such picture or it does not decode.
CSmartHandle<CBitsJPEG> LoadPicture(CDocObj& doc, UINT id, const char16_t* name) {
  std::vector<BYTE> bytes;
  SDecodedImage image;
  if (!LoadResourceBytes(id, "BITMAP", bytes) || !DecodePngImage(bytes.data(), bytes.size(), SImageLimits(), image))
    return CSmartHandle<CBitsJPEG>();
  auto* pixels = new CBitsObj();
  pixels->SetDecodedImage(image, CString(name), LONG(bytes.size()));
  return CBitsJPEG::Holding(pixels, static_cast<IStyleDocument*>(&doc));
}

CBitsJPEG* PictureOnce(CDocObj& doc, CSmartHandle<CBitsJPEG>& kept, bool& tried, UINT id, const char16_t* name) {
  if (!tried) {
    tried = true;
    kept = LoadPicture(doc, id, name);
  }
  return kept.GetPointer();
}

}  // namespace

CBitsJPEG* CDocObj::GetSpritePlaceholder() {
  if (!m_pictures) m_pictures = std::make_shared<SBuiltInPictures>();
  return PictureOnce(*this, m_pictures->sprite, m_pictures->spriteTried, kEmptyClipPicture, u"empty_clip.png");
}

CBitsJPEG* CDocObj::GetSymbolPlaceholder() {
  if (!m_pictures) m_pictures = std::make_shared<SBuiltInPictures>();
  return PictureOnce(*this, m_pictures->symbol, m_pictures->symbolTried, kEmptySymbolPicture, u"empty_symbol.png");
}

CBitsJPEG* CDocObj::GetButtonPlaceholder() {
  if (!m_pictures) m_pictures = std::make_shared<SBuiltInPictures>();
  return PictureOnce(*this, m_pictures->button, m_pictures->buttonTried, kEmptyButtonPicture, u"empty_button.png");
}

void CDocObj::CreateDefaultMedia() {
  if (!m_pictures) m_pictures = std::make_shared<SBuiltInPictures>();
  PictureOnce(*this, m_pictures->image, m_pictures->imageTried, kDefaultMediaPicture, u"default_media.png");
  if (m_pictures->mediaTried) return;
  m_pictures->mediaTried = true;
  auto media = std::make_unique<CMediaCharacter>(static_cast<IDocRoot*>(this));
  if (media->SetFromBitmapResource(kDefaultMediaPicture)) m_pictures->media = std::move(media);
}

CBitsJPEG* CDocObj::GetDefaultImage() {
  CreateDefaultMedia();
  return m_pictures->image.GetPointer();
}

CMediaCharacter* CDocObj::GetDefaultMedia() {
  CreateDefaultMedia();
  return m_pictures->media.get();
}

// NewProjectDialogListCtrl: the templates of the chosen category as
// thumbnails in the New Movie / New Project dialog. It is the image
// gallery's thumbnail list with the layout's background colour behind the
// thumbnails, 3 pixels between the cells, the template's full path as the
// tooltip, and a template's picture for a thumbnail: the picture file the
// template names or keeps beside it, else the first frame of its preview
// movie (which the dialog renders and caches).
#pragma once

#include <functional>

#include "properties/images/gallery_list.h"

class NewProjectDialogListCtrl : public ImageGalleryDialogListCtrl {
 public:
  // The rendered picture of a template fitted into a box; an invalid image
  // when it has none.
  using PictureSource = std::function<wxImage(const CString& templatePath, const wxSize& box)>;

  NewProjectDialogListCtrl(wxWindow* parent, int id, const wxPoint& pos = wxDefaultPosition,
                           const wxSize& size = wxDefaultSize);

  void SetPictureSource(PictureSource source) { m_source = std::move(source); }

  wxBrush CreateBackgroundBrush() const override;
  wxSize GetItemMargin() const override { return wxSize(3, 3); }
  CString GetToolTipText(CPropFileEntry* entry) override;

 protected:
  wxImage MakeThumbnailImage(CPropFileEntry* entry, const wxSize& box) override;

 private:
  PictureSource m_source;
};

/*
 * Holds what layered-image containers share: lookups passed on to the derived class, a path built
 * through the owner, and one scale source for the whole process.
 */
#include "Core/File/ImageContainer.h"

namespace file {

namespace {

ImageContainer::LayoutScaleSource gLayoutScaleSource = nullptr;

}  // namespace

const char16_t* const kImageExtensions[6] = {u"", u".dds", u".jpg", u".gif", u".png", u".tga"};

FileInfo* ImageContainer::GetFileInfo(const base::WString& name, const char16_t* const* extensions,
                                      std::uint32_t count, std::uint32_t* outIndex) {
    return GetImageFileInfo(name, extensions, count, outIndex);
}

// Owner path "a/" and name "b.psd" give "a/b.psd/"; without an owner the path starts at the name.
base::WString ImageContainer::GetRealPath() {
    base::WString path = mOwner != nullptr ? mOwner->GetRealPath() : base::WString();
    return path + mName + u"/";
}

void ImageContainer::SetLayoutScaleSource(LayoutScaleSource source) { gLayoutScaleSource = source; }

float ImageContainer::GetLayoutScale() { return gLayoutScaleSource != nullptr ? gLayoutScaleSource() : 1.0f; }

}  // namespace file

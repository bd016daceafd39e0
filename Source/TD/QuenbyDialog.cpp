/*
 * Keeps a dialog hidden outside the time it is shown, and places translated texts on it.
 * Visibility is the mHidden flag followed by PropagateHidden, in that order, in the constructor,
 * OnShown and Close alike. Texts take their place from the layout held in mContainer, which must
 * be set before addLocalizedText can succeed.
 */
#include "Source/TD/QuenbyDialog.h"

#include "Core/Base/ImageInfo.h"
#include "Core/File/ImageContainer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Widget/FrameManager.h"
#include "Source/TD/LocalStrings.h"

QuenbyDialog::QuenbyDialog() {
    mHidden = 1;
    PropagateHidden();
}

// The controls are the dialog's: they go with it, before the layers its
// layout made and its frame.
QuenbyDialog::~QuenbyDialog() { ClearChildren(/*destroy=*/true, /*recursive=*/true, false); }

ZMResultEnum QuenbyDialog::OnShown() {
    mHidden = 0;
    const ZMResultEnum result = PropagateHidden();
    if (result != RESULT_OK) return result;
    widget::FrameManager* manager = GetManagerOrPending();
    // Without a manager there is no pointer to follow, and showing still succeeds.
    return manager != nullptr ? manager->DispatchMouseMove() : RESULT_OK;
}

ZMResultEnum QuenbyDialog::Close(bool destroy) {
    mHidden = 1;
    const ZMResultEnum result = PropagateHidden();
    if (result != RESULT_OK) return result;
    // Comes last because the base may delete this dialog when destroy is set: no member may be
    // touched after it.
    return widget::Dialog::Close(destroy);
}

ZMResultEnum QuenbyDialog::addLocalizedText(const base::WString& layerName, const base::WString& key,
                                            const base::SharedRef<render::BMFont>& font,
                                            layer::TextLayer** out) {
    const base::ImageInfo* place = mContainer != nullptr ? mContainer->FindLayer(layerName) : nullptr;
    // Checked before the text layer is made, so an unknown layout name adds nothing to the dialog.
    if (place == nullptr) return RESULT_FAIL;
    layer::TextLayer* text = nullptr;
    const ZMResultEnum result = AddTextLayer(font, LocalStrings::GetInstance()->get(key), &text);
    if (result != RESULT_OK) return result;
    text->mLayout.alignment = render::TextLayout::ALIGN_CENTER;
    text->mAnchorX = layer::TextLayer::ANCHOR_CENTER;
    text->mAnchorY = layer::TextLayer::ANCHOR_CENTER;
    // The centre of the layout layer: x 100 and width 61 give 130.5. Such halves are why
    // SnapToPixel follows.
    text->SetPosition(math::Point3{place->x + place->width * 0.5f, place->y + place->height * 0.5f, 0.0f});
    // The alignment and anchors changed after the layer was made, so its bounds have to be worked
    // out again.
    text->InvalidateLocalBounds();
    text->SnapToPixel();
    if (out != nullptr) *out = text;
    return RESULT_OK;
}

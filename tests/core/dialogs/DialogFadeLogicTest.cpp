/*
 * Checks the still picture that serves as a dialog's backdrop: when it is taken, what it shows,
 * and when it is freed. A red background lies behind a dialog with a blue panel, so one pixel at
 * the centre tells whether the dialog got into its own picture. The picture is shared between the
 * fade logic and the raw image, and the tests watch it through weak pointers to see both let go.
 */
#include "core/dialogs/DialogFadeLogic.hpp"
#include "core/dialogs/CommonDialog.hpp"
#include "core/ui/RawImage.hpp"
#include "core/ui/UiFactory.hpp"
#include "tests/engine/ui/UiFixture.hpp"

#include "engine/ui/FadeGroup.hpp"
#include "engine/ui/Image.hpp"

#include <gtest/gtest.h>

namespace {

using State = CommonDialog::DialogState;

class DialogFadeLogicTest : public testsupport::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        UiFactory::Stretch(*canvasObj, "Background").AddComponent<engine::Image>().color = {1, 0, 0, 1};
        auto& root = UiFactory::Stretch(*canvasObj, "Dialog");
        root.AddComponent<engine::FadeGroup>();
        dialog = &root.AddComponent<CommonDialog>();
        auto& fadeObj = UiFactory::Stretch(root, "DialogFade");
        fade = &fadeObj.AddComponent<DialogFadeLogic>();
        auto& still = UiFactory::Stretch(fadeObj, "RawRender");
        image = &still.AddComponent<RawImage>();
        fade->rawRenderObj = &still;
        fade->blurmodeActive = true;
        UiFactory::Picture(root, "Panel", "", {400, 400}, {}, {0, 0, 1, 1});
        // Left inactive so that each test starts closed and sets its options before ShowDialog,
        // which takes the picture.
        root.SetActive(false);
    }
    // The captured picture's colour at an output pixel (origin top-left).
    static engine::Color PixelOf(SDL_Surface* s, int x, int y) {
        SDL_LockSurface(s);
        // Expects four bytes per pixel with red in bits 16 to 23. Rows are stepped by the pitch,
        // as they may be padded: pixel (270, 480) starts at byte 480 * pitch + 1080. The alpha is
        // not read but returned as 1.
        const Uint32 px = *reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4);
        SDL_UnlockSurface(s);
        return {((px >> 16) & 0xff) / 255.f, ((px >> 8) & 0xff) / 255.f, (px & 0xff) / 255.f, 1};
    }
    CommonDialog* dialog = nullptr;
    DialogFadeLogic* fade = nullptr;
    RawImage* image = nullptr;
};

TEST_F(DialogFadeLogicTest, TakesAStillPictureOfTheScreenBehindTheDialog) {
    dialog->ShowDialog(8.f);
    // Already there before any frame has run, so the picture is taken inside ShowDialog.
    ASSERT_TRUE(fade->newTexture);
    EXPECT_EQ(image->picture(), fade->newTexture);
    EXPECT_EQ(fade->newTexture->w, engine::Screen::width);
    EXPECT_EQ(fade->newTexture->h, engine::Screen::height);
    // The centre is under the dialog's blue panel: the picture shows the red screen instead.
    EXPECT_TRUE(Near(PixelOf(fade->newTexture.get(), 270, 480), {1, 0, 0, 1}));
    Frames(10);
    EXPECT_EQ(dialog->state(), State::Open);
    // The same point on the real screen is blue, which proves that the panel does cover it.
    EXPECT_TRUE(Near(renderer.ReadPixel(270, 480), {0, 0, 1, 1}));
}

TEST_F(DialogFadeLogicTest, ThePictureIsReleasedWhenReplacedOrClosed) {
    dialog->ShowDialog(8.f);
    // A weak pointer doesn't keep the picture alive, so it expires only when the last owner has
    // dropped it.
    std::weak_ptr<SDL_Surface> first = fade->newTexture;
    ASSERT_FALSE(first.expired());
    // Taken again while shown (the backdrop re-activated): the old picture goes.
    fade->SetupBackdrop();
    EXPECT_TRUE(first.expired());
    std::weak_ptr<SDL_Surface> second = fade->newTexture;
    ASSERT_FALSE(second.expired());
    Frames(10);
    dialog->HideDialog(false, 5.f);
    Frames(15);
    ASSERT_EQ(dialog->state(), State::Close);
    EXPECT_TRUE(second.expired());
    EXPECT_EQ(image->picture(), nullptr);
    dialog->ShowDialog(8.f);
    EXPECT_TRUE(fade->newTexture);
}

TEST_F(DialogFadeLogicTest, WithoutBlurModeTheRawImageStaysHidden) {
    fade->blurmodeActive = false;
    dialog->ShowDialog(8.f);
    EXPECT_FALSE(fade->rawRenderObj->isActive());
    EXPECT_FALSE(fade->newTexture);
}

} // namespace

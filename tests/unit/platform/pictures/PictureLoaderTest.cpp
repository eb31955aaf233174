/*
 * Drives the loader against a scripted picture source, where the test finishes each download
 * itself, by its index in the order of requests. A finished download does not reach the slot's
 * callback or the picture widget until the next frame runs. The tests use that gap to reload,
 * cancel or destroy, and then check what still arrives.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/pictures/PictureLoader.h"
#include "platform/ui/Builder.h"
#include "support/FakePlatform.h"
#include "support/NodeLookup.h"

namespace {

class PictureLoaderTest : public ::testing::Test {
protected:
    PictureLoaderTest() {
        auto root = ui::Panel("page");
        root->AddChild(ui::MakePicture("iconOffer", 48, 48));
        // Both pointers refer into the page, which the engine owns from Instantiate on, so they
        // must not be used once a test has destroyed it.
        loader = &root->AddComponent<PictureLoader>();
        page = &engine.Instantiate(std::move(root), Layer::Page);
        icon = &WidgetAt<Picture>(page, "iconOffer");
        Frame();
    }
    void Frame() { StepFrames(engine, fake.clock); }
    // Records what reaches slot `slot`'s owner, as "slot:width" or "slot:error".
    PictureLoader::Delivered Record(int slot) {
        return [this, slot](Result<std::shared_ptr<const Image>> r) {
            delivered.push_back(std::to_string(slot) + ":" + (r ? std::to_string((*r)->width) : "error"));
        };
    }

    FakePlatform fake;
    Engine engine{fake.platform};
    Node* page = nullptr;
    PictureLoader* loader = nullptr;
    Picture* icon = nullptr;
    std::vector<std::string> delivered;
};

TEST_F(PictureLoaderTest, DeliversBetweenFramesToTheSlotThatAskedAndOnlyOnce) {
    loader->Load(0, "http://127.0.0.1/a.png", Record(0));
    loader->Load(1, "http://127.0.0.1/b.png", Record(1));
    EXPECT_TRUE(loader->Loading(0));
    // Finished in the opposite order to the loads, so the list below shows the order of arrival
    // and not of slots.
    fake.pictures.Complete(1, FakePictures::SolidImage(7, 7));
    EXPECT_TRUE(delivered.empty()) << "never from inside the download's completion";
    Frame();
    fake.pictures.Complete(0, Fail("not a picture"));
    Frame();
    EXPECT_EQ(delivered, (std::vector<std::string>{"1:7", "0:error"}));
    EXPECT_FALSE(loader->Loading(0));
    EXPECT_FALSE(loader->Loading(1));
}

TEST_F(PictureLoaderTest, ASlotLoadedAgainDropsWhatItWasLoading) {
    loader->Load(3, "http://127.0.0.1/old.png", Record(3));
    loader->Load(3, "http://127.0.0.1/new.png", Record(3));
    // Indexes count requests, not slots: the old load of slot 3 is download 0 and the new one is
    // download 1.
    EXPECT_TRUE(fake.pictures.downloads[0].cancelled);
    fake.pictures.Complete(1, FakePictures::SolidImage(9, 9));
    Frame();
    EXPECT_EQ(delivered, (std::vector<std::string>{"3:9"}));
}

TEST_F(PictureLoaderTest, AResultAlreadyOnItsWayIsDroppedWhenTheSlotMovesOn) {
    // The download has finished but the frame loop has not delivered it yet.
    loader->Load(0, "http://127.0.0.1/a.png", Record(0));
    fake.pictures.Complete(0, FakePictures::SolidImage(4, 4));
    loader->Cancel(0);
    Frame();
    loader->Load(0, "http://127.0.0.1/b.png", Record(0));
    fake.pictures.Complete(1, FakePictures::SolidImage(5, 5));
    // The second half repeats the case with CancelAll, which must also drop a result already
    // posted.
    loader->CancelAll();
    Frame();
    EXPECT_TRUE(delivered.empty());
}

TEST_F(PictureLoaderTest, DestroyingTheOwnerCancelsEveryDownloadAndDropsLateResults) {
    loader->Load(0, "http://127.0.0.1/a.png", Record(0));
    loader->Load(1, "http://127.0.0.1/b.png", Record(1));
    fake.pictures.Complete(0, FakePictures::SolidImage());  // posted, not yet delivered
    engine.Destroy(*page);
    Frame();
    EXPECT_TRUE(fake.pictures.downloads[1].cancelled);
    // Finishing a download that was cancelled imitates a result that comes too late to be stopped.
    fake.pictures.Complete(1, FakePictures::SolidImage());
    Frame();
    EXPECT_TRUE(delivered.empty());
}

TEST_F(PictureLoaderTest, IntoAPictureShowsTheImageOrKeepsThePlaceholder) {
    loader->Load(0, "http://127.0.0.1/icon.png", *icon);
    fake.pictures.Complete(0, FakePictures::SolidImage(3, 2));
    Frame();
    ASSERT_NE(icon->image, nullptr);
    EXPECT_EQ(icon->image->width, 3);

    // Kept so that the check after the failure can ask for the very same image object, not just an
    // equal one.
    const auto shown = icon->image;
    loader->Load(0, "http://127.0.0.1/broken.png", *icon);
    fake.pictures.Complete(1, Fail("not a picture"));
    Frame();
    EXPECT_EQ(icon->image, shown);
    // The widget form has no callback to receive the error, so the reason goes to the log.
    EXPECT_TRUE(fake.log.Contains("Picture not loaded: not a picture"));
    EXPECT_FALSE(fake.log.Contains("broken.png")) << "addresses stay out of the log";
}

TEST_F(PictureLoaderTest, AnEmptyAddressIsNeverRequestedAndFailsBetweenFrames) {
    loader->Load(2, "", Record(2));
    // No request is made, yet the failure still waits for the frame, so the caller is not called
    // back from inside Load.
    EXPECT_TRUE(fake.pictures.downloads.empty());
    EXPECT_TRUE(delivered.empty());
    Frame();
    EXPECT_EQ(delivered, (std::vector<std::string>{"2:error"}));
    EXPECT_FALSE(loader->Loading(2));

    // Loaded again before the frame ends: only the newer load counts.
    loader->Load(2, "", Record(2));
    loader->Load(2, "http://127.0.0.1/c.png", Record(2));
    // The empty loads made no request, so this is download 0. Had the second empty load not been
    // replaced, another "2:error" would follow the first.
    fake.pictures.Complete(0, FakePictures::SolidImage(6, 6));
    Frame();
    EXPECT_EQ(delivered, (std::vector<std::string>{"2:error", "2:6"}));
}

}  // namespace

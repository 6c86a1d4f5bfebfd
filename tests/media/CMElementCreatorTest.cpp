// The element creator: images and playables made straight from definition
// elements — the exact TYPE rule, FILENAME and VISIBLE, a file that does not
// load, and sequences through the registered maker (null without one).
#include "graphics/CImage.h"
#include "media/CAnimo6.h"
#include "media/CMElementCreator.h"
#include "script/CMElement.h"
#include "tests/media/AnimationFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tandrel::test {
namespace {

// A definition element of that name with the given properties, in order.
std::unique_ptr<CMElement> element(std::initializer_list<std::pair<const char*, const char*>> properties) {
    auto made = std::make_unique<CMElement>(CXString("E"));
    for (const auto& [key, value] : properties) made->addProperty(CXString(key), CXString(value));
    return made;
}

// A playable the test's sequence maker hands out, remembering the element it was given.
class FakeSequence : public CAnimo6 {
public:
    FakeSequence(CWindow* window, CMElement* from) : CAnimo6(window), source(from) {}
    CMElement* source;
};

CPlayable* makeFakeSequence(CWindow* window, CMElement* element) { return new FakeSequence(window, element); }

class CMElementCreatorTest : public AnimationFixture {
protected:
    void SetUp() override {
        // Another test of the program may have installed the media layer's makers.
        CMElementCreator::setSequenceMaker(nullptr);
        std::unique_ptr<CAnimo> walk(frames(3));
        dir.write("walk.ann", bytesOf(*walk, COMPRESSION_RLE));
        inDir = std::make_unique<CurrentFolderGuard>(dir.path());
    }
    void TearDown() override {
        CMElementCreator::setSequenceMaker(nullptr);
        inDir.reset();
    }
    TempDir dir;
    std::unique_ptr<CurrentFolderGuard> inDir;
};

TEST_F(CMElementCreatorTest, OnlyTheExactTypesWithTheirFileNamesMakeSomething) {
    struct Case {
        const char* label;
        std::unique_ptr<CMElement> element;
        bool image;     // createObject gives an image
        bool playable;  // createPlayable gives a playable
    };
    Case cases[] = {
        {"IMAGE with a file", element({{"TYPE", "IMAGE"}, {"FILENAME", "missing.img"}}), true, false},
        {"image in lower case", element({{"TYPE", "image"}, {"FILENAME", "missing.img"}}), false, false},
        {"IMAGE without FILENAME", element({{"TYPE", "IMAGE"}}), false, false},
        {"IMAGE with an empty FILENAME", element({{"TYPE", "IMAGE"}, {"FILENAME", ""}}), false, false},
        {"ANIMO with a file", element({{"TYPE", "ANIMO"}, {"FILENAME", "walk.ann"}}), false, true},
        {"Animo in mixed case", element({{"TYPE", "Animo"}, {"FILENAME", "walk.ann"}}), false, false},
        {"ANIMO with an empty FILENAME", element({{"TYPE", "ANIMO"}, {"FILENAME", ""}}), false, false},
        {"SEQUENCE without a maker", element({{"TYPE", "SEQUENCE"}}), false, false},
        {"another type", element({{"TYPE", "SOUND"}, {"FILENAME", "walk.ann"}}), false, false},
        {"no TYPE", element({{"FILENAME", "walk.ann"}}), false, false},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::unique_ptr<CXObject> object(CMElementCreator::createObject(&m_window, c.element.get()));
        std::unique_ptr<CPlayable> playable(CMElementCreator::createPlayable(&m_window, c.element.get()));
        EXPECT_EQ(object != nullptr, c.image);
        EXPECT_EQ(playable != nullptr, c.playable);
        if (object != nullptr) EXPECT_NE(dynamic_cast<CImage*>(object.get()), nullptr);
        if (playable != nullptr) EXPECT_NE(dynamic_cast<CAnimo6*>(playable.get()), nullptr);
    }
    EXPECT_EQ(CMElementCreator::createObject(&m_window, nullptr), nullptr);
    EXPECT_EQ(CMElementCreator::createPlayable(&m_window, nullptr), nullptr);
}

TEST_F(CMElementCreatorTest, VisibilityFollowsVisibleAndIsHiddenWithoutIt) {
    for (const char* visible : {"", "TRUE", "FALSE"}) {
        SCOPED_TRACE(visible);
        const bool shown = std::string(visible) == "TRUE";
        auto animoElement = element({{"TYPE", "ANIMO"}, {"FILENAME", "walk.ann"}});
        auto imageElement = element({{"TYPE", "IMAGE"}, {"FILENAME", "missing.img"}});
        if (*visible != '\0') {
            animoElement->addProperty(CXString("VISIBLE"), CXString(visible));
            imageElement->addProperty(CXString("VISIBLE"), CXString(visible));
        }
        std::unique_ptr<CPlayable> playable(CMElementCreator::createPlayable(&m_window, animoElement.get()));
        ASSERT_NE(playable, nullptr);
        EXPECT_EQ(playable->isVisible(), shown);
        // The file was loaded with the animation.
        EXPECT_EQ(dynamic_cast<CAnimo6*>(playable.get())->GetNOF(), 3);
        // A file that does not load still gives the image.
        std::unique_ptr<CXObject> object(CMElementCreator::createObject(&m_window, imageElement.get()));
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(dynamic_cast<CImage*>(object.get())->IsVisible(), shown);
    }
}

TEST_F(CMElementCreatorTest, ASequenceComesFromTheRegisteredMakerEvenWithoutAFileName) {
    auto sequence = element({{"TYPE", "SEQUENCE"}});
    EXPECT_EQ(CMElementCreator::getSequenceMaker(), nullptr);
    EXPECT_EQ(CMElementCreator::createPlayable(&m_window, sequence.get()), nullptr);
    CMElementCreator::setSequenceMaker(makeFakeSequence);
    std::unique_ptr<CPlayable> made(CMElementCreator::createPlayable(&m_window, sequence.get()));
    ASSERT_NE(made, nullptr);
    auto* fake = dynamic_cast<FakeSequence*>(made.get());
    ASSERT_NE(fake, nullptr);
    EXPECT_EQ(fake->source, sequence.get());
    // Only playables: createObject never makes a sequence, and the type stays exact.
    EXPECT_EQ(CMElementCreator::createObject(&m_window, sequence.get()), nullptr);
    auto lower = element({{"TYPE", "sequence"}});
    EXPECT_EQ(CMElementCreator::createPlayable(&m_window, lower.get()), nullptr);
    CMElementCreator::setSequenceMaker(nullptr);
    EXPECT_EQ(CMElementCreator::createPlayable(&m_window, sequence.get()), nullptr);
}

} // namespace
} // namespace tandrel::test

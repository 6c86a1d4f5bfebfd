// JOYSTICK beside a window's real input-polling thread: objects come and go
// and their methods are read on the main thread while the thread polls
// them. Run under ThreadSanitizer (scripts/tsan) this checks that the poller
// is added and removed under the window's lock, and that the states and
// positions the methods read are shared safely; under AddressSanitizer that
// no poll reaches an object after its destruction.

#include "objects/interactive/CMC_InteractiveTypes.h"
#include "objects/interactive/CMC_Joystick.h"
#include "platform/InputSystem.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMElement.h"
#include "shell/CWindow.h"
#include "tests/support/VirtualJoysticks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <memory>
#include <thread>

namespace tandrel::test {
namespace {

TEST(JoystickThreadTest, ObjectsComeAndGoAndAreReadWhileThePollingThreadPollsThem) {
    VirtualJoysticks sticks;
    if (!sticks.usable()) GTEST_SKIP() << "no virtual joysticks here, or the machine has controllers of its own";
    ASSERT_EQ(sticks.attach(), 0);
    CMC_InteractiveTypes::registerAll();
    {
        CWindow window(nullptr, nullptr, nullptr, CXSize(640, 480), nullptr, CXString("C:\\"), false);
        ASSERT_TRUE(window.hasInputThread());
        window.OnActivateApp(true);
        auto container = std::make_unique<CMC_ObjectsContainer>(&window, nullptr, CXString("S"), CMC_ObjectTypes::SCENE);
        CMElement element(CXString("J"));
        element.addProperty(CXString("PORT"), CXString("0"));

        std::deque<CMC_Joystick*> finished;  // done, destroyed a few frames later, as the frame trash does
        int pressedSeen = 0;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(800);
        for (int i = 0; std::chrono::steady_clock::now() < until || i < 40; ++i) {
            auto* joystick = new CMC_Joystick(container.get(), &element);
            ASSERT_TRUE(joystick->hasDevice());
            for (int step = 0; step < 4; ++step) {
                sticks.button(0, step, true);
                sticks.axis(0, step % 3, step % 2 == 0 ? 1000 : -1000);
                window.getDIIfc()->joysticks().update();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                // The methods read while the thread may be polling.
                for (int b = 0; b < 8; ++b) pressedSeen += joystick->getButtonState(b) ? 1 : 0;
                for (int a = 0; a < 3; ++a) EXPECT_LE(std::abs(joystick->getAxis(a)), 1000);
                window.Tick();
            }
            for (int b = 0; b < 4; ++b) sticks.button(0, b, false);
            window.getDIIfc()->joysticks().update();
            // Let a pass of the thread come between the last frame and the object's leaving.
            std::this_thread::sleep_for(std::chrono::milliseconds(i % 20));
            if (i % 2 == 0) {
                joystick->done(true);
                finished.push_back(joystick);
            } else {
                delete joystick;  // destroyed with its container, never finished
            }
            while (finished.size() > 2) {
                delete finished.front();
                finished.pop_front();
            }
        }
        for (CMC_Joystick* joystick : finished) delete joystick;
        EXPECT_GT(pressedSeen, 0);
        EXPECT_EQ(window.getDIIfc()->joysticks().openCount(), 0);
        container.reset();
    }
}

} // namespace
} // namespace tandrel::test

// The program's wiring hands every layer what it calls upward.
#include "app/wiring.h"
#include "foundation/ui/eventloop.h"
#include "support/fixtures.h"

namespace {

TEST(Wiring, EveryUpwardCallAndTheRoutesAreInstalled)
{
    const Master::Wiring wiring = App::MakeWiring();
    EXPECT_TRUE(wiring.openMainForm);
    EXPECT_TRUE(wiring.showHelp);
    EXPECT_TRUE(wiring.phrasesChanged);
    EXPECT_TRUE(wiring.fileReplaced);
    // ASSERT rather than EXPECT, so an empty route list stops the test instead of passing the loop
    // below with nothing checked.
    ASSERT_FALSE(wiring.routes.empty());
    for (const EventLoop::Route& route : wiring.routes) {
        EXPECT_GE(route.event, EventLoop::FirstEvent);
        EXPECT_LE(route.event, EventLoop::LastEvent);
        // The event number goes into the failure message, so the route without a receiver can be
        // told from the others.
        EXPECT_TRUE(route.receiver) << route.event;
    }
}

} // namespace

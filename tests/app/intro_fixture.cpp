// Test support for the intro.
#include "tests/app/intro_fixture.h"

#include "base/os.h"
#include "base/settings.h"
#include "platform/os_virtual.h"

// Steps the intro once per frame on the virtual clock, noting when each phase began and which
// steps changed a slide alpha, in milliseconds from the call.
void IntroTest::SetUp() {
    VirtualReset();
    ResetIntro();
}

IntroRun RunIntro(uint32_t frameMs) {
    IntroRun run{};
    const uint32_t start = OsGetTickCount();
    // The frame cap ends a run in which the intro never hands over.
    while (AppMode == MODE_INTRO && run.frames < 100000) {
        IntroPhaseKind phase = IntroPhase;
        float alpha1 = SlideAlpha1, alpha2 = SlideAlpha2;
        IntroStep();
        run.frames++;
        uint32_t now = OsGetTickCount() - start;
        if (SlideAlpha1 != alpha1 || SlideAlpha2 != alpha2) {
            run.fadeSteps[phase].push_back(now - run.phaseStart[phase]);
        }
        // A fade's last step is logged above under the phase it ends.
        if (IntroPhase != phase) {
            run.alpha1AtEnd[phase] = SlideAlpha1;
            run.alpha2AtEnd[phase] = SlideAlpha2;
            run.phaseStart[IntroPhase] = now;
        }
        VirtualAdvance(frameMs);
    }
    return run;
}

// A quiet world for renderer tests: nothing alive or flying, a wave running in game mode, an empty
// high-score table, the ship at the centre of a 640 x 480 view, and the renderer's own variables at
// their start values.
#pragma once

void ResetScene();

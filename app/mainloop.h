// The main loop: messages, the frame, then one intro step or one game step per pass.
#pragma once

void RunMainLoop();  // runs passes while Running is 1
void RunPass();      // one pass of the loop

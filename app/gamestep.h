// One game step: the rows of game play in their fixed order.
#pragma once

void GameStep();  // one game step per pass while AppMode is MODE_GAME

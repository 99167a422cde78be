// The game's full pictures: background, title, start prompt, caption sheets, score bar, get-ready and
// game-over panels and the two intro slides.
#pragma once

void WriteBackground(const char* dataDir);  // back/back1.bmp
void WriteTitleAndStart(const char* dataDir);  // title.bmp, start.bmp
void WriteCaptions(const char* dataDir);     // intro1.bmp, intro2.bmp
void WriteScoreBar(const char* dataDir);     // scores.bmp
void WritePanels(const char* dataDir);       // getready.bmp, gameover.bmp
void WriteSlides(const char* dataDir);       // qt.bmp, ss.bmp

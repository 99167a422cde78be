// The attract screen's script: pulsing caption bands, three demonstration kills, and the high-score
// showing between background fades.
#pragma once

#include <cstdint>

extern int32_t AttractStep;         // current script step 0..26; 19 and 24 are never used
extern float CaptionAlpha;          // brightness and opacity of the caption band
extern float CaptionTop;            // texture v of the band's top edge on screen
extern float CaptionBottom;         // texture v of the band's bottom edge on screen
extern int32_t CaptionSheet;        // 0: band from the first caption picture, 1: from the second
extern int32_t CaptionTall;         // 1: the band is drawn in its tall layout
extern int32_t ShowHiscores;        // 1: the high-score table replaces background, title and captions
extern float BackgroundFade;        // colour factor of the background and title; below 0 draws black
extern uint32_t HiscoreShowStamp;   // start of the high-score showing

void AttractScriptStep();  // one script step per pass on the attract screen
void ResetAttract();       // the script, its step timers and its hidden flags back to their start values

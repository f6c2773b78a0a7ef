#pragma once
// The main menu's rules for its challenge list: each entry's state when the menu opens, which
// scene the start button loads, and whether it may be pressed.
#include <vector>

class ChallengesUIItemController;

// Played, open, waiting out a loss's hour, or locked until its campaign level is completed, for
// challenge i + 1 at entry i. Returns how many challenges can be played now.
int SetChallengesLevelTexts(const std::vector<ChallengesUIItemController*>& entries,
                            const std::vector<int>& challengesUnlockLevelInOrder, int currentLevel);

// The build index the start button loads for carousel entry `index`, or -1 when there is no such
// challenge (a bad index must not load a scene that does not exist).
int ChallengeSceneForEntry(int index, int challengeCount);

// The start button follows the selected entry: interactable exactly when it exists and is open.
bool StartChallengeButtonInteractable(const std::vector<ChallengesUIItemController*>& entries, int index);

/*
 * Names the camera views to choose from; None means none chosen.
 */
#pragma once
enum class CameraType { None = 0, Forward = 1, Backward = 2, GameStart = 3 };

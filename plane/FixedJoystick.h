#pragma once
#include "plane/Joystick.h"

// A frame file that reaches up into the main window instead of taking what it needs
// through an interface of its own: the layer check must name it.
#pragma once

#include "calculator/Main.h"
#include "controls/Widget.h"

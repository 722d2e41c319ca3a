// A skin header that reaches out of the source folder and up into the controls.
#pragma once

#include "../../outside.h"
#include "controls/Widget.h"
